// The session library's services for the menu and the host: its folders and log, the log-out,
// and the connection watch that tells a lost connection.
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbtest_support.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_module.h"
#include "zqsm/zqsm_session.h"

namespace {

std::vector<int>& Reports() {
    static std::vector<int> r;
    return r;
}
void Record(void*, int connected) { Reports().push_back(connected); }

std::string Text(void (*fn)(char*, int)) {
    char buffer[512];
    fn(buffer, sizeof buffer);
    return buffer;
}

class ConnectionWatch : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
        Reports().clear();
        zqsm_SetConnectionSink(&Record, nullptr);
    }
    void TearDown() override {
        zqsm_SetConnectionSink(nullptr, nullptr);
        zqsm_Stop();
    }
    dbtest::TestDatabase db_{GetParam()};
};

TEST_P(ConnectionWatch, ALiveConnectionIsNotReported) {
    EXPECT_EQ(zqsm_CheckConnection(), 1);
    EXPECT_EQ(zqsm_CheckConnection(), 1);
    EXPECT_TRUE(Reports().empty());
    EXPECT_NE(GetSloModulDMP(), nullptr);
}

// The server ends the session's connection (PostgreSQL), or the connection goes under the
// session (SQLite): the next check reports the loss and, the database being there, opens the
// session again and reports that too, at once, not at a later check; the same session object
// runs queries again.
TEST_P(ConnectionWatch, ALostConnectionIsReportedAndOpenedAgain) {
    TOracleSession* session = zqsm::HostSession();
    const int user = session->Tag;
    if (GetParam() == doa::Backend::PostgreSQL) {
        std::unique_ptr<TOracleSession> admin = db_.Connect();
        TOracleQuery q;
        q.Session = admin.get();
        q.SQL = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                "AND pid <> pg_backend_pid()";
        q.Execute();
        q.Close();
    } else {
        session->Close();
    }
    EXPECT_EQ(zqsm_CheckConnection(), 1);
    EXPECT_EQ(Reports(), (std::vector<int>{0, 1})) << "the check that opened the session again";
    EXPECT_EQ(zqsm_CheckConnection(), 1);
    EXPECT_EQ(Reports(), (std::vector<int>{0, 1}));
    EXPECT_EQ(zqsm::HostSession(), session);
    EXPECT_TRUE(session->Connected());
    EXPECT_EQ(session->Tag, user);
    double x = 0, y = 0, r = 0;
    char name[64] = {}, error[256] = {};
    EXPECT_NE(zqsm_CountyRow(&x, &y, &r, name, sizeof name, error, sizeof error), -1) << error;
}

TEST_P(ConnectionWatch, LogOutClosesTheSessionAndIsReported) {
    EXPECT_EQ(LogujDoBazy("kowalski", "", 0, 0, 0), 1);  // only the log-out is known here
    EXPECT_TRUE(zqsm::HostSession()->Connected());
    EXPECT_EQ(LogujDoBazy("__wyloguj", nullptr, 0, 0, 0), 0);
    EXPECT_FALSE(zqsm::HostSession()->Connected());
    EXPECT_EQ(Reports(), std::vector<int>{0});
    // A log-out is not undone by the watch.
    EXPECT_EQ(zqsm_CheckConnection(), 0);
    EXPECT_EQ(Reports(), std::vector<int>{0});
}

VQ_BOTH_BACKENDS(ConnectionWatch);

}  // namespace

// The server of the session's database stops and starts again: the loss is reported, the checks
// stay 0 while it is away, and the library's own watch opens the session again once it is back,
// with no second start; a suite transaction then runs on it as before.
TEST(ServerRestart, TheWatchReconnectsWhenTheServerIsBack) {
    dbtest::PrivateCluster cluster;
    if (!cluster.Available()) GTEST_SKIP() << "PostgreSQL is not installed";
    dbtest::TestDatabase db(doa::Backend::PostgreSQL, cluster.SocketDir());
    VQ_REQUIRE_DB(db);
    ASSERT_EQ(zqsm_Start(db.IniFile().c_str()), 0);
    Reports().clear();
    zqsm_SetConnectionSink(&Record, nullptr);

    ASSERT_TRUE(cluster.Halt());
    EXPECT_EQ(zqsm_CheckConnection(), 0);
    EXPECT_EQ(zqsm_CheckConnection(), 0);
    EXPECT_EQ(Reports(), std::vector<int>{0});

    ASSERT_TRUE(cluster.Resume());
    QElapsedTimer clock;
    clock.start();
    while (Reports().size() < 2 && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(20000);
    }
    EXPECT_EQ(Reports(), (std::vector<int>{0, 1}));
    EXPECT_LT(clock.elapsed(), 8000);  // the first retries come within seconds
    EXPECT_EQ(zqsm_CheckConnection(), 1);
    EXPECT_EQ(_Transakcja("VQRast", "próba", "VQrast_Proba", 0, 0, 0), 0);
    EXPECT_EQ(_TransakcjaCommit("VQRast", "VQrast_Proba", 0), 0);

    zqsm_SetConnectionSink(nullptr, nullptr);
    zqsm_Stop();
}

TEST(SessionFolders, FoldersIniFilesAndVersion) {
    setenv("ZRN_ROOT", "/srv/zrn", 1);
    EXPECT_EQ(Text(&_GetKorzenZRN), "/srv/zrn/");
    EXPECT_EQ(Text(&_GetUlmaHelp), "/srv/zrn/help/ulma.html");
    unsetenv("ZRN_ROOT");
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    if (!data.empty()) {
        EXPECT_EQ(Text(&_GetKorzenZRN), data + "/zrn/");
    }
    EXPECT_EQ(Text(&_zqsmWersja), "7.3");
    char main[256], forms[256];
    _GetPlikiIni(main, sizeof main, forms, sizeof forms);
    EXPECT_EQ(std::filesystem::path(main).filename(), "zrn.ini");
    EXPECT_EQ(std::filesystem::path(forms).filename(), "zrnforms.ini");
    const std::string bin = Text(&_GetBinPath);
    ASSERT_FALSE(bin.empty());
    EXPECT_EQ(bin.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(bin + "libzqsm.so"));
    // A tiny buffer gets a terminated prefix.
    char small[4];
    _zqsmWersja(small, sizeof small);
    EXPECT_STREQ(small, "7.3");
}

// The temporary folder is private and goes with the process that made it, with what it holds.
TEST(SessionFolders, TemporaryFolderGoesAtExit) {
    char path[512] = {};
    ASSERT_EQ(_GetTmpPath(path, sizeof path), 0);
    const std::string mine = path;
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(std::filesystem::status(mine).permissions(), std::filesystem::perms::owner_all);
    // A program of its own: its folder, with a file in it, is gone once it has ended.
    const std::string out = std::filesystem::temp_directory_path() / ("zqsm-tmp-" + std::to_string(::getpid()));
    ASSERT_EQ(std::system((std::string(ZQSM_HOLDER) + " --tmp-path > " + out).c_str()), 0);
    std::ifstream in(out);
    std::string theirs;
    std::getline(in, theirs);
    std::filesystem::remove(out);
    ASSERT_FALSE(theirs.empty());
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(std::filesystem::exists(theirs)) << theirs;
}

// A run killed before it could remove its folder leaves it; the next run removes it. A folder of
// an earlier version (no process named in it) stays, and so does anything not a run's folder.
TEST(SessionFolders, TheNextRunRemovesTheFolderOfAKilledRun) {
    vqtest::TempDir tmp;
    const auto run = [&](const char* how) {
        const std::string out = (tmp / "out.txt").string();
        std::system(("TMPDIR='" + tmp.path().string() + "' " + ZQSM_HOLDER + " " + how + " > '" + out + "'").c_str());
        std::ifstream in(out);
        std::string folder;
        std::getline(in, folder);
        return folder;
    };
    std::filesystem::create_directories(tmp / "zqsm-Ab12Cd");
    vqtest::WriteFile(tmp / "zqsm-Ab12Cd" / "old.txt", "x");
    vqtest::WriteFile(tmp / "zqsm-notes", "x");
    const std::string killed = run("--tmp-path-killed");
    ASSERT_FALSE(killed.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(killed) / "left.txt"));
    const std::string next = run("--tmp-path");
    ASSERT_FALSE(next.empty());
    EXPECT_FALSE(std::filesystem::exists(killed)) << killed;
    EXPECT_TRUE(std::filesystem::exists(tmp / "zqsm-Ab12Cd" / "old.txt"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "zqsm-notes"));
}

// Logs land in the state folder under their bare name, whatever folder the caller names.
TEST(SessionFolders, LogLinesStayInTheStateFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    ASSERT_NE(state, nullptr);
    const std::filesystem::path dir = std::filesystem::path(state) / "zrn";
    std::filesystem::remove_all(dir);
    logFile("pierwsza", "zrnmenu.log");
    logFile("druga", "../../elsewhere/zrnmenu.log");
    logFile("domyślna", "");
    std::ifstream in(dir / "zrnmenu.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_NE(text.find("pierwsza\r\n"), std::string::npos);
    EXPECT_NE(text.find("druga\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "zqsm.log"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(state).parent_path() / "elsewhere"));
    AnalAppl("zrnmenu.log");
    std::ifstream again(dir / "zrnmenu.log", std::ios::binary);
    std::stringstream ss2;
    ss2 << again.rdbuf();
    EXPECT_NE(ss2.str().find("Analiza aplikacji:"), std::string::npos);
}
