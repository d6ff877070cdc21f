#pragma once
// A fresh database of the suite for one test, on either back end. PostgreSQL databases are
// cloned from the template of the test cluster (scripts/pg-fixture.sh); SQLite ones are made by
// the first start in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "doa/doa.h"

namespace dbtest {

using doa::Backend;

std::string BackendName(const testing::TestParamInfo<Backend>& info);
#define VQ_BOTH_BACKENDS(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(doa::Backend::SQLite, doa::Backend::PostgreSQL), \
                             dbtest::BackendName)

// The test cluster's socket folder, or "" when none runs.
std::string PgSocketDir();
bool UnderCi();

// A PostgreSQL cluster of one test's own, whose server the test may stop and start again while
// the shared one serves the others. Not available when PostgreSQL is not installed.
class PrivateCluster {
public:
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    bool Available() const { return !socket_.empty(); }
    const std::string& SocketDir() const { return socket_; }
    // Stops the server (fast: its sessions end) / starts it again on the same cluster; true done.
    bool Halt();
    bool Resume();

private:
    std::filesystem::path state_;
    std::string socket_;
};

class TestDatabase {
public:
    // PostgreSQL on the shared test cluster, or on the one whose socket folder is given; cloned
    // from the cluster's template, or built by psql from pgScripts (a database of another version).
    explicit TestDatabase(Backend backend, const std::string& pgSocket = {},
                          const std::vector<std::filesystem::path>& pgScripts = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool Available() const { return available_; }
    Backend Kind() const { return backend_; }
    const doa::DatabaseSettings& Settings() const { return settings_; }
    // An INI file whose [Database] section points at this database.
    std::filesystem::path IniFile() const { return ini_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // A new connected session (the caller owns it).
    std::unique_ptr<TOracleSession> Connect() const;

private:
    Backend backend_;
    bool available_ = false;
    doa::DatabaseSettings settings_;
    std::filesystem::path folder_;
    std::filesystem::path ini_;
};

// Skips (fails under CI=true) a test whose database is not available.
#define VQ_REQUIRE_DB(db)                                                            \
    do {                                                                             \
        if (!(db).Available()) {                                                     \
            if (dbtest::UnderCi()) FAIL() << "PostgreSQL test cluster is not running"; \
            GTEST_SKIP() << "PostgreSQL test cluster is not running";                \
        }                                                                            \
    } while (0)

// Output of psql -At -c (PostgreSQL) or sqlite3 with the schemas attached (SQLite).
std::string PeerQuery(const TestDatabase& db, const std::string& sql);

// Runs a command; its standard output. Exit status in *status when given.
std::string RunCommand(const std::string& command, int* status = nullptr);

}  // namespace dbtest
