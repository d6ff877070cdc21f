/*
 * Turns a driver's error code and text into a ServerError, and that into a Polish sentence. The
 * two Classify functions fill code and server first, then choose the kind from the code; own is
 * set just when the text is judged to come from the database's own functions or triggers. Describe
 * prefers own and otherwise words the kind. No state is kept between calls, and the texts are
 * copied into the result, so the caller's buffers may go afterwards.
 */
#include "doa_failure.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <utility>

namespace doa {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The first line of the driver's text without its severity ("ERROR:  ", "FATAL:  ", or the
// server's translation of them).
std::string_view PrimaryLine(std::string_view text) {
    // Without a line break find gives npos and substr takes the whole text. The result is a view
    // into the caller's text and must not outlive it.
    std::string_view line = text.substr(0, text.find('\n'));
    // In "ERROR:  x" the mark is at 5, so 8 characters go and "x" stays. The limit of 16 keeps a
    // later ":  " inside a long message from being taken for the end of a severity.
    const size_t mark = line.find(":  ");
    if (mark != std::string_view::npos && mark <= 16) line.remove_prefix(mark + 3);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// The server words its own messages from a small letter; the suite's functions from a capital
// (or a Polish letter, which is not ASCII).
bool RaisedBySuite(std::string_view sqlstate, std::string_view primary) {
    if (primary.empty()) return false;
    // P0001 is what RAISE EXCEPTION gives in PL/pgSQL when no other code is named, so the first
    // letter need not be looked at.
    if (sqlstate == "P0001") return true;
    // The unsigned type is needed for both tests: where char is signed, the first UTF-8 byte of a
    // Polish letter would be negative and never reach 0x80.
    const unsigned char c = static_cast<unsigned char>(primary.front());
    return std::isupper(c) || c >= 0x80;
}

Failure FromSqlstate(std::string_view s) {
    // These codes are tried before the classes below because they narrow them: 23505 is UniqueKey
    // while the rest of class 23 is Constraint, and 53100 is DiskFull while the rest of 53 is
    // Resources. The array's size must follow when a row is added.
    static const std::array<std::pair<std::string_view, Failure>, 19> exact{{
        {"57P01", Failure::ServerShutdown}, {"57P02", Failure::ServerShutdown}, {"57P03", Failure::ServerShutdown},
        {"57014", Failure::Timeout},        {"42501", Failure::Permission},     {"23505", Failure::UniqueKey},
        {"23503", Failure::ForeignKey},     {"23514", Failure::Constraint},     {"23502", Failure::Constraint},
        {"22003", Failure::OutOfRange},     {"22008", Failure::OutOfRange},     {"55P03", Failure::LockWait},
        {"40P01", Failure::Deadlock},       {"40001", Failure::Serialization},  {"53100", Failure::DiskFull},
        {"25006", Failure::ReadOnly},       {"42P01", Failure::Statement},      {"42601", Failure::Statement},
        {"42883", Failure::Statement},
    }};
    for (const auto& [code, kind] : exact)
        if (s == code) return kind;
    if (s.size() != 5) return Failure::Other;
    // The first two characters of an SQLSTATE are its class: 08006 gives ConnectionLost and 22P02
    // gives BadValue. Class 57 has no line here, so its codes outside the table end as Other.
    const std::string_view cls = s.substr(0, 2);
    if (cls == "08") return Failure::ConnectionLost;
    if (cls == "28") return Failure::Login;
    if (cls == "23") return Failure::Constraint;
    if (cls == "22") return Failure::BadValue;
    if (cls == "53") return Failure::Resources;
    if (cls == "42") return Failure::Statement;
    if (cls == "XX") return Failure::Corrupt;
    return Failure::Other;
}

Failure FromSqliteCode(int code) {
    // An extended code keeps its primary code in the low byte: 2067 is 8 * 256 + 19, and 19 is
    // SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_PERM:
    case SQLITE_AUTH: return Failure::Permission;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Failure::LockWait;
    case SQLITE_NOMEM: return Failure::Resources;
    case SQLITE_READONLY: return Failure::ReadOnly;
    // Interrupted work gets the same kind as PostgreSQL's 57014, which likewise covers a cancelled
    // statement.
    case SQLITE_INTERRUPT: return Failure::Timeout;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOLFS: return Failure::FileError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Failure::Corrupt;
    case SQLITE_FULL: return Failure::DiskFull;
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return Failure::OutOfRange;
    case SQLITE_MISMATCH: return Failure::BadValue;
    case SQLITE_CONSTRAINT: return Failure::Constraint;
    case SQLITE_ERROR: return Failure::Statement;
    default: return Failure::Other;
    }
}

}  // namespace

ServerError ClassifyPostgres(std::string_view sqlstate, std::string_view text, bool connectionBad) {
    ServerError e;
    e.code = std::string(sqlstate);
    e.server = std::string(text);
    const std::string_view primary = PrimaryLine(text);
    // A bad connection outranks the code, so even 57P01 comes out as ConnectionLost then, with own
    // left empty. An empty code with an empty text on a good connection goes on and ends as Other.
    if (connectionBad || (sqlstate.empty() && !text.empty())) {
        // libpq's own failures carry no SQLSTATE: the connection is what failed.
        e.kind = Failure::ConnectionLost;
        return e;
    }
    e.kind = FromSqlstate(sqlstate);
    // Setting own leaves the kind alone: a P0001 message stays Other but is shown in its own
    // words.
    if (RaisedBySuite(sqlstate, primary)) e.own = std::string(primary);
    return e;
}

ServerError ClassifySqlite(int code, std::string_view text) {
    ServerError e;
    // Zero or a negative number means no code, and the empty string keeps Describe from printing
    // one.
    e.code = code > 0 ? std::to_string(code) : std::string();
    e.server = std::string(text);
    // This is a first answer: a constraint, or a failure without a code, is refined from the text
    // below.
    e.kind = code > 0 ? FromSqliteCode(code) : Failure::Other;
    // The driver gives no code for a refused commit: its text is SQLite's then.
    if (code > 0 && e.kind != Failure::Constraint) return e;
    // A constraint's message is SQLite's fixed form; a trigger's RAISE gives its own text, which
    // may also be one of SQLite's texts for another result (a full disk played by a trigger).
    static const std::array<std::pair<std::string_view, Failure>, 5> forms{{
        {"UNIQUE constraint failed", Failure::UniqueKey},
        {"PRIMARY KEY must be unique", Failure::UniqueKey},
        {"FOREIGN KEY constraint failed", Failure::ForeignKey},
        {"CHECK constraint failed", Failure::Constraint},
        {"NOT NULL constraint failed", Failure::Constraint},
    }};
    // The match is by prefix because SQLite appends the columns: "UNIQUE constraint failed: T.ID"
    // turns Constraint into UniqueKey.
    for (const auto& [form, kind] : forms)
        if (StartsWith(text, form)) {
            e.kind = kind;
            return e;
        }
    // Here the whole text must equal SQLite's standard one: "database or disk is full" becomes
    // DiskFull even if the code was a constraint or absent.
    for (int k = SQLITE_ERROR; k <= SQLITE_NOTADB; ++k)
        if (k != SQLITE_CONSTRAINT && text == sqlite3_errstr(k)) {
            e.kind = FromSqliteCode(k);
            return e;
        }
    // With a constraint code, text that matched nothing above is taken as a trigger's message.
    // Without a code its origin is unknown, so own stays empty and the kind Other.
    if (code > 0) e.own = std::string(text);
    return e;
}

std::string Describe(Failure kind) {
    // There is no default, so a compiler can warn when a new Failure has no wording; the return
    // after the switch serves values outside the enum.
    switch (kind) {
    case Failure::None: return "brak błędu";
    case Failure::ConnectionLost: return "połączenie z serwerem bazy danych zostało przerwane lub nie powstało";
    case Failure::ServerShutdown: return "serwer bazy danych jest właśnie zatrzymywany lub uruchamiany";
    case Failure::Login: return "serwer bazy danych odrzucił logowanie (użytkownik lub hasło)";
    case Failure::Permission: return "brak uprawnień do tej operacji w bazie danych";
    case Failure::UniqueKey: return "taki wiersz już jest w bazie danych (powtórzony klucz)";
    case Failure::ForeignKey: return "wiersz odwołuje się do danych, których nie ma w bazie, albo inne dane odwołują się do niego";
    case Failure::Constraint: return "dane naruszają regułę bazy danych";
    case Failure::OutOfRange: return "liczba lub data poza zakresem kolumny bazy danych";
    case Failure::BadValue: return "nieprawidłowa wartość dla bazy danych";
    case Failure::LockWait: return "dane są zablokowane przez inną sesję; spróbuj ponownie za chwilę";
    case Failure::Deadlock: return "wzajemna blokada z inną sesją; spróbuj ponownie";
    case Failure::Serialization: return "inna sesja zmieniła w tym czasie te dane; spróbuj ponownie";
    case Failure::Timeout: return "polecenie przerwano (przekroczony czas lub anulowanie)";
    case Failure::DiskFull: return "brak miejsca na dysku bazy danych";
    case Failure::ReadOnly: return "baza danych jest tylko do odczytu";
    case Failure::Resources: return "serwerowi bazy danych zabrakło zasobów (pamięci lub połączeń)";
    case Failure::Corrupt: return "baza danych jest uszkodzona";
    case Failure::FileError: return "nie można odczytać lub zapisać pliku bazy danych";
    case Failure::Statement: return "polecenie programu nie pasuje do struktury bazy danych";
    case Failure::Other: return "serwer bazy danych zgłosił błąd";
    }
    return "serwer bazy danych zgłosił błąd";
}

std::string Describe(const ServerError& e) {
    if (!e.own.empty()) return e.own;
    std::string text = Describe(e.kind);
    // These three kinds gather many different codes, so the code is added to tell them apart:
    // 42P01 ends in " (kod 42P01)". The other kinds are shown without it.
    if ((e.kind == Failure::Other || e.kind == Failure::Statement || e.kind == Failure::BadValue) && !e.code.empty())
        text += " (kod " + e.code + ")";
    return text;
}

}  // namespace doa
