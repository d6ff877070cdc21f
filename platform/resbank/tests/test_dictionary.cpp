// The dictionary's groups over the shipped seed, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>

#include <QSqlQuery>
#include <set>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa.h"
#include "numerix/dpoint.h"
#include "resbank/rsc_catalog.h"
#include "resbank/rsc_dictionary.h"
#include "resbank/rsc_start.h"
#include "resbank/rsc_ui.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using dbtest::TestDatabase;

// Rows of every dictionary table, in catalogue order.
std::vector<long long> Counts(TOracleSession& s) {
    // Two results can be compared whole, so a row gained in one table cannot hide a row lost in
    // another. A changed value in an existing row does not show here.
    std::vector<long long> out;
    for (const rsc::TableDef& t : rsc::Catalogue()) {
        TOracleQuery q;
        q.Session = &s;
        q.SQL = "SELECT COUNT(*) AS N FROM " + t.name;
        q.Execute();
        out.push_back(q.FieldAsInteger("N"));
    }
    return out;
}

// Each test gets its own fixture with a database for the backend under test and the schema in
// place; seed rows come only when the test loads them. The members are destroyed in reverse order,
// so the dictionary goes before the session it is attached to, and the session before the
// database.
class Dictionary : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db_);
        session_ = db_->Connect();
        rsc::EnsureSchema(*session_);
    }
    // The dictionary reads its rows from the session, so the seed goes in first and Attach comes
    // before Load. Load without an argument gives the scale 500 that ObjectTypes expects.
    void LoadShipped() {
        rsc::LoadSeed(*session_, rsc::ShippedSeed(), "slownik.seed");
        dict_.Attach(session_.get());
        dict_.Load();
    }
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TOracleSession> session_;
    rsc::TRscDictionary dict_;
};

// The condition 1 = 0 returns no rows, so only the names are tried: one missing table or column
// makes exec fail.
TEST_P(Dictionary, SchemaHoldsEveryCatalogueColumn) {
    for (const rsc::TableDef& t : rsc::Catalogue()) {
        std::string columns;
        for (const rsc::ColumnDef& c : t.columns) columns += (columns.empty() ? "" : ", ") + c.name;
        QSqlQuery q(session_->Database());
        EXPECT_TRUE(q.exec(QString::fromStdString("SELECT " + columns + " FROM " + t.name + " WHERE 1 = 0"))) << t.name;
    }
    rsc::EnsureSchema(*session_);  // a complete schema is left alone
}

TEST_P(Dictionary, SecondLoadWritesNothing) {
    const std::size_t first = rsc::LoadSeed(*session_, rsc::ShippedSeed(), "slownik.seed");
    // The floor keeps an empty seed from passing, where two loads of 0 rows would look just as
    // right.
    EXPECT_GT(first, 500u);
    const auto before = Counts(*session_);
    EXPECT_EQ(rsc::LoadSeed(*session_, rsc::ShippedSeed(), "slownik.seed"), 0u);
    EXPECT_EQ(Counts(*session_), before);
}

TEST_P(Dictionary, BadSeedLeavesTheDatabaseAsItWas) {
    // One sound row stands before each fault below, so a loader that wrote as it read would leave
    // it behind and the counts would differ.
    const std::string good = "[ULMA4.RSC_KLASY]\nSYMBOL\tNAZWA\nI\tI\n";
    // Each text goes wrong in its last section or row. "1e" is refused because the number ends
    // before the e; the second "I" has a new name but the same key, and the key alone decides; the
    // cut row ends in a single backslash with no newline.
    const std::pair<const char*, std::string> cases[] = {
        {"unknown table", good + "[ULMA4.X]\nA\n"},
        {"unknown column", good + "[ULMA4.RSC_UZYTKI]\nSYMBOL\tKOLOR\n"},
        {"field count", good + "[ULMA4.RSC_UZYTKI]\nSYMBOL\tNAZWA\nR\n"},
        {"not a number", good + "[ULMA4.RSC_STYLE_LINII]\nID\tNAZWA\n1e\tx\n"},
        {"duplicate key", good + "II\tII\nI\tjeszcze raz\n"},
        {"cut row", good + "II\tII\\"},
    };
    const auto empty = Counts(*session_);
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        try {
            rsc::LoadSeed(*session_, text, "zly.seed");
            // Reached only when LoadSeed did not throw. ADD_FAILURE does not leave the test, so
            // the counts and the remaining cases are still checked.
            ADD_FAILURE() << "loaded";
        } catch (const doa::EOracleError& e) {
            // The message has to begin with the file name passed in and a colon, the form
            // SeedError::Message gives.
            EXPECT_EQ(std::string(e.what()).rfind("zly.seed:", 0), 0u) << e.what();
        }
        EXPECT_EQ(Counts(*session_), empty);
    }
    // The shared beginning loads on its own, so the refusals above came from what was added to it.
    // It also shows that the session still writes after them.
    EXPECT_EQ(rsc::LoadSeed(*session_, good, "dobry.seed"), 1u);
}

TEST_P(Dictionary, ObjectTypes) {
    LoadShipped();
    EXPECT_EQ(dict_.GetScale(), 500);
    // The K1 code has to lead back to the same type. 1700 with code 521 shows that the code comes
    // from the dictionary and cannot be worked out from the type number, as 1001 and 1 might
    // suggest.
    struct Case {
        std::uint16_t type;
        const char* name;
        int k1;
        bool symbols, lines, texts;
    } cases[] = {
        {1001, "Działka ewidencyjna", 1, false, true, false},
        {1002, "Punkt graniczny", 2, true, false, false},
        {1060, "Budynek", 60, false, true, false},
        {1072, "Numer budynku", 72, true, false, true},
        {1700, "Przewód wodociągowy", 521, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const RscLayerParams* p = dict_.GetLayerParams(c.type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, c.name);
        EXPECT_EQ(dict_.GetK1Code(c.type), c.k1);
        EXPECT_EQ(dict_.GetObjectTypeByCode(c.k1), c.type);
        EXPECT_EQ(p->symbols, c.symbols);
        EXPECT_EQ(p->lines, c.lines);
        EXPECT_EQ(p->texts, c.texts);
    }
    EXPECT_EQ(dict_.GetLayerParams(4321), nullptr);
    EXPECT_EQ(dict_.GetDictionaryText(4321), "???");
    EXPECT_EQ(dict_.GetFeature(1060)->color, 3);
    EXPECT_EQ(dict_.GetFeature(1002)->cell, "PKT");
    EXPECT_TRUE(dict_.HasAttributeDefinitions(1060));
    EXPECT_FALSE(dict_.HasAttributeDefinitions(1895));
    // A row for the scale wins over the row for any scale.
    EXPECT_DOUBLE_EQ(dict_.GetFeature(1006)->textHeight, 2.0);
    // Loading for another scale replaces what was read before; from here to the end of the test
    // the dictionary stands at 1000.
    dict_.Load(1000);
    EXPECT_DOUBLE_EQ(dict_.GetFeature(1006)->textHeight, 3.0);
    EXPECT_EQ(dict_.GetScale(), 1000);

    const std::vector<RscTreeNode> tree = dict_.FillObjectTypeTree(0);
    ASSERT_FALSE(tree.empty());
    // 0 is the parent of the top nodes, so it counts as seen from the start. Parents must come
    // before their children, which lets a window build its tree in one pass.
    std::set<int> seen{0};
    for (const RscTreeNode& n : tree) {
        EXPECT_TRUE(seen.count(n.parent)) << "node " << n.id << " before its parent";
        seen.insert(n.id);
        // A node with object type 0 is only a group; any other number must be a type the
        // dictionary knows.
        if (n.objectType) {
            EXPECT_NE(dict_.GetLayerParams(n.objectType), nullptr) << n.objectType;
        }
    }
    // The digitising window asks for each page's group by its id: the parcel on "YQ", the building on "BU".
    for (const auto& [group, type] : {std::pair{1001, 1001}, std::pair{1008, 1060}}) {
        const std::vector<RscTreeNode> page = dict_.FillObjectTypeTree(group);
        // type is copied into t because a structured binding cannot be captured by its plain name
        // before C++20.
        EXPECT_TRUE(std::any_of(page.begin(), page.end(), [t = type](const RscTreeNode& n) { return n.objectType == t; }))
            << "group " << group << " without type " << type;
    }
    const RscTypeList related = dict_.GetLayerList(1006);
    ASSERT_EQ(related.count, 1);
    EXPECT_EQ(related.types[0], 1001);

    // The host's chooser is a port; headless nothing is chosen.
    EXPECT_EQ(dict_.ChooseLayer(1001), 0);
    // The port answers with an index into the items, and ChooseLayer turns it into the object type
    // at that place, or 0 for no choice.
    rsc::Ui().chooseLayer = [](const std::vector<RscTreeNode>& items, std::uint16_t) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].objectType == 1060) return int(i);
        return -1;
    };
    EXPECT_EQ(dict_.ChooseLayer(1001), 1060);
    // The port is shared with the dictionary's code, not owned by the fixture, so the chooser is
    // taken out again for the tests that expect headless answers.
    rsc::Ui().chooseLayer = nullptr;
}

TEST_P(Dictionary, NetworksLabelsAndNumbers) {
    LoadShipped();
    EXPECT_EQ(dict_.NetworkLetters(), "WKGCETN");
    // Code texts: the K1 digits, then the letter of the type's network.
    const std::pair<const char*, std::uint16_t> codes[] = {{"521W", 1700}, {"521w", 1700}, {"521", 1700},
                                                           {"521K", 0},    {"521WW", 0},   {"W521", 0},
                                                           {"", 0},        {"9999999999", 0}};
    for (const auto& [code, type] : codes) EXPECT_EQ(dict_.GetObjectTypeByCodeText(code), type) << code;
    // In order: type, kind, index, utility line, pipe, cable. Type 1700 of network W has kind 1,
    // the place of W in the letters above counted from 1; 0 means no network. Type 1760 is a line
    // but a cable, so the pipe and cable answers differ. The unknown 4321 answers like a type
    // without a network.
    const std::tuple<std::uint16_t, int, int, bool, bool, bool> cases[] = {
        {1700, 1, 1, true, true, false},   {1720, 3, 3, true, true, false},   {1760, 6, 6, true, false, true},
        {1775, 1, 1, true, true, false},   {1001, 0, 0, false, false, false}, {1741, 0, 0, false, false, false},
        {4321, 0, 0, false, false, false}};
    for (const auto& [type, kind, index, line, pipe, cable] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(dict_.GetNetworkKind(type), kind);
        EXPECT_EQ(dict_.GetNetworkIndex(type), index);
        EXPECT_EQ(dict_.IsUtilityLineType(type), line);
        EXPECT_EQ(dict_.IsPipeType(type), pipe);
        EXPECT_EQ(dict_.IsCableType(type), cable);
    }
    EXPECT_EQ(dict_.GetLabelLetters(1060), "B");
    EXPECT_EQ(dict_.GetNumberText(1007, 2), "pkt.");
    EXPECT_EQ(dict_.GetNumberText(1007, 9), "");
    const RscTypeList d = dict_.GetDescriptionLayer(1060);
    EXPECT_EQ(d.count, 2);
    EXPECT_EQ(dict_.GetDescriptionType(1060, 117), 1074);
    // An attribute without a description type gives 0, and below a missing feature gives a null
    // pointer.
    EXPECT_EQ(dict_.GetDescriptionType(1060, 999), 0);
    ASSERT_NE(dict_.GetDescriptionFeature(1740, 2), nullptr);
    EXPECT_DOUBLE_EQ(dict_.GetDescriptionFeature(1740, 2)->textHeight, 1.5);
    EXPECT_EQ(dict_.GetDescriptionFeature(1740, 17), nullptr);
    EXPECT_EQ(dict_.StyleName(12), "kreska");
    EXPECT_EQ(dict_.StyleId("ogrodzenie"), 10);
    // GetLineStyle hands back two texts through its arguments: the cell and the library that holds
    // it.
    std::string cell, library;
    EXPECT_TRUE(dict_.GetLineStyle(10, cell, library));
    EXPECT_EQ(cell, "OGRODZ");
    EXPECT_EQ(library, "style.vqd");
}

TEST_P(Dictionary, AttributeTexts) {
    LoadShipped();
    // For attribute 117 mode 0 gives the short form, 1 the name, 2 both joined by " - ", and 3 the
    // name again. An unknown value (77) or attribute (4000) gives an empty text in mode 2, not a
    // lone dash.
    const std::tuple<std::uint16_t, int, int, const char*> cases[] = {
        {117, 1, 0, "m"}, {117, 1, 1, "mieszkalny"}, {117, 1, 2, "m - mieszkalny"}, {117, 1, 3, "mieszkalny"},
        {117, 77, 2, ""}, {116, 1, 1, "murowany"}, {4000, 1, 2, ""}, {121, 1, 0, "PE"}};
    for (const auto& [attr, code, mode, text] : cases) EXPECT_EQ(dict_.FormatAttribute(attr, code, mode), text);
    EXPECT_EQ(dict_.GetAttributeCaption(103, 0), "rmp.");
    EXPECT_EQ(dict_.GetAttributeCaption(103, 1), "Numer punktu");
    EXPECT_EQ(dict_.GetInfoText(116), "Materiał ścian");
    EXPECT_EQ(dict_.GetInfoText(117), "Funkcja budynku");
    EXPECT_EQ(dict_.GetInfoText(120), "Rok budowy");
    EXPECT_EQ(dict_.GetInfoText(4000), "");
    EXPECT_TRUE(dict_.CheckBuildingFunction(1));
    EXPECT_FALSE(dict_.CheckBuildingFunction(77));
    // A storeys text led by a function letter.
    for (const char* t : {"m4", "g", "m2.5"}) EXPECT_TRUE(dict_.CheckBuildingFunction(std::string(t))) << t;
    // Case counts, so "M4" is refused, and storeys without a leading letter are refused as well.
    for (const char* t : {"", "x4", "M4", "4"}) EXPECT_FALSE(dict_.CheckBuildingFunction(std::string(t))) << t;
    // Rounding happens once: going through 12.345 first would give 12.35.
    EXPECT_EQ(dict_.FormatValue(1740, 12.3449), "12.34");
    // 12.3 / 0.5 is 24.6, which rounds to 25 steps, and 25 * 0.5 is 12.5.
    EXPECT_DOUBLE_EQ(dict_.RoundValue(1839, 12.3), 12.5) << "contours step by 0.5";
    EXPECT_EQ(dict_.FormatValue(1839, 12.3), "12.5");
}

TEST_P(Dictionary, DescriptionGrammarRoundTrip) {
    LoadShipped();
    // Code 0 means accepted. Among these cases 4504 stands for too few or too many parts, 4507 for
    // a word not found, and 5000 for a part that is no number, an empty text or a type without
    // such descriptions. The two blanks in "kam  200" count as one separator.
    struct Case {
        std::uint16_t type;
        const char* text;
        int code;
    } cases[] = {
        {1700, "PE 110", 0},    {1710, "kam  200", 0}, {1750, "I", 0},      {1700, "PE", 4504},
        {1700, "PE 110 3", 4504}, {1700, "XX 110", 4507}, {1750, "Q", 4507}, {1700, "PE fi", 5000},
        {1700, "", 5000},       {1001, "PE 110", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TVQAtryb attributes;
        // An unrelated attribute is set beforehand, so a refusal that cleared the set would show
        // as well as one that added to it.
        attributes.SetText(18, "uwaga");
        const TVQAtryb before = attributes;
        std::string message;
        EXPECT_EQ(dict_.ConvertDescriptionToAttributes(c.type, c.text, message, attributes), c.code);
        if (c.code != 0) {
            EXPECT_FALSE(message.empty());
            EXPECT_TRUE(attributes == before) << "a refused text changes nothing";
            continue;
        }
        // The text built from the attributes is the reference from here on, not c.text, whose
        // spelling may differ. Reading that text and writing it again must change nothing.
        const std::string back = dict_.AttributesToDescription(c.type, attributes);
        TVQAtryb again;
        EXPECT_EQ(dict_.ConvertDescriptionToAttributes(c.type, back, message, again), 0);
        EXPECT_EQ(dict_.AttributesToDescription(c.type, again), back);
        EXPECT_EQ(dict_.DescribeAttributes(c.type, attributes), back);
        EXPECT_EQ(attributes.Find(255)->text, back);
    }
    TVQAtryb pe;
    std::string message;
    dict_.ConvertDescriptionToAttributes(1700, "PE 110", message, pe);
    // The attribute keeps the code of the material, not its letters: 121 holds "1", which mode 0
    // of FormatAttribute shows as "PE".
    EXPECT_EQ(pe.Find(121)->text, "1");
    EXPECT_EQ(pe.Find(122)->text, "110");
    EXPECT_EQ(dict_.AttributesToDescription(1700, TVQAtryb()), "") << "missing values give no text";
}

TEST_P(Dictionary, LandUse) {
    LoadShipped();
    // Searching backwards from position 0 can match only at the start, so this tests how the list
    // begins: one entry per line, each ended by CR LF.
    EXPECT_EQ(dict_.GetLandUseList().rfind("B\r\nBa\r\n", 0), 0u);
    EXPECT_NE(dict_.GetLandClassList().find("IIIa\r\nIIIb"), std::string::npos);
    // The slash between use and class is optional and so is the class. "Bi" has to be taken as a
    // whole and not as "B" with a rest, while "RX" is refused because X is no class.
    const std::tuple<const char*, bool, const char*, const char*> labels[] = {
        {"RIIIa", true, "R", "IIIa"}, {"R/IVb", true, "R", "IVb"}, {"Ps", true, "Ps", ""}, {"LsIV", true, "Ls", "IV"},
        {"RX", false, "", ""},        {"Q", false, "", ""},        {"Bi", true, "Bi", ""}};
    for (const auto& [label, ok, use, cls] : labels) {
        SCOPED_TRACE(label);
        // The dashes tell an output left alone from one set to an empty text, as the class is for
        // "Ps".
        std::string u = "-", c = "-";
        EXPECT_EQ(dict_.ParseLandUseLabel(label, u, c), ok);
        if (ok) {
            EXPECT_EQ(u, use);
            EXPECT_EQ(c, cls);
        } else {
            EXPECT_EQ(u, "-") << "unchanged when refused";
        }
    }
    // Use and class are judged as a pair: IIIa goes with R but not with Ł, and B goes only without
    // a class.
    EXPECT_TRUE(dict_.CheckLandUseCombination("R", "IIIa"));
    EXPECT_FALSE(dict_.CheckLandUseCombination("Ł", "IIIa"));
    EXPECT_FALSE(dict_.CheckLandUseCombination("B", "I"));
    EXPECT_TRUE(dict_.CheckLandUseCombination("B", ""));
    EXPECT_FALSE(dict_.CheckLandUse("X"));
    EXPECT_FALSE(dict_.CheckLandClass("VII"));
}

TEST_P(Dictionary, DocumentsAndPresentation) {
    LoadShipped();
    OperatLink link;
    ASSERT_TRUE(dict_.ParseOperatLink("KERG: P.1465-123/2024_2", link));
    EXPECT_EQ(link.GetNumber(), 123);
    EXPECT_EQ(link.GetYear(), 2024);
    EXPECT_EQ(link.GetSubNumber(), 2);
    // The links are compared after the way back, not the texts, as the text may be spelled
    // differently from the one first read.
    const std::string text = dict_.OperatLinkText(link);
    EXPECT_EQ(text.rfind("KERG: ", 0), 0u);
    OperatLink back;
    ASSERT_TRUE(dict_.ParseOperatLink(text, back));
    EXPECT_TRUE(back == link);
    // Starts as a copy of a full link, so a refused text that had written some of its parts would
    // show in the comparison after the loop.
    OperatLink untouched = link;
    for (const char* bad : {"", "KERG: abc", "P-0/2024", "P-1/99999", "P-x/2024"})
        EXPECT_FALSE(dict_.ParseOperatLink(bad, untouched)) << bad;
    EXPECT_TRUE(untouched == link);
    EXPECT_FALSE(dict_.GetActiveOperat(back)) << "the seed has no active document";

    RscPresentation p;
    // The values run from 3 to 220 in steps of 7, so they fit a byte and no two are alike; a byte
    // lost, doubled or swapped changes the result.
    for (int i = 0; i < 32; ++i) p.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::string hex = dict_.PresentationToText(p);
    // Two digits for each of the 32 bytes.
    EXPECT_EQ(hex.size(), 64u);
    RscPresentation q;
    ASSERT_TRUE(dict_.PresentationFromText(hex, q));
    EXPECT_EQ(std::memcmp(p.bytes, q.bytes, 32), 0);
    RscPresentation r = q;
    // One digit short, one too many, a letter outside the hexadecimal digits, and a blank in place
    // of a digit, which a lenient number reader would skip.
    for (const std::string& bad : {hex.substr(0, 63), hex + "0", hex.substr(0, 62) + "G0", hex.substr(0, 62) + " 1"})
        EXPECT_FALSE(dict_.PresentationFromText(bad, r)) << bad;
    EXPECT_EQ(std::memcmp(r.bytes, q.bytes, 32), 0);
    EXPECT_FALSE(dict_.EditPresentation(r)) << "headless: nothing edited";
    EXPECT_EQ(dict_.CreateHighlightForm(r, nullptr), nullptr);
}

TEST_P(Dictionary, DataSetsAndModes) {
    LoadShipped();
    EXPECT_EQ(dict_.GetDataMode(), 1);
    EXPECT_EQ(dict_.GetRegisterDataSet(1, 0, 0), nullptr);
    // The arguments are table, columns, condition and order. The caller owns the data set that
    // comes back, hence the unique_ptr.
    std::unique_ptr<TOracleDataSet> ds(dict_.OpenDataSet("ULMA4.SLO_PKT_CECHA", "id, skrot || '-' || nazwa as nazwa", "",
                                                         "skrot", nullptr));
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->FieldAsString("NAZWA"), "1-punkt graniczny");
    // A second data set open beside the first: both keep their rows.
    std::unique_ptr<TOracleDataSet> works(
        dict_.OpenDataSet("ulma4.slo_robot", "robota_id, skrot, nazwa", "typ = 1", "skrot", nullptr));
    ASSERT_NE(works, nullptr);
    int rows = 0;
    // The data set already stands on its first row when it is handed out, so the loop starts
    // without a call to move there.
    for (; !works->Eof(); works->Next()) ++rows;
    EXPECT_EQ(rows, 4);
    int features = 0;
    // Runs after the other set has been read to its end, which shows that each keeps its own
    // position.
    for (; !ds->Eof(); ds->Next()) ++features;
    EXPECT_GT(features, 1);
    works.reset();
    ds.reset();
    // A text that is a query itself goes in the place of the table name, and the other parts stay
    // empty.
    ds.reset(dict_.OpenDataSet("select /*SQL*/ nvl(max(mzatrybut_id), 0) as m from ulma4.MZ_SLO_ATRYBUTY", "", "", "", nullptr));
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->FieldAsInteger("M"), 1299);
    ds.reset();
    // A table name is a name: anything else is refused before it reaches the database.
    EXPECT_EQ(dict_.OpenDataSet("ULMA4.RSC_KLASY; DROP TABLE ULMA4.RSC_KLASY", "", "", "", nullptr), nullptr);
    EXPECT_NE(dict_.GetLastMessage().find("Zła nazwa tabeli"), std::string::npos);
    // A well-formed name of a table that does not exist also ends in a null pointer, not an
    // exception.
    EXPECT_EQ(dict_.OpenDataSet("ULMA4.NIE_MA", "", "", "", nullptr), nullptr);
    std::vector<int> ids;
    ASSERT_TRUE(dict_.FillIdList("select OBIEKT_NR_W from ULMA4.MZ_ATRYB_VEDUZOR_OPISOW where MZATRYBUT_ID = 2 order by OBIEKT_NR_W", ids));
    // The query orders its rows, so the ids can be compared as a sequence.
    EXPECT_EQ(ids, (std::vector<int>{1700, 1710, 1720, 1740, 1741, 1838}));
    EXPECT_FALSE(dict_.FillIdList("select nothing from nowhere", ids));
    const auto precincts = dict_.GetPrecinctList();
    ASSERT_EQ(precincts.size(), 3u);
    // The record is read as raw bytes here: the name starts at byte 24 and ends with a zero.
    // Moving a field of the record breaks this.
    EXPECT_STREQ(reinterpret_cast<const char*>(&precincts[1]) + 24, "Stare Miasto");
    DPoint2d origin{};
    EXPECT_TRUE(dict_.GetGlobalOrigin(origin, false));
    EXPECT_DOUBLE_EQ(origin.x, 5500000000.0);
    EXPECT_FALSE(dict_.GetGlobalOrigin(origin, true));
}

// A query kept in a dictionary row runs where nothing can be written: inside the session's own
// transaction too, which goes on as it was.
TEST_P(Dictionary, StoredQueriesCannotWrite) {
    LoadShipped();
    // Counts through the session directly and not through the dictionary, so the check does not
    // lean on the code under test.
    const auto works = [&] {
        TOracleQuery q;
        q.Session = session_.get();
        q.SQL = "SELECT COUNT(*) AS N FROM ulma4.slo_robot";
        q.Execute();
        return q.FieldAsInteger("N");
    };
    const long long before = works();
    // With an empty table a delete would leave the count at 0 and the checks below would prove
    // nothing.
    ASSERT_GT(before, 0);
    // Both texts delete rows and hand them back as a result, so they look like a reading query to
    // the caller. PostgreSQL gets the delete inside a WITH, SQLite a plain DELETE with RETURNING.
    const std::string writer = GetParam() == doa::Backend::PostgreSQL
                                   ? "/*SQL*/with gone as (delete from ulma4.slo_robot returning robota_id) "
                                     "select robota_id as id from gone"
                                   : "/*SQL*/delete from ulma4.slo_robot returning robota_id as id";
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        if (inTransaction) session_->StartTransaction();
        EXPECT_EQ(dict_.OpenDataSet(writer, "", "", "", nullptr), nullptr);
        EXPECT_NE(dict_.GetLastMessage().find("Błąd bazy danych"), std::string::npos) << dict_.GetLastMessage();
        // Inside a transaction this also shows that the refusal did not spoil it: PostgreSQL turns
        // down every further statement after an error until a rollback.
        EXPECT_EQ(works(), before);
        // Reading still works, and so do the session's own writes afterwards.
        std::unique_ptr<TOracleDataSet> ds(
            dict_.OpenDataSet("/*SQL*/select count(*) as n from ulma4.slo_robot", "", "", "", nullptr));
        ASSERT_NE(ds, nullptr) << dict_.GetLastMessage();
        EXPECT_EQ(ds->FieldAsInteger("N"), before);
        // The data set is closed before the session writes to the same table.
        ds.reset();
        TOracleQuery q;
        q.Session = session_.get();
        // Sets each name to itself: all rows are touched, so RowsProcessed equals the count, yet
        // the data stays the same.
        q.SQL = "UPDATE ulma4.slo_robot SET nazwa = nazwa";
        q.Execute();
        EXPECT_EQ(q.RowsProcessed(), before);
        if (inTransaction) session_->Commit();
    }
    EXPECT_EQ(works(), before);
}

TEST_P(Dictionary, TypeOptionsLabelsAndValueTexts) {
    LoadShipped();
    // Whether a type keeps an attribute: its attribute groups decide.
    const struct { std::uint16_t type, attribute; int kept; } options[] = {
        {1060, 116, 1}, {1060, 2, 0}, {1002, 2, 1}, {1740, 2, 1}, {1740, 17, 0},
        {1001, 17, 1}, {1002, 17, 0}, {1001, 15, 0}, {9999, 2, 0},
    };
    for (const auto& o : options)
        EXPECT_EQ(dict_.GetObjectTypeOption(o.type, o.attribute), o.kept) << o.type << "/" << o.attribute;
    // A description type lists the types it describes; others list nothing.
    const RscTypeList heights = dict_.GetObjectTypeExtra(2239);
    EXPECT_EQ(heights.count, int(heights.types.size()));
    // Compared as sets, so the order of the described types is left open.
    EXPECT_EQ(std::set<std::uint16_t>(heights.types.begin(), heights.types.end()),
              (std::set<std::uint16_t>{1700, 1710, 1720, 1741}));
    EXPECT_EQ(dict_.GetObjectTypeExtra(1074).types, std::vector<std::uint16_t>{1060});
    EXPECT_EQ(dict_.GetObjectTypeExtra(1060).count, 0);
    EXPECT_EQ(dict_.GetObjectTypeExtra(9999).count, 0);
    // Label parameters: the feature of the attribute's description type.
    const RscFeature* label = dict_.GetLabelParams(1001, 17);
    ASSERT_NE(label, nullptr);
    // Pointers are compared: the label parameters are the feature of type 1006 itself, not a copy.
    EXPECT_EQ(label, dict_.GetFeature(1006));
    EXPECT_EQ(dict_.GetLabelParams(1002, 17), nullptr);

    // Value texts: the type's decimals, or as many as a finer step needs.
    QSqlQuery add(session_->Database());
    ASSERT_TRUE(add.exec("INSERT INTO ULMA4.RSC_WARSTWY (NR_W, SKALA, NAZWA, DOKLADNOSC, KROK) "
                         "VALUES (3001, 0, 'Krok 0.25', 0, 0.25)"));
    dict_.Load();
    // The value goes to the nearest step: 7.1 / 0.25 is 28.4, so 28 steps give 7.00; 7.2 gives
    // 28.8, so 29 steps and 7.25; -0.4 gives -1.6, so -2 steps and -0.50. The unknown type gets
    // two decimals, and 1.005 shows as 1.00 because the nearest double lies just below it.
    const struct { std::uint16_t type; double value; const char* text; } values[] = {
        {1839, 101.3, "101.5"}, {1839, 101.2, "101.0"}, {1740, 12.3456, "12.35"},
        {3001, 7.1, "7.00"},   {3001, 7.2, "7.25"},    {3001, -0.4, "-0.50"}, {9999, 1.005, "1.00"},
    };
    for (const auto& v : values) {
        EXPECT_EQ(dict_.FormatValueText(v.type, v.value), v.text) << v.type << " " << v.value;
        EXPECT_EQ(dict_.FormatValue(v.type, v.value), v.text);
    }

    // Building description: function (117 as typed or from the set), storeys (118), "/" below ground (119).
    const std::string function = dict_.FormatAttribute(117, 1, 0);
    ASSERT_FALSE(function.empty());
    // Attribute 118 is left out on purpose of the set: the storeys come from the argument, while
    // 119 supplies the "/1".
    TVQAtryb building;
    building.SetText(117, "1");
    building.SetText(119, "1");
    // The function may be typed as code, name or "short - name", and an empty one is taken from
    // attribute 117 of the set. "2.00" storeys become 2. Without a set there is no part after the
    // slash, and an unknown function with "0" storeys leaves nothing.
    const struct { const char* f; const char* storeys; const TVQAtryb* set; std::string text; } descriptions[] = {
        {"1", "3", &building, function + "3/1"},
        {"m - mieszkalny", "2.00", &building, function + "2/1"},
        {"mieszkalny", "2", nullptr, function + "2"},
        {"", "4", &building, function + "4/1"},
        {"", "", nullptr, ""},
        {"nieznana", "0", nullptr, ""},
    };
    for (const auto& d : descriptions)
        EXPECT_EQ(dict_.BuildAttributeText(d.f, d.storeys, d.set ? *d.set : TVQAtryb()), d.text) << d.f;

    // Elevation texts normalised for the type; other texts as they are.
    const struct { const char* in; const char* out; } elevations[] = {
        {"12,3456", "12.35"}, {" 7 ", "7.00"}, {"abc", "abc"}, {"", ""}, {"1e400", "1e400"},
    };
    for (const auto& e : elevations) EXPECT_EQ(dict_.FormatDictionaryValue(e.in, 1740), e.out) << e.in;
    // The other names of the type calls.
    EXPECT_EQ(dict_.GetObjectTypeRecord(1839), dict_.GetLayerParams(1839));
    EXPECT_EQ(dict_.GetAttributeTextType(1740, 2), 2238);
    EXPECT_EQ(dict_.GetAttributeTextType(1740, 17), 0);
    EXPECT_TRUE(dict_.IsAttributeTextType(1060));
    EXPECT_FALSE(dict_.IsAttributeTextType(1839));
    // K1 names: the register's list first, else the dictionary's own type of the code.
    std::string first = "x", second = "x";
    ASSERT_TRUE(dict_.GetObjectTypeNames(521, first, second));
    EXPECT_EQ(first, "w");
    EXPECT_EQ(second, "Przewód wodociągowy");
    ASSERT_TRUE(dict_.GetObjectTypeNames(dict_.GetK1Code(1002), first, second));
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, dict_.GetObjectTypeName(1002));
    EXPECT_FALSE(dict_.GetObjectTypeNames(99999, first, second));
}

TEST_P(Dictionary, OperatSignaturesAndTheActiveOperat) {
    LoadShipped();
    // No survey works in the database: nothing is asked.
    int asked = 0;
    // The comma expression counts the call and returns 0, which would pick the first document; the
    // result below must still be false and the count 0.
    rsc::Ui().chooseDocument = [&](const std::vector<std::string>&) { return ++asked, 0; };
    EXPECT_FALSE(dict_.ChooseActiveOperat(1, 1));
    EXPECT_EQ(asked, 0);
    // The lambda holds a reference to the local asked, so it must not stay in the port after this
    // test.
    rsc::Ui().chooseDocument = nullptr;
    TOracleQuery ins;
    ins.Session = session_.get();
    ins.SQL = "INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, NR_KOL, ROK_ZGL) VALUES (:ID, :S, :NR, 2024)";
    // One prepared insert runs twice with new values: document 1 is P.1465 number 101, document 2
    // has an empty section and number 102.
    for (int id : {1, 2}) {
        ins.SetVariable("ID", id);
        ins.SetVariable("S", id == 1 ? "P.1465" : "");
        ins.SetVariable("NR", 100 + id);
        ins.Execute();
    }
    // Valid means well formed, not present: 999 is accepted, but with a message that the database
    // lacks it. The section may be empty, the number may not be missing, and the text with a quote
    // already fails on its form.
    const struct { const char* text; bool valid; const char* message; } cases[] = {
        {"KERG: P.1465-101/2024", true, ""},
        {"-102/2024", true, ""},
        {"P.1465-999/2024", true, "nie występuje w bazie danych"},
        {"", false, "Brak sygnatury"},
        {"P.1465/2024", false, "Nieprawidłowa sygnatura"},
        {"P'; DROP TABLE ULMA4.OPERAT; --", false, "Nieprawidłowa sygnatura"},
    };
    for (const auto& c : cases) {
        // A leftover text must be cleared when there is nothing to report.
        std::string message = "stale";
        EXPECT_EQ(dict_.ValidateOperatText(c.text, message, 0), c.valid) << c.text;
        if (*c.message)
            EXPECT_NE(message.find(c.message), std::string::npos) << c.text << ": " << message;
        else
            EXPECT_EQ(message, "") << c.text;
        // The one-argument form returns its message, which is empty exactly when the text is
        // valid. Document 999 therefore gives an empty text here, unlike the message above.
        EXPECT_EQ(dict_.ValidateOperatText(std::string(c.text)).empty(), c.valid) << c.text;
    }

    // The active document from the chooser: headless nothing is chosen.
    OperatLink active;
    EXPECT_FALSE(dict_.ChooseActiveOperat(1, 1));
    std::vector<std::string> offered;
    rsc::Ui().chooseDocument = [&](const std::vector<std::string>& texts) {
        // Keeps the offered texts, so the active document can be compared with the entry at index
        // 1, the one chosen.
        offered = texts;
        return 1;
    };
    EXPECT_TRUE(dict_.ChooseActiveOperat(1, 1));
    ASSERT_EQ(offered.size(), 2u);
    ASSERT_TRUE(dict_.GetActiveOperat(active));
    EXPECT_EQ(dict_.OperatLinkText(active), offered[1]);
    // -1 is the answer of a closed window: the call reports false and the earlier choice stays.
    rsc::Ui().chooseDocument = [](const std::vector<std::string>&) { return -1; };
    EXPECT_FALSE(dict_.ChooseActiveOperat(1, 1));
    ASSERT_TRUE(dict_.GetActiveOperat(active)) << "a cancelled choice keeps the active document";
    EXPECT_EQ(dict_.OperatLinkText(active), offered[1]);
    rsc::Ui().chooseDocument = nullptr;

    // The document of a design-file linkage: the signature record as the element writer lays it out.
    OperatLink written;
    ASSERT_TRUE(dict_.ParseOperatLink("ZUDP: G.12-45/2023_3", written));
    std::uint8_t record[OperatLink::kSize];
    written.WriteBytes(record);
    OperatLink read;
    // A linkage number that is not a document's and a null record are both refused, and the link
    // stays empty.
    EXPECT_FALSE(dict_.ParseOperatLinkage(read, 18126, record));
    EXPECT_FALSE(dict_.ParseOperatLinkage(read, 2009, nullptr));
    EXPECT_TRUE(read.IsEmpty());
    // Both linkage numbers carry the same record layout, so the same bytes must give the same
    // link.
    for (int id : {2009, 1977}) {
        OperatLink l;
        ASSERT_TRUE(dict_.ParseOperatLinkage(l, id, record));
        EXPECT_TRUE(l == written);
        EXPECT_EQ(dict_.OperatLinkText(l), dict_.OperatLinkText(written));
    }
    record[4] = 12;  // main and extra parts longer than the text area
    record[5] = 9;
    EXPECT_FALSE(dict_.ParseOperatLinkage(read, 2009, record));
    EXPECT_TRUE(read.IsEmpty());
}

// TEST_P bodies run only once the suite has its parameters; this gives them the backends that
// GetParam returns.
VQ_BOTH_BACKENDS(Dictionary);

}  // namespace
