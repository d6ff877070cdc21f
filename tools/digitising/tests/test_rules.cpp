// Digitising rules without windows: placing commands, the type index, the recent list, the point
// search text and the last command file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/core/last_command.h"
#include "tools/digitising/object_type_command.h"
#include "tools/digitising/object_type_index.h"
#include "tools/digitising/pikieta_search.h"
#include "tools/digitising/recent_types.h"
#include "testing/test_support.h"
#include "vqad/intf/vqadintf.h"
#include "tools/digitising/wybwarwsk.h"

namespace {

// Literal copies of the third and the ninth entry of the command table, which is local to its
// source file; a change to either entry there has to be repeated here.
const std::string kEntry3 = "mdl command dvxq_uzg mdl command dvxq_nazwa_rz_do_primi,mdl command dvxq_zmWMEM,";
const std::string kEntry9 = "mdl command dvxq_uzg mdl command dvxq_wys_do_primi 1, mdl command dvxq_zmWMEM,";

// Rows whose two texts are equal pin down what must pass through untouched, such as an unknown mdl
// command or a cell set without its trailing blank.
TEST(NormalizeCommand, Rules) {
    struct Case {
        std::string in, want;
    } cases[] = {
        {"ccplace cell wakat x", "ccplace cell 2pt x"},
        {"place text wakat; cell wakat", "place text on; cell 2pt"},
        {"a ccplace cell text b", "ccplace cell text"},
        {"ccplace cell set TAB", "ccplace cell origin"},
        {"ccplace cell setTAB", "ccplace cell setTAB"},
        {"ccplace curve", "ccplace curve"},
        {kEntry3 + "mdl command more", kEntry3},  // cut to the entry
        {"prefix " + kEntry3 + " rest", kEntry3},  // found later: the entry, not the command's start
        {"x " + kEntry9, kEntry9},
        {"mdl command unknown", "mdl command unknown"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeCommand(c.in), c.want) << c.in;
}

// For the fixed types the layer text "x" must not show up in the result, which proves that the
// dictionary's command is ignored. The rows 1838 and 1839 stand side by side to show that the
// contour rule does not reach down to 1838.
TEST(PlacingCommand, FixedTypesAndAdditions) {
    struct Case {
        std::uint16_t type;
        const char* layer;
        const char* want;
    } cases[] = {
        {1060, "x", "place budynek"},
        {1091, "x", "ccplace domek schody"},
        {1092, "x", "ccplace domek schody"},
        {1846, "x", "place curve"},
        {1839, "x", "place curve"},
        {1838, "ccplace cell set A", "ccplace cell origin"},
        {1722, "ccplace text", "ccplace text set text j.asf."},
        {1724, "ccplace text", "ccplace text set text ch.bet."},
        {1007, "ccplace text", "ccplace text on adr"},
        {1069, "", "ccplace text on adr"},
        {1001, "ccplace curve", "ccplace curve"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlacingCommand(c.type, c.layer), c.want) << c.type;
}

// Type 1001 is added with the G7 node second, so dictionary mode cannot pass by simply returning
// the first entry. Type 1060 has no G7 node at all and tests the fallback.
TEST(ObjectTypeIndex, FindsByTypeAndDatabaseMode) {
    ObjectTypeIndex index;
    const int g7 = 2;
    index.Add(0, 5, 1001);
    index.Add(g7, 1, 1001);
    index.Add(1, 3, 1001);
    index.Add(1, 0, 0);  // headings are not kept
    index.Add(0, 7, 1060);
    index.Sort();
    EXPECT_EQ(index.Size(), 4u);
    EXPECT_EQ(index.Find(1001, false, g7)->tree, g7);  // dictionary mode: the G7 node
    EXPECT_EQ(index.Find(1001, true, g7)->tree, 0);    // database mode: the first other one
    EXPECT_EQ(index.Find(1060, false, g7)->node, 7);   // none in G7: the first one
    EXPECT_FALSE(index.Find(0, false, g7));
    EXPECT_FALSE(index.Find(1002, false, g7));
}

// Type 10 is used twice and so stands at 1. Type 20 reaches 1 on its second call, a tie, and 2 on
// its third, which moves it above.
TEST(RecentObjectTypes, AnEntryOvertakesOnlyItsPredecessor) {
    RecentObjectTypes r;
    for (int i = 0; i < 2; ++i) r.Use(10, "ten");
    for (int i = 0; i < 3; ++i) r.Use(20, "twenty");
    ASSERT_EQ(r.Entries().size(), 2u);
    EXPECT_EQ(r.Entries()[0].type, 20);  // 2 uses counted against 1
    EXPECT_EQ(r.Entries()[0].uses, 2);
    // The first call appends type 30 with 0 uses and the second makes it 1, level with type 10
    // above it.
    r.Use(30, "thirty");
    r.Use(30, "");
    EXPECT_EQ(r.Entries()[2].type, 30) << "equal counts: no move";
    r.Use(30, "");
    EXPECT_EQ(r.Entries()[1].type, 30) << "one place per use";
    EXPECT_EQ(r.Entries()[0].type, 20);
    // Type 30 stood at 2, level with type 20; this call makes it 3 and takes it to the top.
    r.Use(30, "");
    EXPECT_EQ(r.Entries()[0].type, 30);
    // The text comes from the call that appended the entry; the empty texts passed later do not
    // replace it.
    EXPECT_EQ(r.Entries()[0].text, "thirty");
    EXPECT_EQ(r.Entries()[2].text, "ten");
    EXPECT_EQ(r.Use(0, "x"), -1);
}

// Marks a name that came from a range with a star, so one list of strings checks both the name and
// the flag.
std::vector<std::string> Names(const PikietaSearch& s) {
    std::vector<std::string> out;
    for (const auto& n : s.names) out.push_back(n.name + (n.fromRange ? "*" : ""));
    return out;
}

// "-5" reads as an integer but has no dash after it, and "5-" has no second integer, so both stay
// names without a star.
TEST(PikietaSearch, PiecesRangesAndNames) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V want;
    } cases[] = {
        {"1-3,12-13", {"1*", "2*", "3*", "12*", "13*"}},
        {"20-18", {"20*", "19*", "18*"}},
        {" 5 - 6x", {" 5 - 6x"}},        // a blank before the dash: a name
        {" 5- 6x", {"5*", "6*"}},        // blanks before an integer, rest ignored
        {"-2--1", {"-2-1"}},             // a doubled dash: a name, read singly
        {"A--1", {"A-1"}},
        {"21--9", {"21-9"}},
        {"5-", {"5-"}},
        {"-5", {"-5"}},
        {",,", {}},
        {"7,,7", {"7", "7"}},
        {"99999999999-1", {"99999999999-1"}},  // beyond 32 bits: a name
        {"2147483647-2147483647", {"2147483647*"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(ParsePikietaSearch(c.text)), c.want) << c.text;
    // 1-100001 holds one number more than the limit and is set aside whole; 1-100000 just fits,
    // and the search carries on with it.
    const PikietaSearch big = ParsePikietaSearch("1-100001,1-100000");
    EXPECT_EQ(big.tooLarge, V{"1-100001"});
    EXPECT_EQ(big.names.size(), 100000u);
    EXPECT_EQ(ParsePikietaSearch(std::string(10000, ',')).names.size(), 0u);
}

// The rows accept a number only as the last word, with a trailing blank allowed, and expect 0 for
// a negative value, a word or anything beyond 16 bits.
TEST(WybierzWarstwe, KeyInNumber) {
    struct Case {
        const char* keyin;
        int want;
    } cases[] = {{"wybierz warstwe nostart 1060", 1060}, {"wybierz warstwe 1060 nostart", 0},
                 {"wybierz warstwe x", 0},               {"wybierz warstwe -5", 0},
                 {"wybierz warstwe 12345678901234567890", 0}, {"wybierz warstwe 65536", 0},
                 {"wybierz warstwe 1001 ", 1001}};
    for (const Case& c : cases) EXPECT_EQ(KeyInObjectType(c.keyin), c.want) << c.keyin;
}

// Points VQAD_WORKDIR at a temporary directory, so the command file is written there, and clears
// the variable afterwards so that later tests do not inherit it.
class LastCommandFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(NewTVQadInterface(), nullptr);
        setenv("VQAD_WORKDIR", dir.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("VQAD_WORKDIR"); }
    // Starts from "stale", so an empty result shows that ReadLastCommand cleared the string and
    // did not just leave it alone.
    static std::string Read(int type, std::int16_t variant) {
        std::string c = "stale";
        ReadLastCommand(c, type, variant);
        return c;
    }
    vqtest::TempDir dir;
};

// Variant 0 is expected to leave the bare type as the key, while 15 and -3 follow it after a dot.
// Reading 1072 with variant 0 must therefore not find the entry 1072.15.
TEST_F(LastCommandFile, KeysWritesAndReads) {
    EXPECT_EQ(LastCommandIniPath(), (dir / "ostatnia_komenda.ini").string());
    EXPECT_EQ(Read(1069, 0), "") << "no file";
    WriteLastCommand(1069, 0, "ccplace text on");
    WriteLastCommand(1072, 15, "atryb opisz 15");
    WriteLastCommand(5, -3, "minus");
    WriteLastCommand(1069, 0, "ccmodify text");  // the second write wins
    EXPECT_EQ(Read(1069, 0), "ccmodify text");
    EXPECT_EQ(Read(1072, 15), "atryb opisz 15");
    EXPECT_EQ(Read(5, -3), "minus");
    EXPECT_EQ(Read(1072, 0), "");
    // Compares the file's exact text: CRLF line ends, keys in the order they were first written,
    // and the rewritten 1069 still in its old place.
    EXPECT_EQ(vqtest::ReadFile(dir / "ostatnia_komenda.ini"),
              "[ostatnia_komenda]\r\n1069=ccmodify text\r\n1072.15=atryb opisz 15\r\n5.-3=minus\r\n");
    // Of the 600 characters written, 499 are expected back, which fixes the longest command a
    // caller can count on.
    WriteLastCommand(7, 0, std::string(600, 'c'));
    EXPECT_EQ(Read(7, 0).size(), 499u);
}

}  // namespace
