// Opening what is not our database: a clear message naming the server or file, nothing changed.
#include <fstream>

#include "dbtest_support.h"
#include "test_support.h"

namespace {

std::string OpenError(const doa::DatabaseSettings& s) {
    TOracleSession session;
    try {
        session.Open(s);
    } catch (const doa::EOracleError& e) {
        EXPECT_FALSE(session.Connected());
        return e.what();
    }
    return "<opened>";
}

TEST(BadInput, SqliteFilesThatAreNotOurs) {
    vqtest::TempDir dir;
    doa::DatabaseSettings s;
    s.Folder = dir.path();
    EXPECT_NE(OpenError(s).find(doa::MainFile(dir.path()).string()), std::string::npos);  // missing
    EXPECT_FALSE(std::filesystem::exists(doa::MainFile(dir.path())));                    // not created

    vqtest::WriteFile(doa::MainFile(dir.path()), std::string(4096, 'x'));  // corrupt
    std::string e = OpenError(s);
    EXPECT_NE(e.find(doa::MainFile(dir.path()).string()), std::string::npos) << e;
    EXPECT_EQ(vqtest::ReadFile(doa::MainFile(dir.path())), std::string(4096, 'x'));

    std::filesystem::remove(doa::MainFile(dir.path()));
    dbtest::RunCommand("sqlite3 '" + doa::MainFile(dir.path()).string() + "' 'CREATE TABLE t(a)'");  // foreign
    e = OpenError(s);
    EXPECT_NE(e.find("nie jest bazą danych tego programu"), std::string::npos) << e;
}

TEST(BadInput, ServerUnreachableOrLoginRefused) {
    const std::string socket = dbtest::PgSocketDir();
    if (socket.empty()) {
        if (dbtest::UnderCi()) FAIL() << "PostgreSQL test cluster is not running";
        GTEST_SKIP();
    }
    struct Case {
        std::string host, name, user, expect;
    } cases[] = {
        {"/nonexistent/socket/dir", "pixora_template", "postgres", "/nonexistent/socket/dir"},
        {socket, "pixora_template", "vq_nologin", "vq_nologin"},
        {socket, "no_such_database", "postgres", "no_such_database"},
    };
    for (const Case& c : cases) {
        doa::DatabaseSettings s;
        s.Driver = "postgresql";
        s.Host = c.host;
        s.Name = c.name;
        s.User = c.user;
        const std::string e = OpenError(s);
        EXPECT_NE(e.find("Nie można połączyć"), std::string::npos) << e;
        EXPECT_NE(e.find(c.expect), std::string::npos) << e;
    }
}

TEST(BadInput, UnknownDriverNamesTheFile) {
    vqtest::TempDir dir;
    std::ofstream(dir / "x.ini") << "[Database]\nDriver=oracle\n";
    try {
        doa::ReadDatabaseSettings(dir / "x.ini");
        FAIL();
    } catch (const doa::EOracleError& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "x.ini").string()), std::string::npos);
    }
}

}  // namespace
