// What the attribute window decides without a window: the definitions query, number formats and
// stored numbers, remembered values, the checks before closing, storing one value, and the
// placement mode words.
#include <gtest/gtest.h>

#include <map>

#include "tools/attributes/attr_definitions.h"
#include "tools/attributes/attr_description.h"
#include "tools/attributes/attr_store.h"
#include "resbank/rsc_abstract.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Holds a decimal separator for one scope and puts the former one back in the destructor, so a
// test that leaves early through ASSERT does not pass its separator on to the next.
class Separator {
public:
    // The old separator is read in the initializer list, before the body replaces it; the other
    // way round the destructor would restore c.
    explicit Separator(char c) : old_(vcl::DecimalSeparator()) { vcl::SetDecimalSeparator(c); }
    ~Separator() { vcl::SetDecimalSeparator(old_); }

private:
    char old_;
};

// The query is compared by fragments, line ends included. Only types that get attribute 18 have a
// union; for the others that attribute is excluded by the where clause.
TEST(AttrDefinitions, QueryTextByObjectType) {
    const std::string ordinary = DefinitionsQuery(1060, false);
    EXPECT_NE(ordinary.find("MZ_ATRYB_GRUPY_DO_WARSTW.nr_w = 1060 and\r\n"), std::string::npos);
    EXPECT_NE(ordinary.find("MZ_ATRYBUTY_GRUPY.mzatrybut_id != 18\r\n"), std::string::npos);
    EXPECT_EQ(ordinary.find("union"), std::string::npos);
    // The object type must stand in the text as a number, with no parameter name left to bind.
    EXPECT_EQ(ordinary.find(":_NR_W"), std::string::npos);
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(ordinary.rfind("select /*SQL*/kolejny, MZ_SLO_ATRYBUTY.*", 0), 0u);
    // Type 1072 gets the union although its flag is false, and 1750 gets it with the flag set. The
    // added row carries 999 in the first column, and "order by 1" sorts on that column, so it
    // comes after rows with smaller numbers.
    for (const auto& [type, utility] : {std::pair<std::uint16_t, bool>{1072, false}, {1750, true}}) {
        const std::string q = DefinitionsQuery(type, utility);
        const std::string t = std::to_string(type);
        EXPECT_NE(q.find("union\r\nselect 999 kolejny, MZ_SLO_ATRYBUTY.*, '' grupa, " + t +
                         " nr_w from ulma4.MZ_SLO_ATRYBUTY where mzatrybut_id = 18\r\norder by 1"),
                  std::string::npos)
            << type;
        EXPECT_NE(q.find("nr_w = " + t + " and"), std::string::npos) << type;
    }
}

// The same SLO_ID type leads to three editors depending on sloSql: empty gives the mask, a plain
// name the dictionary combo, a select statement the query combo.
TEST(AttrDefinitions, EditorAndNumberFormatByRow) {
    struct Case {
        const char* typ;
        const char* sloSql;
        TEditorKind kind;
    } const kinds[] = {
        {"NUMBER", "", TEditorKind::Number},       {"STRING", "", TEditorKind::Mask},
        {"SLO_ID", "", TEditorKind::Mask},         {"SLO_ID", "SLO", TEditorKind::DictionaryCombo},
        {"SLO_ID", "select 1, 'a'", TEditorKind::QueryCombo}, {"DATE", "", TEditorKind::None},
    };
    for (const Case& c : kinds) {
        TAttrDefinition d;
        d.typ = c.typ;
        d.sloSql = c.sloSql;
        EXPECT_EQ(EditorKindFor(d), c.kind) << c.typ << " " << c.sloSql;
    }
    struct Format {
        std::uint16_t type;
        const char* expected;
        // Expected value of the output flag, which is true here only for the two types with the
        // "0.0#" format.
        bool asStored;
    } const formats[] = {
        {1838, "0.0", false},  {1843, "0.00", false}, {1846, "0.0", false},  {1847, "0.00", false},
        {1915, "0.00", false}, {1310, "0.0#", true},  {2329, "0.0#", true},  {1060, "0.000", false},
    };
    for (const Format& f : formats) {
        // Starts as the opposite of the expected flag, so the check below fails if NumberFormatFor
        // leaves its output argument untouched.
        bool asStored = !f.asStored;
        // "0.000" is the format passed in; type 1060 gets it back unchanged, while the other types
        // listed replace it with their own.
        EXPECT_EQ(NumberFormatFor(f.type, "0.000", asStored), f.expected) << f.type;
        EXPECT_EQ(asStored, f.asStored) << f.type;
    }
}

// Both '.' and ',' are read as the decimal point under either separator setting. Reading stops at
// the first character that does not fit, so "12abc" gives 12 and "abc" gives 0, and both still
// count as read; the empty text is the one refused here.
TEST(AttrDefinitions, StoredNumbersReadWhateverTheSeparator) {
    for (const char sep : {'.', ','}) {
        Separator s(sep);
        const std::pair<const char*, double> cases[] = {
            {"12.5", 12.5}, {"12,5", 12.5}, {"12abc", 12}, {"-3", -3}, {"abc", 0},
        };
        for (const auto& [text, expected] : cases) {
            // Starts at -1 so that the 0 expected for "abc" has to be written by the call and
            // cannot be a leftover.
            double v = -1;
            EXPECT_TRUE(ReadStoredNumber(text, v)) << text;
            EXPECT_DOUBLE_EQ(v, expected) << text << " with '" << sep << "'";
        }
        double v = 0;
        EXPECT_FALSE(ReadStoredNumber("", v));
    }
}

TEST(AttrDefinitions, DefaultsRememberedValuesAndDictionaryQueries) {
    RscLayerParams p;
    // The field text is translated to a dictionary code per attribute: for 7, "-1", "0" and "1"
    // become "2", "3" and "1"; for 19, "0" and "1" become "1" and "2". Other field texts give an
    // empty default.
    const struct {
        std::uint16_t attribute;
        const char* field;
        const char* expected;
    } defaults[] = {{7, "-1", "2"}, {7, "0", "3"}, {7, "1", "1"}, {7, "5", ""}, {7, "", ""},
                    {19, "0", "1"}, {19, "1", "2"}, {19, "-1", ""}, {6, "1", ""}};
    for (const auto& c : defaults) {
        // Both fields get the same text, so the attribute number alone decides the result;
        // attribute 6 must stay without a default even though the fields hold "1".
        p.attr7Default = p.attr19Default = c.field;
        EXPECT_EQ(ObjectTypeDefault(c.attribute, &p), c.expected) << c.attribute << " " << c.field;
    }
    EXPECT_EQ(ObjectTypeDefault(7, nullptr), "");

    // Attributes 15 and 16 are remembered under object type 0, so all object types share one
    // value, while 17 keeps a value per type.
    EXPECT_EQ(RememberKey(1060, 15), (TDubleNumberValue{0, 15}));
    EXPECT_EQ(RememberKey(1700, 16), (TDubleNumberValue{0, 16}));
    EXPECT_EQ(RememberKey(1700, 17), (TDubleNumberValue{1700, 17}));
    // A remembered value is taken only into an empty value of an object without attributes; the
    // first three rows break one condition at a time. Attributes 2, 3 and 9 do not take theirs
    // even when both conditions hold, and an empty remembered text is not taken either.
    const struct {
        std::uint16_t attribute;
        const char* value;
        bool noAttributes;
        const char* remembered;
        bool takes;
    } remember[] = {
        {116, "", true, "3", true},  {116, "", false, "3", false}, {116, "1", true, "3", false},
        {2, "", true, "104.5", false}, {3, "", true, "1", false},  {9, "", true, "0", false},
        {10, "", true, "4", true},   {9, "", true, "x", false},    {17, "", true, "", false},
    };
    for (const auto& c : remember)
        EXPECT_EQ(TakesRemembered(c.attribute, c.value, c.noAttributes, c.remembered), c.takes)
            << c.attribute << " '" << c.remembered << "'";

    // The placeholder is found in either letter case and replaced by a number: 5 for the arguments
    // true and 37, 2 for false and 5. A query with a placeholder comes back in upper case as a
    // whole; one without it is returned untouched.
    EXPECT_EQ(ComboQueryText("select id, nazwa from t where siec = _rodzaj_sieci_id", true, 37),
              "SELECT ID, NAZWA FROM T WHERE SIEC = 5");
    EXPECT_EQ(ComboQueryText("select id, nazwa from t where siec = _RODZAJ_SIECI_ID", false, 5),
              "SELECT ID, NAZWA FROM T WHERE SIEC = 2");
    EXPECT_EQ(ComboQueryText("select id, nazwa from t", true, 5), "select id, nazwa from t");
    // The list grows with its items up to 14; from 15 it falls back to 10 rows.
    EXPECT_EQ(DropDownCountFor(14), 14);
    EXPECT_EQ(DropDownCountFor(15), 10);
}

// Editors as a map: attribute -> what the window reads back.
TEditorReader Reader(const std::map<std::uint16_t, std::string>& values) {
    // The map is captured by value, so the reader stays valid after the map passed in is gone.
    return [values](std::uint16_t a) {
        auto it = values.find(a);
        // An attribute without an entry reads as empty text, just like an editor left blank, so a
        // case lists only the attributes it is about.
        return it == values.end() ? std::string() : it->second;
    };
}

TEST(AttrStore, ChecksBeforeClosing) {
    // An empty message means the window may close. The group selects the checks: year, material,
    // function and storeys are checked for BUDYNEK, elevations for BUDYNEK and RZEDNA, and PUNKT
    // passes with values that a building would be refused for. Attribute 2 is the upper elevation
    // and 3 the lower, compared as numbers, so "104.90" equals "104.9".
    const struct {
        const char* group;
        std::map<std::uint16_t, std::string> values;
        const char* message;
    } cases[] = {
        {"BUDYNEK", {{120, "1999"}, {116, "1"}, {117, "2"}, {118, "2.5"}, {119, "0"}}, ""},
        {"BUDYNEK", {{120, "999"}}, "Nieprawidłowy rok (musi być czterocyfrowy i nie może wybiegać w przyszłość) !"},
        {"BUDYNEK", {{120, "2027"}}, "Nieprawidłowy rok (musi być czterocyfrowy i nie może wybiegać w przyszłość) !"},
        // Edges: this year and the year 1000 are accepted, as are equal elevations.
        {"BUDYNEK", {{120, "2026"}, {116, "1"}, {117, "2"}}, ""},
        {"BUDYNEK", {{120, "1000"}, {116, "1"}, {117, "2"}}, ""},
        {"RZEDNA", {{2, "105.2"}, {3, "105.2"}}, ""},
        {"BUDYNEK", {{118, "2"}, {2, "104.90"}, {3, "104.9"}}, ""},
        {"BUDYNEK", {{120, "19x9"}}, "Nieprawidłowa wartość roku !"},
        {"BUDYNEK", {{120, "-1"}}, "Nieprawidłowa wartość roku !"},
        {"BUDYNEK", {{116, "0"}}, "Wybierz materiał ścian budynku !"},
        {"BUDYNEK", {{116, "1"}, {117, "0"}}, "Wybierz funkcję budynku !"},
        {"BUDYNEK", {{118, "0.5"}}, "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji' - dopuszczalne - liczba całkowita 1...n (+ 0.5 dla poddasza) !"},
        {"BUDYNEK", {{118, "1.3"}}, "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji' - dopuszczalne - liczba całkowita 1...n (+ 0.5 dla poddasza) !"},
        {"BUDYNEK", {{118, "abc"}}, "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji' - dopuszczalne - liczba całkowita 1...n (+ 0.5 dla poddasza) !"},
        {"BUDYNEK", {{118, "2"}, {119, "-1"}}, "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji podziemnych' - dopuszczalne - liczba całkowita 0...n !"},
        {"BUDYNEK", {{118, "2"}, {119, "0.5"}}, "Nieprawidłowa wartość atrybutu 'Ilość kondygnacji podziemnych' - dopuszczalne - liczba całkowita 0...n !"},
        // Empty storeys end only the building checks: the elevations are still checked.
        {"BUDYNEK", {{118, ""}, {2, "104.9"}, {3, "105.2"}}, "Rzędna dolna jest większa od rzędnej górnej !"},
        {"BUDYNEK", {{118, "2"}, {119, ""}, {2, "104.9"}, {3, "105.2"}}, "Rzędna dolna jest większa od rzędnej górnej !"},
        {"RZEDNA", {{2, "104.9"}, {3, "105.2"}}, "Rzędna dolna jest większa od rzędnej górnej !"},
        {"RZEDNA", {{2, ""}, {3, "105.2"}}, ""},
        {"RZEDNA", {{2, "105.2"}, {3, "104.9"}}, ""},
        {"PUNKT", {{120, "999"}, {116, "0"}}, ""},
    };
    // The cases write fractions with a dot, so the separator is fixed to keep them independent of
    // the machine's locale.
    Separator sep('.');
    // The current year is an argument, so 2026 stays the last accepted year and 2027 the first
    // refused one on whatever day the test runs.
    for (const auto& c : cases)
        EXPECT_EQ(CheckAttributeValues(c.group, Reader(c.values), 2026), c.message) << c.group;
}


// Fills only the fields these tests depend on; the rest keep the defaults of TAttrDefinition.
TAttrDefinition Def(std::uint16_t id, const char* typ, const char* def = "") {
    TAttrDefinition d;
    d.id = id;
    d.typ = typ;
    d.defWartosc = def;
    return d;
}

TEST(AttrStore, StoringOneValue) {
    Separator sep('.');
    // One call of StoreAttributeValue: the state before, the typed text and the state after. The
    // written flag is not a changed flag: going from "3" back to the default removes the entry and
    // still expects false. Number defaults are compared by value, so a typed "1.00" matches the
    // default "1".
    struct Case {
        const char* name;
        TAttrDefinition def;
        const char* group;
        const char* before;  // nullptr: absent
        bool placed;
        const char* typed;
        const char* after;  // nullptr: absent
        bool written;
    } const cases[] = {
        {"new value", Def(116, "SLO_ID"), "BUDYNEK", nullptr, false, "2", "2", true},
        {"Bd stands for the default", Def(116, "SLO_ID", "1"), "INNY", "3", false, "0", nullptr, false},
        {"code 0 of attribute 15 is a value", Def(15, "SLO_ID", "1"), "INNY", nullptr, false, "0", "0", true},
        {"back to the default goes", Def(117, "NUMBER", "1"), "INNY", "3", false, "1.00", nullptr, false},
        {"a placed 1 stays at its default", Def(1, "STRING"), "INNY", "x", true, "", "", true},
        {"an unplaced 1 goes", Def(1, "STRING"), "INNY", "x", false, "", nullptr, false},
        {"1 of a cable is kept anyway", Def(1, "STRING"), "1123", "x", false, "", "", true},
        {"117 of a building is kept anyway", Def(117, "NUMBER"), "BUDYNEK", "2", false, "", "", true},
        {"a placed 103 stays", Def(103, "STRING"), "PUNKT", "12", true, "", "", true},
        {"a placed 116 stays at its default", Def(116, "SLO_ID", "1"), "INNY", "2", true, "0", "1", true},
        {"a placed 117 already at its default", Def(117, "NUMBER", "1"), "INNY", "1", true, "1.0", "1", false},
        {"empty to empty", Def(17, "STRING"), "INNY", nullptr, false, "", nullptr, false},
    };
    for (const Case& c : cases) {
        TVQAtryb set;
        if (c.before) {
            TVQAtrybValue* v = set.Add(c.def.id, c.before);
            // A placement is what keeps an entry alive when its value is empty or the default; the
            // unplaced twin of the same case loses the entry.
            if (c.placed) v->AddPlacementAt({1, 1}, 0, 15);
        }
        // A fresh store for each case, so the key found at the end can come only from this call.
        TRememberedValues remembered;
        EXPECT_EQ(StoreAttributeValue(set, c.def, c.typed, c.group, 1060, remembered, nullptr), c.written)
            << c.name;
        const TVQAtrybValue* v = set.get(c.def.id);
        if (c.after) {
            // ASSERT, because v is dereferenced next; a failure here ends the whole test, not just
            // this case.
            ASSERT_TRUE(v) << c.name;
            EXPECT_EQ(v->text, c.after) << c.name;
            EXPECT_EQ(v->PlacementCount(), c.placed ? 1u : 0u) << c.name << ": its description stays";
        } else {
            EXPECT_FALSE(v) << c.name;
        }
        // The typed value is remembered in every case, even where the entry itself was removed or
        // nothing was written.
        EXPECT_TRUE(remembered.count(RememberKey(1060, c.def.id))) << c.name;
    }
    // The upper elevation with a placement stays, with or without a lower one.
    for (const bool lower : {false, true}) {
        TVQAtryb set;
        // Add returns the new entry, which lets the placement be attached directly.
        set.Add(2, "104.5")->AddPlacementAt({1, 1}, 0, 15);
        if (lower) set.Add(3, "103.0");
        TRememberedValues remembered;
        EXPECT_TRUE(StoreAttributeValue(set, Def(2, "NUMBER"), "", "RZEDNA", 1740, remembered, nullptr));
        // Emptying the upper elevation must leave an entry with empty text and its one placement
        // instead of deleting it.
        ASSERT_NE(set.get(2), nullptr) << lower;
        EXPECT_EQ(set.get(2)->text, "");
        EXPECT_EQ(set.get(2)->PlacementCount(), 1u);
    }
    // A missing attribute on both sides is no change, but an entry with empty text against a
    // missing one is, so presence counts as well as text.
    TVQAtryb a, b;
    a.Add(1, "x");
    b.Add(1, "x");
    EXPECT_FALSE(AttributeChanged(a, b, 1));
    EXPECT_FALSE(AttributeChanged(a, b, 2));
    b.SetText(1, "y");
    EXPECT_TRUE(AttributeChanged(a, b, 1));
    b.Add(2, "");
    EXPECT_TRUE(AttributeChanged(a, b, 2));
}

TEST(AttrDescription, ModeWordsPressTheirButtons) {
    // A null button means that the command presses none. Several commands may share a button, as
    // "atryb along" and "atryb above" do.
    const std::pair<const char*, const char*> cases[] = {
        {"atryb on", "opisNa"},           {"ccplace text wakat", "opisNa"},  {"atryb origin", "opisProsty"},
        {"atryb along", "opisWzdluz"},    {"atryb above", "opisWzdluz"},     {"atryb odn auto", "odnAuto"},
        {"atryb odn left", "odnLeft"},    {"atryb odn right", "odnRight"},   {"PLACE CELL", nullptr},
        {"atryb 2pt", nullptr},
    };
    for (const auto& [text, button] : cases) {
        const char* got = ModeButtonForCommand(text);
        // std::string cannot be built from a null pointer, so null is turned into empty text on
        // both sides before comparing.
        EXPECT_EQ(got ? std::string(got) : "", button ? std::string(button) : "") << text;
    }
    EXPECT_STREQ(DefaultModeButton(1), "opisNa");
    EXPECT_STREQ(DefaultModeButton(6), "opisNa");
    EXPECT_STREQ(DefaultModeButton(3), "odnAuto");
    EXPECT_STREQ(DefaultModeButton(120), "opisProsty");
    // The first text wins only when it is not empty and the flag is true; otherwise the last
    // argument is used.
    EXPECT_EQ(ChooseModeText("atryb on", true, "atryb origin"), "atryb on");
    EXPECT_EQ(ChooseModeText("atryb on", false, "atryb origin"), "atryb origin") << "unchecked: the layer decides";
    EXPECT_EQ(ChooseModeText("", true, "atryb origin"), "atryb origin");
}

}  // namespace
