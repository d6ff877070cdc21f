// "etyk2obiekt" driven as a person does: key-in, a pick of the object, picks of its labels, "Z" to
// take the last one back, reset and Yes.
#include "vqad/driver.h"
#include "tools/attributes/etyk2obiekt.h"
#include "labels_fixture.h"
#include "vqad/model/mb_file.h"

namespace {

using namespace vqad::driver;

// Plays the tool's dialogue by key-in, picks, keys and reset, then checks the object's attributes,
// the deleted labels and the message boxes. SetUp routes message boxes to a lambda that records
// the call and returns the current answer, so a test sets answer before the step that will ask. A
// pick of an object moves the tool from Object to Elements, where further picks fill an ordered
// list. A reset there asks for confirmation if the list holds something, and the tool is then
// ready for another object, as the tests with Yes, No and an empty list expect.
class Et2Ob : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return answer;
        });
    }
    void Pick(std::uint32_t pos) {
        const TMBElement* e = El(pos);
        const DPoint2d o = e->Origin();
        // A fatal assertion leaves only the function it stands in, so after a refused locate the
        // calling test still runs on.
        ASSERT_TRUE(acceptLocate(pos, 0, {o.x, o.y, 0}));
    }
    // Null when another tool, or none, is current, so a test must start the command before going
    // through this pointer.
    TMBToolEt2Ob* Tool() { return dynamic_cast<TMBToolEt2Ob*>(currentTool()); }
    std::uint32_t AddChild(const char* text, DPoint2d at, double parent) {
        const std::uint32_t p = AddText(text, at, 0);
        TMBRegisterRecord r;
        r.parentId = parent;
        El(p)->SetRegisterRecord(&r);
        return p;
    }
    int answer = win::IDYES;
};

TEST_F(Et2Ob, LabelsOfAUtilityLineBecomeItsDescription) {
    const std::uint32_t line = AddLine({{0, 0}, {100, 0}}, 1700);
    const std::uint32_t pe = AddText("PE", {10, 0.3}, 0);
    const std::uint32_t w = AddText("w110", {30, 0.3}, 0);
    // Closes the setup as its own step, so the one Undo at the end takes back the conversion and
    // leaves the line and its texts in place.
    drawing.MarkUndo("rysunek");
    ASSERT_EQ(keyIn("etyk2obiekt"), 0);
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(prompt(), "Wskaż obiekt do przypięcia atrybutów");
    Pick(line);
    EXPECT_EQ(prompt(), "Wskaż element który ma zostać atrybutem");
    EXPECT_TRUE(boxes.empty());  // no children, no question
    Pick(pe);
    Pick(w);
    Pick(w);     // listed once
    Pick(line);  // the object itself is never listed
    EXPECT_EQ(Tool()->Elements(), (std::vector<std::uint32_t>{pe, w}));
    key('Z');
    EXPECT_EQ(Tool()->Elements(), std::vector<std::uint32_t>{pe});
    // With Ctrl held the key is not the tool's take-back, so pe stays listed, where a plain Z
    // would have emptied the list.
    key('Z', ssCtrl);
    EXPECT_EQ(Tool()->Elements(), std::vector<std::uint32_t>{pe});
    Pick(w);
    reset();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Czy zatwierdzasz przypisanie ?");
    EXPECT_EQ(boxes[0].caption, "Zamień element na atrybut obiektu");
    // The texts are joined with a space in the order picked: "PE", then "w110".
    EXPECT_EQ(AttrText(line, 1), "PE w110");
    EXPECT_TRUE(Deleted(pe));
    EXPECT_TRUE(Deleted(w));
    EXPECT_EQ(Tool()->State(), TMBToolEt2Ob::TState::Object);
    EXPECT_EQ(drawing.LastUndoCaption(), "Zamień element na atrybut obiektu");
    // The attribute and the deletion of the labels belong to one step, so a single Undo must bring
    // both back.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_FALSE(Deleted(pe));
    EXPECT_EQ(Attr(line, 1), nullptr);
}

// "ZU" down: a description may begin or end with a document signature, which the parser takes off.
TEST_F(Et2Ob, TheZuButtonLetsASignatureLead) {
    const std::uint32_t line = AddLine({{0, 0}, {100, 0}}, 1700);
    vcl::TToolbarButton97* zu = vqtmainFrm->Button(QStringLiteral("et2obZUDTB"));
    ASSERT_NE(zu, nullptr);
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down);
        // Both passes use the same line, so the attributes of the first must go before the second.
        // The labels are added anew because the conversion deletes them.
        El(line)->Deletemzatryb();
        const std::uint32_t sig = AddText("7442-100/2006", {10, 0.3}, 0);
        const std::uint32_t pe = AddText("PE", {30, 0.3}, 0);
        zu->SetDown(down);
        keyIn("etyk2obiekt");
        Pick(line);
        Pick(sig);
        Pick(pe);
        reset();
        // With the button up the whole joined text lands in attribute 1 and 998 stays absent. With
        // it down "7442-100/2006" goes to 998 and only "PE" is left for attribute 1.
        EXPECT_EQ(AttrText(line, 1), down ? "PE" : "7442-100/2006 PE");
        EXPECT_EQ(AttrText(line, 998), down ? "7442-100/2006" : "<none>");
    }
    // The last pass leaves the button down on the main window, which this test does not own.
    zu->SetDown(false);
}

TEST_F(Et2Ob, ResetWithoutYesOrWithoutElementsWritesNothing) {
    const std::uint32_t line = AddLine({{0, 0}, {100, 0}}, 1700);
    const std::uint32_t pe = AddText("PE", {10, 0.3}, 0);
    keyIn("etyk2obiekt");
    reset();  // nothing picked: no question
    Pick(line);
    reset();  // no elements: no question
    EXPECT_TRUE(boxes.empty());
    Pick(line);
    Pick(pe);
    answer = win::IDNO;
    reset();
    // Only the third reset had both an object and an element, so it alone asked.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(Deleted(pe));
    EXPECT_EQ(Attr(line, 1), nullptr);
    EXPECT_EQ(Tool()->State(), TMBToolEt2Ob::TState::Object);
}

TEST_F(Et2Ob, ARefusedDescriptionIsShownAndNothingIsWritten) {
    dictionary.codes = {{"ERR", 5000}};
    const std::uint32_t line = AddLine({{0, 0}, {100, 0}}, 1700);
    const std::uint32_t bad = AddText("ERR", {10, 0.3}, 0);
    keyIn("etyk2obiekt");
    Pick(line);
    Pick(bad);
    reset();
    // The first box is the confirmation, answered Yes; the refusal comes second, because the
    // description is parsed only after that answer.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Nieznany opis \"ERR\"");
    EXPECT_EQ(boxes[1].caption, "Konwertowanie opisu przewodu");
    EXPECT_FALSE(Deleted(bad));
    EXPECT_EQ(Attr(line, 1), nullptr);
}

TEST_F(Et2Ob, ChildrenOfTheObjectAreOfferedOnce) {
    TMBLineElement shape(MBK_SHAPE);
    // The first point is repeated at the end to close the square, hence five points for four
    // corners.
    for (DPoint2d p : {DPoint2d{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) shape.add(p);
    shape.obiekt_typid = 1060;
    // 777 is the identifier the children name as their parent: 777.0 and 777.9 both cut to 777,
    // while 778.0 belongs to another object.
    shape.Setobiekt_typid(777, 0, 0);
    shape.Refresh();
    const std::uint32_t building = drawing.addElement(&shape);
    const std::uint32_t storeys = AddChild("3", {2, 2}, 777.0);
    const std::uint32_t name = AddChild("ab", {4, 4}, 777.9);  // the whole part counts
    const std::uint32_t stranger = AddChild("cd", {6, 6}, 778.0);
    drawing.MarkUndo("rysunek");

    answer = win::IDNO;
    keyIn("etyk2obiekt");
    Pick(building);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("rodzic - dziecko"), std::string::npos);
    // Answering No declines only the children; the object stays chosen and the tool waits for
    // elements.
    EXPECT_TRUE(Tool()->Elements().empty());
    EXPECT_EQ(Tool()->State(), TMBToolEt2Ob::TState::Elements);

    answer = win::IDYES;
    reset();  // nothing listed: back to the object
    Pick(building);
    Pick(storeys);  // already offered: listed once
    EXPECT_EQ(Tool()->Elements(), (std::vector<std::uint32_t>{storeys, name}));
    reset();
    // For this object the two texts go to separate attributes, 2 and 121, instead of being joined
    // in attribute 1 as for a utility line.
    EXPECT_EQ(AttrText(building, 2), "3");
    EXPECT_EQ(AttrText(building, 121), "ab");
    EXPECT_TRUE(Deleted(storeys));
    EXPECT_TRUE(Deleted(name));
    EXPECT_FALSE(Deleted(stranger));
}

TEST_F(Et2Ob, ADescribedContourGainsPlacementsTurnedWithItsLabels) {
    const std::uint32_t contour = AddLine({{0, 50}, {100, 50}}, 1840);
    // The contour already carries the same text as its labels, so the text must stay "150" and
    // only placements be added.
    El(contour)->Createmzatryb()->SetText(2, "150");
    // Centres at (61.5, 50.3) and (31.5, 50.5): one read against the line, one along it.
    const std::uint32_t turned = AddText("150", {63, 50.8}, 180, 2250);
    const std::uint32_t along = AddText("150", {30, 50}, 0, 2250);
    const std::uint32_t nearlyAlong = AddText("150", {80, 50.2}, 359, 2250);  // a degree short of a turn
    const std::uint32_t other = AddLine({{0, 52}, {5, 52}}, 1001);
    keyIn("etyk2obiekt");
    Pick(contour);
    Pick(turned);
    Pick(along);
    Pick(nearlyAlong);
    Pick(other);
    reset();
    const TVQAtrybValue* h = Attr(contour, 2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->text, "150");
    ASSERT_EQ(h->PlacementCount(), 3u);
    const TVQAtrybXYElement* p0 = h->GetPlacement(0);
    // The label's centre (61.5, 50.3) is dropped onto the contour at y = 50, which keeps x and
    // gives (61.5, 50.0).
    EXPECT_NEAR(p0->point.x, 61.5, 1e-9);
    EXPECT_NEAR(p0->point.y, 50.0, 1e-9);
    // The expected half turn is 3.1416 itself: pi differs from it by about 7e-6, more than the
    // 1e-6 allowed here.
    EXPECT_NEAR(p0->angle, 3.1416, 1e-6);
    EXPECT_EQ(p0->GetJustification(), 15);
    EXPECT_NEAR(h->GetPlacement(1)->angle, 0.0, 1e-9);
    EXPECT_NEAR(h->GetPlacement(2)->angle, 0.0, 1e-9);  // the shorter way round, not half a turn
    EXPECT_TRUE(Deleted(turned));
    EXPECT_TRUE(Deleted(along));
    EXPECT_TRUE(Deleted(nearlyAlong));
    EXPECT_FALSE(Deleted(other));  // a line gives no placement and stays
}

TEST_F(Et2Ob, OnlyObjectsWithDescriptionsArePicked) {
    AddLine({{0, 0}, {10, 0}}, 1001);
    const std::uint32_t pipe = AddLine({{0, 20}, {10, 20}}, 1700);
    keyIn("etyk2obiekt");
    // This point lies on the line of type 1001, which the tool must pass over and keep waiting for
    // an object.
    dataPoint(5, 0);
    EXPECT_EQ(Tool()->State(), TMBToolEt2Ob::TState::Object);
    dataPoint(5, 20);
    EXPECT_EQ(Tool()->State(), TMBToolEt2Ob::TState::Elements);
    EXPECT_EQ(Tool()->Object(), pipe);
    EXPECT_EQ(keyIn("etyk2obiekt ZU"), 0);
}

TEST(ChildIndex, ParentIdentifiers) {
    struct Case {
        double parent;
        std::uint32_t id;
    } cases[] = {{0.0, 0}, {0.5, 0}, {1.0, 1}, {777.9, 777}, {-3.0, 0}, {4294967295.0, 4294967295u}, {5e9, 0}};
    // The fraction is cut, and what falls below 1 or above the 32-bit range gives 0: 0.5, -3.0 and
    // 5e9 all end there. The range has to be tested before converting, as an out-of-range double
    // to integer conversion is undefined in C++.
    for (const Case& c : cases) {
        TMBTextElement t;
        TMBRegisterRecord r;
        r.parentId = c.parent;
        t.SetRegisterRecord(&r);
        EXPECT_EQ(ParentIdOf(t), c.id) << c.parent;
    }
    // A text with no register record also gives 0, so 0 stands for having no parent.
    EXPECT_EQ(ParentIdOf(TMBTextElement()), 0u);
}

}  // namespace
