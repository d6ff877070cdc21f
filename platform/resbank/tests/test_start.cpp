// Start of the dictionary through its exports: the database of the host INI, schema, seed, the
// host's ports, the register connection; unavailable databases.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QSettings>
#include <cstdlib>
#include <cstring>

#include "zqsm/tests/dbtest_support.h"
#include "vqad/model/mb_line.h"
#include "win/module.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "resbank/rsc_catalog.h"
#include "testing/test_support.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/segment_symbols.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqad/vqmodel/operatlink.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_module.h"
#include "zqsm/zqsm_schema.h"

namespace {

using dbtest::TestDatabase;

// An INI of the host whose [Resbank] section names a database; removed again afterwards.
class HostIni {
public:
    // The member dir_ is built before this body runs, so the folder exists when its path goes into
    // the environment. The 1 makes setenv replace a value that is already there. The INI itself
    // appears only with the first Write.
    HostIni() {
        ::setenv("VQAD_INI", (dir_ / "vqad.ini").c_str(), 1);
    }
    ~HostIni() {
        // The dictionary is stopped while the variable and the INI are still there; dir_ is
        // destroyed after this body. A test may therefore leave the dictionary running, or stop it
        // itself and have it stopped here once more.
        _ddlRSC_UnInit(0);
        ::unsetenv("VQAD_INI");
    }
    std::filesystem::path File() const { return dir_ / "vqad.ini"; }
    // Writes one section per call, so the dictionary's database and the register's can be named
    // separately in the same INI.
    void Write(const doa::DatabaseSettings& s, const std::string& section = "Resbank") {
        doa::WriteDatabaseSettings(File(), s, section);
    }
    // The same database for the dictionary and as the register ([Rejestr]).
    void WriteWithRegister(const doa::DatabaseSettings& s) {
        Write(s);
        Write(s, "Rejestr");
    }
    vqtest::TempDir dir_;
};

// Counts the rows over the session given, independent of the dictionary's own connection. The
// table name is pasted into the statement, so it has to be a fixed name of the schema. COUNT
// yields one row even for an empty table, so the field can be read without asking for Eof.
long long Rows(TOracleSession& s, const std::string& table) {
    TOracleQuery q;
    q.Session = &s;
    q.SQL = "SELECT COUNT(*) AS N FROM " + table;
    q.Execute();
    return q.FieldAsInteger("N");
}

// Each TEST_P below runs once for each backend handed out by VQ_BOTH_BACKENDS; GetParam() tells
// which one the test database is made for.
class Start : public ::testing::TestWithParam<doa::Backend> {};

TEST_P(Start, OpensMakesTheSchemaLoadsTheSeedOnce) {
    TestDatabase db(GetParam());
    VQ_REQUIRE_DB(db);
    // Declared after db and so destroyed before it: the dictionary is stopped before its test
    // database goes. The other tests keep the same order.
    HostIni ini;
    ini.Write(db.Settings());
    // Init answers 1 for success and 0 for failure. An ASSERT, because everything below needs the
    // loaded seed; the reason of a failure is read from GetLastMessage.
    ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
    TRscAbstract* d = NewTRscAbstractStaticObiect();
    // Mode 1 is the dictionary without a register connection; the register test below sees it
    // change to 2 and back.
    EXPECT_EQ(d->GetDataMode(), 1);
    EXPECT_EQ(d->GetObjectTypeName(1060), "Budynek");
    EXPECT_EQ(_ddlRSC_AktywnaSkala(), 500);
    EXPECT_EQ(_ddlRSC_Init(0, true), 1) << "a second call does nothing";

    // The host asks the dictionary for object types and style names.
    TVQadGlobal& g = VQadGlobal();
    // 0 is the answer for a type the dictionary holds, 2 for one it does not. Type 4321 is absent
    // from the seed and serves as the unknown type throughout this test.
    EXPECT_EQ(g.UstawFeature(1001), 0);
    EXPECT_EQ(g.UstawFeature(4321), 2);
    EXPECT_EQ(g.StylID2Nazwa(12), "kreska");
    EXPECT_EQ(g.Nazwa2StylID("skarpa"), 11);

    // The engine's description texts and extents ask the dictionary too.
    TVQAtryb set;
    // Attribute 117 stores only the code "1", and its text must come from the dictionary.
    // Attribute 2 stores a number with more decimals than are shown.
    set.SetText(117, "1");
    set.SetText(2, "12.3456");
    // The last argument chooses the form: false gives the short form with its meaning, true the
    // short form alone.
    EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(117), 1060, false), "m - mieszkalny");
    EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(117), 1060, true), "m");
    // The stored 12.3456 comes out with two decimals, rounded to 12.35.
    EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(2), 1740, true), "12.35");
    TVQAtrybXYElement placement;
    placement.point = {10, 10};
    MBRange extent;
    // The same text and attribute as above, now measured at the point (10, 10). An ASSERT, since
    // the extent is read on the next line.
    ASSERT_TRUE(CalculateRangeVQAtryb(extent, "12.35", "", 1740, 2, &placement, 0));
    EXPECT_DOUBLE_EQ(extent.yhigh - extent.ylow, 1.5) << "the height of the description type 2238";
    // Object type 1001 gives no extent for attribute 2, which the function reports by false.
    EXPECT_FALSE(CalculateRangeVQAtryb(extent, "x", "", 1001, 2, &placement, 0));
    ASSERT_NE(VQadJezLineSymbols().find(1318), nullptr);
    EXPECT_EQ(VQadJezLineSymbols().find(1318)->type, 1968);
    std::string cell, library;
    ASSERT_TRUE(GetLineStyleSymbol(10, cell, library));
    EXPECT_EQ(cell, "OGRODZ");
    EXPECT_EQ(library, "style.vqd");

    // Layer records: K1 in the low 11 bits of word 0, the network in word 1.
    const auto* atd = static_cast<const std::uint8_t*>(_ddlRSC_LinkiGetWarstwa(1700));
    // A null record would be read by the memcpy calls that follow, so the test ends here if there
    // is none.
    ASSERT_NE(atd, nullptr);
    std::uint16_t w0, w1;
    // The record comes as plain bytes. Copying two bytes into each word avoids any demand on the
    // alignment of the pointer.
    std::memcpy(&w0, atd, 2);
    std::memcpy(&w1, atd + 2, 2);
    // 0x7FF is 2047, the low 11 bits, and 0x1F is 31, the low five. The masks cut off whatever
    // else shares the words, so only 521 and 1 are compared.
    EXPECT_EQ(w0 & 0x7FF, 521);
    EXPECT_EQ(w1 & 0x1F, 1);
    const auto* feature = static_cast<const std::uint8_t*>(_ddlRSC_LinkiGetFeature(1060));
    ASSERT_NE(feature, nullptr);
    std::int32_t colour, font;
    // The offsets are part of the layout the host reads: four bytes at 4 for the colour, text from
    // 112, four bytes at 272 for the font. A field moved within the record makes these checks
    // fail.
    std::memcpy(&colour, feature + 4, 4);
    std::memcpy(&font, feature + 272, 4);
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(font, -1);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<const std::uint8_t*>(_ddlRSC_LinkiGetFeature(1002)) + 112), "PKT");
    // For an unknown type both calls return null, not an empty record, so callers have to test the
    // pointer.
    EXPECT_EQ(_ddlRSC_LinkiGetWarstwa(4321), nullptr);
    EXPECT_EQ(_ddlRSC_LinkiGetFeature(4321), nullptr);

    // The scale arrives as text. "1000" replaces the 500 that was active after the start; a word
    // that is no number is answered with 0 and leaves 1000 in force.
    EXPECT_EQ(_ddlRSC_LoadData(0, "1000"), 1);
    EXPECT_EQ(_ddlRSC_AktywnaSkala(), 1000);
    EXPECT_EQ(_ddlRSC_LoadData(0, "tysiąc"), 0);
    EXPECT_EQ(_ddlRSC_AktywnaSkala(), 1000) << "a refused scale changes nothing";

    // Stopped and started again: the tables hold rows, nothing more is loaded.
    auto session = db.Connect();
    // Counted over a connection of the test's own, which outlives the stop of the dictionary. The
    // count after the restart must equal this one; a seed loaded twice would raise it or break the
    // start.
    const long long types = Rows(*session, "ULMA4.RSC_WARSTWY");
    _ddlRSC_UnInit(0);
    EXPECT_EQ(g.UstawFeature(4321), 0) << "without the dictionary the host knows every positive type";
    EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(117), 1060, false), "1") << "without the dictionary the stored code";
    ASSERT_EQ(_ddlRSC_Init(0, false), 1);
    EXPECT_EQ(Rows(*session, "ULMA4.RSC_WARSTWY"), types);
}

TEST_P(Start, RegisterDatabaseConnectsAndDisconnects) {
    TestDatabase db(GetParam());
    VQ_REQUIRE_DB(db);
    HostIni ini;
    ini.WriteWithRegister(db.Settings());
    ASSERT_EQ(_ddlRSC_Init(0, false), 1);
    std::vector<std::pair<int, int>> notices;
    VQadGlobal().noticeSink = [&](int code, int value) { notices.emplace_back(code, value); };
    TRscAbstract* d = NewTRscAbstractStaticObiect();
    // This call answers 0 for success and 1 for failure, the reverse of _ddlRSC_Init. The empty
    // text takes the default register section, which WriteWithRegister has filled; another text
    // names a section.
    EXPECT_EQ(_ddlRSC_PolaczZMDB("", 0), 0) << d->GetLastMessage();
    EXPECT_EQ(d->GetDataMode(), 2);
    // The caller owns the data set, hence the unique_ptr. Without a register connection the result
    // is null, as checked after the disconnection.
    std::unique_ptr<TOracleDataSet> ds(d->GetRegisterDataSet(1, 0, 0));
    ASSERT_NE(ds, nullptr);
    ds->SQL = "SELECT COUNT(*) AS N FROM ULMA4.OPERAT";
    ds->Open();
    // A COUNT returns a row even when the table is empty, so this shows that the register table
    // exists and can be queried, not that it holds anything.
    EXPECT_FALSE(ds->Eof());
    // The data set is released before the connection it works on is closed.
    ds.reset();
    EXPECT_EQ(_ddlRSC_PolaczZMDB("/*ROZLACZ*/", 0), 0);
    EXPECT_EQ(d->GetDataMode(), 1);
    EXPECT_EQ(d->GetRegisterDataSet(1, 0, 0), nullptr);
    // The INI has no such section. The call fails, and the message has to name the section so that
    // the user knows what to correct.
    EXPECT_EQ(_ddlRSC_PolaczZMDB("BrakSekcji", 0), 1);
    EXPECT_NE(d->GetLastMessage().find("BrakSekcji"), std::string::npos);
    // One notice for the connection with value 1 and one for the disconnection with value 0. The
    // refused section at the end adds none.
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{4, 1}, {4, 0}}));
    VQadGlobal().noticeSink = nullptr;
}

// The register tables are made at connection; precincts, register units of parcels and buildings
// are read from them as the tools query them, and a second connection keeps their rows.
TEST_P(Start, RegisterTablesAreMadeAndRead) {
    TestDatabase db(GetParam());
    VQ_REQUIRE_DB(db);
    HostIni ini;
    ini.WriteWithRegister(db.Settings());
    ASSERT_EQ(_ddlRSC_Init(0, false), 1);
    TRscAbstract* d = NewTRscAbstractStaticObiect();
    // The number of precincts from the dictionary itself, kept to show at the end that
    // disconnecting brings the same list back.
    const std::size_t own = d->GetPrecinctList().size();
    ASSERT_EQ(_ddlRSC_PolaczZMDB("", 0), 0) << d->GetLastMessage();
    EXPECT_TRUE(d->GetPrecinctList().empty()) << "the register's precincts, none yet";
    // Takes a fresh data set for each statement. The ASSERT inside leaves only the lambda, so a
    // failed insert shows up again in the checks further down.
    auto run = [d](const std::string& sql) {
        std::unique_ptr<TOracleDataSet> ds(d->GetRegisterDataSet(1, 0, 0));
        ASSERT_NE(ds, nullptr);
        ds->SQL = sql;
        ds->ExecSQL();
    };
    // Zalesie, number 0002, is inserted before Centrum, number 0001, so the order expected below
    // cannot come from the order of insertion.
    run("INSERT INTO G5OBR (G5NRO, G5NAZ) VALUES ('146501_1.0002', 'Zalesie'), ('146501_1.0001', 'Centrum')");
    run("INSERT INTO G5JDR (ID_R, G5IJR) VALUES (1, '146501_1.0001.G12'), (2, '146501_1.0001.B7'), "
        "(3, '146501_1.0002.G3')");
    // The second column refers to ID_R of the units above: 1 is G12 and 3 is G3. Parcel 9 lies in
    // precinct 0002 and must not appear in the result for 0001.
    run("INSERT INTO G5DZE (G5IDD, G5RJDR) VALUES ('146501_1.0001.5/2', 1), ('146501_1.0001.4', 1), "
        "('146501_1.0002.9', 3)");
    run("INSERT INTO G5BUD (G5IDB, G5RJDR) VALUES ('146501_1.0001.4.1_BUD', 2)");
    // Connecting again without disconnecting first reads the precincts anew, now with the two
    // rows, and must not make the tables afresh.
    ASSERT_EQ(_ddlRSC_PolaczZMDB("", 0), 0) << d->GetLastMessage();
    const std::vector<RscPrecinct> precincts = d->GetPrecinctList();
    ASSERT_EQ(precincts.size(), 2u);
    EXPECT_STREQ(precincts[0].number, "146501_1.0001");
    EXPECT_STREQ(precincts[0].name, "Centrum");
    EXPECT_STREQ(precincts[1].name, "Zalesie");
    struct Case {
        const char *table, *id;
        std::vector<std::pair<std::string, std::string>> units;
    };
    // Expected pairs of number and unit in the order of the identifiers: parcel 4 comes before 5/2
    // although it was inserted after it.
    const Case cases[] = {
        {"G5DZE", "G5IDD", {{"4", "G12"}, {"5/2", "G12"}}},
        {"G5BUD", "G5IDB", {{"4.1_BUD", "B7"}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TOracleDataSet> ds(d->GetRegisterDataSet(1, 0, 0));
        const std::string t = c.table, id = t + "." + c.id;
        // The prefix "146501_1.0001." has 14 characters, so the text from position 15 is the part
        // within the precinct: "146501_1.0001.5/2" gives "5/2" and "146501_1.0001.G12" gives
        // "G12".
        ds->SQL = "SELECT SUBSTR(" + id + ", 15, 50) AS ID, SUBSTR(G5JDR.G5IJR, 15, 50) AS JR FROM " + t +
                  " JOIN G5JDR ON G5JDR.ID_R = " + t + ".G5RJDR WHERE " + id + " LIKE :PREFIX ORDER BY " + id;
        // The bound value is "146501_1.0001.%". The dot before the percent sign ends the precinct
        // number, so only identifiers within that precinct match.
        ds->SetVariable("PREFIX", std::string(precincts[0].number) + ".%");
        ds->Open();
        std::vector<std::pair<std::string, std::string>> units;
        for (; !ds->Eof(); ds->Next()) units.emplace_back(ds->FieldAsString("ID"), ds->FieldAsString("JR"));
        EXPECT_EQ(units, c.units) << t;
    }
    EXPECT_EQ(_ddlRSC_PolaczZMDB("/*ROZLACZ*/", 0), 0);
    EXPECT_EQ(d->GetPrecinctList().size(), own) << "the dictionary's own precincts again";
}

TEST_P(Start, FailedSchemaLeavesNoTableBehind) {
    TestDatabase db(GetParam());
    VQ_REQUIRE_DB(db);
    {
        // A name the schema script cannot take, so that it fails half way (a PostgreSQL table
        // brings a type of its own name).
        auto s = db.Connect();
        TOracleScript clash;
        clash.Session = s.get();
        // In SQLite an index and a table cannot share a name, so an index does there what the
        // domain does in PostgreSQL.
        clash.Lines = GetParam() == doa::Backend::PostgreSQL ? "CREATE DOMAIN ulma4.rsc_obreby AS INTEGER"
                                                             : "CREATE INDEX ULMA4.RSC_OBREBY ON YQ_USER (USER_NAME)";
        clash.Execute();
    }
    HostIni ini;
    ini.Write(db.Settings());
    EXPECT_EQ(_ddlRSC_Init(0, false), 0);
    TRscAbstract* d = NewTRscAbstractStaticObiect();
    EXPECT_EQ(d->GetDataMode(), 1);
    // The message must name the object that stood in the way. Case is ignored because PostgreSQL
    // folds unquoted names to small letters while SQLite keeps them as written.
    EXPECT_NE(QString::fromStdString(d->GetLastMessage()).indexOf(QStringLiteral("rsc_obreby"), 0, Qt::CaseInsensitive), -1)
        << d->GetLastMessage();
    auto s = db.Connect();
    // Walks the dictionary's whole catalogue, so a table added to it later is checked here too.
    // The planted domain or index is no table and does not count.
    for (const rsc::TableDef& t : rsc::Catalogue()) {
        TOracleQuery q;
        q.Session = s.get();
        q.SQL = s->Dialect().TableExists();
        q.SetVariable("OWNER", "ULMA4");
        // Cuts off the six characters of "ULMA4.", because the owner is bound separately:
        // "ULMA4.RSC_KLASY" becomes "RSC_KLASY".
        q.SetVariable("TABLE_NAME", t.name.substr(6));
        q.Execute();
        EXPECT_TRUE(q.Eof()) << t.name << " was left behind";
    }
}

VQ_BOTH_BACKENDS(Start);

TEST(StartRefused, BadSeedFileLoadsNothing) {
    TestDatabase db(doa::Backend::SQLite);
    HostIni ini;
    ini.Write(db.Settings());
    const std::filesystem::path seed = ini.dir_.path() / "zly.seed";
    vqtest::WriteFile(seed, "[ULMA4.RSC_KLASY]\nSYMBOL\tNAZWA\nI\tI\nII\n");
    {
        // The block matters: QSettings writes its changes to the file at the latest when it is
        // destroyed, and the INI has to be complete before Init reads it.
        QSettings s(QString::fromStdString(ini.File().string()), QSettings::IniFormat);
        s.setValue(QStringLiteral("Resbank/Seed"), QString::fromStdString(seed.string()));
    }
    EXPECT_EQ(_ddlRSC_Init(0, false), 0);
    TRscAbstract* d = NewTRscAbstractStaticObiect();
    EXPECT_NE(d->GetLastMessage().find(seed.string() + ":4: kolumna 2 (NAZWA): pól 1, oczekiwano 2"), std::string::npos)
        << d->GetLastMessage();
    EXPECT_EQ(d->GetDataMode(), 1);
    auto session = db.Connect();
    EXPECT_EQ(Rows(*session, "ULMA4.RSC_KLASY"), 0);
    {
        QSettings s(QString::fromStdString(ini.File().string()), QSettings::IniFormat);
        s.setValue(QStringLiteral("Resbank/Seed"), QString::fromStdString((ini.dir_.path() / "brak.seed").string()));
    }
    EXPECT_EQ(_ddlRSC_Init(0, false), 0);
    EXPECT_NE(d->GetLastMessage().find("brak.seed"), std::string::npos) << d->GetLastMessage();
    // A pipe named as the seed is refused, never waited on.
    const std::filesystem::path pipe = ini.dir_.path() / "fifo.seed";
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A start that opened it without looking at its kind would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    {
        QSettings s(QString::fromStdString(ini.File().string()), QSettings::IniFormat);
        s.setValue(QStringLiteral("Resbank/Seed"), QString::fromStdString(pipe.string()));
    }
    EXPECT_EQ(_ddlRSC_Init(0, false), 0);
    EXPECT_NE(d->GetLastMessage().find(pipe.string() + ": to nie jest zwykły plik"), std::string::npos)
        << d->GetLastMessage();
    EXPECT_EQ(Rows(*session, "ULMA4.RSC_KLASY"), 0);
}

TEST(StartOnSession, UsesTheSessionModulesConnection) {
    TestDatabase db(doa::Backend::SQLite);
    HostIni ini;
    doa::DatabaseSettings elsewhere;
    elsewhere.Folder = "/dev/null/baza";  // would fail: the session module's connection wins
    ini.Write(elsewhere);
    // The session module has to be running before the dictionary starts, since Init looks for its
    // connection. Here 0 means success.
    ASSERT_EQ(zqsm_Start(db.IniFile().c_str()), 0);
    ASSERT_NE(zqsm::HostSession(), nullptr);
    EXPECT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
    EXPECT_EQ(NewTRscAbstractStaticObiect()->GetObjectTypeName(1001), "Działka ewidencyjna");
    // Stopped by hand, before the session module, because the dictionary works on that module's
    // connection.
    _ddlRSC_UnInit(0);
    EXPECT_TRUE(zqsm::HostSession()->Connected()) << "the dictionary leaves the session module's connection open";
    zqsm_Stop();
}

TEST(StartRefused, UnavailableDatabasesLeaveDictionaryMode) {
    doa::DatabaseSettings stopped;
    // PostgreSQL's client takes a host that begins with a slash as the folder of a Unix socket.
    // The folder does not exist, so the attempt fails without any network.
    stopped.Driver = "postgresql";
    stopped.Host = "/nonexistent-socket-dir";
    stopped.Name = "slownik";
    doa::DatabaseSettings missing;
    // /dev/null is not a folder, so nothing can be created beneath it, not even by root.
    missing.Folder = "/dev/null/baza";
    for (const doa::DatabaseSettings& s : {stopped, missing}) {
        SCOPED_TRACE(s.Driver);
        // Made anew in each round, so the second database starts with a stopped dictionary and an
        // INI of its own.
        HostIni ini;
        ini.Write(s);
        EXPECT_EQ(_ddlRSC_Init(0, false), 0);
        TRscAbstract* d = NewTRscAbstractStaticObiect();
        EXPECT_EQ(d->GetDataMode(), 1);
        // rfind with position 0 looks only at the beginning, so this checks that the message
        // starts with the prefix; the reason follows it.
        EXPECT_EQ(d->GetLastMessage().rfind("Słownik niedostępny: ", 0), 0u) << d->GetLastMessage();
        EXPECT_EQ(d->GetLayerParams(1001), nullptr);
        EXPECT_EQ(_ddlRSC_LoadData(0, ""), 0);
    }
}

TEST(StartRefused, IniHoldsNoPassword) {
    HostIni ini;
    doa::DatabaseSettings s;
    s.Folder = ini.dir_.path() / "db";
    ini.Write(s);
    QSettings read(QString::fromStdString(ini.File().string()), QSettings::IniFormat);
    // Looks through the keys of all sections and matches part of a key as well, so a "DbPassword"
    // would be found too.
    for (const QString& key : read.allKeys()) EXPECT_FALSE(key.contains(QStringLiteral("Password"), Qt::CaseInsensitive));
}

TEST(Exports, VersionsAndEveryProcedureByName) {
    EXPECT_EQ(_TRscWersja(), 65592);
    EXPECT_STREQ(_ddlRSC_RESBANKVersion(), "1.03");
    win::HMODULE m = win::GetModuleHandle("resbank.dll");
    ASSERT_NE(m, nullptr);
    // Each name must be found exactly as spelled, since callers look the procedures up by text. A
    // renamed export fails here although the program still compiles.
    for (const char* name : {"_TRscWersja", "NewTRscAbstractStaticObiect", "_ddlRSC_RESBANKVersion", "_ddlRSC_Init",
                             "_ddlRSC_UnInit", "_ddlRSC_LoadData", "_ddlRSC_AktywnaSkala", "_ddlRSC_PolaczZMDB",
                             "_ddlRSC_LinkiGetWarstwa", "_ddlRSC_LinkiGetFeature", "_ddlRSC_OperatLinkGet",
                             "_ModuleProductVersion"})
        EXPECT_NE(win::GetProcAddress(m, name), nullptr) << name;
    EXPECT_EQ(win::GetProcAddress(m, "_ddlRSC_LoadRSC"), nullptr) << "the procedures nobody calls stay absent";
    // One object for the whole process: the tests above keep the pointer across stops, starts and
    // failed starts.
    EXPECT_EQ(NewTRscAbstractStaticObiect(), NewTRscAbstractStaticObiect());
}

TEST(Exports, OperatLinkOfAnElement) {
    OperatLink link;
    link.SetMainPart("P.1465");
    link.SetNumber(77);
    link.SetYear(2025);
    TMBLineElement e;
    OperatLink out;
    // The element has no document yet, so the answer is 0; after SetDokSygn the same call returns
    // non-zero and fills out with an equal link.
    EXPECT_EQ(_ddlRSC_OperatLinkGet(&out, &e, 0), 0) << "an element without a document";
    ASSERT_NE(e.SetDokSygn(link, 'K'), 0u);
    ASSERT_NE(_ddlRSC_OperatLinkGet(&out, &e, 0), 0);
    EXPECT_TRUE(out == link);
    // A null target is answered with 0 even though the element now has a document.
    EXPECT_EQ(_ddlRSC_OperatLinkGet(nullptr, &e, 0), 0);
}

}  // namespace
