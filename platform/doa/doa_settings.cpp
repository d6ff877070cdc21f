/*
 * Loads and stores the connection settings of one ini section, and derives from them the SQLite
 * file paths and a text naming the target. Reading refuses a bad file, driver or password
 * placement by throwing EOracleError, so settings that are returned have passed those checks;
 * whether the database exists or answers is not tested here. Writing takes the same fields and
 * keys, so what it stores can be read back.
 */
#include "doa_settings.h"

#include <QRegularExpression>
#include <QSettings>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "doa.h"
#include "vcl/form_storage.h"
#include "win/user_dirs.h"

namespace doa {

std::filesystem::path DefaultDatabaseFolder() {
    return win::UserDir("XDG_DATA_HOME", ".local/share") / "pixora" / "database";
}

DatabaseSettings ReadDatabaseSettings(const std::filesystem::path& iniFile, const std::string& section) {
    // This comes before QSettings is built, because QSettings does not throw for a file it cannot
    // read and the defaults would silently stand in for the settings.
    if (const std::string why = vcl::IniFileRefusal(iniFile); !why.empty())
        throw EOracleError("Nie można odczytać pliku " + iniFile.string() + ": " + why);
    QSettings ini(QString::fromStdString(iniFile.string()), QSettings::IniFormat);
    ini.beginGroup(QString::fromStdString(section));
    DatabaseSettings s;
    s.Driver = ini.value(QStringLiteral("Driver"), QStringLiteral("sqlite")).toString().trimmed().toLower().toStdString();
    // The default above serves a missing key; this line serves one that is present but blank.
    if (s.Driver.empty()) s.Driver = "sqlite";
    // An unknown name stops here, so a misspelt postgresql does not quietly open a local SQLite
    // file.
    if (s.Driver != "sqlite" && s.Driver != "postgresql")
        throw EOracleError("Nieznany rodzaj bazy danych \"" + s.Driver + "\" w pliku " + iniFile.string() +
                           " (dozwolone: sqlite, postgresql)");
    const QString folder = ini.value(QStringLiteral("Folder")).toString();
    s.Folder = folder.isEmpty() ? DefaultDatabaseFolder() : std::filesystem::path(folder.toStdString());
    s.Host = ini.value(QStringLiteral("Host")).toString().toStdString();
    // Text that is not a number gives 0, which DescribeTarget treats as no port set.
    s.Port = ini.value(QStringLiteral("Port"), 0).toInt();
    s.Name = ini.value(QStringLiteral("Name")).toString().toStdString();
    s.User = ini.value(QStringLiteral("User")).toString().toStdString();
    const QString options = ini.value(QStringLiteral("Options")).toString();
    // A clear password is taken only from a file that no one but its owner can read.
    static const QRegularExpression password(QStringLiteral("(^|;)\\s*password\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    // The key is found at the start or after a semicolon, in either case: "sslmode=require;
    // Password=x" matches.
    if (options.contains(password)) {
        struct stat st {};
        // The file must belong to the effective user and give group and others no rights: 0600
        // passes, while 0640 & 077 leaves 040 and fails. A failed stat also counts as not private.
        const bool own = ::stat(iniFile.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
        if (!own)
            throw EOracleError("Hasło bazy danych w pliku " + iniFile.string() +
                               " (Options=password=...) może być tylko w pliku dostępnym wyłącznie dla jego "
                               "właściciela (chmod 600); lepiej zapisać je w pliku haseł PostgreSQL (~/.pgpass)");
    }
    // Options may hold the password from here on; DescribeTarget leaves them out, so its text can
    // go into messages.
    s.Options = options.toStdString();
    return s;
}

void WriteDatabaseSettings(const std::filesystem::path& iniFile, const DatabaseSettings& s, const std::string& section) {
    // A refused file is left as it is and the caller gets no error, unlike in reading.
    if (vcl::IniFileRefused(iniFile)) return;
    QSettings ini(QString::fromStdString(iniFile.string()), QSettings::IniFormat);
    ini.beginGroup(QString::fromStdString(section));
    ini.setValue(QStringLiteral("Driver"), QString::fromStdString(s.Driver));
    ini.setValue(QStringLiteral("Folder"), QString::fromStdString(s.Folder.string()));
    ini.setValue(QStringLiteral("Host"), QString::fromStdString(s.Host));
    ini.setValue(QStringLiteral("Port"), s.Port);
    ini.setValue(QStringLiteral("Name"), QString::fromStdString(s.Name));
    ini.setValue(QStringLiteral("User"), QString::fromStdString(s.User));
    // The values reach the file at the latest when ini is destroyed on return; other keys of the
    // section stay.
    ini.setValue(QStringLiteral("Options"), QString::fromStdString(s.Options));
}

std::string DescribeTarget(const DatabaseSettings& s) {
    if (!s.IsPostgres()) return "plik " + MainFile(s.Folder).string();
    // The fallback is for the text alone and s.Host stays empty. A full result reads "serwer
    // db:5432, baza X, użytkownik Y".
    std::string server = s.Host.empty() ? "localhost" : s.Host;
    if (s.Port > 0) server += ":" + std::to_string(s.Port);
    return "serwer " + server + ", baza " + s.Name + (s.User.empty() ? "" : ", użytkownik " + s.User);
}

std::filesystem::path MainFile(const std::filesystem::path& folder) { return folder / "pixora.sqlite"; }

std::filesystem::path SchemaFile(const std::filesystem::path& folder, const std::string& schema) {
    // Lower case gives one file per schema however the caller writes it, which matters where file
    // names are case-sensitive: ULMA4 becomes ulma4.sqlite.
    std::string lower = schema;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folder / (lower + ".sqlite");
}

}  // namespace doa
