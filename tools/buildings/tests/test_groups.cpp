// Joining building additions into the building's group, detaching them, and the additional
// storeys of a building, driven as a user works.
#include <deque>
#include <optional>

#include "buildings_fixture.h"
#include "tools/buildings/dodajdodatki.h"
#include "vcl/input_box.h"
#include "tools/buildings/kondygnacje.h"
#include "tools/buildings/usundodatki.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Drives the joining, detaching and storeys tools by key-ins, picks, keys and RESET, then checks
// group numbers, message boxes, prompts and undo steps. A group is a number held by each element,
// with 0 for none, and an element of type 1072 counts as the building. Picks gather in the tool
// until RESET carries out the change or refuses it with a box. The storeys tests replace the input
// box and the description tool with callbacks, so a whole dialogue runs from a queue of answers.
class Groups : public BuildingsTest {
protected:
    std::uint32_t GroupOf(filefposTYP pos) const { return drawing.getElement(pos)->Getmbgrupa(); }
    void PickAll(std::initializer_list<filefposTYP> list) {
        for (filefposTYP p : list) Pick(p);
    }
};

TEST_F(Groups, BuildingAndStairsGetOneNewGroupInOneUndoStep) {
    const filefposTYP other = AddPart(1060, 50, 4);  // a group number in use
    const filefposTYP building = AddPart(1072, 0), s1 = AddPart(1091, 2), s2 = AddPart(1091, 4);
    ASSERT_EQ(drv::keyIn("dodaj dodatek"), 0);
    EXPECT_EQ(drv::prompt(), "Wskaż element budynku lub potwierdź wskazując obiekt drugi raz");
    // Counted before the picks, so the single step expected below covers picking and joining
    // together.
    const std::size_t steps = drawing.UndoStepCount();
    // The second pick of s1 does not end the gathering: the prompt still asks for RESET
    // afterwards, and s1 simply lands in the group with the others.
    PickAll({building, s1, s2, s1});
    EXPECT_EQ(drv::prompt(), "Wskaż element budynku lub potwierdź wciskając RESET");
    drv::reset();
    const std::uint32_t g = GroupOf(building);
    // The new number is one above the highest in use: the unrelated element holds 4, so the group
    // becomes 5.
    EXPECT_EQ(g, 5u);
    EXPECT_EQ(GroupOf(s1), g);
    EXPECT_EQ(GroupOf(s2), g);
    EXPECT_EQ(GroupOf(other), 4u);
    ASSERT_FALSE(drv::statusTexts().empty());
    EXPECT_EQ(drv::statusTexts().back(), "Dodano do grupy 5");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    ASSERT_TRUE(drawing.Undo());
    for (filefposTYP p : {building, s1, s2}) EXPECT_EQ(GroupOf(p), 0u);
}

// A building that already has a group passes its number on to the loose parts instead of getting a
// new one. It may be picked itself or be found because a picked part shares its group.
TEST_F(Groups, TheBuildingsGroupIsFoundThroughItsMembers) {
    struct Case {
        const char* what;
        std::uint32_t buildingGroup;
        bool pickBuilding;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"picked building keeps its group", 9, true, 9},
        {"building reached through an addition", 9, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const filefposTYP building = AddPart(1072, 0, c.buildingGroup);
        const filefposTYP grouped = AddPart(1094, 1, c.buildingGroup);
        const filefposTYP loose = AddPart(1095, 2);
        ASSERT_EQ(drv::keyIn("dodaj dodatek"), 0);
        // In the second case the building stays unpicked, and the tool can reach it just through
        // the group number 9 of the grouped part.
        if (c.pickBuilding) Pick(building);
        PickAll({grouped, loose});
        drv::reset();
        EXPECT_EQ(GroupOf(loose), c.expected);
        EXPECT_EQ(GroupOf(grouped), c.expected);
        // The text is read when the expectation fails, which means the list has an entry, so
        // front() is not called on an empty list.
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        // Both cases use group 9, so a building left from the first would make two in the second.
        drawing.Clear();
    }
}

// Two picked members of the same building's group reach its number element twice: still one building.
TEST_F(Groups, ABuildingMetThroughSeveralMembersCountsOnce) {
    // This building is not picked. Both a and b lead to it through group 3, while c is the loose
    // part to be joined.
    AddPart(1072, 0, 3);
    const filefposTYP a = AddPart(1091, 1, 3), b = AddPart(1094, 2, 3), c = AddPart(1095, 3);
    ASSERT_EQ(drv::keyIn("dodaj dodatek"), 0);
    PickAll({a, b, c});
    drv::reset();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(GroupOf(c), 3u);
}

// Each refusal is raised on RESET, from the number of picks and the number of distinct buildings
// found among them and in their groups. It must leave the change counter and the undo list as they
// were.
TEST_F(Groups, RefusedJoiningsChangeNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint32_t>> parts;  // type, group
        const char* box;
    };
    const Case cases[] = {
        {"one pick", {{1072, 0}}, "Wskazano za mało obiektów !"},
        {"no building", {{1091, 0}, {1094, 0}}, "Nie wskazano numeru ewidencyjnego budynku !"},
        {"no building in the groups", {{1091, 2}, {1094, 2}}, "Nie wskazano numeru ewidencyjnego budynku !"},
        {"two buildings", {{1072, 0}, {1072, 0}, {1091, 0}}, "Wskazano więcej niż jeden numer ewidencyjny budynku !"},
        {"two buildings' groups", {{1091, 11}, {1094, 12}}, "Wskazano więcej niż jeden numer ewidencyjny budynku !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawing.Clear();
        boxes.clear();
        // Two buildings stand ready in groups 11 and 12 for every case. They count just when a
        // pick carries one of those numbers, so picks in group 2 still find no building, while one
        // pick from 11 and one from 12 find two.
        AddPart(1072, 100, 11);
        AddPart(1072, 110, 12);
        std::vector<filefposTYP> picked;
        double x = 0;
        // Stepping by 2 puts the parts at 2, 4 and 6, apart from each other and far from the
        // buildings at 100 and 110.
        for (auto [type, group] : c.parts) picked.push_back(AddPart(type, x += 2, group));
        ASSERT_EQ(drv::keyIn("dodaj dodatek"), 0);
        for (filefposTYP p : picked) Pick(p);
        // Taken after the picks, so the comparison below measures the refused confirmation alone.
        const std::uint64_t changes = drawing.ChangeCount();
        const std::size_t steps = drawing.UndoStepCount();
        drv::reset();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "Połącz dodatek z budynkiem (num. porządkowym)");
        EXPECT_EQ(drawing.ChangeCount(), changes);
        EXPECT_EQ(drawing.UndoStepCount(), steps);
        // The starting prompt is back, so the user begins a new round of picks after a refusal.
        EXPECT_EQ(drv::prompt(), "Wskaż element budynku lub potwierdź wskazując obiekt drugi raz");
    }
}

TEST_F(Groups, ZTakesTheLastPickOffCtrlZDoesNot) {
    const filefposTYP building = AddPart(1072, 0), s1 = AddPart(1091, 2), s2 = AddPart(1091, 4);
    ASSERT_EQ(drv::keyIn("dodaj dodatek"), 0);
    // The cast opens the tool's own highlighted list, which keeps the picked positions in the
    // order of picking.
    auto* tool = dynamic_cast<TMBToolDodajDodatki*>(drv::currentTool());
    ASSERT_NE(tool, nullptr);
    PickAll({building, s1, s2});
    // With Ctrl held the key must leave the picks alone, so all three stay highlighted.
    drv::key('Z', ssCtrl);
    EXPECT_EQ(tool->highlighted.size(), 3u);
    // A plain Z drops the last entry, s2. That part then keeps group 0 when RESET joins the other
    // two.
    drv::key('Z');
    EXPECT_EQ(tool->highlighted, (std::vector<std::uint32_t>{building, s1}));
    drv::reset();
    EXPECT_NE(GroupOf(building), 0u);
    EXPECT_EQ(GroupOf(s1), GroupOf(building));
    EXPECT_EQ(GroupOf(s2), 0u);
    drv::key('Z');  // an empty list: nothing to take off
}

// The last argument switches the filter on: with false, both tools let through an element they
// would otherwise refuse. Joining goes by type, so 1091 passes and 1001 does not. Detaching goes
// by group, so the 1001 in group 8 passes and the ungrouped 1091 does not.
TEST_F(Groups, FilterOnCheckingOnly) {
    ASSERT_EQ(drv::keyIn("dodaj dodatek"), 0);
    TMBTool* join = drv::currentTool();
    TMBElement* part = drawing.getElement(AddPart(1091, 0));
    TMBElement* other = drawing.getElement(AddPart(1001, 2));
    TMBElement* grouped = drawing.getElement(AddPart(1001, 4, 8));
    EXPECT_TRUE(join->AcceptElement(part, 0, 0, true));
    EXPECT_FALSE(join->AcceptElement(other, 0, 0, true));
    EXPECT_TRUE(join->AcceptElement(other, 0, 0, false));
    ASSERT_EQ(drv::keyIn("odepnij dodatek"), 0);
    TMBTool* detach = drv::currentTool();
    EXPECT_EQ(drv::prompt(), "Wskaż element budynku");
    EXPECT_FALSE(detach->AcceptElement(part, 0, 0, true));
    EXPECT_TRUE(detach->AcceptElement(grouped, 0, 0, true));
    EXPECT_TRUE(detach->AcceptElement(part, 0, 0, false));
}

// Picking one element of a selection makes the tool ask whether to treat the selected elements
// together. Yes carries the change out on that pick, with no RESET; no leaves an ordinary first
// pick.
TEST_F(Groups, SelectionIsGroupedAtOnceWhenAnsweredYes) {
    struct Case {
        const char* tool;
        int answer;
        bool grouped;
    };
    for (const Case& c : {Case{"dodaj dodatek", win::IDYES, true}, Case{"dodaj dodatek", win::IDNO, false},
                          Case{"odepnij dodatek", win::IDYES, true}}) {
        SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.answer));
        drawing.Clear();
        boxes.clear();
        const bool detach = std::string(c.tool) == "odepnij dodatek";
        // Detaching needs a group to take away, so its parts begin in 6; for joining they begin
        // ungrouped.
        const std::uint32_t start = detach ? 6 : 0;
        std::vector<filefposTYP> parts, others;
        parts.push_back(AddPart(1072, 0, start));
        for (int i = 0; i < 3; ++i) parts.push_back(AddPart(1091, 2 + 2 * i, start));
        // These are selected along with the parts but must keep group 2 whatever the answer. Their
        // number also settles the one a new group gets.
        for (int i = 0; i < 6; ++i) others.push_back(AddPart(1001, 20 + 2 * i, 2));
        for (filefposTYP p : parts) drawing.setSelect(1, p);
        for (filefposTYP p : others) drawing.setSelect(1, p);
        // Stores each box before answering, so that its text and caption can be compared below.
        win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& m) {
            boxes.push_back(m);
            return c.answer;
        });
        ASSERT_EQ(drv::keyIn(c.tool), 0);
        Pick(parts[1]);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, "Czy chcesz pogrupować elementy z wyboru ?");
        EXPECT_EQ(boxes[0].caption, "Grupowanie obiektów");
        const std::uint32_t g = GroupOf(parts[0]);
        if (c.grouped) {
            // Joining gives 3, one above the 2 held by the other elements; detaching brings the
            // parts back to 0.
            EXPECT_EQ(g, detach ? 0u : 3u);
            for (filefposTYP p : parts) EXPECT_EQ(GroupOf(p), g);
        } else {
            EXPECT_EQ(g, 0u);
            EXPECT_EQ(drv::prompt(), "Wskaż element budynku lub potwierdź wciskając RESET") << "a plain pick";
        }
        for (filefposTYP p : others) EXPECT_EQ(GroupOf(p), 2u);
    }
}

// One pick is enough for detaching, where joining refuses it as too few. The rest of the group
// stays together: b keeps 4.
TEST_F(Groups, DetachingOnePick) {
    const filefposTYP a = AddPart(1091, 0, 4), b = AddPart(1072, 2, 4);
    ASSERT_EQ(drv::keyIn("odepnij dodatek"), 0);
    Pick(a);
    drv::reset();
    EXPECT_EQ(GroupOf(a), 0u);
    EXPECT_EQ(GroupOf(b), 4u);
    EXPECT_TRUE(boxes.empty());
}

// Storeys texts: an optional function letter, then 1..n in steps of 0.5.
TEST(Storeys, TextTable) {
    // Stands in for the check of function letters and knows just m.
    const auto functionOk = [](const std::string& t) { return !t.empty() && t[0] == 'm'; };
    const char* number = "Wprowadź prawidłową liczbę (1..n co 0.5) !";
    const char* function = "Nieprawidłowa funkcja budynku !";
    struct Case {
        const char* text;
        const char* error;
    };
    // A text that does not begin with a digit is judged by its function first, hence the function
    // error for nan, inf and -2. What remains must be a number of at least 1 in halves: m2.5
    // passes, m alone has no number, 2.25 is no multiple of 0.5, and 3x has a tail. There is no
    // upper limit for the count, so twenty nines pass, but 1e400 is beyond what a double can hold.
    const Case cases[] = {{"3", nullptr},     {"2.5", nullptr},    {"1", nullptr},     {"m4", nullptr},
                          {"m2.5", nullptr},  {"", number},        {"0", number},      {"0.5", number},
                          {"1.3", number},    {"2.25", number},    {"nan", function},  {"inf", function},
                          {"q4", function},   {"m", number},       {"m0", number},     {"-2", function},
                          {"1e400", number},  {"3x", number},      {"99999999999999999999", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = kondygnacje::StoreysError(c.text, functionOk);
        // When no error comes back, the word passes is compared instead, so the failure message
        // stays readable.
        if (c.error) EXPECT_EQ(e.value_or("passes"), c.error);
        else EXPECT_FALSE(e) << *e;
    }
}

// Starts the storeys tool on one building without attributes. The input box takes its replies from
// answers and logs each question in asked; the start of the description tool is logged in started
// instead of being carried out.
class StoreysTool : public BuildingsTest {
protected:
    void SetUp() override {
        BuildingsTest::SetUp();
        vcl::SetInputBoxAnswerer([this](const vcl::InputBoxCall& c) -> std::optional<std::string> {
            asked.push_back(c);
            // An empty queue counts as Cancel. A tool that asks again after a refusal therefore
            // stops here instead of asking forever.
            if (answers.empty()) return std::nullopt;
            const std::string a = answers.front();
            answers.pop_front();
            return a;
        });
        // Because this callback merely notes its arguments, nothing is written to the building,
        // and the tests can check that the storeys tool itself leaves it unchanged.
        TMBModifyDodatkkondygn::SetDescriptionStarter(
            [this](TMBElement* el, std::uint16_t attr, const std::string& text, const std::string& back, TVFrm*,
                   TMBFile*) {
                started.push_back({el, attr, text, back});
                return 1;
            });
        building = AddPart(1072, 0);
        ASSERT_EQ(drv::keyIn("kondygnacje"), 0);
    }
    void TearDown() override {
        // Both callbacks hold this, so they are cleared before the fixture goes; a later call
        // would otherwise reach a destroyed object.
        TMBModifyDodatkkondygn::SetDescriptionStarter({});
        vcl::SetInputBoxAnswerer({});
        BuildingsTest::TearDown();
    }
    void AddStoreys(std::uint16_t id, const char* text, bool placed) {
        TMBElement* el = drawing.getElement(building);
        // The set is created on the first call and reused on later ones, so several values can be
        // added one by one.
        TVQAtryb* set = el->Hasmzatryb() ? el->Getmzatryb() : el->Createmzatryb();
        TVQAtrybValue* v = set->Add(id, text);
        // A value with a placement counts as taken when the tool looks for an attribute; one
        // without can be used again.
        if (placed) v->AddPlacementAt({1, 1}, 0, 15);
    }
    struct Started {
        TMBElement* el;
        std::uint16_t attr;
        std::string text, back;
    };
    filefposTYP building = 0;
    std::deque<std::string> answers;
    std::vector<vcl::InputBoxCall> asked;
    std::vector<Started> started;
};

TEST_F(StoreysTool, RefusedTextsAskAgainThenTheDescriptionStarts) {
    // Four texts are refused and 2.5 is taken, which gives five questions but four boxes.
    answers = {"0.5", "1.3", "nan", "", "2.5"};
    Pick(building);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].caption, "Podaj dodatkową ilość kondygnacji");
    EXPECT_EQ(asked[0].prompt, "");
    EXPECT_EQ(asked[0].value, "");
    EXPECT_EQ(asked[1].value, "0.5") << "asked again with the text as typed";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Wprowadź prawidłową liczbę (1..n co 0.5) !",
                                                    "Wprowadź prawidłową liczbę (1..n co 0.5) !",
                                                    "Nieprawidłowa funkcja budynku !",
                                                    "Wprowadź prawidłową liczbę (1..n co 0.5) !"}));
    for (const auto& b : boxes) EXPECT_EQ(b.caption, "kondygnacje");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].el, drawing.getElement(building));
    // The building has no storeys value yet, so the first number of the range 1200 to 1299 is
    // chosen.
    EXPECT_EQ(started[0].attr, 1200);
    EXPECT_EQ(started[0].text, "2.5");
    EXPECT_EQ(started[0].back, "kondygnacje");
}

// The attribute is chosen in two ways. A picked description from the range is edited itself, with
// its present text proposed. Otherwise the lowest number that is absent or unplaced is taken and
// the box starts empty, so 1200 and 1201 both placed give 1202. A picked attribute outside the
// range, such as 116, counts like no pick.
TEST_F(StoreysTool, AttributeChoice) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, bool>> present;  // id, placed
        int picked;
        std::uint16_t expected;
        const char* proposal;
    };
    const Case cases[] = {
        {"an unplaced value is reused", {{1200, false}, {1201, true}}, 0, 1200, ""},
        {"first free", {{1200, true}, {1201, true}}, 0, 1202, ""},
        {"the picked description", {{1200, true}, {1205, true}}, 1205, 1205, "s1205"},
        {"a picked attribute of another kind", {{1200, true}}, 116, 1201, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the values of the previous case, which would shift the first free number.
        drawing.getElement(building)->Deletemzatryb();
        for (auto [id, placed] : c.present) AddStoreys(id, ("s" + std::to_string(id)).c_str(), placed);
        started.clear();
        asked.clear();
        answers = {"3"};
        ASSERT_TRUE(drv::acceptLocate(building, 0, DPoint3d(DPoint2d{0, 0}), c.picked, c.picked ? 0 : -1));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].attr, c.expected);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].value, c.proposal);
        // The building itself keeps its values until the description tool writes.
        EXPECT_EQ(drawing.getElement(building)->Getmzatryb()->Count(), c.present.size());
    }
}

TEST_F(StoreysTool, AllHundredTakenAndCancel) {
    // Fills the whole range with placed values, so there is neither a free number nor an unplaced
    // one to reuse.
    for (std::uint16_t id = 1200; id <= 1299; ++id) AddStoreys(id, "2", true);
    const std::uint64_t changes = drawing.ChangeCount();
    Pick(building);
    // The search for a number comes before the question, so the user is not asked for a text that
    // has nowhere to go.
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Brak miejsca na kolejną dodatkową liczbę kondygnacji (przekroczona liczba 100 atrybutów dodatkowej "
              "ilości kondygnacji) !");
    drawing.getElement(building)->Deletemzatryb();
    Pick(building);  // no answer: cancelled
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(started.empty());
    // Compared before the AddPart below, which puts a new element into the drawing.
    EXPECT_EQ(drawing.ChangeCount(), changes);
    EXPECT_EQ(drv::cursor(), crLocate);
    TMBTool* tool = drv::currentTool();
    EXPECT_FALSE(tool->AcceptElement(drawing.getElement(AddPart(1060, 5)), 0, 0, true));
    EXPECT_TRUE(tool->AcceptElement(drawing.getElement(building), 0, 0, true));
}

}  // namespace
