#pragma once
// Where the database is: the [Database] section of a program's INI file. There is no password
// key: PostgreSQL takes it from libpq's password file or its own authentication. A password among
// the options is refused unless the INI file is private to its owner.
#include <filesystem>
#include <string>

namespace doa {

struct DatabaseSettings {
    std::string Driver = "sqlite";      // "sqlite" or "postgresql"
    std::filesystem::path Folder;       // SQLite: the folder of the database files
    std::string Host;                   // PostgreSQL: host name or socket folder
    int Port = 0;                       // 0: the default
    std::string Name;                   // database name
    std::string User;
    std::string Options;                // libpq connect options (Qt's form, ';'-separated)
    bool IsPostgres() const { return Driver == "postgresql"; }
};

// $XDG_DATA_HOME/pixora/database (default ~/.local/share/pixora/database).
std::filesystem::path DefaultDatabaseFolder();
// Reads [Database] (or another section of the same keys); unknown drivers are refused with
// EOracleError naming the file.
DatabaseSettings ReadDatabaseSettings(const std::filesystem::path& iniFile, const std::string& section = "Database");
void WriteDatabaseSettings(const std::filesystem::path& iniFile, const DatabaseSettings& s,
                           const std::string& section = "Database");
std::string DescribeTarget(const DatabaseSettings& s);

// The SQLite files of a database folder: the main file and one file per schema.
std::filesystem::path MainFile(const std::filesystem::path& folder);
std::filesystem::path SchemaFile(const std::filesystem::path& folder, const std::string& schema);
// The schemas every database has (attached under these names on SQLite).
inline const char* const kSchemas[] = {"ULMA4", "BLOB"};

}  // namespace doa
