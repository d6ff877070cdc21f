// A database made by the previous release (its schema and roles kept in data/previous-release):
// a user who does not own it is told at start what it lacks and who must run which file; after
// its owner ran upgrade.sql and roles.sql, the locks made before work for their holder.
#include <map>
#include <sstream>

#include "zqsm/tests/dbtest_support.h"
#include "store_session_client.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_schema.h"

namespace upgradetest {

namespace fs = std::filesystem;

const fs::path kPrevious = fs::path(VQ_TEST_DATA_DIR) / "previous-release";
const fs::path kSql = fs::path(VQ_SCHEMA_SOURCE_DIR) / "postgresql";

std::string LastError() {
    char text[2048] = "";
    zqsm_LastError(text, sizeof text);
    return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PreviousRelease : public ::testing::Test {
protected:
    void TearDown() override {
        if (!role_.empty())
            dbtest::RunCommand("psql -X -q -h '" + db_.Settings().Host + "' -U postgres -d postgres -c 'DROP ROLE IF EXISTS " +
                               role_ + "' 2>&1");
    }
    // psql as the database's owner (the superuser who made it) or as the user's login role.
    std::string Psql(const std::string& args, const std::string& user = "postgres", int* status = nullptr) {
        return dbtest::RunCommand("psql -X -q -At -v ON_ERROR_STOP=1 -h '" + db_.Settings().Host + "' -U " + user +
                                      " -d " + db_.Settings().Name + " " + args + " 2>&1",
                                  status);
    }

    dbtest::TestDatabase db_{doa::Backend::PostgreSQL, {},
                             {kPrevious / "schema.sql", kSql / "seed.sql", kPrevious / "roles.sql"}};
    // Ewa, an ordinary user of the office: her INI file.
    fs::path Ewa() {
        role_ = db_.Settings().Name + "_ewa";
        int status = -1;
        Psql("-c 'CREATE ROLE " + role_ + " LOGIN IN ROLE pixora_uzytkownik'", "postgres", &status);
        EXPECT_EQ(status, 0);
        doa::DatabaseSettings ewa = db_.Settings();
        ewa.User = role_;
        const fs::path ini = dir_ / "ewa.ini";
        doa::WriteDatabaseSettings(ini, ewa);
        return ini;
    }

    std::string role_;
    vqtest::TempDir dir_;
};

TEST_F(PreviousRelease, ItsUsersAreToldWhatItLacksAndItsLocksWorkAfterTheUpgrade) {
    VQ_REQUIRE_DB(db_);
    const fs::path ini = Ewa();
    int status = -1;

    // What the previous release left: a stored raster, and the lock Ewa's program took on it then.
    Psql("-c \"INSERT INTO ulma4.arkv_dziennik (rdok_id, sygnatura, rok, nr_kol, data_upraw, low_x, low_y, high_x, "
         "high_y, opis, data_d, data_m) VALUES (nextval('ulma4.arkv_dzienniksq'), 'stary', 2023, 1, '2023-05-01', "
         "1000, 2000, 1300, 2200, 'opis', '2023-05-01', '2023-05-01')\" -c \"INSERT INTO blob.arkv_pliki (id_file, nr, "
         "dane) VALUES (nextval('blob.arkv_plikisq'), 0, convert_to('before the upgrade', 'UTF8'))\" -c \"INSERT INTO "
         "ulma4.arkv_wsk (id_file, id_gr, wl, id_rodz_dok, opis, data_d, nazwa, rozmiar) VALUES (1, 1, 'dok.rast.', 1, "
         "'opis', '2023-05-01', 'stary.tif', 18)\"",
         "postgres", &status);
    ASSERT_EQ(status, 0);
    const std::string locked = Psql("-c \"SELECT ulma4.yq_uzytkownik_id()\" -c \"INSERT INTO ulma4.arkv_blokady "
                                    "(blokada_id, raster_id, useru_id) VALUES (nextval('ulma4.arkv_blokadysq'), 1, "
                                    "ulma4.yq_biezacy_id())\"",
                                    role_, &status);
    ASSERT_EQ(status, 0) << locked;

    // Her start says what the database lacks and that its owner must run the upgrade; it changes nothing.
    ASSERT_NE(zqsm_Start(ini.c_str()), 0);
    const std::string why = LastError();
    zqsm_Stop();
    for (const std::string& part : {std::string("wcześniejszej wersji"), std::string("kolumny ulma4.arkv_blokady.sesja"),
                                    std::string("funkcji ulma4.pixora_zapis_blokady"), std::string("właściciel"),
                                    std::string(zqsm::kPgUpgradeFile), std::string("roles.sql")})
        EXPECT_TRUE(Has(why, part)) << part << " in: " << why;
    EXPECT_EQ(Psql("-c \"SELECT count(*) FROM information_schema.columns WHERE table_name = 'arkv_blokady' AND "
                   "column_name = 'sesja'\""),
              "0\n");

    // The owner runs the upgrade and the roles as the README says; a second run changes nothing.
    const std::string upgrade = "-f '" + (kSql / "upgrade.sql").string() + "' -f '" + (kSql / "roles.sql").string() + "'";
    for (int run = 0; run < 2; ++run) {
        const std::string out = Psql(upgrade, "postgres", &status);
        ASSERT_EQ(status, 0) << out;
    }

    // Her program now: the raster is fetched, the lock made before the upgrade is hers, she saves
    // back under it, takes it off and locks again.
    storetest::StoreSession session(ini);
    fs::create_directories(dir_ / "fetched");
    ASSERT_EQ(session.Ask("fetch 1 " + (dir_ / "fetched").string()).rfind("FETCH 0 ", 0), 0u) << session.Ask("report");
    const std::string newest = session.Ask("newest 1");
    ASSERT_EQ(newest, "NEWEST 1 1");
    vqtest::WriteFile(dir_ / "edited.tif", "after the upgrade");
    EXPECT_EQ(session.Ask("savecopy 1 1 " + (dir_ / "edited.tif").string()), "SAVEBACK 0") << session.Ask("report");
    EXPECT_EQ(Psql("-c \"SELECT convert_from(dane, 'UTF8') FROM blob.arkv_pliki WHERE id_file = 1 AND nr = 0\""),
              "after the upgrade\n");
    EXPECT_NE(Psql("-c \"SELECT zapis_nr FROM ulma4.arkv_blokady WHERE blokada_id = 1\""), "\n");
    EXPECT_EQ(session.Ask("cancel 1 1"), "CANCEL 0");
    EXPECT_EQ(session.Ask("lock 1"), "LOCK 0");
    EXPECT_EQ(Psql("-c \"SELECT count(*) FROM ulma4.arkv_blokady WHERE raster_id = 1 AND data_kas IS NULL\""), "1\n");
    EXPECT_TRUE(session.Quit());
}

// The upgrade of an earlier version of this release (data/earlier-upgrade) was run on the previous
// release's database: Ewa's start says what that upgrade did not bring (every function, trigger and
// column type the current upgrade.sql and roles.sql add) and changes nothing; once the owner has
// run the current ones, she starts.
TEST_F(PreviousRelease, ADatabaseOfAnEarlierUpgradeIsToldToRunTheCurrentOne) {
    VQ_REQUIRE_DB(db_);
    const fs::path ini = Ewa();
    const auto runAsOwner = [&](const fs::path& folder) {
        int status = -1;
        const std::string out = Psql("-f '" + (folder / "upgrade.sql").string() + "' -f '" +
                                         (folder / "roles.sql").string() + "'",
                                     "postgres", &status);
        EXPECT_EQ(status, 0) << out;
    };
    // The database's functions, triggers and column types, one "<what>|<detail>" a line.
    const auto catalogue = [&] {
        std::map<std::string, std::string> objects;
        std::istringstream lines(Psql(
            "-c \"SELECT 'funkcji ulma4.' || proname || '(' || oidvectortypes(proargtypes) || ')|' FROM pg_proc "
            "WHERE pronamespace = 'ulma4'::regnamespace UNION ALL SELECT 'wyzwalacza ' || t.tgname || ' tabeli ' || "
            "n.nspname || '.' || c.relname || '|' FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN "
            "pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND n.nspname IN ('ulma4', 'blob') "
            "UNION ALL SELECT 'kolumny ' || table_schema || '.' || table_name || '.' || column_name || '|typu ' || "
            "data_type FROM information_schema.columns WHERE table_schema IN ('ulma4', 'blob')\""));
        for (std::string line; std::getline(lines, line);) {
            const size_t bar = line.find('|');
            if (bar != std::string::npos) objects[line.substr(0, bar)] = line.substr(bar + 1);
        }
        return objects;
    };
    runAsOwner(fs::path(VQ_TEST_DATA_DIR) / "earlier-upgrade");
    const std::map<std::string, std::string> earlier = catalogue();
    ASSERT_FALSE(earlier.empty());

    ASSERT_NE(zqsm_Start(ini.c_str()), 0);
    const std::string why = LastError();
    zqsm_Stop();
    EXPECT_TRUE(Has(why, zqsm::kPgUpgradeFile)) << why;
    EXPECT_TRUE(Has(why, "roles.sql")) << why;
    EXPECT_EQ(catalogue(), earlier);

    runAsOwner(kSql);
    std::vector<std::string> added;
    for (const auto& [what, detail] : catalogue()) {
        const auto before = earlier.find(what);
        if (before == earlier.end())
            added.push_back(what);
        else if (before->second != detail)
            added.push_back(what + " " + detail);
    }
    EXPECT_FALSE(added.empty());
    for (const std::string& piece : added) EXPECT_TRUE(Has(why, piece)) << piece << " in: " << why;

    EXPECT_EQ(zqsm_Start(ini.c_str()), 0) << LastError();
    zqsm_Stop();
}

}  // namespace upgradetest
