// The justification picker: its grid, keys and where it opens.
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QtTest/QTest>

#include "tools/text/af_setjust.h"
#include "tools/tests/plugin_fixture.h"

namespace {

// A code is 6 x column + row, counted from 0 at the upper left: 'j' sits in column 1, row 1, so 6
// + 1 = 7, and ',' in column 2, row 2, so 12 + 2 = 14. 15 lies outside the grid and stands for no
// button pressed.
TEST(JustificationPicker, ButtonsKeysAndCodes) {
    TTxtJustFrm picker(nullptr);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Justyfikacja"));
    EXPECT_EQ(picker.GetJust(), 15) << "nothing pressed";
    const auto* lg = picker.findChild<QToolButton*>(QStringLiteral("J0"));
    ASSERT_NE(lg, nullptr);
    EXPECT_EQ(lg->text(), QStringLiteral("LG"));
    EXPECT_EQ(lg->toolTip(), QStringLiteral("Justyfikacja LEWA-GÓRA ('y')"));
    picker.SetJust(15);
    EXPECT_EQ(picker.GetJust(), 15);
    picker.SetJust(13);
    EXPECT_EQ(picker.GetJust(), 13);
    EXPECT_EQ(picker.current, picker.findChild<QToolButton*>(QStringLiteral("J13")));
    // Choosing 7 has to release J13, because the grid holds one pressed button at a time.
    picker.SetJust(7);
    EXPECT_FALSE(picker.findChild<QToolButton*>(QStringLiteral("J13"))->isChecked());

    struct Key {
        char key;
        int just;
    } keys[] = {{'y', 0}, {'Y', 0}, {'u', 6}, {'i', 12}, {'h', 1}, {'j', 7}, {'K', 13}, {'n', 2}, {'m', 8}, {',', 14}, {'x', -1}};
    for (const Key& k : keys) EXPECT_EQ(TTxtJustFrm::KeyJust(k.key), k.just) << k.key;

    // A key of the grid picks and closes with OK; Esc closes with Cancel on key up.
    picker.SetJust(7);
    QTest::keyClick(&picker, ',');
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.GetJust(), 14);
    // The comma left Accepted behind; clearing it lets the next check show that 'q' did not close
    // the picker.
    picker.setResult(0);
    QTest::keyClick(&picker, 'q');
    EXPECT_EQ(picker.result(), 0) << "other keys do nothing";
    QTest::keyRelease(&picker, Qt::Key_Escape);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(picker.GetJust(), 14);
}

// The window's corner is the cursor less the button's centre, then x and y are held inside the
// screen separately: 1915 - 50 = 1865 is cut to 1920 - 100 = 1820, and 10 - 90 = -80 is raised to
// 0.
TEST(JustificationPicker, OpensWithTheButtonUnderTheCursorInsideTheScreen) {
    const QRect screen(0, 0, 1920, 1200);
    const QSize window(100, 90);
    const QPoint centre(50, 45);
    EXPECT_EQ(JustWindowPos({500, 400}, centre, window, screen), QPoint(450, 355));
    EXPECT_EQ(JustWindowPos({1915, 1195}, centre, window, screen), QPoint(1820, 1110)) << "lower right corner";
    EXPECT_EQ(JustWindowPos({3, 2}, centre, window, screen), QPoint(0, 0)) << "upper left corner";
    EXPECT_EQ(JustWindowPos({10, 1199}, {90, 80}, window, screen), QPoint(0, 1110));
}

}  // namespace
