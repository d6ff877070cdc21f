#include "zqsm_schema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "doa/doa.h"
#include "vcl/sys_error.h"

namespace zqsm {

namespace {

constexpr int kApplicationId = 0x50584f52;  // the access layer checks it on open

std::string Resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw doa::EOracleError("Brak zasobu " + path.toStdString());
    return f.readAll().toStdString();
}

std::string Errno() { return vcl::SysErrorMessage(errno); }

// A new empty file beside the target, for SQLite to fill: private (mkstemp's 0600), as the
// database it becomes is.
std::filesystem::path TemporaryFile(const std::filesystem::path& target) {
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) throw doa::EOracleError("Nie można utworzyć pliku w folderze " + target.parent_path().string() +
                                        ": " + Errno());
    ::close(fd);
    return buf.data();
}

void Run(QSqlDatabase& db, const std::string& script, const std::filesystem::path& file) {
    for (const std::string& statement : doa::SplitStatements(script)) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromStdString(statement)))
            throw doa::EOracleError("Nie można zbudować bazy danych w pliku " + file.string() + ": " +
                                    q.lastError().text().toStdString());
    }
}

void BuildFiles(const std::filesystem::path& mainTmp, const std::filesystem::path& ulmaTmp,
                const std::filesystem::path& blobTmp, const std::string& userName) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("zqsm-build-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(mainTmp.string()));
        try {
            if (!db.open())
                throw doa::EOracleError("Nie można utworzyć pliku " + mainTmp.string() + ": " +
                                        db.lastError().text().toStdString());
            const std::pair<const char*, std::filesystem::path> schemas[] = {{"ULMA4", ulmaTmp}, {"BLOB", blobTmp}};
            for (const auto& [schema, file] : schemas) {
                QSqlQuery attach(db);
                attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(schema)));
                attach.addBindValue(QString::fromStdString(file.string()));
                if (!attach.exec())
                    throw doa::EOracleError("Nie można utworzyć pliku " + file.string() + ": " +
                                            attach.lastError().text().toStdString());
            }
            for (const char* schema : {"main", "ULMA4", "BLOB"}) {
                Run(db, "PRAGMA " + std::string(schema) + ".application_id = " + std::to_string(kApplicationId),
                    mainTmp);
                Run(db, "PRAGMA " + std::string(schema) + ".journal_mode = DELETE", mainTmp);
            }
            Run(db, "BEGIN", mainTmp);
            Run(db, SqliteSchemaSql("ULMA4"), ulmaTmp);
            Run(db, SqliteSchemaSql("BLOB"), blobTmp);
            Run(db, SeedSql(false), ulmaTmp);
            QSqlQuery user(db);
            user.prepare(QStringLiteral("INSERT INTO ULMA4.YQ_USER (ID, USER_NAME) VALUES (1, ?)"));
            user.addBindValue(QString::fromStdString(userName));
            if (!user.exec())
                throw doa::EOracleError("Nie można zapisać użytkownika w pliku " + ulmaTmp.string() + ": " +
                                        user.lastError().text().toStdString());
            Run(db, "COMMIT", mainTmp);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Moves the finished file into place; refuses to replace anything there.
void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        throw doa::EOracleError("Nie można utworzyć pliku bazy danych " + to.string() + ": " + Errno());
}

}  // namespace

std::string SchemaSql(bool postgres) {
    if (postgres) return Resource(QStringLiteral(":/zqsm/postgresql/schema.sql"));
    return SqliteSchemaSql("ULMA4") + ";\n" + SqliteSchemaSql("BLOB");
}

std::string SeedSql(bool postgres) {
    return Resource(postgres ? QStringLiteral(":/zqsm/postgresql/seed.sql") : QStringLiteral(":/zqsm/sqlite/seed.sql"));
}

std::string RolesSql() { return Resource(QStringLiteral(":/zqsm/postgresql/roles.sql")); }

std::string SqliteSchemaSql(const std::string& schema) {
    return Resource(schema == "BLOB" ? QStringLiteral(":/zqsm/sqlite/blob.sql") : QStringLiteral(":/zqsm/sqlite/ulma4.sql"));
}

void EnsureSqliteDatabase(const std::filesystem::path& folder, const std::string& userName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path main = doa::MainFile(folder);
    const fs::path ulma = doa::SchemaFile(folder, "ULMA4");
    const fs::path blob = doa::SchemaFile(folder, "BLOB");
    int present = 0;
    for (const fs::path& f : {main, ulma, blob}) present += fs::exists(f, ec) ? 1 : 0;
    if (present == 3) return;
    if (present > 0) {
        for (const fs::path& f : {main, ulma, blob})
            if (!fs::exists(f, ec))
                throw doa::EOracleError("Niekompletna baza danych w folderze " + folder.string() + ": brak pliku " +
                                        f.string());
    }
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            throw doa::EOracleError("Nie można utworzyć folderu bazy danych " + folder.string() + ": " + vcl::SysErrorMessage(ec.value()));
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    std::vector<fs::path> temporary;
    try {
        const fs::path mainTmp = TemporaryFile(main);
        temporary.push_back(mainTmp);
        const fs::path ulmaTmp = TemporaryFile(ulma);
        temporary.push_back(ulmaTmp);
        const fs::path blobTmp = TemporaryFile(blob);
        temporary.push_back(blobTmp);
        BuildFiles(mainTmp, ulmaTmp, blobTmp, userName);
        // The main file comes last: its presence means the database is complete.
        RenameNoReplace(ulmaTmp, ulma);
        temporary[1].clear();
        RenameNoReplace(blobTmp, blob);
        temporary[2].clear();
        RenameNoReplace(mainTmp, main);
        temporary[0].clear();
    } catch (...) {
        for (const fs::path& f : temporary)
            if (!f.empty()) {
                fs::remove(f, ec);
                fs::remove(f.string() + "-journal", ec);
            }
        throw;
    }
}

void UpgradeSchema(TOracleSession& session) {
    struct Column {
        const char *table, *name, *sqliteType, *pgType;
    };
    // The lock's holding session and the last save-back under it.
    static const Column added[] = {{"ARKV_BLOKADY", "SESJA", "TEXT", "VARCHAR(255)"},
                                   {"ARKV_BLOKADY", "ZAPIS_NR", "INTEGER", "INTEGER"},
                                   {"ARKV_BLOKADY", "DATA_ZAP", "TEXT", "TIMESTAMP(0)"}};
    const bool pg = session.Backend() == doa::Backend::PostgreSQL;
    QSqlDatabase db = session.Database();
    for (const Column& c : added) {
        QSqlQuery q(db);
        if (pg) {
            q.prepare(
                QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = 'ulma4' AND "
                               "table_name = lower(?) AND column_name = lower(?)"));
            q.addBindValue(QString::fromLatin1(c.table));
            q.addBindValue(QString::fromLatin1(c.name));
            if (!q.exec() || q.next()) continue;
            QSqlQuery alter(db);
            alter.exec(QStringLiteral("ALTER TABLE ulma4.%1 ADD COLUMN IF NOT EXISTS %2 %3")
                           .arg(QLatin1String(c.table), QLatin1String(c.name), QLatin1String(c.pgType)));
            continue;
        }
        bool present = false;
        if (!q.exec(QStringLiteral("PRAGMA ULMA4.table_info(%1)").arg(QLatin1String(c.table)))) continue;
        while (q.next())
            present = present || q.value(1).toString().compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
        if (present) continue;
        QSqlQuery alter(db);
        if (!alter.exec(QStringLiteral("ALTER TABLE ULMA4.%1 ADD COLUMN %2 %3")
                            .arg(QLatin1String(c.table), QLatin1String(c.name), QLatin1String(c.sqliteType))))
            throw doa::EOracleError("Nie można uzupełnić tabeli ULMA4." + std::string(c.table) + " o kolumnę " +
                                    c.name + ": " + alter.lastError().text().toStdString());
    }
}

std::string OsUserName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return "uid" + std::to_string(::geteuid());
}

std::string SessionUserName(TOracleSession& session) {
    if (session.Backend() != doa::Backend::PostgreSQL) return OsUserName();
    TOracleQuery q;
    q.Session = &session;
    q.SQL = "SELECT session_user AS USER_NAME";
    q.Execute();
    return q.FieldAsString("USER_NAME");
}

int EnsureUser(TOracleSession& session, const std::string& userName) {
    if (session.Backend() == doa::Backend::PostgreSQL) {
        // With the office's roles set up the server makes the login role's own row; users cannot.
        TOracleQuery own;
        own.Session = &session;
        own.SQL = "SELECT to_regprocedure('ulma4.yq_uzytkownik_id()') IS NOT NULL AS HAS";
        own.Execute();
        if (own.FieldAsInteger("HAS") != 0) {
            own.Close();
            own.SQL = "SELECT ulma4.yq_uzytkownik_id() AS ID";
            own.Execute();
            return static_cast<int>(own.FieldAsInteger("ID"));
        }
    }
    TOracleQuery q;
    q.Session = &session;
    q.SQL = "SELECT ID FROM ULMA4.YQ_USER WHERE USER_NAME = :NAME";
    q.SetVariable("NAME", userName);
    q.Execute();
    if (!q.Eof()) return static_cast<int>(q.FieldAsInteger("ID"));
    q.Close();
    TOracleQuery add;
    add.Session = &session;
    add.SQL = "INSERT INTO ULMA4.YQ_USER (ID, USER_NAME) SELECT COALESCE(MAX(ID), 0) + 1, :NAME FROM ULMA4.YQ_USER";
    add.SetVariable("NAME", userName);
    try {
        add.Execute();
    } catch (const doa::EOracleError&) {
        // Another program added the same user a moment ago; its row is read below.
    }
    q.Execute();
    if (q.Eof()) throw doa::EOracleError("Nie można dodać użytkownika " + userName + " (" + session.Target() + ")");
    return static_cast<int>(q.FieldAsInteger("ID"));
}

}  // namespace zqsm
