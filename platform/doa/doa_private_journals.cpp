// SQLite makes the super-journal of a commit over several attached files with its own fixed mode
// (0644), whatever the database files' mode: the default file system of the process is wrapped so
// that file is private from its opening, as the database files are.
#include <sqlite3.h>
#include <sys/stat.h>

#include "doa.h"

namespace doa {

namespace {

sqlite3_vfs g_private{};
sqlite3_vfs* g_base = nullptr;

int OpenPrivate(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_SUPER_JOURNAL)) ::chmod(name, S_IRUSR | S_IWUSR);
    return rc;
}

}  // namespace

namespace {

// Registered while this library is loaded: SQLite outlives it in the process and must not keep a
// file system whose code went with it.
struct PrivateJournals {
    bool registered = false;
    PrivateJournals() {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base || g_base == &g_private) return;
        g_private = *g_base;
        g_private.zName = "doa-private";
        g_private.pNext = nullptr;
        g_private.xOpen = &OpenPrivate;
        registered = sqlite3_vfs_register(&g_private, 1) == SQLITE_OK;
    }
    ~PrivateJournals() {
        if (registered) sqlite3_vfs_unregister(&g_private);
    }
};

}  // namespace

void UsePrivateSqliteJournals() { static const PrivateJournals journals; }

}  // namespace doa
