// Colour, style and weight pickers.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QtTest/QTest>
#include <dlfcn.h>

#include "win/beep.h"
#include "tools/tests/fake_modules.h"
#include "win/msgbox.h"
#include "vqad/exports/vqad_exports.h"
#include "tools/core/operat_link_ops.h"
#include "tools/pickers/paletakolorow.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/spin_edit.h"
#include "vqad/vqmodel/operatlink.h"
#include "tools/pickers/wyborgrubosci.h"
#include "tools/pickers/wyborstylu.h"

namespace {

// Out of range values are clamped to 0..254 and not rejected; the beep is the only sign of it, and
// the first assignment is spared.
TEST(ColourPicker, ValuesOutOfRangeBeepExceptTheFirst) {
    // The beep log outlives a single test, so it is emptied to make the counts below start at
    // zero.
    win::ClearBeeps();
    TPaletaKolorow p(nullptr);
    p.SetKolor(300);  // the first assignment never beeps
    EXPECT_EQ(p.GetKolor(), 254);
    EXPECT_TRUE(win::Beeps().empty());
    // 255 is the first value past the range. It and -3 give the two beeps counted below, and the
    // valid 3 adds none.
    p.SetKolor(255);
    EXPECT_EQ(p.GetKolor(), 254);
    p.SetKolor(-3);
    EXPECT_EQ(p.GetKolor(), 0);
    EXPECT_EQ(p.SpinEdit()->value(), 0);
    EXPECT_EQ(win::Beeps().size(), 2u);
    p.SetKolor(3);
    EXPECT_EQ(win::Beeps().size(), 2u);
    // Colour k is the table's entry k + 1.
    const ColorTable t = GetColorTable();
    EXPECT_EQ(p.ButtonColor(), ColorOfIndex(t, 3));
    // Index 0 is entry 1 of the table, whose three bytes start at 1 * 3 = 3.
    EXPECT_EQ(ColorOfIndex(t, 0), QColor(t[3], t[4], t[5]));
}

TEST(ColourPicker, TheFirstProviderColoursTheButtonAndItsFailureShowsABox) {
    // The map lets the fake library stand for the host module name while this test runs.
    setenv("VQ_MODULE_MAP", "ustation.dll=libfakeustation.so", 1);
    void* provider = dlopen(TestLibPath("libfakeustation.so").c_str(), RTLD_NOW);
    ASSERT_NE(provider, nullptr) << dlerror();
    std::vector<win::MessageBoxCall> boxes;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        boxes.push_back(c);
        return win::IDOK;
    });
    TPaletaKolorow p(nullptr);
    p.SetKolor(5);
    EXPECT_EQ(p.ButtonColor(), QColor(6, 249, 7));  // entry 6 of the module loaded first
    EXPECT_TRUE(boxes.empty());
    setenv("FAKE_COLOR_THROWS", "1", 1);
    // The table cannot be read during this call, so one box appears and the button keeps the
    // colour of index 5 instead of taking that of 9.
    p.SetKolor(9);
    unsetenv("FAKE_COLOR_THROWS");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Bląd");
    EXPECT_EQ(boxes[0].caption, " uu 1 ");
    EXPECT_EQ(p.ButtonColor(), QColor(6, 249, 7));
    // The answerer refers to the local boxes vector, so it must be removed before the test
    // returns.
    win::SetMessageBoxAnswerer({});
    unsetenv("VQ_MODULE_MAP");
    // The provider is unloaded so that later tests do not find its colour table.
    dlclose(provider);
}

TEST(ColourPicker, TypedTextOutOfRangeBeepsAndRestores) {
    TPaletaKolorow p(nullptr);
    // Uses up the silent first assignment, so that the pasted value can beep.
    p.SetKolor(12);
    win::ClearBeeps();
    // "300" arrives as one edit (pasted), so no shorter number is taken on the way.
    QApplication::clipboard()->setText(QStringLiteral("300"));
    p.SpinEdit()->lineEdit()->selectAll();
    QTest::keyClick(p.SpinEdit()->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(p.GetKolor(), 12);
    EXPECT_EQ(p.SpinEdit()->lineEdit()->text(), QStringLiteral("12"));
    ASSERT_FALSE(win::Beeps().empty());
    EXPECT_EQ(win::Beeps().back(), 1u);
    p.SpinEdit()->lineEdit()->selectAll();
    // Typed key by key, 40 passes through 4; both are in range, so nothing is restored on the way.
    QTest::keyClicks(p.SpinEdit()->lineEdit(), QStringLiteral("40"));
    EXPECT_EQ(p.GetKolor(), 40);
}

TEST(ColourPicker, GridHitTestsAndNumberText) {
    EXPECT_EQ(TPaletaFrm::HitTest(2, 2), 0);
    EXPECT_EQ(TPaletaFrm::HitTest(17, 2), 1);
    // Cells are 15 pixels apart and a row holds 16, so one row down adds 16 to the index.
    EXPECT_EQ(TPaletaFrm::HitTest(2, 17), 16);
    EXPECT_EQ(TPaletaFrm::HitTest(250, 2 + 15 * 15), -1);  // row 15, column 15: index 255
    // x 224 lies in column 14, and 15 * 16 + 14 = 254 is the last index that can be picked.
    EXPECT_EQ(TPaletaFrm::HitTest(240 - 16, 2 + 15 * 15), 254);
    TPaletaFrm f(nullptr);
    f.selected = 9;
    // Moving over the cell of index 255 gives no index, so the earlier selection must survive.
    f.Image1MouseMove(250, 2 + 15 * 15);
    EXPECT_EQ(f.selected, 9);
    EXPECT_EQ(GridNumberText(7), QStringLiteral("  7"));
    EXPECT_EQ(GridNumberText(10), QStringLiteral(" 10"));
    EXPECT_EQ(GridNumberText(100), QStringLiteral("100"));
    // Covers the three ranges: 0 is below 100 and gives 255, 120 lies in the middle band and gives
    // 0, and 200 is above 150 and gives 55.
    EXPECT_EQ(NumberTextColor(QColor(0, 120, 200)), QColor(255, 0, 55));
}

TEST(ColourPicker, PopupClosesWhenTheCursorIsOutsideTheGrid) {
    TPaletaFrm f(nullptr);
    f.move(100, 100);
    // Accepted serves as a marker: the timer handler is called by hand, and only a close for
    // leaving the grid turns the result into Rejected.
    f.setResult(QDialog::Accepted);
    QCursor::setPos(150, 150);
    f.Timer1Timer();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    QCursor::setPos(100 + 250, 150);  // the edge counts as inside
    f.Timer1Timer();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The cursor is now 300 pixels from the popup's left edge, past the 250 that still counted as
    // inside.
    QCursor::setPos(400, 150);
    f.Timer1Timer();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    f.Image1MouseDown(Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    f.Image1MouseDown(Qt::RightButton);
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST(StylePicker, ValuesAndPatterns) {
    TWyborStylu s(nullptr);
    EXPECT_EQ(s.GetStyl(), 1);
    // Both values lie outside the range and are ignored, unlike in the colour picker, which clamps
    // them.
    s.SetStyl(16);
    s.SetStyl(-1);
    EXPECT_EQ(s.GetStyl(), 1);
    // A style above 7 is kept and shown as a number, but has no line pattern to draw.
    s.SetStyl(9);
    EXPECT_EQ(s.LabelText(), QStringLiteral("9"));
    EXPECT_TRUE(StylePattern(9).empty());
    const auto solid = StylePattern(0);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].x1, 2);
    EXPECT_EQ(solid[0].x2, 85);
    const auto dashes = StylePattern(3);  // dashes 10, gaps 3
    ASSERT_EQ(dashes.size(), 9u);
    EXPECT_EQ(dashes[0].x2, 11);
    // The second dash starts 3 after the first one's end, 11 + 3 = 14, and ends 10 further on, at
    // 24.
    EXPECT_EQ(dashes[1].x1, 14);
    EXPECT_EQ(dashes[1].x2, 24);
    EXPECT_EQ(StylePattern(4).size(), 14u);
    EXPECT_EQ(StylePattern(6).size(), 21u);
    EXPECT_EQ(StylePattern(7).back().x2, 144);

    TStylFrm popup(nullptr);
    // The eight rows are numbered 0 to 7, so 8 means that the click hit none of them.
    popup.Panel1MouseDown(133);  // below row 7
    EXPECT_EQ(popup.selected, 8);
    popup.Panel1MouseMove(20);
    EXPECT_TRUE(popup.IsHighlighted(1));
}

TEST(StylePicker, RowsStayHighlightedUntilThePopupOpensAgain) {
    // The pointer left away from where the popup opens: a pointer over a row lights it at once.
    {
        QWidget elsewhere;
        elsewhere.setGeometry(0, 0, 40, 40);
        elsewhere.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
        QTest::mouseMove(&elsewhere, QPoint(5, 5));
    }
    TStylFrm popup(nullptr);
    popup.move(300, 300);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // These go through Qt's event delivery, so they also depend on the popup's mouse tracking.
    QTest::mouseMove(&popup, QPoint(30, 20));  // row 1
    QTest::mouseMove(&popup, QPoint(30, 60));  // row 3
    popup.Panel1MouseMove(140);                // below the rows: no highlight
    // Moves only add highlight bits here, so row 1 stays lit after the pointer has gone on to row
    // 3.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(popup.IsHighlighted(row), row == 1 || row == 3) << row;
    EXPECT_EQ(popup.selected, 8);
    popup.hide();
    popup.show();
    EXPECT_EQ(popup.highlighted, 0u);
    popup.hide();
    // The weight popup highlights only the row under the cursor.
    TGruboscFrm weights(nullptr);
    weights.Panel1MouseMove(24);
    // Y 24 is in row 1 and Y 40 in row 2; the second move must clear the first row's bit.
    weights.Panel1MouseMove(40);
    EXPECT_FALSE(weights.IsHighlighted(1));
    EXPECT_TRUE(weights.IsHighlighted(2));
}

// Geometry properties set by name, as a form would; {property, value, expected read back}.
struct GeometryCase {
    const char* name;
    int value, expected;
};

TEST(ColourPicker, GeometryPropertiesAndTheirDefaults) {
    TPaletaKolorow p(nullptr);
    // The starting widths of 45 and 20 come from the control itself and differ from the default of
    // 150 that a value <= 0 sets.
    const GeometryCase initial[] = {{"EditLeft", 0, 5},       {"EditWysokosc", 0, 25},  {"EditSzerokosc", 0, 45},
                                    {"EditTop", 0, 0},        {"ButtonLeft", 0, 55},    {"ButtonWysokosc", 0, 20},
                                    {"ButtonSzerokosc", 0, 20}, {"ButtonTop", 0, 1}};
    for (const GeometryCase& c : initial) EXPECT_EQ(p.property(c.name).toInt(), c.expected) << c.name;
    // The order matters: a centred top is worked out from the height at that moment, so each
    // ButtonTop case follows the height it relies on.
    const GeometryCase set[] = {
        {"EditWysokosc", 18, 18}, {"EditWysokosc", 0, 25},    {"EditSzerokosc", -4, 150}, {"EditSzerokosc", 40, 40},
        {"EditLeft", 0, 5},       {"EditLeft", 9, 9},         {"EditTop", 3, 3},          {"EditTop", -1, 0},
        {"ButtonWysokosc", 10, 10}, {"ButtonTop", 0, 7},      {"ButtonWysokosc", -1, 25}, {"ButtonTop", -1, 0},
        {"ButtonSzerokosc", 0, 150}, {"ButtonLeft", 60, 60},  {"ButtonLeft", 0, 5}};
    // Tops are centred in the control (24 high): 12 - 10/2 = 7, 12 - 25/2 = 0.
    for (const GeometryCase& c : set) {
        // setProperty returns false for a name that is not declared, so a misspelt property fails
        // here.
        EXPECT_TRUE(p.setProperty(c.name, c.value)) << c.name;
        EXPECT_EQ(p.property(c.name).toInt(), c.expected) << c.name << " := " << c.value;
    }
    // The last assignment of each property remains: left 9, top 0, width 40, height 25.
    EXPECT_EQ(p.SpinEdit()->geometry(), QRect(9, 0, 40, 25));
}

TEST(StyleAndWeightPickers, GeometryProperties) {
    TWyborStylu s(nullptr);
    EXPECT_EQ(s.size(), QSize(77, 20));
    EXPECT_EQ(s.LabelPos(), QPoint(62, 3));  // the height sets it last: width - 15
    const GeometryCase styleCases[] = {{"ImageTop", 0, 2}, {"ImageLeft", 0, 4}, {"Dlugosc", 0, 50}, {"Wysokosc", 0, 20}};
    for (const GeometryCase& c : styleCases) EXPECT_EQ(s.property(c.name).toInt(), c.expected) << c.name;
    // The control is 27 wider than the line, 80 + 27 = 107, and the label sits 8 past its length,
    // at 88.
    s.setProperty("Dlugosc", 80);
    EXPECT_EQ(s.width(), 107);
    EXPECT_EQ(s.LabelPos().x(), 88);
    s.setProperty("Wysokosc", 30);
    // A height change places the label again from the control's width, 107 - 15 = 92, and centres
    // it: 30 / 2 - 7 = 8.
    EXPECT_EQ(s.LabelPos(), QPoint(92, 8));
    s.setProperty("ImageTop", 5);
    EXPECT_EQ(s.property("ImageTop").toInt(), 5);

    TWyborGrubosci g(nullptr);
    const GeometryCase weightCases[] = {{"ShapeTop", 0, 10}, {"ShapeLeft", 0, 4}, {"Dlugosc", 0, 50}, {"Wysokosc", 0, 20}};
    for (const GeometryCase& c : weightCases) EXPECT_EQ(g.property(c.name).toInt(), c.expected) << c.name;
    EXPECT_EQ(g.width(), 77);
    g.SetGrubosc(7);  // 4 high, centred: 10 - 2
    EXPECT_EQ(g.BarGeometry(), QRect(4, 8, 50, 4));
    g.setProperty("Wysokosc", 40);
    // The bar stays centred in the new height: 40 / 2 - 4 / 2 = 18.
    EXPECT_EQ(g.BarGeometry().top(), 18);
    EXPECT_EQ(g.LabelPos(), QPoint(62, 13));
    g.setProperty("Dlugosc", 30);
    EXPECT_EQ(g.BarGeometry().width(), 30);
    EXPECT_EQ(g.LabelPos().x(), 38);
    g.setProperty("ShapeLeft", 6);
    EXPECT_EQ(g.property("ShapeLeft").toInt(), 6);
}

TEST(WeightPicker, ValuesBarsAndClicks) {
    TWyborGrubosci g(nullptr);
    EXPECT_EQ(g.GetGrubosc(), 1);
    g.SetGrubosc(7);
    EXPECT_EQ(g.BarGeometry().height(), 4);
    // Weight 0 must still give a visible bar, so it is drawn one pixel high like weight 1.
    g.SetGrubosc(0);
    EXPECT_EQ(g.BarGeometry().height(), 1);
    g.SetGrubosc(1);
    EXPECT_EQ(g.BarGeometry().height(), 1);
    g.SetGrubosc(16);
    EXPECT_EQ(g.GetGrubosc(), 1);
    EXPECT_EQ(WeightPenWidth(0), 1);
    EXPECT_EQ(WeightPenWidth(15), 8);
    TGruboscFrm popup(nullptr);
    popup.Panel1MouseDown(261);  // below row 15
    EXPECT_EQ(popup.selected, 16);
    // A click below the rows selects 16, which the setter drops, so the weight stays unchanged.
    g.SetGrubosc(popup.selected);  // ignored
    EXPECT_EQ(g.GetGrubosc(), 1);
}

TEST(Popups, OpenAboveNearTheScreensBottom) {
    EXPECT_EQ(PopupTop(100, 20, 800, 162, 140), 122);
    // Below the control the popup would start at 722 and, being 162 high, pass the screen's 800,
    // so it opens at 700 - 140 = 560.
    EXPECT_EQ(PopupTop(700, 20, 800, 162, 140), 560);
    EXPECT_EQ(PopupTop(500, 20, 800, 292, 265), 235);
    // 422 + 292 = 714 still fits, while from 500 the same popup would reach 814 and has to go
    // above.
    EXPECT_EQ(PopupTop(400, 20, 800, 292, 265), 422);
}

using DocumentLinks = PluginTest;

TEST_F(DocumentLinks, ParseAndTextGoThroughTheDictionary) {
    // A null link is allowed on both sides: it gives an empty text, and parsing into it fails.
    EXPECT_EQ(OperatLinkText(nullptr), "");
    EXPECT_FALSE(ParseOperatLink(nullptr, "KERG: P-56/2019"));
    OperatLink link;
    ASSERT_TRUE(ParseOperatLink(&link, "KERG: P-56/2019_2"));
    EXPECT_EQ(link.GetNumber(), 56);
    EXPECT_EQ(link.GetYear(), 2019);
    // The "_2" suffix must survive the round trip, although the number and year read above do not
    // show it.
    EXPECT_EQ(OperatLinkText(&link), "KERG: P-56/2019_2");
    EXPECT_FALSE(ParseOperatLink(&link, "bez numeru"));
}

}  // namespace
