// The digitising window as a user drives it: trees and their clicks, the modal choice, the
// recent list, the object-type buttons and modes, the notices.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "tools/tests/digit_fixture.h"
#include "tools/drawing/mbtoolcompcurve.h"
#include "tools/buildings/budnrporz.h"
#include "vqad/model/mb_elements.h"
#include "vcl/toolbar97.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vqad/intf/window_port.h"

namespace {

using DigitWindow = DigitTest;

// The search covers collapsed branches as well and compares the whole caption, so "Budynek" does
// not find "Budynki". Where a caption occurs more than once the first match is returned, and a
// caption that is absent gives null.
QTreeWidgetItem* ItemByText(QTreeWidget* tree, const char* text) {
    const auto found = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// The item must be non-null and already in a tree. Scrolling comes first because visualItemRect is
// only a usable target for an item that is laid out in view, and that rectangle is in viewport
// coordinates, so the click goes to the viewport and not to the tree.
void Click(QTreeWidgetItem* item) {
    QTreeWidget* tree = item->treeWidget();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

TEST_F(DigitWindow, PagesFollowTheGroupsAndHidePointTypes) {
    auto* pgc = Find<QTabWidget>("PgC");
    QStringList tabs;
    for (int i = 0; i < pgc->count(); ++i)
        if (pgc->isTabVisible(i)) tabs << pgc->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"YQ", "G7", ""})) << "empty groups have no page; the recent list is last";
    EXPECT_NE(Find<QTreeWidget>("G7TV"), nullptr);
    EXPECT_EQ(Find<QTreeWidget>("BUTV"), nullptr);
    EXPECT_NE(Find<QTreeWidget>("OSTTV"), nullptr);
    EXPECT_EQ(ItemByText(Find<QTreeWidget>("YQTV"), "Punkt"), nullptr) << "1002 is drawn from the point bar";
    // The caption runs from the number through page and heading to the leaf; a type with no node
    // gives an empty string, not a bare number.
    EXPECT_EQ(DigitalFrm->ObjectTypeCaption(1060), "[1060] YQ/Budynki/Budynek");
    EXPECT_EQ(DigitalFrm->ObjectTypeCaption(4444), "");
}

// Type 1001 has a node in both trees, and the database flag decides which one is returned. The
// flag is read at each lookup: the second call gives the other tree with no rebuild between them.
TEST_F(DigitWindow, G7NodeByDatabaseMode) {
    EXPECT_EQ(DigitalFrm->FindObjectTypeNode(1001)->treeWidget()->objectName(), QStringLiteral("G7TV"));
    dictionary.database = true;
    EXPECT_EQ(DigitalFrm->FindObjectTypeNode(1001)->treeWidget()->objectName(), QStringLiteral("YQTV"));
    EXPECT_EQ(DigitalFrm->FindObjectTypeNode(0), nullptr);
}

TEST_F(DigitWindow, ALeafClickActivatesItsTypeAndStartsItsCommand) {
    const AnsweredTextPrompt prompt;
    auto* tree = Find<QTreeWidget>("YQTV");
    // Click aims at an item's on-screen rectangle, so the page with YQTV has to be current and the
    // window shown before the first click.
    Find<QTabWidget>("PgC")->setCurrentIndex(0);
    DigitalFrm->show();
    int focused = 0;
    VQadWindowPort().focusView = [&](TVFrm*) { return ++focused > 0; };
    VQadGlobal().View(0);
    QTreeWidgetItem* heading = ItemByText(tree, "Budynki");
    heading->setExpanded(true);
    Click(heading);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 0) << "a heading does nothing";
    EXPECT_EQ(focused, 0);
    Click(ItemByText(tree, "Budynek"));
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1060);
    EXPECT_EQ(vqad::driver::currentToolName(), "place budynek");
    EXPECT_EQ(focused, 1) << "the keys go to the view for the tool just started";
    VQadWindowPort().focusView = nullptr;
    EXPECT_EQ(DigitalFrm->windowTitle(), QStringLiteral("Digitalizacja [1060]"));
    ASSERT_EQ(DigitalFrm->Recent().Entries().size(), 1u);
    // The recent list puts the leaf first and its heading in brackets, the reverse of the order in
    // ObjectTypeCaption.
    EXPECT_EQ(DigitalFrm->Recent().Entries()[0].text, "Budynek [Budynki]");
    // Enter on a leaf is a click too.
    QTreeWidgetItem* numer = ItemByText(tree, "Numer");
    ItemByText(tree, "Działki")->setExpanded(true);
    tree->setCurrentItem(numer);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1006);
    EXPECT_EQ(DigitalFrm->RecentTree()->topLevelItemCount(), 2);
}

// Every key-in no earlier tool took.
class KeyInRecorder : public TMBTool {
public:
    int MatchKeyIn(const std::string& keyin) override {
        seen.push_back(keyin);
        return 1;
    }
    std::vector<std::string> seen;
};

// Each row gives a type with the select and start flags, then the result and the tool expected to
// be running afterwards. Result 0 is success; 2 is given both for a type without layer parameters
// and for one the host refuses.
TEST_F(DigitWindow, ActivationTable) {
    KeyInRecorder recorder;
    VQadGlobal().RegisterZewnTool(&recorder);
    struct Case {
        std::uint16_t type;
        bool select, start;
        int result;
        const char* tool;    // the tool that runs afterwards
        const char* keyIn;   // or the key-in that no tool took
    } cases[] = {
        {1060, true, true, 0, "place budynek", nullptr},
        {1091, true, false, 0, "select element", nullptr},
        {1004, false, true, 0, "ccplace cell", nullptr},  // "ccplace cell origin"
        {1722, false, true, 0, "ccplace text", nullptr},  // "ccplace text set text j.asf."
        {4444, true, true, 2, "select element", nullptr},  // no layer parameters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Back to the default tool before each row, so a tool left by the row before cannot pass
        // for this one's. It is also why rows that start nothing expect "select element".
        drawing.StartDefaultCommand();
        recorder.seen.clear();
        EXPECT_EQ(ActivateObjectType(c.type, c.select, c.start), c.result);
        if (c.tool) {
            const std::string running = vqad::driver::currentToolName();
            // A match at position 0 means the name starts with the expected text: "ccplace cell
            // origin" passes for "ccplace cell", while any other beginning gives npos.
            EXPECT_EQ(running.rfind(c.tool, 0), 0u) << running;
        }
        if (c.keyIn) {
            EXPECT_EQ(recorder.seen, std::vector<std::string>{c.keyIn});
        } else {
            // The streamed message is evaluated only when the check fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(recorder.seen.empty()) << recorder.seen.front();
        }
    }
    // The recorder is a local registered by address, so it has to be taken out before the test
    // returns.
    VQadGlobal().UnRegisterZewnTool(&recorder);
    VQadGlobal().objectTypeKnown = [](int t) { return t == 1001; };
    EXPECT_EQ(ActivateObjectType(1060, true, true), 2) << "the host refuses";
    // 4444 is left from the last table row, which made its type active although it returned 2. A
    // refusal by the host returns 2 as well but leaves the active type alone.
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 4444);
}

TEST_F(DigitWindow, ModalChoiceNeedsAType) {
    int result = 0;
    std::vector<std::string> infos;
    // ShowModal blocks until the window closes, so the clicks are queued beforehand and run inside
    // its event loop. The second step is queued from the first, which lets the OK without a type
    // be dealt with before a type is picked.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);  // OK without a type
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(DigitalFrm->isVisible()) << "the window stays open";
            Find<QTreeWidget>("YQTV")->setCurrentItem(ItemByText(Find<QTreeWidget>("YQTV"), "Granica"));
            QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
        });
    });
    Find<QTabWidget>("PgC")->setCurrentIndex(0);
    result = DigitalFrm->ShowModal();
    EXPECT_EQ(result, TDigitalFrm::mrOk);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "Wybierz warstwę, lub wciśnij 'Anuluj'");
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1001);
    EXPECT_EQ(vqad::driver::notices().back(), (std::pair<int, int>{3, 0}));
}

// The type stays in withAttributes throughout; only its layer list changes. With two types, 1060
// and 1072, the attribute tool starts, and with 1060 alone the ordinary placing tool does.
TEST_F(DigitWindow, ChosenTypeWithAttributeListStartsTheAttributeTool) {
    dictionary.layerLists[1060] = {2, {1060, 1072}};
    dictionary.withAttributes.insert(1060);
    EXPECT_EQ(DigitalFrm->ActivateChosenObjectType(1060, true), 0);
    EXPECT_EQ(vqad::driver::currentToolName().rfind("atryb", 0), 0u) << vqad::driver::currentToolName();
    dictionary.layerLists[1060] = {1, {1060}};
    EXPECT_EQ(DigitalFrm->ActivateChosenObjectType(1060, true), 0);
    EXPECT_EQ(vqad::driver::currentToolName(), "place budynek");
}

TEST_F(DigitWindow, ButtonsAndModes) {
    auto* dk = Find<vcl::TToolbarButton97>("DKTB");
    DigitalFrm->RazemDK1Click(1);  // Kontury
    EXPECT_EQ(dk->Caption(), QStringLiteral("K"));
    EXPECT_EQ(Find<vcl::TToolbarButton97>("GranicaTB")->Tag(), 1030);
    EXPECT_EQ(Find<vcl::TToolbarButton97>("PoleTB")->Tag(), 2);
    // The window is not shown in this test, so isVisible would be false for every button. isHidden
    // reports the button's own hide flag, which is what the mode changes.
    EXPECT_FALSE(Find<QWidget>("NrKTB")->isHidden());
    EXPECT_TRUE(Find<QWidget>("NrDTB")->isHidden());
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1030);
    DigitalFrm->RazemDK1Click(2);  // Razem (D+K): 1001 with the contour flag
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1001);
    auto* curve = dynamic_cast<TMBToolCompCurve*>(VQadGlobal().ActiveTool());
    // The cast gives null for any other kind of tool, so this has to stop the test before the flag
    // is read.
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->parcelWithContour);
    QTest::mouseClick(Find<vcl::TToolbarButton97>("ToolbarButton975"), Qt::LeftButton);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1004);
    EXPECT_FALSE(Find<QWidget>("ParPktTB")->isHidden()) << "survey points take their attributes from the bar";
    DigitalFrm->SchodyBudynkuTBClick();
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1091);
    EXPECT_EQ(vqad::driver::currentToolName(), "ccplace domek schody");
}

// The register buttons that start a tool hand the keyboard to the view for it; a refused type
// starts nothing and leaves the keys where they are.
TEST_F(DigitWindow, AToolStartedFromAButtonGetsTheKeys) {
    // The answerer is set on the class, not on one window, so it would outlast this test; it is
    // cleared at the end.
    TBudNrPorzFrm::SetAnswerer([](TBudNrPorzFrm& w) {  // the building number's text tool asks first
        w.NrAutoRB->setChecked(true);
        return int(QDialog::Accepted);
    });
    DigitalFrm->show();
    int focused = 0;
    VQadWindowPort().focusView = [&](TVFrm*) { return ++focused > 0; };
    // The last two buttons share type 1091 and differ only in the tool they start, so for the
    // final row the active type already matches from the row before and the tool name is the check
    // that tells.
    const struct Case {
        const char* button;
        std::uint16_t type;
        const char* tool;
    } cases[] = {
        {"GranicaTB", 1001, "ccplace curve"},
        {"ToolbarButton975", 1004, "ccplace cell"},
        {"ToolbarButton9718", 1072, "ccplace text"},
        {"SchodyBudynkuTB", 1091, "ccplace domek schody"},
        {"SpocznikiReczneTB", 1091, "ccmodify curve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        drawing.StartDefaultCommand();
        focused = 0;
        QTest::mouseClick(Find<vcl::TToolbarButton97>(c.button), Qt::LeftButton);
        EXPECT_EQ(drawing.GetAktywnaWarstwa(), c.type);
        const std::string running = vqad::driver::currentToolName();
        EXPECT_EQ(running.rfind(c.tool, 0), 0u) << running;
        EXPECT_EQ(focused, 1);
    }
    // Only 1072 is refused now, so the button that passed in the table above is the one that must
    // start nothing.
    VQadGlobal().objectTypeKnown = [](int t) { return t != 1072; };
    focused = 0;
    QTest::mouseClick(Find<vcl::TToolbarButton97>("ToolbarButton9718"), Qt::LeftButton);
    EXPECT_EQ(focused, 0);
    // The hook holds a reference to the local counter and must not outlive it.
    VQadWindowPort().focusView = nullptr;
    TBudNrPorzFrm::SetAnswerer({});
}

// Expanding one heading closes the other while the box is checked, which is its state at the
// start. After the click both stay open.
TEST_F(DigitWindow, CollapseOtherBranches) {
    auto* tree = Find<QTreeWidget>("YQTV");
    QTreeWidgetItem* a = ItemByText(tree, "Działki");
    QTreeWidgetItem* b = ItemByText(tree, "Budynki");
    a->setExpanded(true);
    b->setExpanded(true);
    EXPECT_FALSE(a->isExpanded());
    Find<QCheckBox>("CollapseChB")->click();  // unchecked: nothing collapses
    a->setExpanded(true);
    EXPECT_TRUE(b->isExpanded());
    EXPECT_FALSE(tree->property("autoExpand").toBool());
}

// Each notice makes the window read the current state again. Notice 5 shows or hides the file
// button by the drawing's modification flag, 2 rebuilds the trees, and 7 copies the point defaults
// to the bar, where number "17" fills NR and origin 3 becomes "Z-3".
TEST_F(DigitWindow, Notices) {
    drawing.SetDoModyfikacji(true);
    DigitalFrm->WndProc(THostNotice(5, 0));
    EXPECT_FALSE(Find<QWidget>("FileInfoTB")->isHidden());
    drawing.SetDoModyfikacji(false);
    DigitalFrm->WndProc(THostNotice(5, 0));
    EXPECT_TRUE(Find<QWidget>("FileInfoTB")->isHidden());
    DigitalFrm->WndProc(THostNotice(4, 0));
    EXPECT_TRUE(Find<QWidget>("ZapiszDoBazyTB")->isHidden());
    // Emptying the group alone does not touch the window; the page goes when the notice rebuilds
    // the trees, as an empty group gets none.
    dictionary.trees[1600].clear();
    DigitalFrm->WndProc(THostNotice(2, 1000));
    EXPECT_EQ(Find<QTreeWidget>("G7TV"), nullptr) << "rebuilt for the new scale";
    vqObiekty->GetPointDefaults().number = "17";
    vqObiekty->GetPointDefaults().origin = 3;
    DigitalFrm->WndProc(THostNotice(7, 0));
    EXPECT_EQ(Find<QLineEdit>("NR")->text(), QStringLiteral("17"));
    EXPECT_EQ(Find<vcl::TToolbarButton97>("ZB")->Caption(), QStringLiteral("Z-3"));
}

TEST_F(DigitWindow, LastTypeComesBackFromTheFormStorage) {
    ActivateObjectType(1060, false, false);
    delete DigitalFrm;  // the window saves "last_warstwa"
    DigitalFrm = nullptr;
    // The drawing outlives the window and would still hold 1060, so it is set to 0 first; the 1060
    // seen below can then only have been restored by the new window.
    drawing.SetAktywnaWarstwa(0, false);
    DigitalFrm = new TDigitalFrm(nullptr);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1060);
    // With the dictionary's scale at 0 the rebuild returns true whichever scale is passed, 0 or
    // 500.
    dictionary.scale = 0;
    EXPECT_TRUE(DigitalFrm->RebuildObjectTypeTrees(0));
    EXPECT_TRUE(DigitalFrm->RebuildObjectTypeTrees(500)) << "scale not defined";
}

}  // namespace
