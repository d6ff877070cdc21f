#pragma once
// A database failure as a cause: what the server or SQLite reported, classified once by its code
// (SQLSTATE, SQLite's result code, the connection's state), never by its English words. Describe
// words each cause in Polish; the server's own text is kept for the log.
#include <string>
#include <string_view>

namespace doa {

enum class Failure {
    None,
    ConnectionLost,  // the connection ended or could not be made
    ServerShutdown,  // the server is stopping or starting
    Login,           // user or password refused
    Permission,      // the login may not do this
    UniqueKey,
    ForeignKey,
    Constraint,      // check or not-null rule
    OutOfRange,      // a number or date too large for its column
    BadValue,        // other data errors (a text that is not a number, ...)
    LockWait,        // a lock held by another session, or a busy SQLite file
    Deadlock,
    Serialization,   // another session changed the data meanwhile
    Timeout,         // statement timeout or cancel
    DiskFull,
    ReadOnly,
    Resources,       // memory, connections
    Corrupt,
    FileError,       // SQLite could not read, write or open its file
    Statement,       // the program's SQL names what is not there or is malformed
    Other,
};

struct ServerError {
    Failure kind = Failure::Other;
    std::string code;    // SQLSTATE, or SQLite's result code
    std::string server;  // the server's own words, for the log
    std::string own;     // a message raised by the suite's own database functions, shown as it stands
};

// PostgreSQL: the error's SQLSTATE (empty when libpq gave none), its whole text as the driver
// passed it, and whether the connection is gone.
ServerError ClassifyPostgres(std::string_view sqlstate, std::string_view text, bool connectionBad);
// SQLite: the result code of the failed call (primary or extended; 0 when the driver gave none)
// and its message.
ServerError ClassifySqlite(int code, std::string_view text);

// The cause in Polish, for a person.
std::string Describe(Failure kind);
// The suite's own message when there is one, else the cause; SQLSTATE named where the cause is
// not one of those worded.
std::string Describe(const ServerError& e);

}  // namespace doa
