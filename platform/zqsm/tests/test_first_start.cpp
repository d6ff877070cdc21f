// The first start of a SQLite database: made whole or not at all, never over a file.
#include <sys/stat.h>

#include "dbtest_support.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_schema.h"

namespace fs = std::filesystem;

namespace {

// A complete database is these three files: the main one and one for each attached schema.
std::vector<fs::path> Files(const fs::path& folder) {
    return {doa::MainFile(folder), doa::SchemaFile(folder, "ULMA4"), doa::SchemaFile(folder, "BLOB")};
}

// The parent folders a and pixora are missing too, so the call has to make the whole path.
TEST(FirstStart, MakesAPrivateFolderWithCompleteFiles) {
    vqtest::TempDir dir;
    const fs::path folder = dir / "a" / "pixora" / "database";
    zqsm::EnsureSqliteDatabase(folder, "Łukasz");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 3u);  // no temporary left behind
    TOracleSession s;
    doa::DatabaseSettings settings;
    settings.Folder = folder;
    s.Open(settings);
    // The name given at creation has id 1, a new name gets 2, and asking for it again returns 2
    // instead of adding a user.
    EXPECT_EQ(zqsm::EnsureUser(s, "Łukasz"), 1);
    EXPECT_EQ(zqsm::EnsureUser(s, "ewa"), 2);
    EXPECT_EQ(zqsm::EnsureUser(s, "ewa"), 2);
}

// The files are private whatever the umask, in a folder made for them and in one that was there
// (whose mode is the owner's business and stays).
TEST(FirstStart, FilesArePrivateInANewOrAnExistingFolder) {
    // By themselves these masks would turn the usual 0666 into 0644 and 0664, so 0600 shows that
    // the mode is set on purpose.
    for (const mode_t umask : {022, 002}) {
        for (const bool existing : {false, true}) {
            vqtest::TempDir dir;
            const fs::path folder = dir / "database";
            if (existing) {
                fs::create_directory(folder);
                // Set explicitly, because the mode create_directory gives depends on the umask of
                // the test run.
                fs::permissions(folder, fs::perms(0755));
            }
            {
                vqtest::ScopedUmask mask(umask);
                zqsm::EnsureSqliteDatabase(folder, "a");
            }
            EXPECT_EQ(vqtest::FileMode(folder), existing ? 0755 : 0700);
            for (const fs::path& f : Files(folder))
                EXPECT_EQ(vqtest::FileMode(f), 0600) << f << " umask " << std::oct << umask << " existing " << existing;
        }
    }
}

TEST(FirstStart, NeverReplacesAnExistingFile) {
    vqtest::TempDir dir;
    zqsm::EnsureSqliteDatabase(dir.path(), "a");
    // An unchanged modification time shows that the second call did not write the main file.
    const auto before = fs::last_write_time(doa::MainFile(dir.path()));
    zqsm::EnsureSqliteDatabase(dir.path(), "a");
    EXPECT_EQ(fs::last_write_time(doa::MainFile(dir.path())), before);

    vqtest::TempDir other;
    // Only a schema file is present and the main one is missing. The call has to refuse, name the
    // main file in its error, keep the found content and create no main file beside it.
    vqtest::WriteFile(doa::SchemaFile(other.path(), "ULMA4"), "someone's file");
    try {
        zqsm::EnsureSqliteDatabase(other.path(), "a");
        // Reached only if nothing was thrown; FAIL records the failure and returns, so the catch
        // below does not see it.
        FAIL();
    } catch (const doa::EOracleError& e) {
        EXPECT_NE(std::string(e.what()).find(doa::MainFile(other.path()).string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(vqtest::ReadFile(doa::SchemaFile(other.path(), "ULMA4")), "someone's file");
    EXPECT_FALSE(fs::exists(doa::MainFile(other.path())));
}

TEST(FirstStart, UnwritableFolderNamesIt) {
    try {
        // No folder can be made under /proc even by root, so the result does not depend on who
        // runs the test.
        zqsm::EnsureSqliteDatabase("/proc/pixora-db", "a");
        FAIL();
    } catch (const doa::EOracleError& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/pixora-db"), std::string::npos) << e.what();
    }
}

TEST(FirstStartPeer, Sqlite3FindsTheFilesSound) {
    vqtest::TempDir dir;
    zqsm::EnsureSqliteDatabase(dir.path(), "a");
    for (const fs::path& f : Files(dir.path()))
        EXPECT_EQ(dbtest::RunCommand("sqlite3 '" + f.string() + "' 'PRAGMA integrity_check; PRAGMA journal_mode;'"),
                  "ok\ndelete\n")
            << f;
}

}  // namespace
