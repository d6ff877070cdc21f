/*
 * Makes and removes databases for tests on SQLite and PostgreSQL, and runs the shell commands this
 * takes. A TestDatabase creates its folder and database, writes an INI file for them, and removes
 * them in its destructor; its sessions open the same settings. PrivateCluster drives the fixture
 * script through RunCommand and yields a socket folder that a TestDatabase can take in place of
 * the shared one. Such a cluster has to outlive its databases, because dropping them needs a
 * running server.
 */
#include "dbtest_support.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "zqsm/zqsm_schema.h"

namespace dbtest {

namespace {

std::filesystem::path NewTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vqdb.XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, hence the mutable string, and creates
    // the folder in the same step, so parallel tests cannot get the same one.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

bool PgAdmin(const std::string& socket, const QString& sql, std::string* error) {
    static std::atomic<int> counter{0};
    // Qt registers connections by name for the whole process, and adding a name again replaces the
    // earlier connection, so each call takes a new number.
    const QString name = QStringLiteral("dbtest-admin-%1").arg(++counter);
    bool ok = false;
    {
        // The handle and the query live in this inner block because removeDatabase must run after
        // both are gone; Qt otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QString::fromStdString(socket));
        // A database cannot be dropped from a session connected to it, so the work is done from
        // the postgres database.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error) *error = q.lastError().text().toStdString();
        } else if (error) {
            *error = db.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

std::string Quoted(const std::string& s) {
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and opens it again, so the shell sees one
    // word: a'b becomes 'a'\''b'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
}

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string PgSocketDir() {
    const char* state = std::getenv("VQ_PG_STATE");
    if (!state) return {};
    std::ifstream in(std::filesystem::path(state) / "socketdir");
    std::string dir;
    // If the file cannot be opened, dir stays empty, which reads as no cluster.
    std::getline(in, dir);
    return dir;
}

PrivateCluster::PrivateCluster() : state_(NewTempFolder()) {
    const std::string schema = std::string(VQ_SCHEMA_DIR) + "/postgresql/";
    int status = -1;
    const std::string out = RunCommand("bash " + Quoted(VQ_PG_FIXTURE) + " start " + Quoted(state_.string()) + " " +
                                           Quoted(schema + "schema.sql") + " " + Quoted(schema + "seed.sql") + " 2>&1",
                                       &status);
    std::ifstream in(state_ / "socketdir");
    std::getline(in, socket_);
    if (status != 0 || socket_.empty()) {
        // An empty socket is what Available tests, so it is cleared even when the script failed
        // after writing the file.
        socket_.clear();
        if (UnderCi()) ADD_FAILURE() << "cannot start a private PostgreSQL cluster: " << out;
    }
}

PrivateCluster::~PrivateCluster() {
    RunCommand("bash " + Quoted(VQ_PG_FIXTURE) + " stop " + Quoted(state_.string()) + " 2>&1");
    // The error code form keeps a file that cannot be removed from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(state_, ec);
}

bool PrivateCluster::Halt() {
    int status = -1;
    RunCommand("bash " + Quoted(VQ_PG_FIXTURE) + " halt " + Quoted(state_.string()) + " 2>&1", &status);
    return status == 0;
}

bool PrivateCluster::Resume() {
    int status = -1;
    RunCommand("bash " + Quoted(VQ_PG_FIXTURE) + " resume " + Quoted(state_.string()) + " 2>&1", &status);
    return status == 0;
}

TestDatabase::TestDatabase(Backend backend, const std::string& pgSocket,
                           const std::vector<std::filesystem::path>& pgScripts)
    : backend_(backend), folder_(NewTempFolder()) {
    ini_ = folder_ / "pixora.ini";
    if (backend == Backend::SQLite) {
        settings_.Driver = "sqlite";
        settings_.Folder = folder_ / "database";
        zqsm::EnsureSqliteDatabase(settings_.Folder, zqsm::OsUserName());
        available_ = true;
    } else {
        const std::string socket = pgSocket.empty() ? PgSocketDir() : pgSocket;
        // Leaves available_ false and writes no INI file; VQ_REQUIRE_DB then skips the test, or
        // fails it under CI.
        if (socket.empty()) return;
        static std::atomic<int> counter{0};
        settings_.Driver = "postgresql";
        settings_.Host = socket;
        settings_.User = "postgres";
        // The process id keeps test programs on one cluster apart, the counter the databases
        // within one: t4711_1, then t4711_2.
        settings_.Name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        std::string error;
        // With scripts the database starts from the server's default template, because they build
        // the schema themselves.
        const QString create = pgScripts.empty() ? QStringLiteral("CREATE DATABASE %1 TEMPLATE pixora_template")
                                                 : QStringLiteral("CREATE DATABASE %1");
        // PostgreSQL refuses to clone a template that another session is using, for example a
        // parallel test's, so five tries are made with 0.2 s after each failure, about a second at
        // worst.
        for (int attempt = 0; attempt < 5 && !available_; ++attempt) {
            available_ = PgAdmin(socket, create.arg(QString::fromStdString(settings_.Name)), &error);
            if (!available_) ::usleep(200000);
        }
        if (!available_) ADD_FAILURE() << "cannot create test database: " << error;
        if (available_ && !pgScripts.empty()) {
            // ON_ERROR_STOP makes psql end with a non-zero status at the first failing statement;
            // without it the status check below would miss SQL errors. -X keeps a user's psqlrc
            // out.
            std::string command = "psql -X -q -v ON_ERROR_STOP=1 -h " + Quoted(socket) + " -U postgres -d " +
                                  Quoted(settings_.Name);
            for (const std::filesystem::path& script : pgScripts) command += " -f " + Quoted(script.string());
            int status = -1;
            const std::string out = RunCommand(command + " 2>&1", &status);
            if (status != 0) ADD_FAILURE() << "cannot build test database: " << out;
        }
    }
    doa::WriteDatabaseSettings(ini_, settings_);
}

TestDatabase::~TestDatabase() {
    // FORCE ends sessions still connected, which would otherwise make the drop fail. A database
    // that was never created is not dropped.
    if (backend_ == Backend::PostgreSQL && available_)
        PgAdmin(settings_.Host, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(QString::fromStdString(settings_.Name)),
                nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::unique_ptr<TOracleSession> TestDatabase::Connect() const {
    auto s = std::make_unique<TOracleSession>();
    s->Open(settings_);
    return s;
}

std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int rc = ::pclose(p);
        // pclose returns a wait status, not the exit code. A command ended by a signal gives -1,
        // which no normal exit can, as those lie between 0 and 255.
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    } else if (status) {
        *status = -1;
    }
    return out;
}

std::string PeerQuery(const TestDatabase& db, const std::string& sql) {
    const doa::DatabaseSettings& s = db.Settings();
    if (s.IsPostgres())
        return RunCommand("psql -X -At -v ON_ERROR_STOP=1 -h " + Quoted(s.Host) + " -U postgres -d " + Quoted(s.Name) +
                          " -c " + Quoted(sql) + " 2>&1");
    // Attaching the files under their schema names lets one query text, such as a SELECT from
    // ULMA4.ARKV_WSK, run on both back ends.
    std::string script = "ATTACH '" + doa::SchemaFile(s.Folder, "ULMA4").string() + "' AS ULMA4;\nATTACH '" +
                         doa::SchemaFile(s.Folder, "BLOB").string() + "' AS BLOB;\n" + sql + ";\n";
    const std::filesystem::path file = db.Folder() / "peer.sql";
    // The unnamed stream is closed at the end of this statement, so the script is fully on disk
    // before sqlite3 reads it.
    std::ofstream(file) << script;
    return RunCommand("sqlite3 -batch " + Quoted(doa::MainFile(s.Folder).string()) + " < " + Quoted(file.string()) +
                      " 2>&1");
}

}  // namespace dbtest
