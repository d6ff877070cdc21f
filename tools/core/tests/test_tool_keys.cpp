// The tool base: option-button keys, the bar key, highlighted positions and CleanUp.
#include <QCursor>
#include <QtTest/QTest>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

// Starts the curve tool, so that its bar receives the keys, and gives every toolbar button in the
// main window a handler that only records the click. The recorded Down state shows whether a
// button was toggled before or after its handler ran.
class ToolKeys : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_EQ(vqad::driver::keyIn("ccplace curve"), 0);
        clicks.clear();
        for (auto* b : vqtmainFrm->findChildren<vcl::TToolbarButton97*>())
            b->OnClick = [this](vcl::TToolbarButton97* s) { clicks.push_back({s->objectName(), s->Down()}); };
    }
    vcl::TToolbarButton97* Button(const char* name) { return vqtmainFrm->Button(QString::fromLatin1(name)); }
    std::vector<std::pair<QString, bool>> clicks;  // button, its Down state when OnClick ran
};

struct KeyCase {
    const char* what;
    std::uint16_t key;
    TShiftState shift;
    const char* caption;  // curvP's caption for the case
    const char* pressed;  // "" none
};

// A button answers to the first letter of its caption, in either case, and a second letter names
// the modifier: "Pc" needs Ctrl with P, and "Ps" takes P with or without Shift. Key codes that
// equal lower-case letters, such as 0x70 for F1, must not count as letters.
TEST_F(ToolKeys, OptionButtonKeys) {
    const KeyCase cases[] = {
        {"letter of a grouped button", 'Q', 0, "P", "curvN"},
        {"lower-case caption answers", 'P', 0, "p", "curvP"},
        {"F1 has the code of 'p'", 0x70, 0, "P", ""},
        {"numpad 1 has the code of 'a'", 0x61, 0, "A", ""},
        {"Shift needs an 's' second", 'P', ssShift, "P", ""},
        {"Shift with 's' second", 'P', ssShift, "Ps", "curvP"},
        {"'s' second also without Shift", 'P', 0, "Ps", "curvP"},
        {"Ctrl needs a 'c' second", 'P', ssCtrl, "Ps", ""},
        {"Ctrl with 'c' second", 'P', ssCtrl, "Pc", "curvP"},
        {"Shift and Ctrl never", 'P', ssShift | ssCtrl, "Pc", ""},
        {"empty caption", 'P', 0, "", ""},
        {"no such letter", 'J', 0, "P", ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Button("curvP")->SetCaption(QString::fromLatin1(c.caption));
        clicks.clear();
        // Read before the key is sent, because a grouped button changes its state while handling
        // it.
        const bool downBefore = Button("curvN")->Down();
        // The driver returns 0 when a button took the key and the key itself when none did.
        const std::uint16_t left = vqad::driver::key(c.key, c.shift);
        if (*c.pressed) {
            EXPECT_EQ(left, 0);
            ASSERT_EQ(clicks.size(), 1u);
            EXPECT_EQ(clicks[0].first, QString::fromLatin1(c.pressed));
        } else {
            EXPECT_EQ(left, c.key);
            EXPECT_TRUE(clicks.empty());
        }
        if (QString::fromLatin1(c.pressed) == QLatin1String("curvN")) {
            EXPECT_EQ(clicks[0].second, !downBefore);  // toggled before OnClick
        }
    }
}

// A hidden button does not answer its key, so 'A' comes back unused until curvClose is shown
// again.
TEST_F(ToolKeys, HiddenButtonsAndUngroupedButtons) {
    Button("curvClose")->hide();
    EXPECT_EQ(vqad::driver::key('A'), 'A');
    Button("curvClose")->show();
    EXPECT_EQ(vqad::driver::key('A'), 0);
    EXPECT_FALSE(Button("curvClose")->Down());  // ungrouped: OnClick only
    ASSERT_EQ(clicks.size(), 1u);
}

// Keys go to the first option window and then on to the second, as L does here. A tool with only a
// second window gets neither the letter nor the bar key, so both come back and the bar stays
// docked.
TEST_F(ToolKeys, SecondWindowAnswersOnlyWithAFirst) {
    TMBVqTool both;
    both.name = "both bars";
    both.optionWindow1 = vqtmainFrm->Bar("curvTB");
    both.optionWindow2 = vqtmainFrm->Bar("eldodbudTB");
    Button("segmentLock")->SetCaption(QStringLiteral("L"));  // a key the first bar lacks ("X" is curvSegPLock)
    ASSERT_EQ(vqad::driver::keyIn("both bars"), 0);
    EXPECT_EQ(vqad::driver::key('L'), 0);  // segmentLock on the second bar
    EXPECT_TRUE(Button("segmentLock")->Down());

    TMBVqTool lone;
    lone.name = "lone tool";
    lone.optionWindow2 = vqtmainFrm->Bar("eldodbudTB");
    ASSERT_EQ(vqad::driver::keyIn("lone tool"), 0);
    EXPECT_EQ(vqad::driver::key('L'), 'L');
    EXPECT_EQ(vqad::driver::key(kKeyToggleBar), kKeyToggleBar);
    EXPECT_TRUE(vqtmainFrm->Bar("eldodbudTB")->Docked());
    // Both tools are local variables, so another tool has to be made current before they go out of
    // scope.
    vqad::driver::keyIn("ccplace curve");
}

// The bar key switches between floating and docked. When it floats, the bar is centred on the
// cursor: a bar of 200 by 40 with the cursor at (400, 300) would get its corner at (300, 280).
TEST_F(ToolKeys, BarKeyFloatsUnderTheCursorAndDocksBack) {
    vcl::TCustomToolWindow97* bar = vqtmainFrm->Bar("curvTB");
    ASSERT_TRUE(bar->Docked());
    const QSize size = bar->size();
    QCursor::setPos(400, 300);
    EXPECT_EQ(vqad::driver::key(kKeyToggleBar), kKeyToggleBar);  // the key stays
    EXPECT_FALSE(bar->Docked());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->pos(), QPoint(400 - size.width() / 2, 300 - size.height() / 2));
    vqad::driver::key(kKeyToggleBar);
    EXPECT_TRUE(bar->Docked());
    EXPECT_EQ(bar->DockedTo(), vqtmainFrm->Dock());
    EXPECT_FALSE(bar->isHidden());

    // A bar that never was docked is hidden instead.
    vcl::TToolbar97 loose(vqtmainFrm, QStringLiteral("looseTB"), QStringLiteral("Luźny"));
    loose.SetDockedTo(nullptr);
    loose.show();
    TMBVqTool tool;
    tool.name = "loose tool";
    tool.optionWindow1 = &loose;
    ASSERT_EQ(vqad::driver::keyIn("loose tool"), 0);
    vqad::driver::key(kKeyToggleBar);
    EXPECT_TRUE(loose.isHidden());
    // The tool and its bar are locals, so the curve tool takes over before they are destroyed.
    vqad::driver::keyIn("ccplace curve");
}

TEST_F(ToolKeys, DrawHighlightedSkipsEmptySlotsAndCleanUpClears) {
    TMBFile* f = VQadGlobal().GetF();
    ASSERT_NE(f, nullptr);
    std::vector<std::uint32_t> pos;
    for (int i = 0; i < 2; ++i) {
        auto* l = new TMBLineElement(MBK_LINE);
        l->add({10.0 * i, 0});
        l->add({10.0 * i + 1, 1});
        pos.push_back(f->addElement(l, nullptr, false));
    }
    auto* tool = dynamic_cast<TMBVqTool*>(vqad::driver::currentTool());
    ASSERT_NE(tool, nullptr);
    tool->view = VQadGlobal().GetFACTIVEVIEW();
    // Zeros are empty slots. The two real positions stand in reverse order of creation, which
    // shows that drawing follows this list and not the file.
    tool->highlighted = {0, pos[1], 0, pos[0]};
    auto* log = vqad::driver::drawLog(tool->view);
    // Removes what was drawn earlier, so that the log holds only the records of the next call.
    log->ClearLayer(vqad::ViewLayer::Highlight);
    tool->DrawHighlighted(2);
    const auto& drawn = log->Layer(vqad::ViewLayer::Highlight);
    std::vector<std::uint32_t> order;
    for (const auto& r : drawn) {
        // One element may leave several records in the log, so a run with the same position counts
        // once.
        if (order.empty() || order.back() != r.position) order.push_back(r.position);
        EXPECT_EQ(r.mode, 2);
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{pos[1], pos[0]}));

    // The bar has to be visible first, or the check that CleanUp hides it would prove nothing.
    vqtmainFrm->Bar("curvTB")->show();
    tool->elements.Add(new TModPMBElement(pos[0], f));
    tool->CleanUp();
    EXPECT_TRUE(vqtmainFrm->Bar("curvTB")->isHidden());
    EXPECT_TRUE(tool->elements.Empty());
    EXPECT_TRUE(tool->highlighted.empty());
    // A plain clear() would keep the capacity, so this checks that the memory was given back too.
    EXPECT_EQ(tool->highlighted.capacity(), 0u);
}

// Sends real mouse clicks and not driver keys, so the bar and the main window have to be shown
// first. The ungrouped curvClose stays up, yet its handler still runs, which makes the second
// record.
TEST_F(ToolKeys, ClickingABarButtonTogglesAGroupedOneBeforeItsHandler) {
    vcl::TCustomToolWindow97* bar = vqtmainFrm->Bar("curvTB");
    bar->show();
    vqtmainFrm->show();
    const bool before = Button("curvN")->Down();
    QTest::mouseClick(Button("curvN"), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].second, !before);
    QTest::mouseClick(Button("curvClose"), Qt::LeftButton);
    EXPECT_FALSE(Button("curvClose")->Down());
    EXPECT_EQ(clicks.size(), 2u);
    vqtmainFrm->hide();
}

}  // namespace
