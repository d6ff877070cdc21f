// Tool actions, message boxes, the number prompt and shared attribute sets.
#include <QSignalSpy>

#include "vqad/driver.h"
#include "vqad/exports/vqad_exports.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_element.h"
#include "tools/tests/plugin_fixture.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqshared/vqadaction.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using Actions = PluginTest;

// The action gets no view here, yet triggering it starts the tool; the next test shows what
// happens when the host library cannot be found. Names are stored in lower case, so "CCPlace
// Curve" is compared and started as "ccplace curve".
TEST_F(Actions, ToolNameIsLowerCasedAndStartsTheTool) {
    TMBToolAction action(nullptr);
    action.SetToolName("CCPlace Curve");
    EXPECT_EQ(action.GetToolName(), "ccplace curve");
    int after = 0;
    // Adds 1 only when the callback is handed this very action, so the final 1 proves the argument
    // as well as the call.
    action.OnAfterExecute = [&](TMBToolAction* a) { after += a == &action; };
    action.trigger();
    EXPECT_EQ(vqad::driver::currentToolName(), "ccplace curve");
    EXPECT_EQ(after, 1);
}

TEST_F(Actions, WithoutAStarterNothingRunsAndAViewGivenEarlierServes) {
    // Points the host's module name at a library that is not loaded, so the action cannot find a
    // starter by itself.
    setenv("VQ_MODULE_MAP", "vqadintf.dll=libnotloaded.so", 1);
    TMBToolAction action(nullptr);
    action.SetToolName("skaluj");
    int after = 0;
    action.OnAfterExecute = [&](TMBToolAction*) { ++after; };
    // A known tool runs first; its name staying current shows that ExecuteTarget started nothing.
    vqad::driver::keyIn("select");
    action.ExecuteTarget();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(vqad::driver::currentToolName(), "select");
    TActionList list{&action};
    // The module map still hides the host, so the second run can succeed only through the view
    // handed over here.
    SetView2MBToolAction(list, VQadGlobal().View(0)->GetPaint());
    action.ExecuteTarget();
    // The environment belongs to the whole process; left set, it would hide the host from later
    // tests.
    unsetenv("VQ_MODULE_MAP");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(vqad::driver::currentToolName(), "skaluj");
}

TEST_F(Actions, ViewGivesCaptionAndShortcutAndTheFirstToolOfANameWins) {
    TMBTool first, second;
    first.name = second.name = "twin tool";
    first.caption = "Pierwszy";
    second.caption = "Drugi";
    first.shortcut = vcl::scShift | 'T';
    VQadGlobal().RegisterZewnTool(&first);
    VQadGlobal().RegisterZewnTool(&second);
    TMBToolAction twin(nullptr), none(nullptr), deleteTool(nullptr);
    twin.SetToolName("twin tool");
    none.SetToolName("no such tool");
    // No tool has this name, so the text and shortcut given here must survive the assignment of
    // the view.
    none.setText(QStringLiteral("Designed"));
    none.SetShortCut(vcl::TextToShortCut("F6"));
    deleteTool.SetToolName("delete element");
    TActionList list{&twin, &none, &deleteTool};
    SetView2MBToolAction(list, VQadGlobal().View(0)->GetPaint());
    EXPECT_EQ(twin.text(), QStringLiteral("Pierwszy"));
    EXPECT_EQ(twin.ShortCut(), vcl::scShift | 'T');
    EXPECT_EQ(none.text(), QStringLiteral("Designed"));
    // 0x75 is the virtual-key code of F6, the shortcut set above.
    EXPECT_EQ(none.ShortCut(), 0x75);
    EXPECT_EQ(deleteTool.ShortCut(), 0x2E);  // "DEL"
    EXPECT_EQ(twin.ToolStarter(), VQadGlobal().View(0)->GetPaint());
    // Both tools are locals registered by address, so they are taken out before they go out of
    // scope.
    VQadGlobal().UnRegisterZewnTool(&first);
    VQadGlobal().UnRegisterZewnTool(&second);
}

TEST_F(Actions, ShortcutTexts) {
    EXPECT_EQ(vcl::TextToShortCut("Shift + k"), vcl::scShift | 'K');
    EXPECT_EQ(vcl::TextToShortCut("Shift+Ctrl+V"), vcl::scShift | vcl::scCtrl | 'V');
    EXPECT_EQ(vcl::TextToShortCut("Shift+Space"), vcl::scShift | 0x20);
    // A text without a key, or with an unknown modifier, gives 0 rather than a partial shortcut.
    EXPECT_EQ(vcl::TextToShortCut("Shift+"), 0);
    EXPECT_EQ(vcl::TextToShortCut("Hyper+Q"), 0);
    // One trailing letter makes the whole text invalid and yields the default 7; surrounding
    // blanks are accepted.
    EXPECT_EQ(vcl::StrToIntDef("12a", 7), 7);
    EXPECT_EQ(vcl::StrToIntDef(" -3 ", 7), -3);
}

TEST_F(Actions, InputInteger) {
    struct Case {
        // The replies to successive prompts; nullopt stands for cancelling. A reply that is no
        // number costs one error box and a new prompt, so {"", nullopt} gives one box and then a
        // cancel.
        std::vector<std::optional<std::string>> answers;
        bool ok;
        int value;
        int errorBoxes;
    };
    const Case cases[] = {
        {{"0"}, true, 0, 0},
        {{"12a", "7"}, true, 7, 1},
        {{"", std::nullopt}, false, 5, 1},
        {{std::nullopt}, false, 5, 0},
        {{" 42 "}, true, 42, 0},
    };
    for (const Case& c : cases) {
        std::size_t next = 0;
        std::vector<std::string> shown;
        vcl::SetInputBoxAnswerer([&](const vcl::InputBoxCall& call) {
            shown.push_back(call.value);
            // at() throws when the prompt comes back more often than the case foresees, instead of
            // reading past the replies.
            return c.answers.at(next++);
        });
        boxes.clear();
        // 5 differs from each accepted reply, so finding it afterwards shows that a cancel left
        // the caller's value alone.
        int value = 5;
        EXPECT_EQ(InputInteger("Liczba", "Podaj", value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(shown.front(), "5");
        EXPECT_EQ(static_cast<int>(boxes.size()), c.errorBoxes);
        for (const auto& b : boxes) {
            EXPECT_EQ(b.text, "Nieprawidłowa liczba !");
            EXPECT_EQ(b.caption, "Liczba");
        }
    }
    // The last answerer refers to locals of a finished loop pass, so it is removed before anything
    // else can prompt.
    vcl::SetInputBoxAnswerer({});
}

TEST_F(Actions, BoxesDisableOtherWindowsWhileOpen) {
    QWidget other;
    other.show();
    // Starts true, so false can only come from the answerer having run while the box was open.
    bool enabledDuring = true;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall&) {
        enabledDuring = other.isEnabled();
        return win::IDYES;
    });
    EXPECT_EQ(WarningYesNoBox("Czy?", "Tytuł"), win::IDYES);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(other.isEnabled());
}

TEST_F(Actions, AttributeSetMadeHereIsFreedByTheHost) {
    TMBElement* el = _CreateMSElement(3);
    ASSERT_NE(el, nullptr);
    auto* set = new TVQAtryb;
    set->Add(103, "12");
    // From here the element owns the set; deleting it in the test as well would free it twice.
    el->mzatryb = set;
    EXPECT_EQ(_DeleteMSElement(el), 0);  // the host frees the element with its set
}

}  // namespace
