// The files SQLite writes beside a database are as private as the database: the super-journal of
// a commit over the attached files is 0600 from its opening, in a folder others may read.
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "zqsm/tests/dbtest_support.h"

namespace {

sqlite3_vfs g_watch{};
sqlite3_vfs* g_below = nullptr;
std::vector<unsigned> g_superJournalModes;

// Sees each file the session's SQLite opens, after the file systems below have opened it.
int WatchOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = g_below->xOpen(g_below, name, file, flags, outFlags);
    struct stat st {};
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_SUPER_JOURNAL) && ::stat(name, &st) == 0)
        g_superJournalModes.push_back(st.st_mode & 0777);
    return rc;
}

TEST(SqliteFiles, TheSuperJournalOfACommitOverSeveralFilesIsPrivate) {
    dbtest::TestDatabase db(doa::Backend::SQLite);
    ASSERT_TRUE(db.Available());
    std::filesystem::permissions(db.Settings().Folder, std::filesystem::perms(0755));
    doa::UsePrivateSqliteJournals();
    g_below = sqlite3_vfs_find(nullptr);
    g_watch = *g_below;
    g_watch.zName = "doa-test-watch";
    g_watch.pNext = nullptr;
    g_watch.xOpen = &WatchOpen;
    ASSERT_EQ(sqlite3_vfs_register(&g_watch, 1), SQLITE_OK);
    {
        std::unique_ptr<TOracleSession> s = db.Connect();
        s->StartTransaction();
        TOracleScript both;
        both.Session = s.get();
        both.Lines = "INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA) VALUES (1, 'a');"
                     "INSERT INTO BLOB.ARKV_PLIKI (ID_FILE, NR, DANE) VALUES (1, 0, x'00')";
        both.Execute();
        s->Commit();
    }
    sqlite3_vfs_unregister(&g_watch);
    ASSERT_FALSE(g_superJournalModes.empty()) << "the commit wrote no super-journal";
    for (const unsigned mode : g_superJournalModes) EXPECT_EQ(mode, 0600u);
}

}  // namespace
