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
// The schema's text has its included rules (rules.sql) in place.
std::string RolesSql();

// Makes the SQLite database of a folder unless it is complete already: folder 0700, files built
// under temporary names and renamed when complete, never over an existing file. Throws
// doa::EOracleError naming the folder or file.
void EnsureSqliteDatabase(const std::filesystem::path& folder, const std::string& userName);

// The script that brings a PostgreSQL database of an earlier version up to date.
inline constexpr const char* kPgUpgradeFile = "platform/zqsm/sql/postgresql/upgrade.sql";

// Brings a database made by an earlier version up to date (never renames or drops): SQLite always;
// PostgreSQL when the login owns the tables (upgrade.sql, then roles.sql when the office's roles
// are there). Otherwise throws doa::EOracleError saying what the database lacks and that its owner
// must run upgrade.sql.
void UpgradeSchema(TOracleSession& session);

// The OS account running the program (the SQLite user).
std::string OsUserName();
// Id of the user in ULMA4.YQ_USER, added when missing. With the office's roles on PostgreSQL the
// server adds the login role's own row (userName is then the login role's, as SessionUserName gives).
int EnsureUser(TOracleSession& session, const std::string& userName);
// The user the database authenticated (PostgreSQL) or the OS account (SQLite).
std::string SessionUserName(TOracleSession& session);

}  // namespace zqsm
