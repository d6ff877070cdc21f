/*
 * Runs SQL for the suite through Qt on either PostgreSQL or SQLite, behind one session class and
 * one statement class. A session registers its Qt connection under a unique name and looks it up
 * again by that name, so the statements of a session share the connection and its transaction. A
 * statement rewrites its :name variables into the placeholders of the backend, runs, and then
 * stands on the first row until it is moved or finished. Errors go through Classify and Fail,
 * which log the server's words and throw EOracleError with a description. A session must be open
 * before its statements run, and each new run drops the previous result.
 */
#include "doa.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cctype>
#include <map>
#include <optional>

namespace {

constexpr unsigned kApplicationId = 0x50584f52;  // marks the suite's SQLite files

// Gives null when there is no driver or the handle is of another type, so callers must test it.
// The variant holds the pointer itself, hence the double indirection. The driver keeps ownership:
// the connection must not be closed through this pointer.
PGconn* PgConnection(const QSqlDatabase& db) {
    if (!db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands out its connection as "PGconn*" (the struct is pg_conn).
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Prefers the server's text and falls back to the driver's when it is blank. On PostgreSQL a
// missing handle counts as a lost connection, just like a bad status. On SQLite a native code that
// is not a number becomes 0.
doa::ServerError Classify(const QSqlError& e, const QSqlDatabase& db) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    const std::string text = t.toStdString();
    if (db.driverName() == QLatin1String("QPSQL")) {
        PGconn* conn = PgConnection(db);
        return doa::ClassifyPostgres(e.nativeErrorCode().toStdString(), text, !conn || PQstatus(conn) == CONNECTION_BAD);
    }
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return doa::ClassifySqlite(ok ? code : 0, text);
}

// The frame (what failed, where) with the cause in Polish; the server's words go to the log.
[[noreturn]] void Fail(const std::string& frame, const doa::ServerError& e, const std::string& tail = {}) {
    // Logged before the throw, so the raw code and text are kept even if a caller swallows the
    // exception.
    doa::LogServerText(frame + ": [" + e.code + "] " + e.server + tail);
    throw doa::EOracleError(frame + ": " + doa::Describe(e) + tail, e.kind);
}

// Needs the handle of the connection that failed, because Classify also looks at its present
// state.
[[noreturn]] void Fail(const std::string& frame, const QSqlError& error, const QSqlDatabase& db,
                       const std::string& tail = {}) {
    Fail(frame, Classify(error, db), tail);
}

// Qt keeps connections in one process-wide table keyed by name, so two sessions must not share
// one. The atomic counter keeps names distinct across threads; the first is "doa-1".
QString NewConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("doa-%1").arg(++counter);
}

std::string UpperName(const std::string& s) {
    std::string u = s;
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes of
    // UTF-8 text can be when char is signed.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Digits are left out on purpose: Translate takes a colon as a variable only before such a
// character, so the ":30" of "12:30" stays plain text.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Copies a quoted part or a comment starting at i; returns the index after it, or i when none.
size_t SkipQuotedOrComment(const std::string& sql, size_t i, std::string* out) {
    // The caller must pass i below sql.size().
    const char c = sql[i];
    size_t end = i;
    if (c == '\'' || c == '"') {
        end = i + 1;
        while (end < sql.size()) {
            if (sql[end] == c) {
                // A doubled quote is an escaped one and does not end the part: 'it''s' is skipped
                // as a whole. An unterminated quote runs to the end of the text.
                if (end + 1 < sql.size() && sql[end + 1] == c) {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        end = sql.find('\n', i);
        // The line break belongs to the comment, so the returned index is the first character of
        // the next line.
        end = end == std::string::npos ? sql.size() : end + 1;
    } else {
        return i;
    }
    // With a null out the part is skipped without being copied, which is how callers drop
    // comments.
    if (out) out->append(sql, i, end - i);
    return end;
}

// A CREATE TRIGGER statement (SQLite) goes on over the ';' of its body up to its END.
bool InsideTriggerBody(const std::string& statement) {
    static const QRegularExpression trigger(QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // END must be the last word so far. In "CREATE TRIGGER ... BEGIN DELETE FROM a; END;" the
    // first ';' comes after "a", so the body goes on; at the second the text ends in END and the
    // statement is complete.
    static const QRegularExpression end(QStringLiteral("\\bEND\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromStdString(statement);
    return trigger.match(text).hasMatch() && !end.match(text).hasMatch();
}

// PostgreSQL with binary values: libpq's own call on the driver's connection, the bytes sent as
// they are (the driver would send them as hex text, twice the size). With firstValue, the
// result comes binary and the first row's first value lands there; otherwise no rows are kept.
int ExecWithBinary(QSqlDatabase& db, const std::string& sql, const std::vector<QVariant>& values,
                   const std::string& target, QByteArray* firstValue) {
    PGconn* conn = PgConnection(db);
    if (!conn) throw doa::EOracleError("Brak połączenia (" + target + ")", doa::Failure::ConnectionLost);
    // Owns the bytes that data points into, so it must live until PQexecParams returns. It is
    // sized up front because growing it could move the elements.
    std::vector<QByteArray> texts(values.size());
    std::vector<const char*> data(values.size());
    std::vector<int> lengths(values.size()), formats(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        // The entry in data stays a null pointer, which libpq sends as SQL NULL.
        if (v.isNull()) continue;
        if (v.typeId() == QMetaType::QByteArray) {
            texts[i] = v.toByteArray();
            // Format 1 is binary, where libpq needs the length; the others stay 0, which is text.
            formats[i] = 1;
        } else if (v.typeId() == QMetaType::Double) {
            // Seventeen significant digits are enough for a double to come back as the same value.
            texts[i] = QByteArray::number(v.toDouble(), 'g', 17);
        } else {
            texts[i] = v.toString().toUtf8();
        }
        data[i] = texts[i].constData();
        lengths[i] = static_cast<int>(texts[i].size());
    }
    // The null type list leaves the parameter types to the server's inference. The last argument
    // asks for binary results only when a first value is wanted.
    PGresult* r = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, data.data(),
                               lengths.data(), formats.data(), firstValue ? 1 : 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Can be null, for instance when the connection broke and no server report exists. It
        // points into the result, so the error is built before PQclear.
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const doa::ServerError e =
            doa::ClassifyPostgres(state ? state : "", PQresultErrorMessage(r), PQstatus(conn) == CONNECTION_BAD);
        PQclear(r);
        Fail("Błąd bazy danych (" + target + ")", e);
    }
    // For a command that counts no rows PQcmdTuples gives an empty string, which atoi turns into
    // 0.
    const int rows = status == PGRES_TUPLES_OK ? PQntuples(r) : std::atoi(PQcmdTuples(r));
    // A NULL or a missing row leaves *firstValue as the caller set it. The bytes are copied
    // because PQclear frees the originals.
    if (firstValue && rows > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0))
        *firstValue = QByteArray(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
    PQclear(r);
    return rows;
}

// Translate passes every bound value through here, elements of lists included, so "" and NULL
// reach the server as the same thing.
QVariant Normalised(const QVariant& v) {
    // Empty text is NULL there; a typed NULL keeps the server's type inference happy.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return QVariant(QMetaType::fromType<QString>());
    return v;
}

}  // namespace

// ---------------------------------------------------------------- session

TOracleSession::TOracleSession(QObject* owner) : QObject(owner), connection_(NewConnectionName()) {}

// An open transaction is rolled back here, not committed.
TOracleSession::~TOracleSession() { Close(); }

// The false keeps Qt from opening a closed connection on lookup. Each call returns another handle
// to the same connection, and all of them must be gone before it is removed.
QSqlDatabase TOracleSession::Database() const { return QSqlDatabase::database(connection_, false); }

bool TOracleSession::Connected() const {
    return QSqlDatabase::contains(connection_) && Database().isOpen();
}

namespace {

// For commands whose result is not needed; target only names the database in the message.
void Exec(QSqlDatabase& db, const QString& sql, const std::string& target) {
    QSqlQuery q(db);
    if (!q.exec(sql)) Fail("Błąd bazy danych (" + target + ")", q.lastError(), db);
}

// Refuses a file that is not a database of the suite, naming it.
void CheckSqliteFile(QSqlDatabase& db, const std::string& schema, const std::filesystem::path& file) {
    QSqlQuery q(db);
    // A schema name cannot be bound as a value, so it is spliced in. Open passes "main" or an
    // entry of kSchemas.
    const QString sql = QStringLiteral("PRAGMA %1.application_id").arg(QString::fromStdString(schema));
    // SQLite reads a file only when it is first needed, so a file in another format can pass
    // open() and fail here.
    if (!q.exec(sql) || !q.next())
        Fail("Plik " + file.string() + " nie jest bazą danych lub jest uszkodzony", q.lastError(), db);
    if (q.value(0).toLongLong() != kApplicationId)
        throw doa::EOracleError("Plik " + file.string() + " nie jest bazą danych tego programu");
    QSqlQuery check(db);
    // quick_check answers a sound file with the single row "ok" and otherwise describes the
    // problems. Only the first row is read, which is enough to decide and to log.
    if (!check.exec(QStringLiteral("PRAGMA %1.quick_check").arg(QString::fromStdString(schema))) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok")) {
        // Separates a check that could not run from one that ran and reported damage, where there
        // is no SQL error to classify.
        if (check.lastError().isValid()) Fail("Plik " + file.string() + " jest uszkodzony", check.lastError(), db);
        doa::LogServerText("Plik " + file.string() + ": " + check.value(0).toString().toStdString());
        throw doa::EOracleError("Plik " + file.string() + " jest uszkodzony: " + doa::Describe(doa::Failure::Corrupt),
                                doa::Failure::Corrupt);
    }
}

}  // namespace

// Replaces any earlier connection. When it throws, the connection is no longer registered, but
// settings_ and dialect_ already hold the new values.
void TOracleSession::Open(const doa::DatabaseSettings& settings) {
    Close();
    settings_ = settings;
    const std::string target = Target();
    if (settings.IsPostgres()) {
        dialect_ = doa::Dialect(doa::Backend::PostgreSQL);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
        db.setHostName(QString::fromStdString(settings.Host));
        // A port of 0 or less leaves the driver's default in place.
        if (settings.Port > 0) db.setPort(settings.Port);
        db.setDatabaseName(QString::fromStdString(settings.Name));
        db.setUserName(QString::fromStdString(settings.User));
        QString options = QString::fromStdString(settings.Options);
        // Bounds the wait for an unreachable server to 5 seconds unless the settings name their
        // own limit. "sslmode=require" becomes "sslmode=require;connect_timeout=5".
        if (!options.contains(QLatin1String("connect_timeout")))
            options = options.isEmpty() ? QStringLiteral("connect_timeout=5")
                                        : options + QStringLiteral(";connect_timeout=5");
        db.setConnectOptions(options);
        if (!db.open()) {
            // Read while the handle is still valid; the next line drops it, because Qt wants no
            // handles left when a connection is removed.
            const doa::ServerError why = Classify(db.lastError(), db);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
            doa::LogServerText("Nie można połączyć się z bazą danych (" + target + "): " + why.server);
            throw doa::EOracleError("Nie można połączyć się z bazą danych (" + target +
                                        "): serwer jest nieosiągalny albo odrzucił logowanie (szczegóły w dzienniku " +
                                        doa::LogFile().string() + ")",
                                    doa::Failure::ConnectionLost);
        }
        return;
    }
    dialect_ = doa::Dialect(doa::Backend::SQLite);
    doa::UsePrivateSqliteJournals();
    const std::filesystem::path main = doa::MainFile(settings.Folder);
    std::error_code ec;
    // Checked before opening because SQLite would create a missing file, and a wrong folder would
    // then yield a new empty database. Nothing is registered yet, so the throw has nothing to
    // undo.
    if (!std::filesystem::is_regular_file(main, ec))
        throw doa::EOracleError("Brak pliku bazy danych " + main.string());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(QString::fromStdString(main.string()));
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    try {
        if (!db.open()) Fail("Nie można otworzyć pliku bazy danych " + main.string(), db.lastError(), db);
        CheckSqliteFile(db, "main", main);
        for (const char* schema : doa::kSchemas) {
            const std::filesystem::path file = doa::SchemaFile(settings.Folder, schema);
            // ATTACH, like open, would create a missing file.
            if (!std::filesystem::is_regular_file(file, ec))
                throw doa::EOracleError("Brak pliku bazy danych " + file.string());
            QSqlQuery attach(db);
            // The path is bound, so quotes or spaces in it need no escaping.
            attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(schema)));
            attach.addBindValue(QString::fromStdString(file.string()));
            if (!attach.exec())
                Fail("Nie można dołączyć pliku bazy danych " + file.string(), attach.lastError(), db);
            CheckSqliteFile(db, schema, file);
            // A rollback journal keeps a commit over several files atomic.
            Exec(db, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(QLatin1String(schema)), target);
        }
        Exec(db, QStringLiteral("PRAGMA main.journal_mode=DELETE"), target);
        // SQLite keeps this setting per connection and ignores the command inside a transaction,
        // so it is given on each open, before any transaction can start.
        Exec(db, QStringLiteral("PRAGMA foreign_keys=ON"), target);
    } catch (...) {
        // Unwinding has already destroyed the queries made in the try block, so once this handle
        // is emptied the connection can be removed.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        throw;
    }
}

// May be called at any time, also twice or before the first Open. The outcome of the rollback is
// ignored.
void TOracleSession::Close() {
    if (!QSqlDatabase::contains(connection_)) return;
    {
        // The inner block ends the life of this handle before removeDatabase, which requires that
        // none is in use.
        QSqlDatabase db = Database();
        if (inTransaction_) db.rollback();
        db.close();
    }
    inTransaction_ = false;
    QSqlDatabase::removeDatabase(connection_);
}

// Transactions do not nest: a second start throws and leaves the running one untouched. With
// snapshot, every read in the transaction sees the same state of the data.
void TOracleSession::StartTransaction(bool snapshot) {
    if (!Connected()) throw doa::EOracleError("Sesja bazy danych nie jest połączona", doa::Failure::ConnectionLost);
    if (inTransaction_) throw doa::EOracleError("Transakcja bazy danych już trwa (" + Target() + ")");
    QSqlDatabase db = Database();
    if (!db.transaction())
        Fail("Nie można rozpocząć transakcji (" + Target() + ")", db.lastError(), db);
    // Set before the isolation level is requested, because Rollback does nothing while the flag is
    // false.
    inTransaction_ = true;
    // SQLite's transaction reads one state anyway once it has read.
    if (snapshot && Backend() == doa::Backend::PostgreSQL) {
        QSqlQuery q(db);
        // PostgreSQL accepts a new isolation level only before the first query of a transaction,
        // so this has to follow the start directly.
        if (!q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"))) {
            const doa::ServerError why = Classify(q.lastError(), db);
            Rollback();
            Fail("Nie można rozpocząć transakcji (" + Target() + ")", why);
        }
    }
}

// Does nothing outside a transaction. The flag is cleared before the attempt, so the session
// counts as out of the transaction whether or not the commit succeeds.
void TOracleSession::Commit() {
    if (!inTransaction_) return;
    QSqlDatabase db = Database();
    inTransaction_ = false;
    if (!db.commit()) {
        // Taken before the rollback, which could replace the connection's last error.
        const doa::ServerError why = Classify(db.lastError(), db);
        db.rollback();  // SQLite keeps a refused transaction open
        Fail("Baza danych odrzuciła zatwierdzenie transakcji (" + Target() + ")", why);
    }
}

void TOracleSession::Rollback() {
    if (!inTransaction_) return;
    // Cleared first, so a failed rollback does not leave the session refusing new transactions.
    inTransaction_ = false;
    QSqlDatabase db = Database();
    if (!db.rollback())
        Fail("Nie można wycofać transakcji (" + Target() + ")", db.lastError(), db);
}

// ---------------------------------------------------------------- statements

namespace doa {

struct Statement::Impl {
    std::map<std::string, QVariant> vars;  // upper-case names
    // Filled only while a result with rows is open; after other commands, a failure or Finish it
    // is empty.
    std::optional<QSqlQuery> query;
    int size = -1;  // rows of the result once counted
};

Statement::Statement(QObject* owner) : QObject(owner), d_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Statement::~Statement() = default;

// ":id", "id" and "ID" all set the same variable. Values stay for later runs until they are
// replaced or DeleteVariables is called.
void Statement::SetVariable(const std::string& name, const QVariant& value) {
    std::string key = UpperName(name);
    if (!key.empty() && key[0] == ':') key.erase(0, 1);
    d_->vars[key] = value;
}

void Statement::DeleteVariables() { d_->vars.clear(); }

// With x = 5, "a = :x OR b = :x" becomes "a = $1 OR b = $1" and one value on PostgreSQL, but "a =
// ? OR b = ?" and two values on SQLite. The values come back in placeholder order, which the
// binding in Run relies on.
std::pair<std::string, std::vector<QVariant>> Statement::Translate() const {
    // PostgreSQL: each variable becomes one numbered placeholder, so a variable used twice is one
    // value of one inferred type. SQLite: one '?' and one value per use. A list gives one
    // placeholder per element.
    const bool pg = Session->Backend() == Backend::PostgreSQL;
    std::string sql;
    std::vector<QVariant> values;
    // Variable name to the placeholder already given to it; used on PostgreSQL only.
    std::map<std::string, std::string> placed;
    auto placeholder = [&](const QVariant& v) {
        // Pushed before the size is read, so numbering starts at $1.
        values.push_back(Normalised(v));
        return pg ? "$" + std::to_string(values.size()) : std::string("?");
    };
    for (size_t i = 0; i < SQL.size();) {
        if (SQL[i] == '-' && i + 1 < SQL.size() && SQL[i + 1] == '-') {
            i = SkipQuotedOrComment(SQL, i, nullptr);  // comments never reach the driver's own parser
            // The space keeps the words on both sides of the comment apart, since its line break
            // is dropped too.
            sql += ' ';
            continue;
        }
        // Quoted parts are copied unchanged, so the colon in 'a:b' does not start a variable.
        const size_t skipped = SkipQuotedOrComment(SQL, i, &sql);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const char c = SQL[i];
        if (c == ':' && i + 1 < SQL.size() && SQL[i + 1] == ':')
            throw EOracleError("Rzutowanie '::' nie jest dozwolone, należy użyć CAST: " + SQL);
        if (c == ':' && i + 1 < SQL.size() && IsNameStart(SQL[i + 1])) {
            size_t end = i + 1;
            while (end < SQL.size() && IsNameChar(SQL[end])) ++end;
            const std::string name = UpperName(SQL.substr(i + 1, end - i - 1));
            i = end;
            const auto found = d_->vars.find(name);
            // A variable that was not set is an error rather than a silent NULL.
            if (found == d_->vars.end()) throw EOracleError("Nie przypisano wartości zmiennej :" + name);
            if (found->second.typeId() == QMetaType::QVariantList) {
                const QVariantList list = found->second.toList();
                // "IN ()" is a syntax error, while "IN (NULL)" is valid and matches no row.
                if (list.isEmpty()) sql += "NULL";
                // Lists are not remembered in placed: each use gets fresh placeholders. A list of
                // 7 and 8 as the first variable gives "$1, $2".
                for (int k = 0; k < list.size(); ++k) sql += (k ? ", " : "") + placeholder(list[k]);
                continue;
            }
            if (!pg) {
                sql += placeholder(found->second);
                continue;
            }
            auto known = placed.find(name);
            // The value is added only on first sight of the name; later uses repeat the same
            // number.
            if (known == placed.end()) known = placed.emplace(name, placeholder(found->second)).first;
            sql += known->second;
            continue;
        }
        sql += c;
        ++i;
    }
    return {sql, values};
}

// Drops the old result first, so nothing of it remains even when this run fails. On success the
// statement stands on its first row, or at the end when there is none.
void Statement::Run() {
    Finish();
    if (!Session || !Session->Connected()) throw EOracleError("Sesja bazy danych nie jest połączona", Failure::ConnectionLost);
    const bool pg = Session->Backend() == Backend::PostgreSQL;
    const auto [sql, values] = Translate();
    QSqlDatabase db = Session->Database();
    const bool binary = pg && std::any_of(values.begin(), values.end(), [](const QVariant& v) {
        return v.typeId() == QMetaType::QByteArray;
    });
    if (binary) {
        // Keeps no rows, even for a SELECT: only the count remains and the statement is at its
        // end. SelectBytes is the way to read a value back.
        rows_ = ExecWithBinary(db, sql, values, Session->Target(), nullptr);
        eof_ = true;
        return;
    }
    QSqlQuery q(db);
    // PostgreSQL reads a forward-only result row by row on the connection, and the next statement
    // of the session drops the rows not yet read: there the whole result is fetched at once and
    // each open statement keeps its own. SQLite keeps several readers on one connection.
    q.setForwardOnly(!pg && !scrollable_);
    if (!q.prepare(QString::fromStdString(sql)))
        Fail("Błąd bazy danych (" + Session->Target() + ")", q.lastError(), db);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) Fail("Błąd bazy danych (" + Session->Target() + ")", q.lastError(), db);
    if (q.isSelect()) {
        rows_ = 0;
        // The first step is taken here, so callers read fields at once and call Next only to
        // advance. From here rows_ counts the rows reached so far, not the size of the result.
        eof_ = !q.next();
        if (!eof_) rows_ = 1;
        // Stored only after success, so a failed run leaves no half-open query behind.
        d_->query.emplace(std::move(q));
    } else {
        // Qt gives -1 when the number cannot be determined.
        rows_ = q.numRowsAffected();
        eof_ = true;
        q.finish();
    }
}

namespace {

// The advisory locks this connection holds now (PostgreSQL), as the arguments that release them.
struct AdvisoryLock {
    QString unlock;  // "pg_advisory_unlock" or "pg_advisory_unlock_shared"
    QString keys;    // "key" or "key1, key2"
    bool operator==(const AdvisoryLock& o) const { return unlock == o.unlock && keys == o.keys; }
};

// Looks only at locks of this server process. A lock with one bigint key has objsubid 1 and its
// halves in classid and objid: 1 and 2 give 4294967298. For two integer keys the cast through
// bit(32) restores the sign, so 4294967295 becomes -1. If the query fails, the list is empty.
std::vector<AdvisoryLock> HeldAdvisoryLocks(QSqlDatabase& db) {
    QSqlQuery q(db);
    std::vector<AdvisoryLock> held;
    if (!q.exec(QStringLiteral(
            "SELECT CASE WHEN mode = 'ShareLock' THEN 'pg_advisory_unlock_shared' ELSE 'pg_advisory_unlock' END, "
            "CASE WHEN objsubid = 1 THEN ((classid::bigint << 32) | objid::bigint)::text "
            "ELSE (classid::bigint::bit(32)::integer)::text || ', ' || (objid::bigint::bit(32)::integer)::text END "
            "FROM pg_locks WHERE locktype = 'advisory' AND granted AND pid = pg_backend_pid()")))
        return held;
    while (q.next()) held.push_back({q.value(0).toString(), q.value(1).toString()});
    return held;
}

// Releases the advisory locks taken since `before` (a lock taken twice is held twice); true when
// there were any.
bool ReleaseNewAdvisoryLocks(QSqlDatabase& db, const std::vector<AdvisoryLock>& before) {
    bool any = false;
    for (const AdvisoryLock& l : HeldAdvisoryLocks(db)) {
        // A lock that was held before is left alone, even if it has been taken once more since.
        if (std::find(before.begin(), before.end(), l) != before.end()) continue;
        any = true;
        // Each unlock gives back one hold and returns false when none is left, which ends the
        // loop; the fixed bound keeps it finite in any case.
        for (int i = 0; i < 100000; ++i) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT %1(%2)").arg(l.unlock, l.keys)) || !q.next() || !q.value(0).toBool()) break;
        }
    }
    return any;
}

// Searches the whole text, string literals and comments included, so a query that merely mentions
// the word matches too. Double quotes are removed first so that quoted names are matched as well.
bool NamesAdvisoryLock(const std::string& sql) {
    static const QRegularExpression advisory(QStringLiteral("advisory"), QRegularExpression::CaseInsensitiveOption);
    return advisory.match(QString::fromStdString(sql).remove(QLatin1Char('"'))).hasMatch();
}

}  // namespace

// Wraps Run between commands that forbid writing and commands that restore the earlier state. The
// result stays readable afterwards. timeoutMs takes effect on PostgreSQL only.
void Statement::RunReadOnly(int timeoutMs) {
    if (!Session || !Session->Connected()) throw EOracleError("Sesja bazy danych nie jest połączona", Failure::ConnectionLost);
    QSqlDatabase db = Session->Database();
    const auto exec = [&](const QString& command) {
        QSqlQuery q(db);
        if (!q.exec(command))
            Fail("Błąd bazy danych (" + Session->Target() + ")", q.lastError(), db);
    };
    const bool pg = Session->Backend() == Backend::PostgreSQL;
    // The suite's transactions wait on an advisory lock: a read never takes one.
    if (pg && NamesAdvisoryLock(SQL))
        throw EOracleError("Polecenie tylko do odczytu nie może zakładać blokad doradczych serwera (" +
                           Session->Target() + ")");
    const bool nested = Session->InTransaction();
    // SQLite: the connection refuses writes while query_only is on (every write happens in the
    // first step, which Run takes). PostgreSQL: a read-only transaction, or inside the session's
    // transaction a savepoint made read-only and rolled back (the whole result is read by then),
    // with its own statement timeout.
    std::vector<QString> begin{QStringLiteral("PRAGMA query_only = ON")};
    std::vector<QString> end{QStringLiteral("PRAGMA query_only = OFF")};
    // At least 1, because 0 would switch the server's time limit off.
    const QString timeout = QStringLiteral("SET LOCAL statement_timeout = %1").arg(std::max(timeoutMs, 1));
    if (pg && nested) {
        // Both SET LOCAL changes are undone by rolling back to the savepoint, so the outer
        // transaction can write again. That rollback leaves the savepoint defined, hence the
        // RELEASE after it.
        begin = {QStringLiteral("SAVEPOINT doa_read_only"), QStringLiteral("SET LOCAL transaction_read_only = on"), timeout};
        end = {QStringLiteral("ROLLBACK TO SAVEPOINT doa_read_only"), QStringLiteral("RELEASE SAVEPOINT doa_read_only")};
    } else if (pg) {
        // Sent as plain SQL, so the session's own inTransaction_ stays false during the read.
        begin = {QStringLiteral("BEGIN READ ONLY"), timeout};
        end = {QStringLiteral("ROLLBACK")};
    }
    // Taken before anything runs, as the baseline for telling locks of the session from locks
    // taken by the query.
    const std::vector<AdvisoryLock> held = pg ? HeldAdvisoryLocks(db) : std::vector<AdvisoryLock>{};
    const auto finish = [&] {
        for (const QString& c : end) exec(c);
    };
    for (size_t i = 0; i < begin.size(); ++i) {
        try {
            exec(begin[i]);
        } catch (...) {
            // If the first command fails there is nothing to undo. If a later one fails, the
            // transaction or savepoint is already open and must be closed.
            if (i > 0) finish();
            throw;
        }
    }
    try {
        Run();
    } catch (...) {
        try {
            // The order matters: after an error PostgreSQL refuses further commands until the
            // rollback, so locks can be looked up and released only then. Errors of this cleanup
            // are swallowed so that the original one reaches the caller.
            finish();
            if (pg) ReleaseNewAdvisoryLocks(db, held);
        } catch (...) {
        }
        throw;
    }
    finish();
    // Session-level advisory locks outlive a rollback, so a function called by the query could
    // leave one behind without the text showing it. The result is then discarded and the call
    // fails.
    if (pg && ReleaseNewAdvisoryLocks(db, held)) {
        Finish();
        throw EOracleError("Polecenie tylko do odczytu założyło blokadę doradczą serwera; zwolniono ją (" +
                           Session->Target() + ")");
    }
}

// Returns whether there was a row: a NULL value gives true with out empty. On PostgreSQL it goes
// straight to libpq even without binary variables, so that the value arrives as raw bytes.
bool Statement::SelectBytes(QByteArray& out) {
    Finish();
    out.clear();
    if (!Session || !Session->Connected()) throw EOracleError("Sesja bazy danych nie jest połączona", Failure::ConnectionLost);
    if (Session->Backend() != Backend::PostgreSQL) {
        Run();
        if (eof_) return false;
        out = d_->query->value(0).toByteArray();
        // The value has been copied to out, so the result can be dropped at once.
        Finish();
        return true;
    }
    const auto [sql, values] = Translate();
    QSqlDatabase db = Session->Database();
    return ExecWithBinary(db, sql, values, Session->Target(), &out) > 0;
}

// Safe to repeat. Variables and rows_ are kept, so the row count can still be read and the
// statement run again.
void Statement::Finish() {
    if (d_->query) d_->query->finish();
    d_->query.reset();
    d_->size = -1;
    eof_ = true;
}

// Zero-based, and -1 when there is no current row. Qt uses other negative positions as well, which
// max folds into -1.
int Statement::CurrentIndex() const { return d_->query && !eof_ ? std::max(d_->query->at(), -1) : -1; }

bool Statement::SeekRow(int index) {
    if (!d_->query) return false;
    QSqlQuery& q = *d_->query;
    // A forward-only result cannot step back, and failing loudly is better than reading the wrong
    // row. The message counts rows from 1.
    if (q.isForwardOnly() && index < q.at())
        throw EOracleError("Zbiór danych nie jest przewijalny: nie można wrócić do wiersza " +
                           std::to_string(index + 1));
    eof_ = index < 0 || !q.seek(index);
    // rows_ is the furthest row reached: seeking to index 9 raises it to at least 10, and going
    // back does not lower it.
    if (!eof_) rows_ = std::max(rows_, index + 1);
    // seek returns false both past the end and on an error; only the error throws.
    if (eof_ && q.lastError().isValid())
        Fail("Błąd bazy danych (" + Session->Target() + ")", q.lastError(), Session->Database());
    return !eof_;
}

// Tells whether ResultSize can answer: either the cursor can go to the end and back, or the driver
// knows the size itself.
bool Statement::CanCount() const {
    return d_->query && (!d_->query->isForwardOnly() || d_->query->driver()->hasFeature(QSqlDriver::QuerySize));
}

int Statement::ResultSize() {
    if (!d_->query) return 0;
    if (d_->size >= 0) return d_->size;
    QSqlQuery& q = *d_->query;
    if (q.driver()->hasFeature(QSqlDriver::QuerySize) && q.size() >= 0) return d_->size = q.size();
    if (q.isForwardOnly()) throw EOracleError("Zbiór danych nie jest przewijalny: liczba wierszy nieznana");
    const int at = q.at();
    // Without a size from the driver, goes to the last row and takes its index plus one: index 11
    // means 12 rows. The answer is cached until Finish.
    d_->size = q.last() ? q.at() + 1 : 0;
    // Puts the cursor back on the row where the caller left it.
    if (at >= 0)
        q.seek(at);
    else
        q.next();  // stays past the end
    return d_->size;
}

}  // namespace doa

// Rows count from 1 here and from 0 in SeekRow. Where the size can be known, a number that is too
// large is refused before the cursor moves, so the current row is kept.
void TOracleDataSet::SetRecNo(int n) {
    if (n < 1 || (CanCount() && n > RecordCount()) || !SeekRow(n - 1))
        throw doa::EOracleError("Brak wiersza " + std::to_string(n) + " w zbiorze danych");
}

namespace doa {

// Does nothing at the end or without a result, so it may be called again there.
void Statement::Next() {
    if (eof_ || !d_->query) return;
    eof_ = !d_->query->next();
    if (!eof_) ++rows_;
    // next() is false both at the end and on a failure; without this test a broken read would look
    // like a complete result.
    if (eof_ && d_->query->lastError().isValid())
        Fail("Błąd bazy danych (" + Session->Target() + ")", d_->query->lastError(), Session->Database());
}

QVariant Statement::Field(const std::string& name) const {
    if (!d_->query || eof_) throw EOracleError("Brak bieżącego wiersza dla pola " + name);
    // Qt compares field names without regard to case and takes the first when two are equal.
    const int index = d_->query->record().indexOf(QString::fromStdString(name));
    if (index < 0) throw EOracleError("Pole " + name + " nie istnieje");
    return d_->query->value(index);
}

// Needs no current row, so the columns of an empty result can be counted too.
int Statement::FieldCount() const { return d_->query ? d_->query->record().count() : 0; }

QVariant Statement::FieldAt(int index) const {
    if (!d_->query || eof_) throw EOracleError("Brak bieżącego wiersza dla pola " + std::to_string(index));
    if (index < 0 || index >= d_->query->record().count())
        throw EOracleError("Pole " + std::to_string(index) + " nie istnieje");
    return d_->query->value(index);
}

bool Statement::FieldIsNull(const std::string& name) const { return Field(name).isNull(); }

// NULL becomes an empty string. Dates use the same pattern that FieldAsDate reads. Doubles are
// written with 17 digits so no precision is lost: 0.1 gives "0.10000000000000001".
std::string Statement::FieldAsString(const std::string& name) const {
    const QVariant v = Field(name);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17).toStdString();
    return v.toString().toStdString();
}

long long Statement::FieldAsInteger(const std::string& name) const {
    const QVariant v = Field(name);
    if (v.isNull()) return 0;
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    // Reached for text that is not a whole number: "12.5" gives 12, and text that is no number
    // gives 0.
    return ok ? n : static_cast<long long>(v.toDouble());
}

double Statement::FieldAsFloat(const std::string& name) const {
    const QVariant v = Field(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Statement::FieldAsDate(const std::string& name) const {
    const QVariant v = Field(name);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    // SQLite has no date type, so dates can arrive as text. Text in another form gives an invalid
    // QDateTime, as NULL does.
    return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray Statement::FieldAsBytes(const std::string& name) const {
    const QVariant v = Field(name);
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// Cuts the script at each ';' outside quotes, comments and trigger bodies. The pieces come back in
// script order, trimmed and without the ';'.
std::vector<std::string> SplitStatements(const std::string& script) {
    std::vector<std::string> out;
    std::string current;
    for (size_t i = 0; i < script.size();) {
        // A comment is dropped, a quoted part is kept. A single '-' is no comment: the index comes
        // back unchanged and the character is copied below.
        const size_t skipped = SkipQuotedOrComment(script, i, script[i] == '-' ? nullptr : &current);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (script[i] == ';' && !InsideTriggerBody(current)) {
            out.push_back(current);
            current.clear();
        } else {
            current += script[i];
        }
        ++i;
    }
    // The last statement needs no ';' after it.
    out.push_back(current);
    std::vector<std::string> statements;
    for (std::string& s : out) {
        const size_t first = s.find_first_not_of(" \t\r\n");
        // Skips blank pieces, such as the one after the final ';' or between two in a row.
        if (first == std::string::npos) continue;
        const size_t last = s.find_last_not_of(" \t\r\n");
        statements.push_back(s.substr(first, last - first + 1));
    }
    return statements;
}

}  // namespace doa

// Runs the statements one by one and stops at the first failure. It opens no transaction itself,
// so outside one the earlier statements stay in effect. Variables are not replaced here.
void TOracleScript::Execute() {
    if (!Session || !Session->Connected()) throw doa::EOracleError("Sesja bazy danych nie jest połączona", doa::Failure::ConnectionLost);
    QSqlDatabase db = Session->Database();
    for (const std::string& statement : doa::SplitStatements(Lines)) {
        QSqlQuery q(db);
        // The message carries at most the first 200 bytes of the failing statement, which shows
        // where the script stopped.
        if (!q.exec(QString::fromStdString(statement)))
            Fail("Błąd bazy danych (" + Session->Target() + ")", q.lastError(), db,
                 "\nw poleceniu: " + statement.substr(0, 200));
    }
}

namespace doa {

std::filesystem::path LogFile() {
    // An empty variable counts as unset; both fall back to .local/state in the home directory.
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::filesystem::path base = state && *state ? std::filesystem::path(state)
                                                       : std::filesystem::path(QDir::homePath().toStdString()) /
                                                             ".local" / "state";
    return base / "zrn" / "doa.log";
}

// Logging is best effort: if the folder or file cannot be made, the line is dropped silently, so
// the database error being reported is not replaced by a logging one.
void LogServerText(const std::string& line) {
    const std::filesystem::path file = LogFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::Append | QIODevice::WriteOnly)) return;
    const QByteArray stamp = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    out.write(stamp + ' ' + QByteArray::fromStdString(line) + "\r\n");
}

}  // namespace doa
