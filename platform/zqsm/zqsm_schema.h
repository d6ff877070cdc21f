#pragma once
// The suite's schema: the SQL for both back ends and the first start of a SQLite database.
#include <filesystem>
#include <string>

class TOracleSession;

namespace zqsm {

// The SQL files (schema then seed) of a back end, as text.
std::string SchemaSql(bool postgres);
std::string SeedSql(bool postgres);
std::string SqliteSchemaSql(const std::string& schema);  // "ULMA4" or "BLOB"
// PostgreSQL: the office's roles, their rights and the server's lock checks (sql/postgresql/roles.sql).
std::string RolesSql();

// Makes the SQLite database of a folder unless it is complete already: folder 0700, files built
// under temporary names and renamed when complete, never over an existing file. Throws
// doa::EOracleError naming the folder or file.
void EnsureSqliteDatabase(const std::filesystem::path& folder, const std::string& userName);

// Adds the columns later versions brought to a database made before them (never renames or drops).
// A PostgreSQL login that may not alter the tables leaves them as they are.
void UpgradeSchema(TOracleSession& session);

// The OS account running the program (the SQLite user).
std::string OsUserName();
// Id of the user in ULMA4.YQ_USER, added when missing. With the office's roles on PostgreSQL the
// server adds the login role's own row (userName is then the login role's, as SessionUserName gives).
int EnsureUser(TOracleSession& session, const std::string& userName);
// The user the database authenticated (PostgreSQL) or the OS account (SQLite).
std::string SessionUserName(TOracleSession& session);

}  // namespace zqsm
