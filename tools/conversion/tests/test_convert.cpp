// Imported elements matched by rules and turned into map objects, and the two linkages they carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "conv_fixture.h"
#include "tools/conversion/convert_element.h"
#include "tools/conversion/linkages.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Owns the results a conversion appends. A test that deletes an element itself must also clear the
// list, or the destructor deletes it again.
struct OwnedOut {
    std::vector<TMBElement*> items;
    ~OwnedOut() {
        for (TMBElement* e : items) delete e;
    }
};

// Builds the 20-byte record: a at 0, b at 8, c at 16, the low eight bits of d at 17, and at 18 the
// top three bits of d under four "absent" bits. For d = 1999 (0x7CF) and absent = 2, byte 17 is
// 0xCF and byte 18 is 0x17.
std::vector<std::uint8_t> BuildingBlock(double a, double b, std::uint8_t c, unsigned d, std::uint8_t absent) {
    std::vector<std::uint8_t> block(20, 0);
    std::memcpy(block.data(), &a, 8);  // the test machine is little-endian, as the record
    std::memcpy(block.data() + 8, &b, 8);
    block[16] = c;
    block[17] = static_cast<std::uint8_t>(d & 0xFF);
    block[18] = static_cast<std::uint8_t>(((d >> 8) & 0x07) | (absent << 3));
    return block;
}

std::string Attr(const TMBElement* e, std::uint16_t id) {
    const TVQAtrybValue* v = e && e->Getmzatryb() ? e->Getmzatryb()->Find(id) : nullptr;
    return v ? v->text : "<none>";
}

class ConvConvert : public ConvTest {
protected:
    // Returns null when the rule does not match; whatever is produced is owned by out.
    TMBElement* ApplyRule(const TObiektowanieItem& rule, TMBElement* el) {
        return rule.Apply(out.items, el, options);
    }
    OwnedOut out;
};

// Each case switches on one filter and applies the rule to one stored element, so a failure names
// the filter at fault.
TEST_F(ConvConvert, MatchingByEachFilter) {
    TMBFile& ref = Ref(1);
    // The line holds only layer number 7; the rule compares the name found under it, and with
    // case, as "budynki" shows.
    ref.WarImport().Put({7, "Budynki", {}});
    auto* line = Line({{0, 0}, {10, 0}}, 3);
    line->warstwa = 7;
    line->weight = 2;
    filefposTYP pl = Add(ref, line);
    auto* dashed = Line({{0, 5}, {10, 5}}, 3);
    // The style name ends at the zero byte; the "x" after it must not become part of it.
    const std::uint8_t dash[] = {'D', 'A', 'S', 'H', 0, 'x'};
    dashed->AppendAttrib(convlink::kStyleName, dash, sizeof dash);
    filefposTYP pd = Add(ref, dashed);
    auto* curve = Line({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, 3, MBK_CMPLX_SHAPE);
    filefposTYP pc = Add(ref, curve);
    // Blanks and lower case on purpose: the rule's "PKT" has to match after trimming and
    // upper-casing.
    filefposTYP ps = Symbol(ref, " pkt ", {1, 1}, {});
    filefposTYP pt = Add(ref, Text("12", {2, 2}));

    struct Case {
        const char* name;
        void (*set)(TObiektowanieItem&);
        // Null stands for the plain line on layer 7.
        filefposTYP* element;
        bool match;
    };
    const Case cases[] = {
        {"no filter matches nothing", [](TObiektowanieItem&) {}, nullptr, false},
        {"layer name", [](TObiektowanieItem& r) { r.uWarstwa = true; r.warstwa = "Budynki"; }, nullptr, true},
        {"other layer", [](TObiektowanieItem& r) { r.uWarstwa = true; r.warstwa = "budynki"; }, nullptr, false},
        {"type 3 takes a complex shape", [](TObiektowanieItem& r) { r.uTyp = true; r.typ = 3; }, &pc, true},
        {"type 11 takes a line", [](TObiektowanieItem& r) { r.uTyp = true; r.typ = 11; }, nullptr, true},
        {"type 17 not a line", [](TObiektowanieItem& r) { r.uTyp = true; r.typ = 17; }, nullptr, false},
        {"colour", [](TObiektowanieItem& r) { r.uKolor = true; r.kolor = 3; }, nullptr, true},
        {"weight", [](TObiektowanieItem& r) { r.uGrubosc = true; r.grubosc = 3; }, nullptr, false},
        {"style 0 is solid", [](TObiektowanieItem& r) { r.uStyl = true; r.styl = "0"; }, nullptr, true},
        {"style by linkage", [](TObiektowanieItem& r) { r.uStyl = true; r.styl = "DASH"; }, &pd, true},
        {"style name without linkage", [](TObiektowanieItem& r) { r.uStyl = true; r.styl = "DASH"; }, nullptr, false},
        {"cell name only: never a line", [](TObiektowanieItem& r) { r.uCellNm = true; r.cellNm = "PKT"; }, nullptr, false},
        {"cell name only: never a text", [](TObiektowanieItem& r) { r.uCellNm = true; r.cellNm = "PKT"; }, &pt, false},
        {"cell name trimmed, upper", [](TObiektowanieItem& r) { r.uCellNm = true; r.cellNm = "PKT"; }, &ps, true},
    };
    for (const Case& c : cases) {
        // A fresh rule for every case, so no filter carries over from the one before.
        TObiektowanieItem rule = Rule(1001);
        c.set(rule);
        TMBElement* el = ref.getElement(c.element ? *c.element : pl);
        TMBElement* r = ApplyRule(rule, el);
        EXPECT_EQ(r != nullptr, c.match) << c.name;
        if (r) {
            EXPECT_EQ(r->obiekt_typid, 1001) << c.name;
        }
    }
}

// The target type and the kind of the source together decide what is built: a point, a symbol, a
// line or a plain copy.
TEST_F(ConvConvert, KindsAndTargetsChooseThePath) {
    TMBFile& ref = Ref(1);
    const filefposTYP circle = Add(ref, Circle({5, 6}, 2));
    const filefposTYP text = Add(ref, Text("A-12", {3, 4}));
    struct Case {
        const char* name;
        filefposTYP* pos;
        std::uint16_t target;
        std::uint8_t kind;
        DPoint2d origin;
    };
    filefposTYP c = circle, t = text;
    const Case cases[] = {
        {"circle to a point type", &c, 1900, MBK_PUNKT, {5, 6}},
        {"circle to a symbol", &c, 1915, MBK_SYMBOL, {5, 6}},
        {"circle to INNE: a line", &c, 1928, MBK_LINESTRING, {}},
        {"text to a point type", &t, 1902, MBK_PUNKT, {3, 4}},
        {"text to another type: a copy", &t, 1001, MBK_TEXT, {3, 4}},
    };
    for (const Case& k : cases) {
        // The list holds bare pointers, so the previous results are deleted before it is cleared.
        for (TMBElement* e : out.items) delete e;
        out.items.clear();
        TMBElement* r = ConvertElement(nullptr, ref.getElement(*k.pos), out.items, k.target, 0, 0, false, options);
        ASSERT_NE(r, nullptr) << k.name;
        EXPECT_EQ(r->Gettype(), k.kind) << k.name;
        EXPECT_EQ(r->obiekt_typid, k.target) << k.name;
        // A result belongs to no drawing yet; storing it is left to the caller.
        EXPECT_EQ(r->GetFile(), nullptr) << k.name;
        // A circle turned into a line has no centre to compare, so only a fair number of vertices
        // is asked for.
        if (k.kind == MBK_LINESTRING) {
            EXPECT_GT(static_cast<TMBLineElement*>(r)->GetnumPoints(), 8) << k.name;
        } else {
            EXPECT_NEAR(r->Origin().x, k.origin.x, 1e-9) << k.name;
            EXPECT_NEAR(r->Origin().y, k.origin.y, 1e-9) << k.name;
        }
        // The string of the text moves into attribute 103, with one placement for its label.
        if (k.pos == &t && k.kind == MBK_PUNKT) {
            const TVQAtrybValue* v = r->Getmzatryb()->Find(103);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->text, "A-12");
            EXPECT_EQ(v->PlacementCount(), 1u);
        }
    }
    // Unknown target: nothing; the source is untouched.
    for (TMBElement* e : out.items) delete e;
    out.items.clear();
    // 4444 was never entered in the dictionary.
    EXPECT_EQ(ConvertElement(nullptr, ref.getElement(text), out.items, 4444, 0, 0, false, options), nullptr);
    EXPECT_TRUE(out.items.empty());
}

// Damaged geometry has to give null and leave the list empty, whereas a symbol that has lost its
// parts still gives a result.
TEST_F(ConvConvert, BrokenImportedElementsGiveNothing) {
    TMBFile& ref = Ref(1);
    // A radius of zero: the circle has no extent.
    const filefposTYP flat = Add(ref, Circle({0, 0}, 0));
    auto* nanEllipse = Circle({0, 0}, 1);
    nanEllipse->secondary = std::numeric_limits<double>::quiet_NaN();
    const filefposTYP nanPos = Add(ref, nanEllipse);
    // 1928 asks for a line and 1900 for a point, so both ways of treating an ellipse meet the bad
    // axes.
    for (std::uint16_t target : {1928, 1900})
        for (filefposTYP p : {flat, nanPos}) {
            EXPECT_EQ(ConvertElement(nullptr, ref.getElement(p), out.items, target, 0, 0, false, options), nullptr);
            EXPECT_TRUE(out.items.empty());
        }
    // A symbol whose parts are gone or deleted, with an empty definition: a copy of itself.
    auto* part = Text("1.5", {0, 0});
    const filefposTYP sym = Symbol(ref, "ODN", {2, 2}, {part});
    // The only part stands right after the symbol, so this leaves the symbol pointing at a deleted
    // element.
    ref.delElement(sym + 1);
    auto* cell = static_cast<TMBCellElement*>(ref.getElement(sym));
    // A position at which the drawing holds nothing.
    cell->parts.push_back(9999);
    auto def = std::make_shared<TMBCellDef>();
    def->name = "ODN";
    cell->SetDefinition(def);
    TMBElement* r = ConvertElement(nullptr, cell, out.items, 1915, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    // The result is a new object, never the element still stored in the reference.
    EXPECT_NE(r, cell);
    EXPECT_EQ(r->Gettype(), MBK_CELL);
}

// A symbol named "ODN" collapses into a single text: its numbers are joined and its line becomes
// the leader.
TEST_F(ConvConvert, LeaderLabelsAndSymbolTexts) {
    TMBFile& ref = Ref(1);
    // Two numbers and a three-point leader whose third point is east of its second.
    const filefposTYP odn = Symbol(ref, "ODN", {0, 0},
                                   {Text("12.5", {1, 1}), Text("3", {1, 0}), Line({{10, 10}, {12, 12}, {15, 12}})});
    TMBElement* r = ConvertElement(nullptr, ref.getElement(odn), out.items, 1001, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Gettype(), MBK_TEXT);
    auto* t = static_cast<TMBTextElement*>(r);
    // Both numbers are kept, in the order of the parts, with "|" between them.
    EXPECT_EQ(t->text, "12.5|3");
    // The text moves to the first vertex of the line (10, 10), and the leader point is the second
    // one (12, 12).
    EXPECT_NEAR(t->origin.x, 10, 1e-9);
    EXPECT_TRUE(t->HasLeader());
    EXPECT_EQ(t->Getodnosnik(), (DPoint2d{12, 12}));
    EXPECT_EQ(t->leader & 0x7E, 4);
    // One-point leader: the leader point is that point.
    const filefposTYP one = Symbol(ref, "ODN", {0, 0}, {Text("7", {1, 1}), Line({{4, 4}})});
    // The list is emptied before r is deleted by hand; otherwise the fixture's destructor would
    // delete it a second time.
    out.items.clear();
    delete r;
    r = ConvertElement(nullptr, ref.getElement(one), out.items, 1001, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<TMBTextElement*>(r)->Getodnosnik(), (DPoint2d{4, 4}));
    delete r;
    out.items.clear();
    // Text mode: the only part's text, else the name without its first character in lower case.
    const filefposTYP named = Symbol(ref, "XKOMIN", {3, 3}, {});
    // The flag true asks for text mode. With no parts to take a text from, "XKOMIN" loses its "X"
    // and becomes "komin".
    r = ConvertElement(nullptr, ref.getElement(named), out.items, 1001, 0, 0, true, options);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<TMBTextElement*>(r)->text, "komin");
}

// A "PKT EW" symbol becomes one point even though 1001 is not a point type in the other tests:
// here the symbol's name decides.
TEST_F(ConvConvert, SurveyPointSymbolsSkipMissingPartsAndKeepTheLastText) {
    TMBFile& ref = Ref(1);
    const filefposTYP p = Symbol(ref, "PKT EW", {0, 0}, {Text("101", {1, 1}), Text("102", {2, 2})});
    // A position beyond the drawing's end: passed over.
    static_cast<TMBCellElement*>(ref.getElement(p))->partCount = 6;
    TMBElement* r = ConvertElement(nullptr, ref.getElement(p), out.items, 1001, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Gettype(), MBK_PUNKT);
    const TVQAtrybValue* v = r->Getmzatryb()->Find(103);
    ASSERT_NE(v, nullptr);
    // The later text replaces the earlier one as the value, while both keep their label
    // placements.
    EXPECT_EQ(v->text, "102");
    EXPECT_EQ(v->PlacementCount(), 2u);
    EXPECT_EQ(r->color, 4);  // the first text's colour
}

// Parts of the symbol's own type 1850 are ticks and are merged; a line of another type is
// converted by itself, and the text leaves nothing behind.
TEST_F(ConvConvert, EscarpmentTicksJoinIntoOneLine) {
    TMBFile& ref = Ref(1);
    auto* t1 = Line({{0, 0}, {0, 1}});
    t1->obiekt_typid = 1850;
    auto* t2 = Line({{1, 0}, {1, 1}, {1, 2}});
    t2->obiekt_typid = 1850;
    auto* other = Line({{5, 5}, {6, 6}});
    const filefposTYP s = Symbol(ref, "SKARP", {0, 0}, {t1, Text("x", {0, 0}), t2, other}, 1850);
    TMBElement* r = ConvertElement(nullptr, ref.getElement(s), out.items, 1850, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(out.items.size(), 2u);  // the other line, then the tick line
    EXPECT_EQ(out.items[0]->Gettype(), MBK_LINESTRING);
    ASSERT_EQ(r->Gettype(), MBK_LINEJEZ);
    // One segment from the first tick and two from the second; the gap between the ticks is not
    // counted as a segment.
    EXPECT_EQ(static_cast<TMBLineElement*>(r)->segmentCount(), 3);
    EXPECT_EQ(r->obiekt_typid, 1850);
}

// Covers the rule's rotation in degrees, then which colour, weight and layer a line ends up with
// under each option.
TEST_F(ConvConvert, RotationSymbologyAndImportLayer) {
    TMBFile& ref = Ref(1, "a.dgn");
    // The same layer name has number 7 here and 12 in the main drawing, so a layer matched by name
    // can be told from a number merely copied.
    ref.WarImport().Put({7, "Drogi", {}});
    drawing.WarImport().Put({3, "Inne", {}});
    drawing.WarImport().Put({12, "Drogi", {}});
    auto def = std::make_shared<TMBCellDef>();
    def->name = "DRZEWO";
    auto* cell = new TMBCellElement(MBK_CELL);
    cell->name = "DRZEWO";
    cell->SetDefinition(def);
    const filefposTYP s = Add(ref, cell);
    auto* l = Line({{0, 0}, {3, 3}}, 9);
    l->weight = 5;
    l->warstwa = 7;
    filefposTYP pl = Add(ref, l);

    TObiektowanieItem rot = Rule(1915);
    rot.uTyp = true;
    rot.typ = 2;
    rot.obrot = 90;
    TMBElement* r = ApplyRule(rot, ref.getElement(s));
    ASSERT_NE(r, nullptr);
    auto* c = static_cast<TMBCellElement*>(r);
    EXPECT_DOUBLE_EQ(c->angle, M_PI / 2);
    // The stored cosine has to follow the angle, not just the angle itself.
    EXPECT_DOUBLE_EQ(c->cosA, std::cos(M_PI / 2));
    rot.obrot = 0;
    for (TMBElement* e : out.items) delete e;
    out.items.clear();
    // Applying the rule again without rotation gives 0, so the first run did not turn the source.
    EXPECT_DOUBLE_EQ(static_cast<TMBCellElement*>(ApplyRule(rot, ref.getElement(s)))->angle, 0.0);

    struct Case { bool keepSymb, keepImp; std::uint8_t color, weight; std::uint16_t layer; };
    // By default colour 1 (1001 modulo 200) and weight 2 come from the dictionary and the layer
    // number stays 7. Keeping the symbology brings back the source's 9 and 5; keeping the import
    // layer changes 7 to 12 through the name "Drogi".
    const Case cases[] = {{false, false, 1001 % 200, 2, 7}, {true, false, 9, 5, 7}, {false, true, 1001 % 200, 2, 12}};
    for (const Case& k : cases) {
        for (TMBElement* e : out.items) delete e;
        out.items.clear();
        options.zachowSymb = k.keepSymb;
        options.zachowImp = k.keepImp;
        TMBElement* line = ConvertElement(nullptr, ref.getElement(pl), out.items, 1001, 0, 0, false, options);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->obiekt_typid, 1001);
        EXPECT_EQ(line->color, k.color) << k.keepSymb << k.keepImp;
        EXPECT_EQ(line->weight, k.weight);
        EXPECT_EQ(line->warstwa, k.layer);
    }
    // INNE takes the source's symbology and import layer.
    options = {};
    for (TMBElement* e : out.items) delete e;
    out.items.clear();
    TMBElement* inne = ConvertElement(nullptr, ref.getElement(pl), out.items, 1928, 0, 0, false, options);
    ASSERT_NE(inne, nullptr);
    // The source's 9, not the 128 that the dictionary holds for type 1928.
    EXPECT_EQ(inne->color, 9);
    EXPECT_EQ(inne->warstwa, 7);
}

// Follows the building record into attributes 121, 122, 119 and 120, and the two codes passed to
// the conversion into 16 and 116.
TEST_F(ConvConvert, CodesAndBuildingRecord) {
    const char sep = vcl::DecimalSeparator();
    // The expected "2.5" depends on the separator, so it is fixed for the test and put back at the
    // end.
    vcl::SetDecimalSeparator('.');
    TMBFile& ref = Ref(1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        std::uint16_t target;
        const char *a121, *b122, *c119, *d120;
    };
    // An absent or non-finite value drops only its own attribute, a record of 19 bytes is ignored
    // whole, and type 1001 takes nothing from the record.
    const Case cases[] = {
        {"B absent", BuildingBlock(2.5, 9, 3, 1999, 0x2), 1060, "2.5", "<none>", "3", "1999"},
        {"all absent", BuildingBlock(1, 1, 1, 1, 0xF), 1072, "<none>", "<none>", "<none>", "<none>"},
        {"non-finite A", BuildingBlock(std::nan(""), 4, 0, 0, 0), 1060, "<none>", "4", "0", "0"},
        {"short block", std::vector<std::uint8_t>(19, 0), 1060, "<none>", "<none>", "<none>", "<none>"},
        {"not a building", BuildingBlock(2.5, 9, 3, 7, 0), 1001, "<none>", "<none>", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        auto* l = Line({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1, MBK_SHAPE);
        l->AppendAttrib(convlink::kBuilding, c.block.data(), c.block.size());
        const filefposTYP p = Add(ref, l);
        for (TMBElement* e : out.items) delete e;
        out.items.clear();
        // 5 ends up in attribute 16 for every target; 2 ends up in 116 for 1060 and 1072 but not
        // for 1001.
        TMBElement* r = ConvertElement(nullptr, ref.getElement(p), out.items, c.target, 5, 2, false, options);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(Attr(r, 121), c.a121) << c.name;
        EXPECT_EQ(Attr(r, 122), c.b122) << c.name;
        EXPECT_EQ(Attr(r, 119), c.c119) << c.name;
        EXPECT_EQ(Attr(r, 120), c.d120) << c.name;
        EXPECT_EQ(Attr(r, 16), "5") << c.name;
        EXPECT_EQ(Attr(r, 116), c.target == 1001 ? "<none>" : "2") << c.name;
    }
    vcl::SetDecimalSeparator(sep);
}

TEST(ConvLinkages, StyleNameAndBuildingRecordBounds) {
    // The array holds zeros after "AB", but only two bytes are passed, so the decoder has to stop
    // at the length without meeting a terminator.
    const std::uint8_t noNul[70] = {'A', 'B'};
    std::vector<std::uint8_t> long70(70, 'x');
    EXPECT_EQ(convlink::DecodeStyleName(noNul, 2), "AB");
    // A name without a terminator is limited to 64 characters, however long the linkage is.
    EXPECT_EQ(convlink::DecodeStyleName(long70.data(), long70.size()).size(), 64u);
    EXPECT_EQ(convlink::DecodeStyleName(nullptr, 5), "");
    // 0xA3 is "Ł" in Windows-1250; the decoder returns UTF-8.
    const std::uint8_t cp1250[] = {0xA3, 'U', 'K', 0};
    EXPECT_EQ(convlink::DecodeStyleName(cp1250, sizeof cp1250), "ŁUK");
    // The largest values that fit: eight bits for c and eleven for d.
    std::vector<std::uint8_t> b = BuildingBlock(1, 2, 255, 0x7FF, 0);
    // Bits 0 to 2 belong to d and 3 to 6 mark absent values, so setting bit 7 must leave all four
    // values present.
    b[18] |= 0x80;  // bit 7 is not a flag
    auto r = convlink::DecodeBuilding(b.data(), b.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->c, 255u);
    EXPECT_EQ(r->d, 0x7FFu);
    EXPECT_TRUE(r->hasA && r->hasB && r->hasC && r->hasD);
    EXPECT_FALSE(convlink::DecodeBuilding(b.data(), 19));
    const double inf = std::numeric_limits<double>::infinity();
    // The temporary block lives only to the end of this statement, so the decoded record has to
    // hold values, not pointers into it.
    auto f = convlink::DecodeBuilding(BuildingBlock(inf, -inf, 0, 0, 0).data(), 20);
    EXPECT_FALSE(f->hasA || f->hasB);
}

TEST_F(ConvConvert, TextsOfASymbolBecomeAttributesAndTheirLabelsStandAtTheirPlacement) {
    dictionary.options[{1001, 17}] = 0;  // the type keeps no attribute 17: it becomes a label
    TMBFile& ref = Ref(1);
    const filefposTYP s = Symbol(ref, "XYZ", {1, 1}, {Text("ABC", {7, 8})});
    TMBElement* r = ConvertElement(nullptr, ref.getElement(s), out.items, 1001, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    // The label is the only result: no copy of the symbol comes with it.
    ASSERT_EQ(out.items.size(), 1u);
    ASSERT_EQ(r->Gettype(), MBK_TEXT);
    const auto* label = static_cast<const TMBTextElement*>(r);
    EXPECT_EQ(label->text, "ABC");
    EXPECT_EQ(label->origin, (DPoint2d{7, 8}));  // not the drawing's origin
    EXPECT_EQ(label->obiekt_typid, 1001);
    // Kept as an attribute: the copy of the symbol carries it.
    dictionary.options[{1001, 17}] = 1;
    // The second run starts from an empty list; only the dictionary's answer for attribute 17 has
    // changed.
    for (TMBElement* e : out.items) delete e;
    out.items.clear();
    r = ConvertElement(nullptr, ref.getElement(s), out.items, 1001, 0, 0, false, options);
    ASSERT_NE(r, nullptr);
    // Now the symbol itself is copied, and its text travels as attribute 17 instead of as a
    // separate element.
    EXPECT_EQ(r->Gettype(), MBK_CELL);
    EXPECT_EQ(Attr(r, 17), "ABC");
}

}  // namespace
