// The clean-up window: one instance, its tabs and stored options, and the helpers others use.
#include <QSettings>

#include "tools/core/cleanup_shared.h"
#include "vcl/form_storage.h"
#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using CleanupWindow = CleanupTest;

TEST_F(CleanupWindow, ASecondClickShowsTheSameWindowWithItsValues) {
    TvqselNarzFrm* first = Open();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), vqtmainFrm);
    Check("BledyKrytyczneKasujChB", true);
    // Hiding keeps the object and its controls alive, so the ticked option has to survive without
    // being stored.
    first->hide();
    // Comparing pointers proves that the same window came back and not a new one with equal
    // values.
    EXPECT_EQ(Open(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(Control<QCheckBox>("BledyKrytyczneKasujChB")->isChecked());
    QStringList tabs;
    for (int i = 0; i < first->PageControl1->count(); ++i) tabs << first->PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"N 1", "N 2", "N 3", "Testy", "N 4", "BUD", "PIK"}));
    // isHidden is true only for a widget hidden in its own right, whereas isVisible would also be
    // false for a button on a tab that is not in front.
    EXPECT_TRUE(first->Button("Mslink2OperatLinkTB")->isHidden());
    EXPECT_TRUE(first->Button("ToolbarButton9711")->isHidden());
    EXPECT_EQ(Control<QComboBox>("porzPikCmB")->currentIndex(), 1);
    EXPECT_TRUE(Control<QCheckBox>("rzpOpiszAtrChB")->isChecked());
}

TEST_F(CleanupWindow, AfterARebuildOnlyTheStoredOptionsKeepTheirValues) {
    // The values set here differ from the defaults, so a restored option can be told from one that
    // was reset.
    Spin("stykTolerSE", 0.05);
    Spin("PowiazPikietyZRzSE", 3.5);
    Check("ScalajLinieUwzglKrzyweChB", true);
    Check("scalSelekcjeChB", true);
    Control<QComboBox>("zanNrEwBudCmB")->setCurrentIndex(2);
    // Pointers to the window or its controls are void from here on, which is why the checks below
    // look each control up again.
    Detach();  // the plug-in unloads and the window goes
    EXPECT_EQ(vqselNarzFrm, nullptr);

    QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("vqselNarzFrm"));
    QStringList keys = ini.childKeys();
    // The window geometry shares the group with the options and would raise the count by one.
    keys.removeAll(QStringLiteral("Geometry"));
    EXPECT_EQ(keys.size(), 21) << keys.join(',').toStdString();
    EXPECT_FALSE(keys.contains(QStringLiteral("stykTolerSE.Value")));
    ini.endGroup();

    Attach();
    // This tolerance is not stored, so 0.05 falls back to 0.01, while the stored 3.5 below
    // returns.
    EXPECT_DOUBLE_EQ(Control<vcl::TRxSpinEdit>("stykTolerSE")->value(), 0.01);
    EXPECT_DOUBLE_EQ(Control<vcl::TRxSpinEdit>("PowiazPikietyZRzSE")->value(), 3.5);
    EXPECT_TRUE(Control<QCheckBox>("ScalajLinieUwzglKrzyweChB")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("scalSelekcjeChB")->isChecked());
    EXPECT_EQ(Control<QComboBox>("zanNrEwBudCmB")->currentIndex(), 2);
}

TEST(CleanupShared, RangeFromCornersInAnyOrder) {
    MBRange a, b;
    RangeFromCorners(a, 1, 2, 5, 7);
    // The same two corners swapped: the low side must come from the smaller coordinate, so xlow is
    // 1 and yhigh is 7 in both ranges.
    RangeFromCorners(b, 5, 7, 1, 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.xlow, 1);
    EXPECT_EQ(a.yhigh, 7);
}

TEST(CleanupShared, SetAttributeTextMakesTheSetOrKeepsPlacements) {
    TMBLineElement e;
    ASSERT_FALSE(e.Hasmzatryb());
    // The first call meets an element without an attribute set and has to create one.
    ASSERT_NE(SetAttributeText(&e, 2, "12.5"), nullptr);
    ASSERT_TRUE(e.Hasmzatryb());
    EXPECT_EQ(e.Getmzatryb()->Find(2)->text, "12.5");
    DPoint2d p(1, 1);
    e.Getmzatryb()->Find(2)->AddPlacement(&p, 0.5, 2);
    // The second call changes the text in place. Replacing the whole value would lose the
    // placement added above.
    TVQAtrybValue* v = SetAttributeText(&e, 2, "13");
    EXPECT_EQ(v->text, "13");
    EXPECT_EQ(v->PlacementCount(), 1u);
}

}  // namespace
