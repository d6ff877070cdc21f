// The README's set-up of an office's PostgreSQL database, run as it stands (its commands and its
// settings block), then two users start: each finds the dictionary filled and the store working,
// neither start makes a table, and the second user sees what the first stored and locked.
#include <QSettings>
#include <fstream>
#include <regex>

#include "zqsm/tests/dbtest_support.h"
#include "raster/core/gflimg.h"
#include "resbank/rsc_dictionary.h"
#include "resbank/rsc_start.h"
#include "store_fixture.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_exports.h"

namespace officesetup {

namespace fs = std::filesystem;

// Takes the set-up commands and the settings block out of the README, runs the commands as
// administrator and then starts the program as two users in turn. The first stores and locks a
// document; the second must find both and be refused a lock of its own. This folder is where the
// README is read and where the commands run, so relative paths in them start here. The database
// and the roles belong to the whole cluster, so they are dropped before and after the test.
const fs::path kSource = VQ_SOURCE_DIR;

struct ReadmeSteps {
    std::vector<std::string> commands;  // createdb / psql lines
    std::vector<std::string> settings;  // the [Database] block of a person's zrn.ini
};

// The PostgreSQL steps of the README's database section, before its upgrade paragraph.
ReadmeSteps ReadmeSetup() {
    // If the README cannot be opened the loop reads nothing and both lists stay empty, which the
    // minimum counts in the test catch.
    std::ifstream in(kSource / "README.md");
    ReadmeSteps s;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "## The database") inSection = true;
        if (!inSection) continue;
        if (line.rfind("A database made by an earlier version", 0) == 0) break;
        // Only lines indented by four blanks are commands; the indent is cut off before they are
        // run.
        if (line.rfind("    createdb ", 0) == 0 || line.rfind("    psql ", 0) == 0) s.commands.push_back(line.substr(4));
        // The heading opens the block; after it an indented line joins only if it holds an equals
        // sign, so "    User=x" becomes "User=x".
        if (line == "    [Database]" || (!s.settings.empty() && line.rfind("    ", 0) == 0 && line.find('=') != std::string::npos))
            s.settings.push_back(line.substr(4));
    }
    return s;
}

std::string LastError() {
    char text[2048] = "";
    zqsm_LastError(text, sizeof text);
    return text;
}

std::string Opened() {
    char text[2048] = "";
    zqsm_OpenedDatabase(text, sizeof text);
    return text;
}

class OfficeSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty folder name means that no cluster runs. That fails the test under CI, where one
        // is expected, and skips it elsewhere.
        socket_ = dbtest::PgSocketDir();
        if (socket_.empty()) {
            if (dbtest::UnderCi()) FAIL() << "PostgreSQL test cluster is not running";
            GTEST_SKIP() << "PostgreSQL test cluster is not running";
        }
        // An unset variable is kept as an empty text, which the XDG rules treat the same way when
        // it is put back.
        config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        CleanUp();
    }
    void TearDown() override {
        // TearDown also runs after a skip, when config_ was never read and there is no cluster to
        // clean.
        if (socket_.empty()) return;
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        CleanUp();
    }
    // As the administrator types it, on the test cluster.
    std::string Admin(const std::string& command, int* status = nullptr) {
        // The variables stand before the command and hold for it alone. Error output is joined to
        // the normal one, so a failed step can show its message.
        return dbtest::RunCommand("cd '" + kSource.string() + "' && PGHOST='" + socket_ + "' PGUSER=postgres " +
                                      command + " 2>&1",
                                  status);
    }
    void CleanUp() {
        // The database goes first, because a role that still owns or may use something in it
        // cannot be dropped. FORCE ends sessions left by a broken run, and the separate -c options
        // keep DROP DATABASE out of a transaction block, where PostgreSQL refuses it.
        Admin("psql -X -q -d postgres -c 'DROP DATABASE IF EXISTS pixora WITH (FORCE)' -c 'DROP ROLE IF EXISTS ewa' "
              "-c 'DROP ROLE IF EXISTS jan' -c 'DROP ROLE IF EXISTS kierownik'");
    }
    std::string Tables() {
        // The answer is only compared with an earlier one, so it stays text with its line end.
        return Admin("psql -X -At -d pixora -c \"SELECT count(*) FROM pg_tables WHERE schemaname IN ('ulma4', 'blob')\"");
    }
    // A person's own settings: the README's block with the test cluster for the server.
    void SettingsOf(const std::string& user, const std::vector<std::string>& block) {
        const fs::path home = dir_ / user;
        // The stream makes no folders, so the caller must have created the zrn folder first.
        std::ofstream ini(home / "zrn" / "zrn.ini");
        for (const std::string& line : block) {
            // Only the server and the user are replaced; the other lines are used as the README
            // prints them, so the block itself is tested.
            if (line.rfind("Host=", 0) == 0)
                ini << "Host=" << socket_ << "\n";
            else if (line.rfind("User=", 0) == 0)
                ini << "User=" << user << "\n";
            else
                ini << line << "\n";
        }
    }

    std::string socket_, config_;
    vqtest::TempDir dir_;
};

TEST_F(OfficeSetup, TheReadmesStepsGiveTwoUsersAWorkingOffice) {
    const ReadmeSteps setup = ReadmeSetup();
    // Without these minimums a changed README layout would leave the loop with nothing to run.
    ASSERT_GE(setup.commands.size(), 6u);
    ASSERT_GE(setup.settings.size(), 4u);
    for (const std::string& command : setup.commands) {
        int status = -1;
        const std::string out = Admin(command, &status);
        ASSERT_EQ(status, 0) << command << "\n" << out;
    }
    // Counted after the set-up and before the first start; each user's turn must end with the same
    // number.
    const std::string tables = Tables();

    // Below zero the turn belongs to the first user, who stores the document; the second finds its
    // number here.
    int stored = -1;
    for (const std::string user : {"ewa", "jan"}) {
        SCOPED_TRACE(user);
        fs::create_directories(dir_ / user / "zrn");
        SettingsOf(user, setup.settings);
        // Must come before the start, which takes its settings from this folder.
        setenv("XDG_CONFIG_HOME", (dir_ / user).c_str(), 1);
        // The program alone names no settings file of its own: the suite's is the one.
        ASSERT_EQ(zqsm_Start(nullptr), 0) << LastError();
        EXPECT_NE(Opened().find("baza pixora, użytkownik " + user), std::string::npos) << Opened();
        EXPECT_NE(Opened().find((dir_ / user / "zrn" / "zrn.ini").string()), std::string::npos) << Opened();
        EXPECT_TRUE(rsc::Start()) << rsc::Dictionary().GetLastMessage();
        EXPECT_EQ(rsc::Dictionary().GetObjectTypeName(1001), "Działka ewidencyjna");
        {
            // The block ends the store and its helpers before the dictionary and the session under
            // them are stopped.
            FakeCatalogue ui;
            TRasterStore store(&ui);
            ASSERT_EQ(store.ConnectDatabase(), 0);
            TStoredRasters docs(store);
            MessageList report;
            GFLIMG raster;
            if (stored < 0) {
                vqtest::WriteFile(dir_ / "mapa.tif", "a scanned sheet");
                int value = 1;
                // The file holds plain words and no image, so the callback supplies the path and
                // the georeference itself.
                ASSERT_EQ(docs.StoreRasterFile({-1, -1, "", 0, "", (dir_ / "mapa.tif").string()}, value, "NULL", &stored,
                                               report, {QDate(2024, 3, 1), "", "opis"},
                                               [](const std::string& path, MessageList*, GFLIMG& r) {
                                                   r.Path = path;
                                                   r.Georef = {1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0};
                                                   return 0;
                                               }),
                          0)
                    << (report.empty() ? "" : report.back());
                raster.DbRasterId = stored;
                EXPECT_EQ(docs.CreateLock(raster, "NULL", nullptr, {}, {}, report), 0)
                    << (report.empty() ? "" : report.back());
            } else {
                const std::vector<StoredRasterRow> rows = docs.ListStoredRasters();
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0].Record.DocumentId, stored);
                // The first user's session has ended by now, yet the lock still stands under that
                // name, and a new one is refused with -100.
                EXPECT_EQ(docs.UserName(docs.NewestLock(stored).CreatorId), "ewa");
                raster.DbRasterId = stored;
                EXPECT_EQ(docs.CreateLock(raster, "NULL", nullptr, {}, {}, report), -100);
            }
        }
        rsc::Stop();
        zqsm_Stop();
        EXPECT_EQ(Tables(), tables) << "a user's start made a table";
    }
}

}  // namespace officesetup
