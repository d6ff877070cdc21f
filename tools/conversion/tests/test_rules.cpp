// Conversion rules: their check, the order by specificity and the rule file.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

using namespace std::string_literals;

#include "tools/conversion/obiektowanie_item.h"
#include "tools/conversion/rule_file.h"
#include "vqad/tools/tool.h"
#include "vcl/vcl.h"

namespace {

// Only the use flags are set, so the value behind each flag keeps its default until the test
// assigns it. The numbers run in the order of the rule's filters: 0 layer, 1 type, 2 colour, 3
// style, 4 weight, 5 cell name. A number outside this range is ignored.
TObiektowanieItem Make(std::uint16_t target, std::initializer_list<int> filters = {}) {
    TObiektowanieItem r;
    r.obiekt = target;
    for (int f : filters) {
        switch (f) {
            case 0: r.uWarstwa = true; break;
            case 1: r.uTyp = true; break;
            case 2: r.uKolor = true; break;
            case 3: r.uStyl = true; break;
            case 4: r.uGrubosc = true; break;
            case 5: r.uCellNm = true; break;
        }
    }
    return r;
}

// Runs the check in its reporting mode and turns the exception into text. The rule comes by
// reference so that the caller can see what the check had changed before it threw. An empty result
// means only that nothing was thrown.
std::string ValidateMessage(TObiektowanieItem& r) {
    try {
        r.Validate(true);
    } catch (const VQadError& e) {
        return e.what();
    }
    return "";
}

// The decimal separator is shared by the whole process. It is saved on construction and put back
// in the destructor, so a failed ASSERT that leaves the test early cannot pass a changed separator
// on to the next test.
struct SeparatorGuard {
    char saved = vcl::DecimalSeparator();
    ~SeparatorGuard() { vcl::SetDecimalSeparator(saved); }
};

}  // namespace

TEST(ConvRuleCheck, FirstFailingStepAbortsAfterItsChange) {
    struct Case {
        const char* name;
        TObiektowanieItem rule;
        std::string message;
        bool layerAfter, cellAfter;
    };
    // This rule also has an empty layer name and a cell name on type 3. Both flags staying on
    // shows that the target is looked at first and that its failure stops the later steps.
    TObiektowanieItem noTarget = Make(0, {0, 5});
    noTarget.typ = 3;
    noTarget.uTyp = true;
    TObiektowanieItem noLayer = Make(1001, {0});
    TObiektowanieItem cellOnLine = Make(1001, {1, 5});
    cellOnLine.typ = 3;
    cellOnLine.cellNm = "ABC";
    // With the type flag off, the step that ties cell names to symbols does not object, so the
    // filter stays on and no message comes.
    TObiektowanieItem cellNoType = Make(1001, {5});
    cellNoType.cellNm = "x";
    TObiektowanieItem emptyCell = Make(1001, {1, 5});
    emptyCell.typ = 2;
    TObiektowanieItem nothing = Make(1001);
    const Case cases[] = {
        {"target 0: nothing changes", noTarget, "Nieokreślony obiekt po konwersji !", true, true},
        {"layer without a name", noLayer, "Zaznaczono wybór po warstwie z importu ale jej nie wybrano !", false, false},
        {"cell name on a line", cellOnLine, "Nie można określać nazwy celki jeżeli nie wybrano typu Symbol !", false,
         false},
        {"cell name without a type", cellNoType, "", false, true},
        {"empty cell name", emptyCell, "Nieokreślona nazwa celki !", false, false},
        {"no filter at all", nothing, "", false, false},
    };
    for (const Case& c : cases) {
        // The check changes the rule it is given, so each case works on a copy.
        TObiektowanieItem r = c.rule;
        EXPECT_EQ(ValidateMessage(r), c.message) << c.name;
        EXPECT_EQ(r.uWarstwa, c.layerAfter) << c.name;
        EXPECT_EQ(r.uCellNm, c.cellAfter) << c.name;
        // A second check passes every rule with a target: the failing filter went off.
        if (r.obiekt) {
            EXPECT_TRUE(r.Validate(false)) << c.name;
        }
    }
}

// With false the check throws nothing and goes on after a failure: the empty layer name and the
// cell name on type 3 both lose their flags in one call, and the result is still false. The name
// loses its outer blanks and becomes upper case, while the blank inside it stays.
TEST(ConvRuleCheck, WithoutReportEveryStepRunsAndTheCellNameIsNormalised) {
    TObiektowanieItem r = Make(1001, {0, 1, 5});
    r.typ = 3;
    r.cellNm = "  pkt ew ";
    EXPECT_FALSE(r.Validate(false));
    EXPECT_FALSE(r.uWarstwa);
    EXPECT_FALSE(r.uCellNm);
    EXPECT_EQ(r.cellNm, "PKT EW");  // also when its filter is off
    TObiektowanieItem t0 = Make(0);
    t0.cellNm = " a ";
    EXPECT_FALSE(t0.Validate(false));
    EXPECT_EQ(t0.cellNm, " a ");  // target 0 ends the check at once
}

// The targets serve as labels here. The rule with three filters leads, then the one with two; the
// three rules with only the colour filter follow by falling value: 7, 5, and last the one whose
// colour was not assigned.
TEST(ConvRuleOrder, MoreFiltersFirstThenGreaterValues) {
    TObiektowanieItem one = Make(1, {2}), three = Make(3, {0, 1, 2}), two = Make(2, {1, 2});
    three.warstwa = "w";
    TObiektowanieItem c5 = Make(5, {2}), c7 = Make(7, {2});
    c5.kolor = 5;
    c7.kolor = 7;
    std::vector<TObiektowanieItem*> seq{&one, &three, &two, &c5, &c7};
    OrderBySpecificity(seq);
    std::vector<int> targets;
    for (auto* r : seq) targets.push_back(r->obiekt);
    EXPECT_EQ(targets, (std::vector<int>{3, 2, 7, 5, 1}));
}

TEST(ConvRuleOrder, ValuesCompareByTheirKinds) {
    // Names by bytes (a prefix is smaller, "Ż" above ASCII), type and weight signed, colour unsigned.
    struct Case { int filter; void (*a)(TObiektowanieItem&); void (*b)(TObiektowanieItem&); };
    const Case cases[] = {
        {0, [](TObiektowanieItem& r) { r.warstwa = "ab"; }, [](TObiektowanieItem& r) { r.warstwa = "a"; }},
        {0, [](TObiektowanieItem& r) { r.warstwa = "Żuraw"; }, [](TObiektowanieItem& r) { r.warstwa = "zz"; }},
        {1, [](TObiektowanieItem& r) { r.typ = 3; }, [](TObiektowanieItem& r) { r.typ = -1; }},
        {2, [](TObiektowanieItem& r) { r.kolor = 200; }, [](TObiektowanieItem& r) { r.kolor = 100; }},
        {3, [](TObiektowanieItem& r) { r.styl = "b"; }, [](TObiektowanieItem& r) { r.styl = "a"; }},
        {4, [](TObiektowanieItem& r) { r.grubosc = 1; }, [](TObiektowanieItem& r) { r.grubosc = -5; }},
        {5, [](TObiektowanieItem& r) { r.cellNm = "B"; }, [](TObiektowanieItem& r) { r.cellNm = "A"; }},
    };
    for (const Case& c : cases) {
        TObiektowanieItem a = Make(1, {c.filter}), b = Make(2, {c.filter});
        c.a(a);
        c.b(b);
        EXPECT_TRUE(RuleMoreSpecific(a, b)) << c.filter;
        // The reverse question must be denied as well, since a comparison that says yes both ways
        // is no valid order for sorting.
        EXPECT_FALSE(RuleMoreSpecific(b, a)) << c.filter;
    }
}

TEST(ConvRuleOrder, RulesThatCycleUnderPairwiseComparisonGetOneOrderFromAnyStart) {
    // Compared only on filters both consider, B beats A (type), C beats B (colour), A beats C (layer).
    TObiektowanieItem a = Make(1, {0, 1}), b = Make(2, {1, 2}), c = Make(3, {0, 2});
    a.warstwa = "b";
    a.typ = 3;
    b.typ = 5;
    b.kolor = 1;
    c.warstwa = "a";
    c.kolor = 2;
    std::vector<TObiektowanieItem*> start{&a, &b, &c};
    std::vector<int> first;
    // std::next_permutation visits every arrangement only when it starts from the sorted one.
    // Three pointers give six starting orders.
    std::sort(start.begin(), start.end());
    do {
        std::vector<TObiektowanieItem*> seq = start;
        OrderBySpecificity(seq);
        std::vector<int> got;
        for (auto* r : seq) got.push_back(r->obiekt);
        // The first result becomes the reference for the other five; its actual content is checked
        // once after the loop.
        if (first.empty()) first = got;
        EXPECT_EQ(got, first);
    } while (std::next_permutation(start.begin(), start.end()));
    EXPECT_EQ(first, (std::vector<int>{1, 3, 2}));
}

TEST(ConvRuleOrder, IdenticalRulesBecomeNeighboursAndTiesKeepListOrder) {
    TObiektowanieItem x1 = Make(1001, {2}), y = Make(1060, {2}), x2 = Make(1900, {2}), z = Make(1915, {1});
    // x1 and x2 have the same filter and the same colour, so they count as identical although
    // their targets and rotations differ.
    x1.kolor = x2.kolor = 4;
    y.kolor = 9;
    z.typ = 3;
    x2.obrot = 90;  // target, rotation and codes take no part
    std::vector<TObiektowanieItem*> seq{&x1, &z, &y, &x2};
    OrderBySpecificity(seq);
    // The type filter comes before the colour: z, then the colours 9, 4, 4.
    ASSERT_EQ(FirstIdenticalNeighbour(seq), 2);
    EXPECT_EQ(seq[0], &z);
    EXPECT_EQ(seq[2], &x1);  // the earlier of the two stays first
    EXPECT_EQ(seq[3], &x2);
    // Without x2 no two rules agree in filters and values, and -1 reports that.
    std::vector<TObiektowanieItem*> distinct{&x1, &y, &z};
    OrderBySpecificity(distinct);
    EXPECT_EQ(FirstIdenticalNeighbour(distinct), -1);
}

TEST(ConvRuleOrder, LayerNamesOrderAsTheirWholeBytes) {
    // Names alike in their first bytes, prefixes of each other, with zero and high bytes, some with
    // the layer filter off: the order is the stable order of the pairwise comparison.
    const std::string names[] = {"Warstwa_01", "Warstwa_02", "Warstwa_0", "Warstwa", "Warstw", "",
                                 std::string("Wars\0a", 6), std::string("Wars\0", 5), "Wars\xff", "\xc5\xbb",
                                 "Warstwa_01", "a", "Warstwa_011"};
    std::vector<TObiektowanieItem> rules;
    // Going through the 13 names twice gives 26 rules. Because 13 is odd, a name gets the other
    // colour on its second round. Rules 0 and 10 share name, filters and colour 0, so their places
    // test that ties keep the list order.
    for (std::size_t i = 0; i < std::size(names) * 2; ++i) {
        const bool layer = i % 3 != 2;
        TObiektowanieItem r = layer ? Make(static_cast<std::uint16_t>(i + 1), {0, 2}) : Make(static_cast<std::uint16_t>(i + 1), {2});
        r.warstwa = names[i % std::size(names)];
        r.kolor = static_cast<std::uint8_t>(i % 2);
        rules.push_back(r);
    }
    std::vector<TObiektowanieItem*> seq, expected;
    // The pointers are taken only after the vector is full, because its growth would move the
    // rules and leave earlier pointers dangling.
    for (auto& r : rules) seq.push_back(&r);
    expected = seq;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TObiektowanieItem* a, const TObiektowanieItem* b) { return RuleMoreSpecific(*a, *b); });
    OrderBySpecificity(seq);
    EXPECT_EQ(seq, expected);
}

TEST(ConvRuleFile, WriterGivesHeaderCommentsAndOneLinePerRule) {
    SeparatorGuard g;
    // The writer formats the rotation with the current separator, so it is fixed here to make the
    // expected "12,5000" independent of the machine's settings.
    vcl::SetDecimalSeparator(',');
    TObiektowanieItem r1 = Make(1060, {0, 1, 3});
    r1.warstwa = "Budynki";
    r1.typ = 3;
    r1.styl = "Kreska";
    r1.lp = 4;
    r1.pochK1 = 2;
    r1.konstr = 1;
    r1.obrot = 12.5;
    TObiektowanieItem r2 = Make(1915, {0, 5});  // an empty considered name is written as a blank
    r2.cellNm = "PKT";
    r2.konstr = 3;  // not a building: written as 0
    r2.lp = 2;
    r2.obrot = -90;
    // The header names just the options that are on, so two of the expected comment lines come
    // from these settings.
    TConversionOptions o;
    o.celkiJakoK1 = true;
    o.zachowSymb = true;
    o.tryb = 0;
    // The function supplies the name written after "#". For a target without a name it returns an
    // empty text, and the second rule line ends in a bare "#". A filter that is off is written as
    // "0| ", since two bars in a row would be read as one.
    const auto lines = rulefile::Write(o, {&r1, &r2}, [](std::uint16_t t) { return t == 1060 ? "budynek" : ""; });
    const std::vector<std::string> expected = {
        "# Plik parametrów do przekładania zaimportowanych elementów na obiekty VEKTA",
        "# Parametry są rozdzielone znakiem '|'. Jeżeli parametr nie występuje to należy go zastąpiś spacją -",
        "# dwa kolejne znaki '|' są traktowane jako jeden !",
        "# Słowo 'Uwzgl.' oznacza czy dany parametr jest brany pod uwagę przy konwersji np. WarstwaUwzgl. jako 1 "
        "oznacza",
        "# że Warstwa importowana jest uwzgledniana przy konwersji",
        "# Wersja=1",
        "# NazwyCelekJakoK1",
        "# TrybVEKTA=0",
        "# ZachowajOryginalnaSymbologie",
        "# WarstwaUwzgl. | Warstwa | TypUwzgl. | Typ | KolorUwzgl.| Kolor | StylUwzgl. | Styl | GrubośćUwzgl. | "
        "Grubość | Obiekt Vekta | Lp | Poch K1 | Konstr Bud",
        "1|Budynki|1|3|0| |1|Kreska|0| |0| |1060|4|2|1|12,5000 #budynek",
        "1| |0| |0| |0| |0| |1|PKT|1915|2|0|0|-90,0000 #",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ConvRuleFile, ReadsBackWhatItWrote) {
    SeparatorGuard g;
    // All filters are on and several values sit at their limits: 255 for the 8-bit colour, 65535
    // for the 16-bit order number. In the second rule 0.0001 is the smallest step that four
    // decimals can hold.
    TObiektowanieItem a = Make(1060, {0, 1, 2, 3, 4, 5});
    a.warstwa = "Żółte ściany";
    a.typ = 2;
    a.kolor = 255;
    a.styl = "7";
    a.grubosc = -3;
    a.cellNm = "ODN";
    a.lp = 65535;
    a.pochK1 = 14;
    a.konstr = 2;
    a.obrot = -45.25;
    TObiektowanieItem b = Make(1928, {0});  // layer considered but empty: fields after it stay in place
    b.lp = 3;
    b.obrot = 0.0001;
    for (char sep : {'.', ','}) {
        vcl::SetDecimalSeparator(sep);
        TConversionOptions o;
        o.niezidentInne = o.zachowImp = true;
        o.tryb = 2;
        const auto lines = rulefile::Write(o, {&a, &b}, nullptr);
        std::string bytes;
        // The lines come without ends, so the test joins them with CR LF as in a file.
        for (const auto& l : lines) bytes += l + "\r\n";
        // Read under the other separator: both are understood.
        vcl::SetDecimalSeparator(sep == '.' ? ',' : '.');
        const rulefile::Contents c = rulefile::Read(bytes, 0);
        ASSERT_EQ(c.rules.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const TObiektowanieItem& want = i ? b : a;
            EXPECT_TRUE(c.rules[i].SameEdit(want)) << sep << i;
            // The order number is compared on its own, so that the test does not rest on SameEdit
            // covering it.
            EXPECT_EQ(c.rules[i].lp, want.lp);
        }
        TConversionOptions got;
        rulefile::ApplyOptions(c, got);
        // An option is stored by the mere presence of its name in the header, so the two that were
        // not written are checked to be off as well.
        EXPECT_TRUE(got.niezidentInne && got.zachowImp && !got.celkiJakoK1 && !got.zachowSymb);
        EXPECT_EQ(got.tryb, 2);
    }
}

// The result is the index of the first rule whose text would be damaged, here 1 because the good
// rule stands at 0, or -1. A bar would split the field, a blank followed by "#" would start a
// comment, and CR or LF would end the line. A filter that is off does not write its text, so its
// content does not matter.
TEST(ConvRuleFile, NamesTheReaderCannotGiveBackAreFound) {
    struct Case { const char* name; std::string text; bool considered; int expected; };
    const Case cases[] = {
        {"bar", "a|b", true, 1}, {"blank hash", "a #b", true, 1}, {"CR", "a\rb", true, 1},
        {"LF", "a\nb", true, 1},  {"hash alone", "a#b", true, -1}, {"not considered", "a|b", false, -1},
    };
    for (const Case& c : cases) {
        TObiektowanieItem ok = Make(1001), bad = Make(1001, {3});
        bad.styl = c.text;
        bad.uStyl = c.considered;
        EXPECT_EQ(rulefile::FirstUnwritable({&ok, &bad}), c.expected) << c.name;
    }
}

TEST(ConvRuleFile, MalformedFilesReadToBoundedRulesAndModes) {
    const std::string rule = "1|L|1|3|1|7|0| |0| |0| |1001|5|0|0|0";
    struct Case {
        const char* name;
        std::string bytes;
        size_t rules;
        int tryb;        // -2: not named
        int lpFirst;     // -1: no check
        std::uint16_t target;
    };
    const std::string big(1 << 20, 'x');
    // Damaged input still gives a rule, with the words it lacks left at harmless values, and
    // numbers are cut to the width of their field: 66537 - 65536 = 1001 for the target. An order
    // number that is absent or unreadable becomes the line's position, which is 1 for a single
    // rule.
    const Case cases[] = {
        {"empty", "", 0, -2, -1, 0},
        {"comments only", "# a\r\n# b\r\n", 0, -2, -1, 0},
        {"BOM", "\xEF\xBB\xBF# TrybVEKTA=2\r\n" + rule, 1, 2, 5, 1001},
        {"LF", "# x\n" + rule + "\n" + rule, 2, -2, 5, 1001},
        {"CR", rule + "\r" + rule + "\r", 2, -2, 5, 1001},
        {"CR LF, blank lines", "\r\n\r\n" + rule + "\r\n\r\n", 1, -2, 5, 1001},
        {"NUL inside", "1|L\0|1|3|1|7|0| |0| |0| |1001|0"s, 1, -2, 1, 1001},
        {"binary", std::string("\x01\xff\xfe|\x80\x81|||9\x00\x02", 12), 1, -2, 1, 0},
        {"1 MB line", big + "|1|3", 1, -2, 1, 0},
        {"10^5 separators", std::string(100000, '|'), 1, -2, 1, 0},
        {"few words", "0| |0| |1|9", 1, -2, 1, 0},
        {"more words", rule + "|9|9|9|9", 1, -2, 5, 1001},
        {"non-numbers", "x|L|y|3|z|7|0| |0| |0| |abc|def|0|0|zero", 1, -2, 1, 0},
        {"32-bit overflow", "0| |0| |0| |0| |0| |0| |2147483648|4294967297|0|0|0", 1, -2, 1, 0},
        {"16-bit truncation", "0| |0| |0| |0| |0| |0| |66537|65537|0|0|0", 1, -2, 1, 1001},
        {"mode 3", "# TrybVEKTA=3", 0, -1, -1, 0},
        {"mode 5", "# TrybVEKTA=5", 0, -2, -1, 0},
        {"mode -1", "# TrybVEKTA=-1", 0, -2, -1, 0},
        {"mode without number", "# TrybVEKTA=", 0, -2, -1, 0},
        {"mode overflow", "# TrybVEKTA=99999999999", 0, -2, -1, 0},
        {"mode then skip", "# PomijajVekta TrybVEKTA=1\r\n# PomijajVekta", 0, 0, -1, 0},
        {"name with blank hash", "1|L #1|1|3", 1, -2, 1, 0},
    };
    for (const Case& c : cases) {
        const rulefile::Contents got = rulefile::Read(c.bytes, 0);
        EXPECT_EQ(got.rules.size(), c.rules) << c.name;
        // The mode is optional in the result. Its absence is shown as -2, because -1 is a value
        // the reader itself can give, as for mode 3.
        EXPECT_EQ(got.tryb ? *got.tryb : -2, c.tryb) << c.name;
        if (!got.rules.empty() && c.lpFirst >= 0) {
            EXPECT_EQ(got.rules[0].lp, c.lpFirst) << c.name;
            EXPECT_EQ(got.rules[0].obiekt, c.target) << c.name;
        }
    }
}

TEST(ConvRuleFile, RuleLineWordsAndTruncations) {
    // Blanks around a word are dropped and those inside it stay. The text after " #" is cut off
    // before the fields are counted, so the bar in it adds no field. Colour 263 gives 7, as 263 -
    // 256 = 7.
    const TObiektowanieItem r = rulefile::ReadRule(" 1 | Warstwa A |1| 17 |1|263|1| s1 |1|-2|1| pkt | 1072 |0|3|2|1.5 #opis|x");
    EXPECT_TRUE(r.uWarstwa && r.uTyp && r.uKolor && r.uStyl && r.uGrubosc && r.uCellNm);
    EXPECT_EQ(r.warstwa, "Warstwa A");
    EXPECT_EQ(r.typ, 17);
    EXPECT_EQ(r.kolor, 7);  // the low 8 bits
    EXPECT_EQ(r.styl, "s1");
    EXPECT_EQ(r.grubosc, -2);
    EXPECT_EQ(r.cellNm, "pkt");  // the check normalises it later
    EXPECT_EQ(r.obiekt, 1072);
    EXPECT_EQ(r.pochK1, 3);
    EXPECT_EQ(r.konstr, 2);
    EXPECT_DOUBLE_EQ(r.obrot, 1.5);
    // A flag word 0 leaves its value unread; field 16 counts only for buildings; "|" shifts fields.
    const TObiektowanieItem s = rulefile::ReadRule("0|W|0|3|0|5|0|x|0|4|0|c|1001|0|0|3|0");
    EXPECT_TRUE(s.warstwa.empty() && s.typ == 0 && s.kolor == 0 && s.styl == "0" && s.cellNm.empty());
    EXPECT_EQ(s.konstr, 0);
    // The bar inside the name makes "b" the type flag and moves the rest by one word: 1001 arrives
    // as word 14, where the order number is read, and the target's word 13 is blank.
    // FirstUnwritable finds such names before they are written.
    const TObiektowanieItem shifted = rulefile::ReadRule("1|a|b|0| |0| |0| |0| |0| |1001|1|0|0|0");
    EXPECT_EQ(shifted.warstwa, "a");
    EXPECT_NE(shifted.obiekt, 1001);
}

TEST(ConvRuleFile, OrderNumberZeroTakesTheLinesPosition) {
    const std::string bytes = "0| |0| |0| |0| |0| |0| |1001|0|0|0|0\r\n0| |0| |0| |0| |0| |0| |1001|9|0|0|0\r\n"
                              "0| |0| |0| |0| |0| |0| |1001|0|0|0|0\r\n";
    const auto c = rulefile::Read(bytes, 4);
    ASSERT_EQ(c.rules.size(), 3u);
    EXPECT_EQ(c.rules[0].lp, 5);
    EXPECT_EQ(c.rules[1].lp, 9);
    EXPECT_EQ(c.rules[2].lp, 7);
}

// The byte 0x8C cannot begin a UTF-8 character, so the text has to be taken as Windows-1250 and is
// stored as UTF-8. The literal is split after the escape because "c" is a hex digit and would be
// read as part of it.
TEST(ConvRuleFile, Windows1250FilesAreRead) {
    // "Ściana" in Windows-1250.
    const auto c = rulefile::Read("1|\x8C" "ciana|0| |0| |0| |0| |0| |1001|1|0|0|0\r\n", 0);
    ASSERT_EQ(c.rules.size(), 1u);
    EXPECT_EQ(c.rules[0].warstwa, "Ściana");
}
