// Opening what is not our database: a clear message naming the server or file, nothing changed.
#include <fstream>

#include "zqsm/tests/dbtest_support.h"
#include "testing/test_support.h"

namespace {

// Checks that a database or settings file that cannot be used is refused with an EOracleError
// whose text names the file, server, user or database at fault. The connection tests go through
// one helper, which returns the error text, or the marker "<opened>" when opening succeeds, so a
// target accepted by mistake fails the caller's text search. The helper also checks that a refused
// session is left disconnected. The settings tests call the INI reader directly on files in a
// temporary folder of their own.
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
    // The same folder goes through three states in turn: no main file, a file of rubbish, and a
    // real SQLite file with a strange table.
    EXPECT_NE(OpenError(s).find(doa::MainFile(dir.path()).string()), std::string::npos);  // missing
    EXPECT_FALSE(std::filesystem::exists(doa::MainFile(dir.path())));                    // not created

    // The bytes lack SQLite's file header; the comparison below shows that the refused opening
    // left them as they were.
    vqtest::WriteFile(doa::MainFile(dir.path()), std::string(4096, 'x'));  // corrupt
    std::string e = OpenError(s);
    EXPECT_NE(e.find(doa::MainFile(dir.path()).string()), std::string::npos) << e;
    EXPECT_EQ(vqtest::ReadFile(doa::MainFile(dir.path())), std::string(4096, 'x'));

    // The rubbish has to go first, or sqlite3 would find it under this name and could not create
    // its table.
    std::filesystem::remove(doa::MainFile(dir.path()));
    dbtest::RunCommand("sqlite3 '" + doa::MainFile(dir.path()).string() + "' 'CREATE TABLE t(a)'");  // foreign
    e = OpenError(s);
    EXPECT_NE(e.find("nie jest bazą danych tego programu"), std::string::npos) << e;
}

TEST(BadInput, ServerUnreachableOrLoginRefused) {
    const std::string socket = dbtest::PgSocketDir();
    if (socket.empty()) {
        // On CI a missing cluster is a failure, so these cases cannot drop out unnoticed;
        // elsewhere the test is skipped.
        if (dbtest::UnderCi()) FAIL() << "PostgreSQL test cluster is not running";
        GTEST_SKIP();
    }
    // Each case spoils one part of the target, in the order socket folder, user, database name,
    // and expect is the part the message must mention.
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

// An INI file far larger than settings fill (sparse) is refused at once with its name and reason,
// and never written over.
TEST(BadInput, AnAbsurdlyLargeIniIsRefusedAtOnce) {
    vqtest::TempDir dir;
    const auto ini = dir / "x.ini";
    // 4 << 30 is 4294967296 bytes, but a sparse file takes hardly any disk space. Reading it
    // through would break the one-second limit below.
    vqtest::WriteSparseFile(ini, "[Database]\nDriver=sqlite\n", std::uintmax_t{4} << 30);
    std::string error;
    const double seconds = vqtest::SecondsTaken([&] {
        try {
            doa::ReadDatabaseSettings(ini);
        } catch (const doa::EOracleError& e) {
            error = e.what();
        }
        // This call stands outside the try block, so an exception from it would fail the test. The
        // unchanged size checked at the end shows that nothing was written.
        doa::WriteDatabaseSettings(ini, doa::DatabaseSettings{});
    });
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(error, "Nie można odczytać pliku " + ini.string() + ": plik jest za duży (ponad 8 MB)");
    EXPECT_EQ(std::filesystem::file_size(ini), std::uintmax_t{4} << 30);
}

// A password in the INI's options is taken only from a file no one else can read; otherwise the
// refusal names the file and points to PostgreSQL's own password file.
TEST(BadInput, APasswordInTheOptionsNeedsAPrivateFile) {
    struct Case {
        const char* options;
        int mode;
        bool refused;
    };
    // The second case has a capital letter and spaces around the key, and a file only its group
    // can read besides the owner; it is still refused. In the last one "password" is a value and
    // not a key, so mode 0644 is accepted.
    const Case cases[] = {
        {"password=tajne", 0644, true},
        {"connect_timeout=5; Password = tajne", 0640, true},
        {"password=tajne", 0600, false},
        {"connect_timeout=5", 0644, false},
        {"application_name=password", 0644, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        vqtest::TempDir dir;
        const auto ini = dir / "x.ini";
        std::ofstream(ini) << "[Database]\nDriver=postgresql\nOptions=\"" << c.options << "\"\n";
        // Set after the file is written, because the mode of a newly created file depends on the
        // umask.
        std::filesystem::permissions(ini, std::filesystem::perms(c.mode));
        try {
            const doa::DatabaseSettings s = doa::ReadDatabaseSettings(ini);
            EXPECT_FALSE(c.refused);
            // The quotes written around the value in the INI file are not part of what comes back.
            EXPECT_EQ(s.Options, c.options);
        } catch (const doa::EOracleError& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_NE(std::string(e.what()).find(ini.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(".pgpass"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
