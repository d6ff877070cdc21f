// The test tab: AreaDiff, attribute data 31225 and the contour search without its library.
#include "vqad/driver.h"
#include "numerix/numerix.h"
#include "tools/tests/test_cleanup_fixture.h"

namespace {

namespace drv = vqad::driver;
using Testy = CleanupTest;

// Passes the vector as the pointer and int count that dpmArea takes.
double Area(const DPoint2dVector& p) { return dpmArea(p.data(), static_cast<int>(p.size()), 0); }

TEST_F(Testy, AreaDiffTable) {
    struct Case {
        const char* name;
        bool firstIsText;
        bool third;
        double expectedArea;  // -1: the error box
    };
    // Two 10 x 10 squares shifted by 5 along x: the part of one outside the other is 5 x 10 = 50.
    const Case cases[] = {
        {"nothing at 3: a new filled shape", false, false, 50},
        {"an element at 3 is replaced", false, true, 50},
        {"a text at 1", true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tool works on fixed positions 1, 2 and 3, so each row needs an empty drawing where
        // numbering starts again at 1.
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
        // Its type 502 differs from both shapes, which lets the type check below tell a replaced
        // element from a new one.
        if (c.third) AddLine({{100, 100}, {101, 101}}, 502);
        drawing.MarkUndo("setup");
        const filefposTYP before = drawing.ElementCount();
        Click("TestAreaDiffTB");
        if (c.expectedArea < 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Błędne dane !\nMa być: fpos=1 i 2 = shape");
            // After the error box the drawing must not have grown.
            EXPECT_EQ(drawing.ElementCount(), before);
            continue;
        }
        // The result sits at position 3 in both remaining rows, either appended after the two
        // shapes or written over the third element.
        const TMBLineElement* r = Line(3);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(Area(r->Points()), c.expectedArea, 1e-9);
        ASSERT_NE(r->GetFill(), nullptr);
        EXPECT_TRUE(r->GetFill()->fills().front().filled);
        // A replacement keeps the type of the element it replaces, 502. A new shape takes that of
        // the second operand, 501, not the 500 of the first.
        EXPECT_EQ(r->Getobiekt_typid(), c.third ? 502 : 501);
        EXPECT_EQ(drawing.LastUndoCaption(), "Test AreaDiff");
        ASSERT_TRUE(drawing.Undo());
        // Undo removes an added result, which leaves two elements, or restores the replaced one,
        // which leaves three.
        EXPECT_EQ(Live().size(), c.third ? 3u : 2u);
    }
}

// A text at position 3 is a person's: it goes only on "Tak"; "Nie" keeps it and adds the result.
TEST_F(Testy, AreaDiffOverATextAsksFirst) {
    struct Case {
        int answer;
        bool textKept;
        bool resultAdded;  // as a new element after the text
    };
    // Yes overwrites the text, No keeps it and appends the result, Cancel keeps it and writes
    // nothing.
    const Case cases[] = {{win::IDYES, false, false}, {win::IDNO, true, true}, {win::IDCANCEL, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        drawing.Clear();
        boxes.clear();
        AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 500, MBK_SHAPE);
        AddLine({{5, 0}, {15, 0}, {15, 10}, {5, 10}, {5, 0}}, 501, MBK_SHAPE);
        TMBTextElement t;
        t.text = "Kowalski";
        t.Refresh();
        // Asserted, because the question appears only when the text really occupies position 3.
        ASSERT_EQ(drawing.addElement(&t), 3u);
        drawing.MarkUndo("setup");
        // Set again for each row, as it has to record the call and also return that row's answer.
        win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& call) {
            boxes.push_back(call);
            return c.answer;
        });
        Click("TestAreaDiffTB");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Na pozycji 3 jest tekst, nie linia ani kształt.\nZastąpić go wynikiem?\n\nTak - zastąp, Nie - "
                  "zapisz wynik jako nowy element, Anuluj - przerwij.");
        const auto* text = dynamic_cast<const TMBTextElement*>(drawing.getElement(3));
        // The cast gives null once a line has taken the place, so the pointer is tested before the
        // text is read.
        EXPECT_EQ(text && !text->IsDeleted() && text->text == "Kowalski", c.textKept);
        if (!c.textKept) {
            const TMBLineElement* r = Line(3);
            ASSERT_NE(r, nullptr);
            EXPECT_NEAR(Area(r->Points()), 50, 1e-9);
        }
        // Position 4 exists only after No. The cast result is tested before its points are read.
        const TMBLineElement* added = Line(4);
        EXPECT_EQ(added != nullptr, c.resultAdded);
        if (added) {
            EXPECT_NEAR(Area(added->Points()), 50, 1e-9);
            ASSERT_FALSE(drv::statusTexts().empty());
            EXPECT_EQ(drv::statusTexts().back(),
                      "Test AreaDiff: wynik zapisano jako nowy element (pozycja 4), element na pozycji 3 bez zmian.");
        }
        // Yes and No each write one undo step, and taking it back must bring the text to life at
        // position 3 in both cases.
        if (c.answer != win::IDCANCEL) {
            ASSERT_TRUE(drawing.Undo());
            const auto* back = dynamic_cast<const TMBTextElement*>(drawing.getElement(3));
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(back->IsDeleted());
            EXPECT_EQ(back->text, "Kowalski");
        } else {
            // Cancel leaves the set-up as the newest step, so an Undo here would take back the
            // wrong thing.
            EXPECT_EQ(drawing.LastUndoCaption(), "setup");
        }
        // Whatever the answer, two shapes and the text are left at the end.
        EXPECT_EQ(Live().size(), 3u);
    }
}

TEST_F(Testy, AttributeData31225IsSelected) {
    const std::uint32_t a = AddLine({{0, 0}, {1, 0}});
    const std::uint32_t b = AddLine({{0, 1}, {1, 1}});
    const std::uint8_t data[4] = {1, 2, 3, 4};
    drawing.getElement(b)->AppendAttrib(31225, data, sizeof data);
    // The same bytes under the neighbouring number 31224 show that the selection goes by the
    // attribute number and not by content or by having attribute data at all.
    drawing.getElement(a)->AppendAttrib(31224, data, sizeof data);
    Click("ToolbarButton974");
    EXPECT_FALSE(Line(a)->IsSelected());
    EXPECT_TRUE(Line(b)->IsSelected());
}

TEST_F(Testy, ContourSearchWithoutItsLibraryGivesTheBox) {
    AddLine({{0, 0}, {10, 0}});
    Click("ToolbarButton979");
    // The search starts from a picked point, so the box is expected after the pick on the line and
    // not merely after the button.
    vqad::driver::dataPoint(5, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("vqdbgraf"), std::string::npos);
    // The failed search must leave the drawing with just its one line.
    EXPECT_EQ(Live().size(), 1u);
}

}  // namespace
