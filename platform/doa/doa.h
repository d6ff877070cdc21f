#pragma once
// Oracle-style access over Qt SQL: a session with commit and rollback, statements with named
// variables (:NAME) and fields. Every value is bound; empty text binds as NULL and NULL reads as
// empty text, as the callers expect of the original server.
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <filesystem>
#include <memory>
#include <string>

#include "doa_dialect.h"
#include "doa_failure.h"
#include "doa_settings.h"
#include "vcl/vcl.h"

namespace doa {

// Any failure of the access layer; the text names the server or file, never a password, and is
// Polish: a server's failure carries its cause, the server's own words go to the log.
class EOracleError : public vcl::Exception {
public:
    explicit EOracleError(const std::string& text, Failure kind = Failure::Other)
        : vcl::Exception(text), kind_(kind) {}
    Failure Kind() const { return kind_; }

private:
    Failure kind_;
};

// The database log ($XDG_STATE_HOME/zrn/doa.log) and a line appended to it.
std::filesystem::path LogFile();
void LogServerText(const std::string& line);

}  // namespace doa

class TOracleSession : public QObject {
    Q_OBJECT
public:
    explicit TOracleSession(QObject* owner = nullptr);
    ~TOracleSession() override;

    // Opens the configured database (SQLite: the main file with its schema files attached).
    void Open(const doa::DatabaseSettings& settings);
    void Close();
    bool Connected() const;

    // snapshot: every read of the transaction sees one state of the database.
    void StartTransaction(bool snapshot = false);
    // Commit throws when the database refuses it; the transaction is over either way.
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    // Marks a transaction begun by SQL of the caller (SQLite BEGIN IMMEDIATE).
    void AdoptTransaction() { inTransaction_ = true; }

    doa::Backend Backend() const { return dialect_.Kind(); }
    const doa::Dialect& Dialect() const { return dialect_; }
    QSqlDatabase Database() const;
    const doa::DatabaseSettings& Settings() const { return settings_; }
    // "server <host>, database <name>" or "file <path>", for messages.
    std::string Target() const { return doa::DescribeTarget(settings_); }

    int Tag = 0;  // the application's own value: the logged-in user's id

private:
    QString connection_;
    doa::Dialect dialect_{doa::Backend::SQLite};
    doa::DatabaseSettings settings_;
    bool inTransaction_ = false;
};

namespace doa {

// What TOracleQuery and TOracleDataSet share: SQL text, variables, the current row.
class Statement : public QObject {
    Q_OBJECT
public:
    explicit Statement(QObject* owner);
    ~Statement() override;

    TOracleSession* Session = nullptr;
    std::string SQL;

    // A QVariantList value expands to one placeholder per element (an IN list).
    void SetVariable(const std::string& name, const QVariant& value);
    void SetVariable(const std::string& name, const std::string& value) {
        SetVariable(name, QVariant(QString::fromStdString(value)));
    }
    void SetVariable(const std::string& name, const char* value) { SetVariable(name, std::string(value)); }
    void DeleteVariables();

    bool Eof() const { return eof_; }
    void Next();
    int RowsProcessed() const { return rows_; }

    bool FieldIsNull(const std::string& name) const;
    QVariant Field(const std::string& name) const;
    // Columns by position (0-based), for a caller's own select whose column names are not fixed.
    int FieldCount() const;
    QVariant FieldAt(int index) const;
    std::string FieldAsString(const std::string& name) const;  // NULL -> ""
    long long FieldAsInteger(const std::string& name) const;    // NULL -> 0
    double FieldAsFloat(const std::string& name) const;         // NULL -> 0
    QDateTime FieldAsDate(const std::string& name) const;       // NULL -> invalid
    QByteArray FieldAsBytes(const std::string& name) const;

    // Runs a SELECT of one binary column and gives the first row's value: false when no row.
    // PostgreSQL receives the bytes as they are, not as text.
    bool SelectBytes(QByteArray& out);

protected:
    void Run();  // prepares, binds and executes SQL; positions on the first row
    // Run where no write is allowed; the session's transaction state is kept. PostgreSQL: the
    // statement ends after timeoutMs, and one naming an advisory-lock function is refused; an
    // advisory lock it took all the same is released again and the statement is refused.
    void RunReadOnly(int timeoutMs);
    void Finish();
    // Record positions of an open result (a forward-only one cannot go back or count ahead).
    int CurrentIndex() const;  // 0-based; -1 when there is no current row
    bool SeekRow(int index);   // false, at the end, when there is no such row
    int ResultSize();
    bool CanCount() const;     // ResultSize answers without reading on
    bool scrollable_ = false;  // keep the rows read (SQLite), so the result can go back

private:
    // The SQL with its placeholders, and the values in placeholder order.
    std::pair<std::string, std::vector<QVariant>> Translate() const;
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool eof_ = true;
    int rows_ = 0;
};

}  // namespace doa

class TOracleQuery : public doa::Statement {
    Q_OBJECT
public:
    explicit TOracleQuery(QObject* owner = nullptr) : doa::Statement(owner) {}
    void Execute() { Run(); }
    void Close() { Finish(); }
};

class TOracleDataSet : public doa::Statement {
    Q_OBJECT
public:
    explicit TOracleDataSet(QObject* owner = nullptr) : doa::Statement(owner) {}
    void Open() {
        scrollable_ = Scrollable;
        if (ReadOnly)
            RunReadOnly(ReadOnlyTimeoutMs);
        else
            Run();
        active_ = true;
    }
    void ExecSQL() { Run(); Finish(); }
    void Close() { Finish(); active_ = false; }
    bool Active() const { return active_; }
    bool CommitOnPost = false;
    // Set before Open: First, RecNo and RecordCount may then go anywhere in the result. On SQLite
    // the rows read stay in memory until Close; PostgreSQL results are whole either way.
    bool Scrollable = false;
    // Set before Open: the statement runs where the database refuses every write (a read-only
    // transaction, or a read-only savepoint inside the session's own); one that writes throws.
    bool ReadOnly = false;
    // How long a read-only statement may run on PostgreSQL.
    int ReadOnlyTimeoutMs = 30000;

    // Back to the first record without querying again (at the end when there is none).
    void First() { SeekRow(0); }
    // Records of the open result; 0 when closed.
    int RecordCount() { return ResultSize(); }
    // 1-based number of the current record; 0 when there is none (closed, or past the end).
    int RecNo() const { return CurrentIndex() + 1; }
    // Moves to record n (1-based); throws when the result has no such record.
    void SetRecNo(int n);

private:
    bool active_ = false;
};

// Several statements separated by ';' (outside quotes and comments), run in order, no variables.
class TOracleScript : public QObject {
    Q_OBJECT
public:
    explicit TOracleScript(QObject* owner = nullptr) : QObject(owner) {}
    TOracleSession* Session = nullptr;
    std::string Lines;
    void Execute();
};

namespace doa {

// Splits a script into statements; exposed for the schema builder and tests.
std::vector<std::string> SplitStatements(const std::string& script);

// Makes the super-journals SQLite writes beside a database private (0600) from then on in this
// process; sessions do it before they open a SQLite database. Idempotent.
void UsePrivateSqliteJournals();

}  // namespace doa
