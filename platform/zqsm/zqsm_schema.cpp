/*
 * Supplies the schema scripts, which are held as Qt resources, and uses them to create a SQLite
 * database, to bring a SQLite or PostgreSQL database up to date and to find or add the user's row.
 * A new SQLite database is filled in temporary files, which get their real names only after the
 * filling transaction has been committed. An upgrade compares the database with a table of needed
 * pieces, runs the scripts only when something is missing, and then compares again. Failed steps
 * are thrown as doa::EOracleError with a message for the user.
 */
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

// A missing resource throws, so it cannot pass for an empty script.
std::string Resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw doa::EOracleError("Brak zasobu " + path.toStdString());
    return f.readAll().toStdString();
}

// A script of sql/postgresql with its "\\ir file" lines (psql's include) replaced by that file.
std::string PgScript(const QString& name) {
    std::string out;
    for (const QString& line : QString::fromStdString(Resource(QStringLiteral(":/zqsm/postgresql/") + name)).split(QLatin1Char('\n'))) {
        // The mark is four characters long with its space, so mid(4) leaves the file name: "\ir
        // rules.sql" gives "rules.sql". The file goes in as it is; an include line inside it would
        // not be replaced.
        if (line.startsWith(QLatin1String("\\ir ")))
            out += Resource(QStringLiteral(":/zqsm/postgresql/") + line.mid(4).trimmed());
        else
            out += line.toStdString();
        // Puts back the line end that split took away, and keeps the last line of an included file
        // apart from the line that follows.
        out += "\n";
    }
    return out;
}

std::string Errno() { return vcl::SysErrorMessage(errno); }

// A new empty file beside the target, for SQLite to fill: private (mkstemp's 0600), as the
// database it becomes is.
std::filesystem::path TemporaryFile(const std::filesystem::path& target) {
    // mkstemp writes over the six X in place, so it needs a writable buffer ending in a null.
    // Keeping the target's path as the prefix puts the file in the same folder, so the later
    // rename stays within one file system.
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) throw doa::EOracleError("Nie można utworzyć pliku w folderze " + target.parent_path().string() +
                                        ": " + Errno());
    ::close(fd);
    return buf.data();
}

// Runs the script one statement at a time, because the SQLite driver executes a single statement
// per call. The file serves only the error message.
void Run(QSqlDatabase& db, const std::string& script, const std::filesystem::path& file) {
    for (const std::string& statement : doa::SplitStatements(script)) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromStdString(statement)))
            throw doa::EOracleError("Nie można zbudować bazy danych w pliku " + file.string() + ": " +
                                    q.lastError().text().toStdString());
    }
}

// Fills all three files over one connection: the main file is opened and the other two are
// attached to it as ULMA4 and BLOB. The files must exist already; on an exception the caller
// removes them.
void BuildFiles(const std::filesystem::path& mainTmp, const std::filesystem::path& ulmaTmp,
                const std::filesystem::path& blobTmp, const std::string& userName) {
    // Qt keeps connections by name for the whole process, and adding a name again replaces the
    // connection that had it. The counter gives each build its own name, also when two run at
    // once.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("zqsm-build-%1").arg(++counter);
    doa::UsePrivateSqliteJournals();
    {
        // The handle lives in an inner block so that it is gone before removeDatabase, which
        // expects no handle to be using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(mainTmp.string()));
        try {
            if (!db.open())
                throw doa::EOracleError("Nie można utworzyć pliku " + mainTmp.string() + ": " +
                                        db.lastError().text().toStdString());
            const std::pair<const char*, std::filesystem::path> schemas[] = {{"ULMA4", ulmaTmp}, {"BLOB", blobTmp}};
            for (const auto& [schema, file] : schemas) {
                QSqlQuery attach(db);
                // The path is bound as a value, so a quote in a folder's name needs no escaping;
                // the schema name is one of the two constants above.
                attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(schema)));
                attach.addBindValue(QString::fromStdString(file.string()));
                if (!attach.exec())
                    throw doa::EOracleError("Nie można utworzyć pliku " + file.string() + ": " +
                                            attach.lastError().text().toStdString());
            }
            // Both settings belong to a single file, so each schema gets its own. They come before
            // BEGIN because SQLite does not change the journal mode inside a transaction.
            for (const char* schema : {"main", "ULMA4", "BLOB"}) {
                Run(db, "PRAGMA " + std::string(schema) + ".application_id = " + std::to_string(kApplicationId),
                    mainTmp);
                // A rollback journal lets one commit cover all the attached files together; with
                // WAL it would be atomic only for each file by itself.
                Run(db, "PRAGMA " + std::string(schema) + ".journal_mode = DELETE", mainTmp);
            }
            // Tables, rules, seed and the first user go in as one transaction, so a failing
            // statement leaves none of them behind.
            Run(db, "BEGIN", mainTmp);
            Run(db, SqliteSchemaSql("ULMA4"), ulmaTmp);
            Run(db, SqliteSchemaSql("BLOB"), blobTmp);
            Run(db, Resource(QStringLiteral(":/zqsm/sqlite/rules.sql")), ulmaTmp);
            Run(db, SeedSql(false), ulmaTmp);
            QSqlQuery user(db);
            // The first user has the fixed ID 1; EnsureUser numbers later ones from the highest ID
            // upwards.
            user.prepare(QStringLiteral("INSERT INTO ULMA4.YQ_USER (ID, USER_NAME) VALUES (1, ?)"));
            user.addBindValue(QString::fromStdString(userName));
            if (!user.exec())
                throw doa::EOracleError("Nie można zapisać użytkownika w pliku " + ulmaTmp.string() + ": " +
                                        user.lastError().text().toStdString());
            Run(db, "COMMIT", mainTmp);
        } catch (...) {
            // The handle is still in scope here, so it is closed and replaced by an empty one
            // before the connection's name is removed. Closing without COMMIT drops what the
            // transaction wrote.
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
    // The kernel checks for the target and renames in one step, so a file another process has
    // created since EnsureSqliteDatabase looked makes this fail instead of being overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        throw doa::EOracleError("Nie można utworzyć pliku bazy danych " + to.string() + ": " + Errno());
}

}  // namespace

std::string SchemaSql(bool postgres) {
    if (postgres) return PgScript(QStringLiteral("schema.sql"));
    // The separator between the scripts ends the last statement of the first one even if that has
    // no semicolon of its own.
    return SqliteSchemaSql("ULMA4") + ";\n" + SqliteSchemaSql("BLOB");
}

std::string SeedSql(bool postgres) {
    return Resource(postgres ? QStringLiteral(":/zqsm/postgresql/seed.sql") : QStringLiteral(":/zqsm/sqlite/seed.sql"));
}

std::string RolesSql() { return Resource(QStringLiteral(":/zqsm/postgresql/roles.sql")); }

std::string SqliteSchemaSql(const std::string& schema) {
    // The comparison minds letter case, and a name other than "BLOB" gets the ULMA4 script.
    return Resource(schema == "BLOB" ? QStringLiteral(":/zqsm/sqlite/blob.sql") : QStringLiteral(":/zqsm/sqlite/ulma4.sql"));
}

void EnsureSqliteDatabase(const std::filesystem::path& folder, const std::string& userName) {
    namespace fs = std::filesystem;
    // With an error code the file system calls do not throw; a file whose state cannot be read
    // counts as absent.
    std::error_code ec;
    const fs::path main = doa::MainFile(folder);
    const fs::path ulma = doa::SchemaFile(folder, "ULMA4");
    const fs::path blob = doa::SchemaFile(folder, "BLOB");
    int present = 0;
    for (const fs::path& f : {main, ulma, blob}) present += fs::exists(f, ec) ? 1 : 0;
    if (present == 3) return;
    // One or two files out of three are not completed here: the first absent one, in the order
    // main, ULMA4, BLOB, is named in the exception and the folder is left as it was.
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
        // Only a folder made just now has its rights set; one that existed keeps its own.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // Holds the names in the order main, ULMA4, BLOB, which the indexes below depend on. An entry
    // is cleared once its file has been renamed, so the cleanup deals only with files still under
    // a temporary name.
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
                // An interrupted build may leave SQLite's rollback journal, which is named after
                // the temporary file.
                fs::remove(f.string() + "-journal", ec);
            }
        throw;
    }
}

namespace {

// What this version needs of a database that an earlier one may lack. A table is of ulma4 unless
// it names its schema. The pieces of roles.sql are needed only where the office's roles are set up.
struct Piece {
    enum Kind { Column, ColumnType, Index, Function, Trigger } kind;
    const char* table;  // the column's or trigger's table
    const char* name;   // column, index, function (with its arguments) or trigger
    // Null means the piece is not looked for in SQLite. For a column this is the type given to
    // ALTER TABLE; for an index or a trigger it only matters that it is not null.
    const char* sqliteType;
    const char* pgType = nullptr;  // ColumnType: the column's type there
    bool roles = false;
};
// What Missing looks for, before and after an upgrade. A new entry needs a script that creates it,
// since UpgradeSchema throws if it is still absent afterwards; only SQLite columns are added
// straight from this table. Functions carry their argument types because they are looked up by
// full signature.
constexpr Piece kPieces[] = {
    {Piece::Column, "ARKV_BLOKADY", "SESJA", "TEXT"},
    {Piece::Column, "ARKV_BLOKADY", "ZAPIS_NR", "INTEGER"},
    {Piece::Column, "ARKV_BLOKADY", "DATA_ZAP", "TEXT"},
    {Piece::Column, "ZQSM_TRANSAKCJA", "PID", nullptr},  // PostgreSQL only
    {Piece::ColumnType, "ARKV_BLOKADY", "BLOKADA_ID", nullptr, "bigint"},
    {Piece::ColumnType, "ARKV_BLOKADY", "ZAPIS_NR", nullptr, "bigint"},
    {Piece::Index, "ARKV_BLOKADY", "ARKV_BLOKADY_AKTYWNA", ""},
    {Piece::Trigger, "ARKV_BLOKADY", "ARKV_BLOKADY_NA_RASTRZE", ""},  // SQLite only
    {Piece::Trigger, "ARKV_BLOKADY", "PIXORA_BLOKADA_STAN", nullptr},
    {Piece::Function, nullptr, "pixora_zapis_blokady(integer)", nullptr},
    {Piece::Function, nullptr, "pixora_zapis_blokady(bigint)", nullptr},
    {Piece::Function, nullptr, "zqsm_transakcja_zacznij(text, text, text)", nullptr},
    {Piece::Function, nullptr, "zqsm_transakcja_zakoncz()", nullptr},
    {Piece::Function, nullptr, "zqsm_transakcja_posiadacz()", nullptr},
    {Piece::Function, nullptr, "pixora_tej_transakcji(xid)", nullptr, nullptr, true},
    {Piece::Function, nullptr, "pixora_sprawdz_zmiane(integer, boolean)", nullptr, nullptr, true},
    {Piece::Function, nullptr, "pixora_zmiana_trg()", nullptr, nullptr, true},
    {Piece::Function, nullptr, "pixora_wpis_trg()", nullptr, nullptr, true},
    {Piece::Trigger, "ARKV_DZ_OBSZARY", "PIXORA_ZMIANA", nullptr, nullptr, true},
    {Piece::Trigger, "ARKV_WSK", "PIXORA_ZMIANA", nullptr, nullptr, true},
    {Piece::Trigger, "BLOB.ARKV_PLIKI", "PIXORA_ZMIANA", nullptr, nullptr, true},
    {Piece::Trigger, "ARKV_DZIENNIK", "PIXORA_WPIS", nullptr, nullptr, true},
    {Piece::Trigger, "ARKV_WSK", "PIXORA_WPIS", nullptr, nullptr, true},
};
// A non-null sqliteType says that SQLite needs a piece, not that PostgreSQL can do without it, so
// Applies leaves out this one trigger by its name.
constexpr const char* kSqliteOnly = "ARKV_BLOKADY_NA_RASTRZE";

// kPieces writes most names in capitals, while PostgreSQL keeps unquoted names in lower case.
std::string Lower(std::string s) { return QString::fromStdString(s).toLower().toStdString(); }

// Binds the values to the question marks in order and reads the first column of the first row. No
// row or a NULL gives false; only a failing query throws.
bool One(QSqlDatabase& db, const QString& sql, const std::vector<QString>& values) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QString& v : values) q.addBindValue(v);
    if (!q.exec()) throw doa::EOracleError("Nie można sprawdzić struktury bazy danych: " + q.lastError().text().toStdString());
    return q.next() && q.value(0).toBool();
}

// "ulma4.<table>" or the table as its schema names it, in lower case.
std::string Qualified(const char* table) {
    // "ARKV_WSK" becomes "ulma4.arkv_wsk" and "BLOB.ARKV_PLIKI" becomes "blob.arkv_pliki". A
    // function has no table and gives "ulma4.", whose parts PgHas does not use for functions.
    const std::string t = Lower(table ? table : "");
    return t.find('.') == std::string::npos ? "ulma4." + t : t;
}

bool PgHas(QSqlDatabase& db, const Piece& p) {
    const std::string qualified = Qualified(p.table);
    const QString schema = QString::fromStdString(qualified.substr(0, qualified.find('.')));
    const QString table = QString::fromStdString(qualified.substr(qualified.find('.') + 1));
    const QString name = QString::fromStdString(Lower(p.name));
    switch (p.kind) {
    case Piece::Column:
        return One(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = "
                                      "? AND table_name = ? AND column_name = ?)"),
                   {schema, table, name});
    // Asks the opposite way round: false only when the column exists with another type. For
    // BLOKADA_ID, integer gives false, and bigint or no such column gives true.
    case Piece::ColumnType:
        // A column that is missing is a piece of its own.
        return One(db, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema "
                                      "= ? AND table_name = ? AND column_name = ? AND data_type <> ?)"),
                   {schema, table, name, QLatin1String(p.pgType)});
    case Piece::Index:
        // to_regclass returns NULL for an unknown name instead of raising an error, so a missing
        // index simply reads as false.
        return One(db, QStringLiteral("SELECT to_regclass('ulma4.' || ?) IS NOT NULL"), {name});
    case Piece::Function:
        // The argument types are part of the lookup, so the integer and bigint forms of
        // pixora_zapis_blokady are found separately.
        return One(db, QStringLiteral("SELECT to_regprocedure('ulma4.' || ?) IS NOT NULL"), {name});
    case Piece::Trigger:
        // The trigger's name alone is not enough, as PIXORA_ZMIANA is expected on three tables and
        // PIXORA_WPIS on two. If the table does not exist, to_regclass gives NULL, nothing matches
        // and the trigger counts as missing.
        return One(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = ? AND tgrelid = "
                                      "to_regclass(?))"),
                   {name, QString::fromStdString(qualified)});
    }
    return true;
}

bool SqliteHas(QSqlDatabase& db, const Piece& p) {
    if (p.kind == Piece::Column) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA ULMA4.table_info(%1)").arg(QLatin1String(p.table))))
            throw doa::EOracleError("Nie można sprawdzić struktury bazy danych: " + q.lastError().text().toStdString());
        while (q.next())
            if (q.value(1).toString().compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    // Whatever is not an index is looked for as a trigger. That holds because functions and column
    // types have a null sqliteType, so Applies keeps them away from SQLite.
    return One(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM ULMA4.sqlite_master WHERE type = ? AND upper(name) = ?)"),
               {p.kind == Piece::Index ? QStringLiteral("index") : QStringLiteral("trigger"), QLatin1String(p.name)});
}

bool Applies(const Piece& p, bool pg, bool roles) {
    // The name is compared as a std::string, by its characters and not by its address. Pieces
    // marked roles count only where the roles are set up.
    if (pg) return p.name != std::string(kSqliteOnly) && (roles || !p.roles);
    return p.sqliteType != nullptr;
}

// The presence of this one function is taken as the sign that the office's roles are set up;
// EnsureUser goes by the same sign.
bool PgHasRoles(QSqlDatabase& db) {
    return One(db, QStringLiteral("SELECT to_regprocedure('ulma4.yq_uzytkownik_id()') IS NOT NULL"), {});
}

// The phrases are in the Polish genitive, because both messages that list them ("brakuje w niej",
// "nadal nie ma") need that case.
std::string Describe(const Piece& p) {
    switch (p.kind) {
    case Piece::Column:
        return "kolumny " + Qualified(p.table) + "." + Lower(p.name);
    case Piece::ColumnType:
        return "kolumny " + Qualified(p.table) + "." + Lower(p.name) + " typu " + p.pgType;
    case Piece::Index:
        return "indeksu ulma4." + Lower(p.name);
    case Piece::Function:
        return "funkcji ulma4." + std::string(p.name);
    case Piece::Trigger:
        return "wyzwalacza " + Lower(p.name) + " tabeli " + Qualified(p.table);
    }
    return {};
}

// The pointers lead into the constant kPieces, so they stay valid after the return, and they keep
// its order. The roles are asked about only on PostgreSQL, as SQLite has no such function.
std::vector<const Piece*> Missing(TOracleSession& session) {
    const bool pg = session.Backend() == doa::Backend::PostgreSQL;
    QSqlDatabase db = session.Database();
    const bool roles = pg && PgHasRoles(db);
    std::vector<const Piece*> missing;
    for (const Piece& p : kPieces)
        if (Applies(p, pg, roles) && !(pg ? PgHas(db, p) : SqliteHas(db, p))) missing.push_back(&p);
    return missing;
}

std::string Listed(const std::vector<const Piece*>& pieces) {
    std::string text;
    for (const Piece* p : pieces) text += (text.empty() ? "" : ", ") + Describe(*p);
    return text;
}

// The login owns the lock table (or may do anything): it may bring the schema up to date.
bool MayAlter(QSqlDatabase& db) {
    // USAGE holds for the owner, for a role that inherits the owner's rights and for a superuser.
    // If the lock table does not exist the answer is NULL, which One turns into false.
    return One(db, QStringLiteral("SELECT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = "
                                  "to_regclass('ulma4.arkv_blokady')), 'USAGE')"),
               {});
}

// The PostgreSQL driver accepts many statements in one call, so the script is not split as Run
// does it, and semicolons inside function bodies need no care.
void RunPg(TOracleSession& session, const std::string& script, const char* file) {
    QSqlQuery q(session.Database());
    if (!q.exec(QString::fromStdString(script)))
        throw doa::EOracleError("Nie można uzupełnić bazy danych " + session.Target() + " skryptem " + file + ": " +
                                q.lastError().text().toStdString());
}

void UpgradePg(TOracleSession& session, const std::vector<const Piece*>& missing) {
    QSqlDatabase db = session.Database();
    // A login without the owner's rights changes nothing: it gets an exception with the missing
    // pieces and the psql command that the owner has to run.
    if (!MayAlter(db)) {
        const std::string name = session.Settings().Name.empty() ? std::string("<baza>") : session.Settings().Name;
        QSqlQuery owner(db);
        // The owner's name only makes the message more useful; if it cannot be read, the message
        // goes out without it.
        const bool named = owner.exec(QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = "
                                                     "to_regclass('ulma4.arkv_blokady')")) &&
                           owner.next();
        throw doa::EOracleError(
            "Baza danych (" + session.Target() + ") pochodzi z wcześniejszej wersji pakietu, brakuje w niej: " +
            Listed(missing) + ". Jej właściciel" +
            (named ? " (" + owner.value(0).toString().toStdString() + ")" : std::string()) +
            " musi ją uzupełnić skryptem " + kPgUpgradeFile +
            " i ponownie nadać uprawnienia skryptem roles.sql (psql -v ON_ERROR_STOP=1 -d " + name +
            " -f upgrade.sql -f roles.sql); do tego czasu program nie pracuje na tej bazie.");
    }
    // Read before the scripts run, so roles.sql is repeated only where the roles were set up
    // already and an upgrade does not bring them into a database without them.
    const bool roles = PgHasRoles(db);
    // PostgreSQL can roll back changes of structure, so both scripts share one transaction: if
    // roles.sql fails, what upgrade.sql did is undone too.
    session.StartTransaction();
    try {
        RunPg(session, PgScript(QStringLiteral("upgrade.sql")), kPgUpgradeFile);
        // New objects get the office's rights at once.
        if (roles) RunPg(session, RolesSql(), "platform/zqsm/sql/postgresql/roles.sql");
        session.Commit();
    } catch (...) {
        // The transaction may have ended already, for instance in a failed Commit, so it is rolled
        // back only if still open. The first error is the one passed on.
        if (session.InTransaction()) session.Rollback();
        throw;
    }
}

void UpgradeSqlite(TOracleSession& session, const std::vector<const Piece*>& missing) {
    QSqlDatabase db = session.Database();
    session.StartTransaction();
    try {
        // SQLite cannot add a column only if it is absent, so exactly the missing ones are added
        // here. They come before the scripts, whose indexes and triggers may then refer to them.
        for (const Piece* p : missing) {
            if (p->kind != Piece::Column) continue;
            QSqlQuery alter(db);
            // If SESJA is missing this runs "ALTER TABLE ULMA4.ARKV_BLOKADY ADD COLUMN SESJA
            // TEXT". Names cannot be bound in such a statement; they come from kPieces.
            if (!alter.exec(QStringLiteral("ALTER TABLE ULMA4.%1 ADD COLUMN %2 %3")
                                .arg(QLatin1String(p->table), QLatin1String(p->name), QLatin1String(p->sqliteType))))
                throw doa::EOracleError("Nie można uzupełnić tabeli ULMA4." + std::string(p->table) + " o kolumnę " +
                                        p->name + ": " + alter.lastError().text().toStdString());
        }
        TOracleScript script;
        script.Session = &session;
        // Both scripts run whole whichever piece is missing, so their statements have to cope with
        // objects that are already there.
        script.Lines = Resource(QStringLiteral(":/zqsm/sqlite/upgrade.sql")) + ";\n" + Resource(QStringLiteral(":/zqsm/sqlite/rules.sql"));
        script.Execute();
        session.Commit();
    } catch (const std::exception& e) {
        if (session.InTransaction()) session.Rollback();
        // Wraps the error to add which database it was; the columns added above are undone by the
        // same rollback.
        throw doa::EOracleError("Nie można uzupełnić bazy danych " + session.Target() + ": " + e.what());
    }
}

}  // namespace

void UpgradeSchema(TOracleSession& session) {
    const std::vector<const Piece*> missing = Missing(session);
    // A database that has everything is left alone: no transaction is opened and no script is run.
    if (missing.empty()) return;
    if (session.Backend() == doa::Backend::PostgreSQL)
        UpgradePg(session, missing);
    else
        UpgradeSqlite(session, missing);
    // Catches a script that ran without an error yet did not create something kPieces lists.
    if (const std::vector<const Piece*> still = Missing(session); !still.empty())
        throw doa::EOracleError("Baza danych " + session.Target() + " nadal nie ma: " + Listed(still));
}

std::string OsUserName() {
    // An account without a passwd entry gets a name made from its number, so effective user id
    // 1000 becomes "uid1000".
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return "uid" + std::to_string(::geteuid());
}

std::string SessionUserName(TOracleSession& session) {
    if (session.Backend() != doa::Backend::PostgreSQL) return OsUserName();
    TOracleQuery q;
    q.Session = &session;
    // session_user stays the role that logged in even after SET ROLE, unlike current_user.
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
        // With the roles set up the server function gives the id by itself, and userName is not
        // used.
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
    // Closed here because the same query, with NAME still set, is executed again after the insert.
    q.Close();
    TOracleQuery add;
    add.Session = &session;
    // The new ID is worked out inside the insert: an empty table gives 0 + 1 = 1, and a highest ID
    // of 7 gives 8.
    add.SQL = "INSERT INTO ULMA4.YQ_USER (ID, USER_NAME) SELECT COALESCE(MAX(ID), 0) + 1, :NAME FROM ULMA4.YQ_USER";
    add.SetVariable("NAME", userName);
    try {
        add.Execute();
    } catch (const doa::EOracleError&) {
        // Another program added the same user a moment ago; its row is read below.
    }
    // The second reading decides the outcome: a row found now is used whoever added it, and only
    // its absence is reported as an error.
    q.Execute();
    if (q.Eof()) throw doa::EOracleError("Nie można dodać użytkownika " + userName + " (" + session.Target() + ")");
    return static_cast<int>(q.FieldAsInteger("ID"));
}

}  // namespace zqsm
