/*
 * Brings the dictionary up and down for the host program. Start picks a session, makes sure that
 * tables and seed rows exist, loads the caches and only then installs the host's callbacks, which
 * hold a pointer to the one dictionary object. Stop takes the callbacks away first and releases
 * the sessions last. ConnectRegister adds or drops a second database independently of that,
 * switching the data mode between 2 and 1. Start and ConnectRegister turn exceptions into a result
 * and a last message, while the schema and seed functions throw.
 */
#include "rsc_start.h"

#include <QCoreApplication>
#include <QFile>

#include "vcl/text_file.h"
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "rsc_dictionary.h"
#include "rsc_domain_port.h"
#include "seed_reader.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/mzatrfeat.h"
#include "vqad/tools/segment_symbols.h"
#include "zqsm/zqsm_module.h"
#include "zqsm/zqsm_schema.h"

namespace rsc {

namespace {

// Compared as a whole text in ConnectRegister, so no INI section can be used under this name.
constexpr const char* kDisconnect = "/*ROZLACZ*/";

// own stays null while the session module's session is in use; that one is neither closed nor
// deleted here. The dictionary holds bare pointers to these sessions.
struct State {
    bool started = false;
    std::unique_ptr<TOracleSession> own;       // our session unless the session module's is used
    std::unique_ptr<TOracleSession> registry;  // the register database
};

State& S() {
    static State s;
    return s;
}

// Gives the whole content of a resource built into the program; one that cannot be opened throws,
// so a caller never goes on with an empty script or seed.
std::string Resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw doa::EOracleError("Brak zasobu " + path.toStdString());
    return f.readAll().toStdString();
}

// Table name without the schema, for the dialect's existence check.
std::pair<std::string, std::string> Split(const std::string& name) {
    // "ULMA4.OPERAT" gives "ULMA4" and "OPERAT". Names are expected with a schema: without a dot,
    // npos + 1 wraps to 0 and both halves are the whole name.
    const auto dot = name.find('.');
    return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string QSqlText(const QSqlError& e) { return e.text().toStdString(); }

// The dialect supplies the catalogue query for its back end; one returned row means that the table
// is there.
bool TableExists(TOracleSession& session, const std::string& name) {
    TOracleQuery q;
    q.Session = &session;
    q.SQL = session.Dialect().TableExists();
    const auto [owner, table] = Split(name);
    q.SetVariable("OWNER", owner);
    q.SetVariable("TABLE_NAME", table);
    q.Execute();
    return !q.Eof();
}

// Asks for a single row instead of a count, so a large table costs no more than a small one. A
// failing query throws and is not taken for an empty table, which would start a seeding. The name
// goes into the SQL as it stands, so pass catalogue names, not input.
bool TableEmpty(TOracleSession& session, const std::string& name) {
    QSqlQuery q(session.Database());
    if (!q.exec(QString::fromStdString("SELECT 1 FROM " + name + " LIMIT 1")))
        throw doa::EOracleError("Błąd bazy danych (" + session.Target() + "): " + QSqlText(q.lastError()));
    return !q.next();
}

// PostgreSQL: whether the login has that right on the schema ("CREATE") or table ("INSERT");
// SQLite files are the user's own.
bool MayWrite(TOracleSession& session, const std::string& object, const char* right) {
    if (session.Backend() != doa::Backend::PostgreSQL) return true;
    TOracleQuery q;
    q.Session = &session;
    // The std::string makes this a comparison of characters; comparing the two const char* would
    // compare addresses. Whatever is not "CREATE" is asked as the INSERT right on a table.
    q.SQL = std::string(right) == "CREATE"
                ? "SELECT CASE WHEN has_schema_privilege(:NAME, 'CREATE') THEN 1 ELSE 0 END AS MAY"
                : "SELECT CASE WHEN has_table_privilege(:NAME, 'INSERT') THEN 1 ELSE 0 END AS MAY";
    // PostgreSQL keeps unquoted names in lower case, so ULMA4.OPERAT has to be asked as
    // ulma4.operat.
    q.SetVariable("NAME", QString::fromStdString(object).toLower());
    q.Execute();
    return q.FieldAsInteger("MAY") != 0;
}

// Fills the host's callbacks, or clears them when d is null. The lambdas keep the bare pointer, so
// the null call has to come before the dictionary is emptied or its session is closed. Call it
// with a loaded dictionary: the segment list is copied at this moment, while the other callbacks
// ask the dictionary each time.
void InstallHostPorts(TRscDictionary* d) {
    InstallDomainPort(d);
    TVQadGlobal& g = VQadGlobal();
    HostDictionaryPort& port = VQadDictionaryPort();
    if (!d) {
        g.objectTypeKnown = nullptr;
        g.styleName = nullptr;
        g.styleId = nullptr;
        port = {};
        VQadMZAtrFeatSource() = nullptr;
        VQadJezLineSymbols().clear();
        return;
    }
    std::vector<TJezLineSymb> segments;
    for (const auto& [code, type] : d->SegmentSymbols()) segments.push_back({code, type});
    VQadJezLineSymbols().assign(std::move(segments));
    port.attributeKind = [d](std::uint16_t attribute) {
        const AttributeDef* a = d->Attribute(attribute);
        return a ? a->kind : std::string();
    };
    port.codeText = [d](std::uint16_t attribute, int code, int mode) { return d->FormatAttribute(attribute, code, mode); };
    port.formatValue = [d](std::uint16_t type, double value) { return d->FormatValue(type, value); };
    // False, with height and width untouched, when the type has no description feature for the
    // attribute or its text height is not positive; the caller then keeps its own size.
    port.descriptionSize = [d](std::uint16_t type, std::uint16_t attribute, double& height, double& width) {
        const RscFeature* f = d->GetDescriptionFeature(type, attribute);
        if (!f || f->textHeight <= 0) return false;
        height = f->textHeight;
        width = f->textWidth;
        return true;
    };
    VQadMZAtrFeatSource() = [d](std::uint16_t type, std::uint16_t attribute, MZAtrFeat& feat) {
        const RscFeature* f = d->GetDescriptionFeature(type, attribute);
        if (!f || f->textHeight <= 0) return false;
        feat.height = f->textHeight;
        feat.width = f->textWidth;
        // A negative justification means that none is given, and the value already in feat stays.
        if (f->justification >= 0) feat.justification = f->justification;
        return true;
    };
    port.lineStyleSymbol = [d](int style, std::string& cell, std::string& library) {
        return d->GetLineStyle(style, cell, library);
    };
    // The range is tested before the cast, because 65537 cut to 16 bits would be 1 and could pass
    // for a known type.
    g.objectTypeKnown = [d](int type) { return type > 0 && type <= 0xFFFF && d->GetLayerParams(std::uint16_t(type)); };
    g.styleName = [d](int id) { return d->StyleName(id); };
    g.styleId = [d](const std::string& name) { return d->StyleId(name); };
}

// The database the dictionary reads: the session module's when it runs, else our own.
TOracleSession* OpenDatabase() {
    // A connected session of the session module wins and is returned without entering S().own, so
    // Stop will not close it.
    if (TOracleSession* host = zqsm::HostSession(); host && host->Connected()) return host;
    const std::filesystem::path ini = VQadGlobal().IniFileName();
    // Checked before QSettings reads the file: QSettings reports an unreadable file only through
    // its status, and the section would then merely seem absent and the default database would be
    // opened.
    if (const std::string why = vcl::IniFileRefusal(ini); !why.empty())
        throw doa::EOracleError("Nie można odczytać pliku " + ini.string() + ": " + why);
    QSettings settings(QString::fromStdString(ini.string()), QSettings::IniFormat);
    doa::DatabaseSettings db;
    if (settings.childGroups().contains(QStringLiteral("Resbank")))
        db = doa::ReadDatabaseSettings(ini, "Resbank");
    else
        db.Folder = doa::DefaultDatabaseFolder();
    // Has to come before Open, which expects the database of the folder to be prepared; a
    // PostgreSQL database is not created from here.
    if (!db.IsPostgres()) zqsm::EnsureSqliteDatabase(db.Folder, zqsm::OsUserName());
    auto session = std::make_unique<TOracleSession>();
    session->Open(db);
    // Stored only after Open has succeeded, so a throwing Open leaves no half-open session in the
    // shared state.
    S().own = std::move(session);
    return S().own.get();
}

// [Resbank] Seed names a seed file used in place of the shipped one.
std::pair<std::string, std::string> SeedOfTheIni() {
    const std::filesystem::path ini = VQadGlobal().IniFileName();
    if (const std::string why = vcl::IniFileRefusal(ini); !why.empty())
        throw doa::EOracleError("Nie można odczytać pliku " + ini.string() + ": " + why);
    QSettings settings(QString::fromStdString(ini.string()), QSettings::IniFormat);
    const QString file = settings.value(QStringLiteral("Resbank/Seed")).toString();
    // The second part of the pair is the name that LoadSeed puts in its error messages: a fixed
    // one here, the path for a file of the INI.
    if (file.isEmpty()) return {ShippedSeed(), "slownik.seed"};
    // A pipe or a device named there is refused, never waited on.
    constexpr std::size_t kLimit = 256u << 20;
    const std::string path = file.toStdString();
    std::string bytes;
    // The limit is 256u << 20 = 268435456 bytes, that is 256 MiB. A file that cannot be read stops
    // the start with the reason; the shipped seed does not quietly take its place.
    if (!vcl::ReadWholeFile(path, kLimit, bytes))
        throw doa::EOracleError("Nie można odczytać pliku słownika " + path + ": " + vcl::ReadRefusal(path, kLimit));
    return {std::move(bytes), path};
}

}  // namespace

// Made at the first call and kept until the program ends. The callbacks and Start all work on this
// one object.
TRscDictionary& Dictionary() {
    static TRscDictionary d;
    return d;
}

std::string SchemaSql(bool postgres) {
    return Resource(postgres ? QStringLiteral(":/resbank/postgresql/resbank.sql") : QStringLiteral(":/resbank/sqlite/resbank.sql"));
}

// The register tables the tools read; made when missing, left alone when all are there.
void EnsureRegisterSchema(TOracleSession& session) {
    // The tables are probed before the transaction starts, because in PostgreSQL one failed
    // statement blocks the rest of its transaction.
    bool missing = false;
    for (const char* table : {"G5OBR", "G5JDR", "G5DZE", "G5BUD"}) {
        QSqlQuery q(session.Database());
        // "WHERE 1 = 0" reads no rows and only proves that the name can be used. Any failure
        // counts as missing, and after the first one the remaining tables are not asked.
        missing = missing || !q.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(QLatin1String(table)));
    }
    if (!missing) return;
    session.StartTransaction();
    try {
        TOracleScript script;
        script.Session = &session;
        script.Lines = Resource(session.Backend() == doa::Backend::PostgreSQL ? QStringLiteral(":/resbank/postgresql/register.sql")
                                                                               : QStringLiteral(":/resbank/sqlite/register.sql"));
        // The whole script runs even when one table of the four is missing, so it has to cope with
        // tables that already exist.
        script.Execute();
        session.Commit();
    } catch (...) {
        // The script may have failed with the transaction already closed, hence the test; the
        // first error is then passed on unchanged.
        if (session.InTransaction()) session.Rollback();
        throw;
    }
}

std::string ShippedSeed() { return Resource(QStringLiteral(":/resbank/slownik.seed")); }

// Collects the names of all missing tables first, so that the error can list them together. With
// nothing missing it returns before any right is asked, so a user without the CREATE right can
// start on a prepared database.
void EnsureSchema(TOracleSession& session) {
    std::string missing;
    for (const TableDef& t : Catalogue())
        if (!TableExists(session, t.name)) missing += (missing.empty() ? "" : ", ") + t.name;
    if (missing.empty()) return;
    // An office's database gets its tables at its set-up: a user's start makes none.
    if (!MayWrite(session, "ulma4", "CREATE"))
        throw doa::EOracleError("W bazie danych (" + session.Target() + ") brakuje tabel słownika: " + missing +
                                ". Zakłada je przygotowanie bazy skryptem platform/resbank/sql/postgresql/resbank.sql "
                                "(przed roles.sql), nie uruchomienie programu przez użytkownika.");
    session.StartTransaction();
    try {
        TOracleScript script;
        script.Session = &session;
        script.Lines = SchemaSql(session.Backend() == doa::Backend::PostgreSQL);
        // As with the register, the script is run as a whole and not per missing table, so its
        // statements must tolerate the tables already there.
        script.Execute();
        session.Commit();
    } catch (...) {
        if (session.InTransaction()) session.Rollback();
        throw;
    }
}

// The text is parsed completely before the transaction opens, so a faulty seed never touches the
// database. Tables are judged one by one: in a second run the filled ones are skipped and the
// result is 0. An error in a later table also undoes the rows of the earlier ones.
std::size_t LoadSeed(TOracleSession& session, const std::string& bytes, const std::string& fileName) {
    SeedData seed;
    SeedError error;
    if (!LoadSeedText(bytes, fileName, seed, error)) throw doa::EOracleError(error.Message());
    std::size_t written = 0;
    session.StartTransaction();
    try {
        for (const SeedTable& t : seed.tables) {
            // Emptiness is asked before the INSERT right, so a user who may only read gets through
            // when the dictionary is already filled.
            if (t.rows.empty() || !TableEmpty(session, t.table->name)) continue;
            if (!MayWrite(session, t.table->name, "INSERT"))
                throw doa::EOracleError("Słownik w bazie danych (" + session.Target() + ") jest pusty (tabela " +
                                        t.table->name + "). Wypełnia go przygotowanie bazy skryptem "
                                        "platform/resbank/sql/postgresql/slownik.sql albo pierwsze uruchomienie "
                                        "programu przez administratora.");
            // Columns A, B and C give "A, B, C" and "?, ?, ?". Only columns named in the seed are
            // listed; the others get the database's default.
            std::string names, marks;
            for (const ColumnDef* c : t.columns) {
                names += (names.empty() ? "" : ", ") + c->name;
                marks += marks.empty() ? "?" : ", ?";
            }
            // Prepared once for the table and executed for each row with new values. The values
            // are bound by position, so a row must follow the order of t.columns.
            QSqlQuery q(session.Database());
            if (!q.prepare(QString::fromStdString("INSERT INTO " + t.table->name + " (" + names + ") VALUES (" + marks + ")")))
                throw doa::EOracleError(fileName + ": tabela " + t.table->name + ": " + QSqlText(q.lastError()));
            // t.lines runs parallel to t.rows, which lets an error name the seed line of the row
            // that failed.
            for (std::size_t r = 0; r < t.rows.size(); ++r) {
                for (std::size_t i = 0; i < t.rows[r].size(); ++i) q.bindValue(int(i), t.rows[r][i]);
                if (!q.exec())
                    throw doa::EOracleError(fileName + ":" + std::to_string(t.lines[r]) + ": " + QSqlText(q.lastError()));
                ++written;
            }
        }
        session.Commit();
    } catch (...) {
        if (session.InTransaction()) session.Rollback();
        throw;
    }
    return written;
}

// The order matters: tables before seed, seed before Load, and Load before the ports, which copy
// the segment list. A repeated call returns true at once. After a failure the dictionary is
// detached and empty, started stays false, and the call can be tried again.
bool Start() {
    TRscDictionary& d = Dictionary();
    if (S().started) return true;
    try {
        TOracleSession* session = OpenDatabase();
        EnsureSchema(*session);
        const auto [seed, seedName] = SeedOfTheIni();
        LoadSeed(*session, seed, seedName);
        d.Attach(session);
        d.Load();
        d.SetDataMode(1);
        d.SetLastMessage({});
        InstallHostPorts(&d);
        S().started = true;
        return true;
    } catch (const std::exception& e) {
        // Detached before own.reset() below, so the dictionary does not keep a pointer to a
        // deleted session. The message is set after Clear, so that clearing cannot remove it.
        d.Attach(nullptr);
        d.Clear();
        d.SetDataMode(1);
        d.SetLastMessage(std::string("Słownik niedostępny: ") + e.what());
        S().own.reset();
        return false;
    }
}

// Start in reverse: callbacks first, so that the host no longer asks, then the register, then the
// dictionary's session. It can also be called when nothing was started.
void Stop() {
    TRscDictionary& d = Dictionary();
    InstallHostPorts(nullptr);
    ConnectRegister(kDisconnect);
    d.Attach(nullptr);
    d.Clear();
    d.SetDataMode(1);
    S().own.reset();
    S().started = false;
}

bool Started() { return S().started; }

// Whatever the text, the present register is dropped first, so a failed attempt leaves none
// connected and data mode 1. Returns 0 when done and 1 on failure, with the reason in the last
// message.
int ConnectRegister(const std::string& text) {
    TRscDictionary& d = Dictionary();
    const bool was = S().registry != nullptr;
    S().registry.reset();
    d.SetRegister(nullptr);
    d.SetDataMode(1);
    if (text == kDisconnect) {
        // The host is told of a disconnection only if a register was connected; a needless call
        // stays silent.
        if (was) VQadGlobal().Notice(4, 0);
        return 0;
    }
    try {
        const std::filesystem::path ini = VQadGlobal().IniFileName();
        const std::string section = text.empty() ? "Rejestr" : text;
        if (const std::string why = vcl::IniFileRefusal(ini); !why.empty())
            throw doa::EOracleError("Nie można odczytać pliku " + ini.string() + ": " + why);
        QSettings settings(QString::fromStdString(ini.string()), QSettings::IniFormat);
        if (!settings.childGroups().contains(QString::fromStdString(section)))
            throw doa::EOracleError("Brak sekcji [" + section + "] w pliku " + ini.string());
        const doa::DatabaseSettings db = doa::ReadDatabaseSettings(ini, section);
        // SQLite creates a file that does not exist when it opens it, so a wrong folder would
        // otherwise produce a new, empty register instead of an error.
        if (!db.IsPostgres() && !std::filesystem::exists(doa::MainFile(db.Folder)))
            throw doa::EOracleError("Brak bazy rejestru: " + doa::DescribeTarget(db));
        // Kept local until the tables are there. If anything throws before the move, the session
        // closes itself and neither S() nor the dictionary has seen it.
        auto session = std::make_unique<TOracleSession>();
        session->Open(db);
        EnsureRegisterSchema(*session);
        S().registry = std::move(session);
        d.SetRegister(S().registry.get());
        d.SetDataMode(2);
        VQadGlobal().Notice(4, 1);
        return 0;
    } catch (const std::exception& e) {
        d.SetLastMessage(std::string("Nie można połączyć z bazą rejestru: ") + e.what());
        // The old connection was dropped above, so the host has to hear of it even though the new
        // one failed.
        if (was) VQadGlobal().Notice(4, 0);
        return 1;
    }
}

}  // namespace rsc
