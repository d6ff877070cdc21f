// Colour, style and weight pickers.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QtTest/QTest>

#include "beep.h"
#include "exports/vqad_exports.h"
#include "operat_link_ops.h"
#include "paletakolorow.h"
#include "plugin_fixture.h"
#include "spin_edit.h"
#include "vqmodel/operatlink.h"
#include "wyborgrubosci.h"
#include "wyborstylu.h"

namespace {

// Exercises the colour, style and weight pickers and their popups as plain widgets without the
// plug-in, then document links with the plug-in attached. The pickers treat a bad value
// differently: the colour picker moves a number set from code to the nearest end of 0 to 254 and
// beeps, while the style and weight pickers keep the value they had. Beeps go to a list common to
// the process, so a test that counts them clears it first.
TEST(ColourPicker, ValuesOutOfRangeBeepExceptTheFirst) {
    win::ClearBeeps();
    TPaletaKolorow p(nullptr);
    p.SetKolor(300);  // the first assignment never beeps
    EXPECT_EQ(p.GetKolor(), 254);
    EXPECT_TRUE(win::Beeps().empty());
    p.SetKolor(255);
    EXPECT_EQ(p.GetKolor(), 254);
    p.SetKolor(-3);
    EXPECT_EQ(p.GetKolor(), 0);
    EXPECT_EQ(p.SpinEdit()->value(), 0);
    // One beep came from 255 and one from -3; the first assignment of 300 added none.
    EXPECT_EQ(win::Beeps().size(), 2u);
    p.SetKolor(3);
    EXPECT_EQ(win::Beeps().size(), 2u);
    // Colour k is the table's entry k + 1.
    const ColorTable t = GetColorTable();
    EXPECT_EQ(p.ButtonColor(), ColorOfIndex(t, 3));
    // An entry takes three bytes, so entry 0 fills t[0] to t[2] and colour 0 starts at t[3]. In
    // the same way colour 3 starts at t[12].
    EXPECT_EQ(ColorOfIndex(t, 0), QColor(t[3], t[4], t[5]));
}

TEST(ColourPicker, TypedTextOutOfRangeBeepsAndRestores) {
    TPaletaKolorow p(nullptr);
    p.SetKolor(12);
    // Cleared after the valid 12 is set, so that what is found below comes from the paste.
    win::ClearBeeps();
    // "300" arrives as one edit (pasted), so no shorter number is taken on the way.
    QApplication::clipboard()->setText(QStringLiteral("300"));
    p.SpinEdit()->lineEdit()->selectAll();
    QTest::keyClick(p.SpinEdit()->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    // Typed text is not moved to the nearest end as a value set from code is: 300 gives back the
    // old 12, not 254.
    EXPECT_EQ(p.GetKolor(), 12);
    EXPECT_EQ(p.SpinEdit()->lineEdit()->text(), QStringLiteral("12"));
    ASSERT_FALSE(win::Beeps().empty());
    EXPECT_EQ(win::Beeps().back(), 1u);
    p.SpinEdit()->lineEdit()->selectAll();
    QTest::keyClicks(p.SpinEdit()->lineEdit(), QStringLiteral("40"));
    EXPECT_EQ(p.GetKolor(), 40);
}

TEST(ColourPicker, GridHitTestsAndNumberText) {
    EXPECT_EQ(TPaletaFrm::HitTest(2, 2), 0);
    EXPECT_EQ(TPaletaFrm::HitTest(17, 2), 1);
    EXPECT_EQ(TPaletaFrm::HitTest(2, 17), 16);
    EXPECT_EQ(TPaletaFrm::HitTest(250, 2 + 15 * 15), -1);  // row 15, column 15: index 255
    // The results fit cells 15 pixels wide that start at 2: x is 224, (224 - 2) / 15 gives column
    // 14, and row 15 gives 15 * 16 + 14 = 254, the highest colour.
    EXPECT_EQ(TPaletaFrm::HitTest(240 - 16, 2 + 15 * 15), 254);
    TPaletaFrm f(nullptr);
    f.selected = 9;
    f.Image1MouseMove(250, 2 + 15 * 15);
    // A move over a spot without a colour keeps the last choice instead of storing -1.
    EXPECT_EQ(f.selected, 9);
    EXPECT_EQ(GridNumberText(7), QStringLiteral("  7"));
    EXPECT_EQ(GridNumberText(10), QStringLiteral(" 10"));
    EXPECT_EQ(GridNumberText(100), QStringLiteral("100"));
    // Red and blue are complements, 255 - 0 and 255 - 200 = 55, but green 120 gives 0 and not 135.
    EXPECT_EQ(NumberTextColor(QColor(0, 120, 200)), QColor(255, 0, 55));
}

TEST(ColourPicker, PopupClosesWhenTheCursorIsOutsideTheGrid) {
    TPaletaFrm f(nullptr);
    f.move(100, 100);
    // Starts from Accepted so that a close by the timer shows as a change to Rejected.
    f.setResult(QDialog::Accepted);
    QCursor::setPos(150, 150);
    f.Timer1Timer();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    QCursor::setPos(100 + 250, 150);  // the edge counts as inside
    f.Timer1Timer();
    EXPECT_EQ(f.result(), QDialog::Accepted);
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
    s.SetStyl(16);
    s.SetStyl(-1);
    // Both 16 and -1 are ignored, so the style stays at 1 and does not move to an end of the
    // range.
    EXPECT_EQ(s.GetStyl(), 1);
    s.SetStyl(9);
    EXPECT_EQ(s.LabelText(), QStringLiteral("9"));
    // Style 9 is accepted and shown by its number although it has no line pattern to draw.
    EXPECT_TRUE(StylePattern(9).empty());
    const auto solid = StylePattern(0);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].x1, 2);
    EXPECT_EQ(solid[0].x2, 85);
    const auto dashes = StylePattern(3);  // dashes 10, gaps 3
    ASSERT_EQ(dashes.size(), 9u);
    EXPECT_EQ(dashes[0].x2, 11);
    // The first dash ends at 11; a gap of 3 gives 14, and a dash of 10 gives 24.
    EXPECT_EQ(dashes[1].x1, 14);
    EXPECT_EQ(dashes[1].x2, 24);
    EXPECT_EQ(StylePattern(4).size(), 14u);
    EXPECT_EQ(StylePattern(6).size(), 21u);
    EXPECT_EQ(StylePattern(7).back().x2, 144);

    TStylFrm popup(nullptr);
    popup.Panel1MouseDown(133);  // below row 7
    EXPECT_EQ(popup.selected, 8);
    popup.Panel1MouseMove(20);
    EXPECT_EQ(popup.highlighted, 1);
}

TEST(WeightPicker, ValuesBarsAndClicks) {
    TWyborGrubosci g(nullptr);
    EXPECT_EQ(g.GetGrubosc(), 1);
    g.SetGrubosc(7);
    // The heights and pen widths fit half the weight rounded up, but at least 1: 7 gives 4, 15
    // gives 8, and both 0 and 1 give 1.
    EXPECT_EQ(g.BarGeometry().height(), 4);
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
    // A click below the last row gives 16, one more than the highest weight, so the picker has to
    // refuse it.
    EXPECT_EQ(popup.selected, 16);
    g.SetGrubosc(popup.selected);  // ignored
    EXPECT_EQ(g.GetGrubosc(), 1);
}

// The popup opens 2 pixels below its control if it fits: 100 + 20 + 2 = 122. From 700 it would end
// at 722 + 162 = 884, past 800, so it goes up by the last argument: 700 - 140 = 560. Likewise 522
// + 292 = 814 is too low and gives 500 - 265 = 235, while 422 + 292 = 714 fits.
TEST(Popups, OpenAboveNearTheScreensBottom) {
    EXPECT_EQ(PopupTop(100, 20, 800, 162, 140), 122);
    EXPECT_EQ(PopupTop(700, 20, 800, 162, 140), 560);
    EXPECT_EQ(PopupTop(500, 20, 800, 292, 265), 235);
    EXPECT_EQ(PopupTop(400, 20, 800, 292, 265), 422);
}

using DocumentLinks = PluginTest;

TEST_F(DocumentLinks, ParseAndTextGoThroughTheDictionary) {
    // A null link is allowed: it gives an empty text here and a refused parse below.
    EXPECT_EQ(OperatLinkText(nullptr), "");
    EXPECT_FALSE(ParseOperatLink(nullptr, "KERG: P-56/2019"));
    OperatLink link;
    ASSERT_TRUE(ParseOperatLink(&link, "KERG: P-56/2019_2"));
    EXPECT_EQ(link.GetNumber(), 56);
    EXPECT_EQ(link.GetYear(), 2019);
    // The suffix "_2" survives the way back to text, though number and year alone do not hold it.
    EXPECT_EQ(OperatLinkText(&link), "KERG: P-56/2019_2");
    EXPECT_FALSE(ParseOperatLink(&link, "bez numeru"));
}

}  // namespace
