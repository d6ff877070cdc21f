// Area highlighting through the host driver: outline, point inside the layer's lines, pick,
// "1" and "wyroznienie del".
#include <gtest/gtest.h>

#include <algorithm>

#include "vqad/driver.h"
#include "vqad/model/mb_line.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "tools/legibility/wyroznienie.h"

namespace {

// Works through the same state the user sets: the active layer decides the highlight's type and
// the pressed buttons of the tools window decide how the area is found. Commands are then keyed in
// and points fed through the driver.
class WyroznienieTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        vqad::driver::clearRecords();
        // The tool reads its mode from these buttons, so they are all released first and each test
        // presses the ones it needs.
        for (const char* b : {"WyroznienieAreaPktTB", "WyroznienieZarysTB", "WyroznienieWskObTB", "Only1WyroznienieTB"})
            vqtmainFrm->Button(QString::fromLatin1(b))->SetDown(false);
    }
    void Mode(const char* button) { vqtmainFrm->Button(QString::fromLatin1(button))->SetDown(true); }
    // Collects the live elements of one type in file order, starting from position 1. Deleted
    // elements keep their position and have to be skipped by their mark.
    std::vector<const TMBElement*> OfType(std::uint16_t type) const {
        std::vector<const TMBElement*> out;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const TMBElement* el = drawing.getElement(p); el && !el->IsDeleted() && el->Getobiekt_typid() == type)
                out.push_back(el);
        return out;
    }
    // Adds a square as five points, the last equal to the first, so that it counts as closed.
    filefposTYP AddShape(std::uint16_t type, std::uint32_t id, double x0, double y0, double size) {
        TMBLineElement l(MBK_SHAPE);
        for (DPoint2d p : {DPoint2d{x0, y0}, DPoint2d{x0 + size, y0}, DPoint2d{x0 + size, y0 + size},
                           DPoint2d{x0, y0 + size}, DPoint2d{x0, y0}})
            l.add(p);
        l.obiekt_typid = type;
        // This call stores the id: the 12 passed in a test below is read back as obiekt_id.id.
        // With 0 the element stays without an id, which the delete command treats as removable.
        if (id) l.Setobiekt_typid(id, 0, 0);
        return drawing.addElement(&l);
    }
    void Outline(std::initializer_list<DPoint2d> pts) {
        for (const DPoint2d& p : pts) vqad::driver::dataPoint(p.x, p.y);
    }
};

TEST_F(WyroznienieTest, OutlineWithZAndReset) {
    drawing.SetAktywnaWarstwa(1001);
    Mode("WyroznienieZarysTB");
    ASSERT_EQ(vqad::driver::keyIn("wyroznienie"), 0);
    // 90 is the code of the Z key, which takes back the last point.
    std::uint16_t z = 90;
    vqad::driver::key(z);  // before the first point: nothing
    // Three corners are too few for a highlight. The reset keeps them, so the next data point
    // becomes the fourth corner and not a new start.
    Outline({{0, 0}, {10, 0}, {10, 10}});
    vqad::driver::reset();
    EXPECT_TRUE(OfType(2418).empty());  // three points: nothing, the points stay
    Outline({{0, 10}, {99, 99}});
    vqad::driver::key(z);  // takes back the stray point
    vqad::driver::reset();
    // With layer 1001 active the highlight gets type 2418. After Z the outline is (0,0), (10,0),
    // (10,10), (0,10); closing it repeats the first point, which makes the five points checked
    // below.
    const auto made = OfType(2418);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Gettype(), MBK_SHAPE);
    EXPECT_TRUE(made[0]->IsClosed());
    const auto& pts = dynamic_cast<const TMBLineElement*>(made[0])->Points();
    EXPECT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts.back(), pts.front());
    EXPECT_EQ(drawing.LastUndoCaption(), "Wyróżnienie obiektu");
    EXPECT_TRUE(drawing.Undo());
    EXPECT_TRUE(OfType(2418).empty());
}

TEST_F(WyroznienieTest, PointInsideTheLayersLinesAndOnlyOne) {
    drawing.SetAktywnaWarstwa(1001);
    AddShape(1001, 7, 0, 0, 20);
    Mode("WyroznienieAreaPktTB");
    ASSERT_EQ(vqad::driver::keyIn("wyroznienie"), 0);
    // The point lies inside the 20 by 20 square, whose lines are on the active layer and give the
    // highlight its outline.
    vqad::driver::dataPoint(5, 5);
    EXPECT_EQ(OfType(2418).size(), 1u);
    // Without the "1" button highlights add up, even over the same area.
    vqad::driver::dataPoint(6, 6);
    EXPECT_EQ(OfType(2418).size(), 2u);
    // Pressed in addition to the area mode. The next highlight then replaces the two before it, so
    // the count falls from 2 to 1.
    Mode("Only1WyroznienieTB");
    vqad::driver::dataPoint(7, 7);
    EXPECT_EQ(OfType(2418).size(), 1u);
    // Outside every polygon: a box, nothing added.
    boxes.clear();
    vqad::driver::dataPoint(500, 500);
    EXPECT_EQ(OfType(2418).size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Wyróżnienie obiektu");
}

// A pick works on the chosen element itself: the element count and the type 1060 must stay as they
// were, with no second shape added.
TEST_F(WyroznienieTest, PickGivesThePresentationToAClosedShape) {
    drawing.SetAktywnaWarstwa(1060);
    const filefposTYP shape = AddShape(1060, 3, 0, 0, 10);
    TMBLineElement open(MBK_LINESTRING);
    open.add({50, 50});
    open.add({60, 50});
    const filefposTYP line = drawing.addElement(&open);
    Mode("WyroznienieWskObTB");
    ASSERT_EQ(vqad::driver::keyIn("wyroznienie"), 0);
    const std::size_t before = drawing.ElementCount();
    // (0, 5) is the middle of the square's left edge.
    ASSERT_TRUE(vqad::driver::acceptLocate(shape, 0, DPoint3d{0, 5, 0}));
    EXPECT_EQ(drawing.ElementCount(), before);
    ASSERT_NE(drawing.getElement(shape), nullptr);
    EXPECT_EQ(drawing.getElement(shape)->Getobiekt_typid(), 1060);
    // An open line: refused while collecting, and a pick of one changes nothing.
    auto* tool = dynamic_cast<TMBWyroznienie*>(vqad::driver::currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->AcceptElement(drawing.getElement(line), 0, 0, false));
    EXPECT_TRUE(tool->AcceptElement(drawing.getElement(shape), 0, 0, false));
    // The result is not checked, because it does not matter here whether the driver turns the pick
    // down; what counts is that the line is unchanged afterwards.
    vqad::driver::acceptLocate(line, 0, DPoint3d{55, 50, 0});
    EXPECT_EQ(drawing.ElementCount(), before);
    EXPECT_EQ(drawing.getElement(line)->Gettype(), MBK_LINESTRING);
}

TEST_F(WyroznienieTest, DeleteSparesElementsWithIdsAndOtherLayersElements) {
    // Register layer: every highlight without an id goes.
    drawing.SetAktywnaWarstwa(1001);
    // Two highlights of the same type that differ in their id, 0 and 12. The command may remove
    // the first one alone.
    AddShape(2418, 0, 0, 0, 5);
    AddShape(2418, 12, 10, 0, 5);
    ASSERT_EQ(vqad::driver::keyIn("wyroznienie del"), 0);
    ASSERT_EQ(OfType(2418).size(), 1u);
    EXPECT_EQ(OfType(2418)[0]->obiekt_id.id, 12u);
    // SetUp released this button, so it is the delete command that pressed it.
    EXPECT_TRUE(vqtmainFrm->Button(QStringLiteral("WyroznienieAreaPktTB"))->Down());

    // A plain layer: its own unmarked elements stay, the tool's highlight goes.
    drawing.SetAktywnaWarstwa(1234);
    // On a layer without a highlight type of its own the highlight shares the layer's type, 1234.
    // This shape carries no mark, so it stands for an ordinary element that must survive.
    AddShape(1234, 0, 20, 0, 5);
    Mode("WyroznienieZarysTB");
    // The delete command above pressed the area button; it is released so that the outline mode is
    // the one in force.
    vqtmainFrm->Button(QStringLiteral("WyroznienieAreaPktTB"))->SetDown(false);
    ASSERT_EQ(vqad::driver::keyIn("wyroznienie"), 0);
    Outline({{30, 0}, {35, 0}, {35, 5}, {30, 5}});
    vqad::driver::reset();
    ASSERT_EQ(OfType(1234).size(), 2u);
    ASSERT_EQ(vqad::driver::keyIn("wyroznienie del"), 0);
    ASSERT_EQ(OfType(1234).size(), 1u);
    // The two shapes had the same type, so the missing attribute data is what shows that the
    // ordinary one is left.
    EXPECT_EQ(OfType(1234)[0]->Hasattribdata(), nullptr);
    // Layers 1030 and 1060 have highlight types of their own; a layer such as 1234 gets its own
    // number back.
    EXPECT_EQ(HighlightObjectType(1030), 2419);
    EXPECT_EQ(HighlightObjectType(1060), 2417);
    EXPECT_EQ(HighlightObjectType(1234), 1234);
}

TEST_F(WyroznienieTest, DeleteTakesOnlyTheActiveLayersHighlightType) {
    // Elements of every kind the command could reach, none with a register id.
    auto add = [&](std::uint16_t type, double x, bool marked) {
        const filefposTYP pos = AddShape(type, 0, x, 100, 5);
        if (marked) {
            const std::uint8_t mark = 1;
            drawing.getElement(pos)->AppendAttrib(kHighlightMarkId, &mark, 1);
        }
        return pos;
    };
    const filefposTYP parcelHighlight = add(2418, 0, false), parcel = add(1001, 10, false),
                      building = add(1060, 20, false), buildingHighlight = add(2417, 30, false),
                      plainHighlight = add(1234, 40, true), otherPlainHighlight = add(1500, 50, true);
    struct Case {
        std::uint16_t layer;
        filefposTYP gone;
    };
    // Must list the positions in the same order as the loop that fills now, because the two
    // vectors are compared element by element.
    std::vector<filefposTYP> alive = {parcelHighlight, parcel,         building,
                                      buildingHighlight, plainHighlight, otherPlainHighlight};
    // The cases build on one another: each removes one more shape, leaving five, four and three.
    // Layer 1234 must not reach the marked shape of type 1500, and layer 1060 must spare the
    // building itself.
    for (const Case& c : {Case{1001, parcelHighlight}, Case{1234, plainHighlight}, Case{1060, buildingHighlight}}) {
        SCOPED_TRACE(c.layer);
        drawing.SetAktywnaWarstwa(c.layer);
        ASSERT_EQ(vqad::driver::keyIn("wyroznienie del"), 0);
        alive.erase(std::find(alive.begin(), alive.end(), c.gone));
        std::vector<filefposTYP> now;
        for (filefposTYP p : {parcelHighlight, parcel, building, buildingHighlight, plainHighlight, otherPlainHighlight})
            if (!drawing.getElement(p)->IsDeleted()) now.push_back(p);
        EXPECT_EQ(now, alive);
    }
}

}  // namespace
