// The test tab: AreaDiff, attribute data 31225 and the contour search without its library.
#include "vqad/driver.h"
#include "numerix/numerix.h"
#include "tools/tests/test_cleanup_fixture.h"

namespace {

using Testy = CleanupTest;

double Area(const DPoint2dVector& p) { return dpmArea(p.data(), static_cast<int>(p.size()), 0); }

TEST_F(Testy, AreaDiffTable) {
    struct Case {
        const char* name;
        bool firstIsText;
        bool third;
        double expectedArea;  // -1: the error box
    };
    const Case cases[] = {
        {"nothing at 3: a new filled shape", false, false, 50},
        {"an element at 3 is replaced", false, true, 50},
        {"a text at 1", true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        boxes.clear();
        if (c.firstIsText) {
            TMBTextElement t;
            t.text = "x";
            t.Refresh();
            drawing.addElement(&t);
        } else {
            AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 500, MBK_SHAPE);
        }
        AddLine({{5, 0}, {15, 0}, {15, 10}, {5, 10}, {5, 0}}, 501, MBK_SHAPE);
        if (c.third) AddLine({{100, 100}, {101, 101}}, 502);
        drawing.MarkUndo("setup");
        const filefposTYP before = drawing.ElementCount();
        Click("TestAreaDiffTB");
        if (c.expectedArea < 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Błędne dane !\nMa być: fpos=1 i 2 = shape");
            EXPECT_EQ(drawing.ElementCount(), before);
            continue;
        }
        const TMBLineElement* r = Line(3);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(Area(r->Points()), c.expectedArea, 1e-9);
        ASSERT_NE(r->GetFill(), nullptr);
        EXPECT_TRUE(r->GetFill()->fills().front().filled);
        EXPECT_EQ(r->Getobiekt_typid(), c.third ? 502 : 501);
        EXPECT_EQ(drawing.LastUndoCaption(), "Test AreaDiff");
        ASSERT_TRUE(drawing.Undo());
        EXPECT_EQ(Live().size(), c.third ? 3u : 2u);
    }
}

TEST_F(Testy, AttributeData31225IsSelected) {
    const std::uint32_t a = AddLine({{0, 0}, {1, 0}});
    const std::uint32_t b = AddLine({{0, 1}, {1, 1}});
    const std::uint8_t data[4] = {1, 2, 3, 4};
    drawing.getElement(b)->AppendAttrib(31225, data, sizeof data);
    drawing.getElement(a)->AppendAttrib(31224, data, sizeof data);
    Click("ToolbarButton974");
    EXPECT_FALSE(Line(a)->IsSelected());
    EXPECT_TRUE(Line(b)->IsSelected());
}

TEST_F(Testy, ContourSearchWithoutItsLibraryGivesTheBox) {
    AddLine({{0, 0}, {10, 0}});
    Click("ToolbarButton979");
    vqad::driver::dataPoint(5, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("vqdbgraf"), std::string::npos);
    EXPECT_EQ(Live().size(), 1u);
}

}  // namespace
