// The tools window's commands: option bars, the polyline and escarpment bars, measure, fence,
// highlight and the windows and tools the buttons start, as a user drives them.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <fstream>
#include <iterator>

#include "tools/text/af_setjust.h"
#include "tools/plugin/child_forms.h"
#include "vqad/driver.h"
#include "tools/attributes/etyk2atryb.h"
#include "tools/information/history_pick.h"
#include "vqshared/host_binding.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vcl/input_box.h"
#include "tools/objects/listaobiektow.h"
#include "tools/drawing/mbtoolcompcurve.h"
#include "tools/drawing/mbtoolskarpa.h"
#include "tools/text/mbwstawopis.h"
#include "vqad/model/mb_elements.h"
#include "tools/conversion/obiektowanie.h"
#include "tools/legibility/parcel_text.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/measure/pomiarulma.h"
#include "tools/objects/przelrgrd.h"
#include "resbank/rsc_ui.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "vcl/vcl.h"
#include "vqad/views/vfrm.h"
#include "tools/selection/vqsel.h"
#include "tools/cleanup/vqselnarz.h"

namespace {

// Fixture that drives the window as a user would, through presses, menu items and actions, with
// dialogs answered by functions the tests install. The helpers look controls up by object name and
// do not check that one was found, so a misspelt button name ends in a null pointer.
class Commands : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        VQadGlobal().View(0);  // the active view, as in a host with a drawing open
    }
    // The answerers often capture locals of the test body, which are gone by now. They are cleared
    // before the base class tears down, so that nothing during the teardown can call them.
    void TearDown() override {
        vcl::SetInputBoxAnswerer({});
        win::SetFileDialogAnswerer({});
        PluginTest::TearDown();
    }
    static vcl::TToolbarButton97* B(const char* name) { return vqtmainFrm->Button(QString::fromLatin1(name)); }
    // isHidden() reads the widget's own flag, so an option counts as shown even when the bar
    // around it is not on screen.
    static bool Shown(const char* name) { return !vqtmainFrm->findChild<QWidget*>(QString::fromLatin1(name))->isHidden(); }
    // A press as the user makes it: the Down toggle of a grouped button, then its handler.
    static void Press(const char* name) {
        vcl::TToolbarButton97* b = B(name);
        // The state is flipped before the handler runs, so the handler sees the new one. A button
        // without a group keeps its state, and a press is then just the call.
        if (b->GroupIndex() != 0) b->SetDown(!b->Down());
        // The button passes itself as the sender. Handlers can tell this from a call made by code,
        // where the sender is null; the restart test relies on it.
        b->OnClick(b);
    }
    static void Trigger(const char* item) { vqtmainFrm->MenuItem(item)->trigger(); }
    // Triggers whatever carries the name and stays silent when nothing does, so a wrong name shows
    // up only in the checks that follow.
    static void Action(const char* name) {
        for (TVclAction* a : vqtmainFrm->VQadToolList())
            if (a->objectName() == QLatin1String(name)) a->trigger();
    }
    // Returns the number under which the drawing keeps the element. The same number is used for
    // getElement(), for the selection and for the candidates.
    std::uint32_t AddLine(std::initializer_list<DPoint2d> pts, int kind = MBK_LINESTRING) {
        auto* l = new TMBLineElement(static_cast<std::uint8_t>(kind));
        for (const DPoint2d& p : pts) l->add(p);
        return drawing.addElement(l, nullptr, false);
    }
    // Joins text and caption with a bar, so a box without a caption gives a string that ends in
    // "|".
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.text + "|" + b.caption);
        return out;
    }
};

// A tool that counts its restarts and records what reaches it.
class SpyTool : public TMBVqTool {
public:
    // Only the name is set here; the tool can then be started by keying in that name, with no
    // further call by the test.
    explicit SpyTool(const char* n) { name = n; }
    // Does nothing but count, so a restart leaves the rest of the tool's state alone.
    int Restart() override {
        ++restarts;
        return 0;
    }
    // Records each key-in it is asked about, matching or not, and then lets the base class decide,
    // so the tool still answers to its name.
    int MatchKeyIn(const std::string& keyin) override {
        keyIns.push_back(keyin);
        return TMBTool::MatchKeyIn(keyin);
    }
    int restarts = 0;
    std::vector<std::string> keyIns;
};

// One row: the key that chooses a start mode, the button that must then be down, and which options
// the bar must show. The close flag stands for three buttons that appear and vanish together.
struct BarCase {
    char key;
    const char* mode;
    bool close, segP, perpendicular, segLen, segAngle, orto, polygon;
};

TEST_F(Commands, PolylineBarFollowsTheStartMode) {
    // The polyline tool has to be running first, because the mode keys below go to the active
    // tool.
    ASSERT_EQ(vqad::driver::keyIn("ccplace curve"), 0);
    const BarCase cases[] = {
        {'Y', "curvArc", true, false, false, false, false, false, false},
        {'Q', "curvN", true, true, true, true, true, true, false},
        {'B', "curvBox", false, false, true, false, true, false, false},
        {'W', "curvP", true, true, true, true, true, true, false},
        {'N', "curvBoxPrzylegle", false, false, true, false, false, false, false},
        {'K', "curvWielok", false, false, true, false, false, false, true},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(vqad::driver::key(static_cast<std::uint16_t>(c.key)), 0);
        for (const char* m : {"curvN", "curvP", "curvArc", "curvBox", "curvBoxPrzylegle", "curvWielok"})
            EXPECT_EQ(B(m)->Down(), std::string(m) == c.mode) << m;  // exactly one start mode
        // For 'Y' the flag is true, so closing, undoing the last point and the closed switch all
        // show; for 'B', 'N' and 'K' all three are hidden.
        EXPECT_EQ(Shown("curvClose"), c.close);
        EXPECT_EQ(Shown("curvUndoLastPoint"), c.close);
        EXPECT_EQ(Shown("curvClosed"), c.close);
        EXPECT_EQ(Shown("curvSegP"), c.segP);
        EXPECT_EQ(Shown("prostopadleDo"), c.perpendicular);
        EXPECT_EQ(Shown("curvSegLenOn"), c.segLen);
        EXPECT_EQ(Shown("curvSegAngleOn"), c.segAngle);
        EXPECT_EQ(Shown("curvSegOrto"), c.orto);
        EXPECT_EQ(Shown("curvWielokIl"), c.polygon);
        EXPECT_EQ(Shown("curvWielokRadTB"), c.polygon);
        // Hidden even in the polygon row, because the radius value appears only after its own
        // button is pressed, as happens after the loop.
        EXPECT_FALSE(Shown("curvWielokRadLen"));
        // The lock follows the perpendicular start and options that fix the previous end.
        EXPECT_EQ(Shown("curvSegPLock"), std::string(c.mode) == "curvP" || std::string(c.mode) == "curvBoxPrzylegle");
    }
    // The last row left the bar in polygon mode, the one mode in which this button is shown.
    Press("curvWielokRadTB");
    EXPECT_TRUE(Shown("curvWielokRadLen"));
    // The length option shows its edit and the whole-multiple switch.
    Press("curvN");
    // Leaving the polygon mode does not switch the length option on: the edit waits for its
    // button.
    EXPECT_FALSE(Shown("curvSegLen"));
    Press("curvSegLenOn");
    EXPECT_TRUE(Shown("curvSegLen"));
    EXPECT_TRUE(Shown("curvTaktuj"));
    Press("curvSegOrto");  // shares the group: the length goes up, the orto button too
    EXPECT_FALSE(B("curvSegLenOn")->Down());
    EXPECT_FALSE(B("curvSegOrto")->Down());
    EXPECT_FALSE(Shown("curvSegLen"));
}

TEST_F(Commands, StartModeClicksRestartOnlyAnIdlePolylineTool) {
    ASSERT_EQ(vqad::driver::keyIn("ccplace curve"), 0);
    // The cast fails for any other tool, so the assertion below also proves that the key-in
    // started the polyline tool.
    auto* curve = dynamic_cast<TMBToolCompCurve*>(vqad::driver::activeTool());
    ASSERT_NE(curve, nullptr);
    // The state is set by hand instead of by drawing points, which isolates the one condition
    // under test.
    curve->drawing = true;
    curve->continuing = true;
    Press("curvArc");
    EXPECT_TRUE(curve->drawing);  // drawing in a point mode: no restart
    // An idle tool (no line in progress, so its bar refresh keeps it idle) restarts.
    curve->drawing = false;
    curve->continuing = false;
    // Emptied so that a restart can be seen: the tool sets its point handler again when it starts,
    // and the check after the press looks for exactly that.
    curve->OnDataPoint = nullptr;
    Press("curvN");
    EXPECT_FALSE(curve->drawing);
    EXPECT_TRUE(curve->OnDataPoint);  // the first-point state again

    // Another tool runs: only the bar changes.
    SpyTool other("inny");
    ASSERT_EQ(vqad::driver::keyIn("inny"), 0);
    // Starting the tool may itself count as a restart, so only the change from here on is
    // compared.
    const int before = other.restarts;
    Press("curvBox");
    EXPECT_EQ(vqad::driver::activeTool(), &other);
    EXPECT_EQ(other.restarts, before);
    EXPECT_FALSE(Shown("curvClose"));
    // The polyline tool looks busy again although another tool is active. The request can then be
    // refused only because it is not the active one.
    curve->drawing = true;
    Press("curvClose");  // not the active tool: nothing asked of it
    EXPECT_FALSE(curve->closeRequested);

    ASSERT_EQ(vqad::driver::keyIn("ccplace curve"), 0);
    Press("curvN");
    // Now the tool is active but idle, the opposite case: the key is accepted, yet no closing is
    // requested.
    curve->drawing = false;
    EXPECT_EQ(vqad::driver::key('A'), 0);
    EXPECT_FALSE(curve->closeRequested);  // only while drawing
    EXPECT_EQ(drawing.LiveCount(), 0u);
    // Three points make an open line; closing it must write exactly one element, where the count
    // was 0 before.
    vqad::driver::dataPoint(0, 0);
    vqad::driver::dataPoint(5, 0);
    vqad::driver::dataPoint(5, 5);
    vqad::driver::key('A');  // closes the line in progress and writes it
    ASSERT_EQ(drawing.LiveCount(), 1u);
    EXPECT_FALSE(curve->drawing);
}

// One row: the button pressed, the name of the tool running at that moment and how many restarts
// the press must cause.
struct RestartCase {
    const char* button;
    const char* tool;
    int restarts;
};

TEST_F(Commands, OptionsRestartTheToolOfExactlyThatName) {
    // The whole name has to match: symbNa restarts neither "ccplace text" nor "ccplace cell x".
    // The scale lock causes no restart even under its own tool, and a scale button leaves "rotate"
    // alone.
    const RestartCase cases[] = {
        {"symbProsty", "ccplace cell", 1},   {"symbRzutuj", "ccmodify cell", 1}, {"symbNa", "ccplace text", 0},
        {"symbNa", "ccplace cell x", 0},     {"rotOb2ptTB", "rotate", 1},        {"rotObUseSelTB", "rotate", 1},
        {"scaleObValTB", "skaluj", 1},       {"scaleLockTB", "skaluj", 0},       {"scaleOb3ptTB", "rotate", 0},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.tool);
        SpyTool spy(c.tool);
        // The spy is handed over directly instead of being keyed in, since names such as "rotate"
        // also belong to a real tool.
        ASSERT_EQ(VQadGlobal().TakeTool(&spy), 0);
        // Taking the tool may already have restarted it; the count has to begin with the press.
        spy.restarts = 0;
        Press(c.button);
        EXPECT_EQ(spy.restarts, c.restarts);
        // From code (no sender) nothing restarts.
        vqtmainFrm->symbProstyClick(nullptr);
        vqtmainFrm->rotOb2ptTBClick(nullptr);
        EXPECT_EQ(spy.restarts, c.restarts);
        // The spy lives only for this row. The default command must take its place before it is
        // destroyed, or the host would be left with a pointer to a dead tool.
        VQadGlobal().StartDefaultCommand();
    }
    // symbRzutuj shows the lock as well, so it is released first; the lock seen below then comes
    // from symbNa.
    B("symbRzutuj")->SetDown(false);
    Press("symbNa");
    EXPECT_TRUE(Shown("symbNaLock"));
    Press("symbProsty");
    EXPECT_FALSE(B("symbNa")->Down());
    EXPECT_FALSE(Shown("symbNaLock"));
    // The angle edit is usable only while rotation by value is chosen. Choosing three points
    // releases that button and must disable the edit again.
    Press("rotObValTB");
    EXPECT_TRUE(vqtmainFrm->findChild<QWidget*>(QStringLiteral("rotAngleED"))->isEnabled());
    Press("rotOb3ptTB");
    EXPECT_FALSE(B("rotObValTB")->Down());
    EXPECT_FALSE(vqtmainFrm->findChild<QWidget*>(QStringLiteral("rotAngleED"))->isEnabled());
    Press("scaleObValTB");
    EXPECT_TRUE(vqtmainFrm->findChild<QWidget*>(QStringLiteral("scaleXED"))->isEnabled());
    // With scaling by value the factors are typed, and the lock button is hidden.
    EXPECT_FALSE(Shown("scaleLockTB"));
}

// One row: the way pressed and the two values the window must then report.
struct WayCase {
    const char* button;
    int mode, side;
};

TEST_F(Commands, TheEightWaysOfPlacingATextAreOneGroup) {
    const char* ways[] = {"opisProsty", "opisNa", "opisWzdluz", "opis2pt", "opisUlam", "odnAuto", "odnLeft", "odnRight"};
    // The buttons read together: odnLeft leaves the five placement buttons up, hence mode 2, and
    // gives side 1; opisUlam gives mode 1 and side 0. odnRight comes twice, so it is reached from
    // two different ways.
    const WayCase cases[] = {{"odnAuto", 2, 0}, {"opisNa", 0, 0},    {"odnLeft", 2, 1},  {"opisUlam", 1, 0},
                             {"odnRight", 2, 2}, {"opisWzdluz", 0, 0}, {"opis2pt", 0, 0}, {"odnRight", 2, 2},
                             {"opisProsty", 0, 0}};
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        // Looks at all eight after each press, so a button left down by an earlier row would be
        // caught.
        for (const char* w : ways) EXPECT_EQ(B(w)->Down(), std::string(w) == c.button) << w;
        EXPECT_EQ(vqtmainFrm->GetTextPlacementMode(), c.mode);
        EXPECT_EQ(vqtmainFrm->GetReferenceSide(), c.side);
    }
}

TEST_F(Commands, SymbolTwoPointsAndHighlightSettingsStayOutOfTheModeGroups) {
    // Gives the symbol bar a chosen way, so that the next press has something it could wrongly
    // release.
    Press("symbProsty");
    Press("symb2pt");
    EXPECT_TRUE(B("symb2pt")->Down());
    EXPECT_TRUE(B("symbProsty")->Down()) << "two points keep the free way";
    // Press() flips only buttons that have a group, so this also shows that symb2pt has one and
    // that the group allows no button to be down.
    Press("symb2pt");
    EXPECT_FALSE(B("symb2pt")->Down()) << "a second click releases it";
    // A real change of way, in contrast to the two-point switch: it releases symbProsty.
    Press("symbRzutuj");
    EXPECT_FALSE(B("symbProsty")->Down());
    EXPECT_TRUE(Shown("symbNaLock"));
    Press("symbNa");
    EXPECT_FALSE(B("symbRzutuj")->Down());

    Press("WyroznienieSettingsTB");
    ASSERT_TRUE(B("WyroznienieSettingsTB")->Down());
    Press("WyroznienieAreaPktTB");
    EXPECT_TRUE(B("WyroznienieSettingsTB")->Down()) << "choosing a mode leaves the settings window open";
    Press("WyroznienieZarysTB");
    EXPECT_FALSE(B("WyroznienieAreaPktTB")->Down());
    // Pressed a second time, which releases the button and hides the settings window before the
    // test ends.
    Press("WyroznienieSettingsTB");
}

struct CommandCase {
    const char* bar;
    const char* button;
    const char* tool;
};

TEST_F(Commands, CommandBarsStartTheirTools) {
    // Two buttons may lead to the same tool: select_infoTB and selectTB both start "select". The
    // bar in each row is checked too, so moving a button to another bar needs a change here.
    const CommandCase cases[] = {
        {"ToolsTB", "select_infoTB", "select"},           {"ToolsTB", "place_fenceTB", "place fence"},
        {"ToolsTB", "change_symbTB", "change symb"},      
        {"ToolsTB", "selectTB", "select"},                {"ModObLinTB", "modify_elementTB", "modify element"},
        {"ModObLinTB", "add_vertexTB", "add vertex"},     {"ModObLinTB", "rotateTB", "rotate"},
        {"ModObLinTB", "skalujTB", "skaluj"},             {"ModObLinTB", "extend_lineTB", "extend line"},
        {"ModObLinTB", "ccmodify_cellTB", "ccmodify cell"}, {"PomiaryTB", "measure_distanceTB", "measure distance"},
        {"PomiaryTB", "measure_areaTB", "measure area"},  {"PomiaryTB", "measure_area_punktTB", "measure area punkt"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.button);
        vcl::TToolbarButton97* b = B(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parent(), vqtmainFrm->Bar(c.bar));
        EXPECT_FALSE(b->Image().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
        Press(c.button);
        // Some commands run as a temporary tool on top of the active one. The temporary tool is
        // the one the press started, so it is looked at first.
        const TMBTool* running = VQadGlobal().TemporaryTool() ? VQadGlobal().TemporaryTool() : VQadGlobal().ActiveTool();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->name, c.tool);
        // Ends the temporary tool and then returns to the default one, so the next row cannot pass
        // on a tool left over from this one.
        if (VQadGlobal().TemporaryTool()) VQadGlobal().EndTemporaryTool();
        VQadGlobal().StartDefaultCommand();
    }
}

// The element-to-attribute tool has its button beside "E-A"; the labels' signature switch "ZU" is
// written in red.
TEST_F(Commands, ElementToAttributeButtonStandsBesideTheLabelsWindowsButton) {
    vcl::TToolbarButton97* b = B("et2obTB");
    ASSERT_NE(b, nullptr);
    QLayout* row = vqtmainFrm->Bar("ObiektowanieTB")->layout();
    // The position in the layout is compared and not coordinates, so the check does not depend on
    // sizes or on the window being shown.
    EXPECT_EQ(row->indexOf(b), row->indexOf(B("E2ATB")) + 1);
    EXPECT_EQ(b->toolTip(), QStringLiteral("Zamień element na atrybut obiektu"));
    Press("et2obTB");
    ASSERT_NE(VQadGlobal().ActiveTool(), nullptr);
    EXPECT_EQ(VQadGlobal().ActiveTool()->name, "etyk2obiekt");
    VQadGlobal().StartDefaultCommand();

    // Draws the widget at its preferred size into an image and counts the clearly red pixels.
    // Limits are used instead of one exact colour, because the smoothed edges of letters blend
    // with the background.
    const auto redPixels = [](QWidget* w) {
        w->resize(w->sizeHint());
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // The condition adds 1 or 0: a pixel of (200, 40, 40) counts, while (200, 200,
                // 200) does not because of its green and blue.
                n += qRed(p) > 140 && qGreen(p) < 90 && qBlue(p) < 90;
            }
        return n;
    };
    EXPECT_GT(redPixels(B("et2obZUDTB")), 3);
    // The counterpart: a button with no red writing must give 0, which shows that the limits do
    // not pick up ordinary button colours.
    EXPECT_EQ(redPixels(B("NarzTB")), 0);
}

TEST_F(Commands, StyleListStopsAtTheFirstEmptyNameAndKeepsTheChoice) {
    // Names exist for 8 and 10 only. Ids 0 to 7 are listed although this function gives them no
    // name; the search for names begins at 8 and ends at the empty 9.
    VQadGlobal().styleName = [](int id) { return id == 8 ? std::string("kreska") : id == 10 ? "za luką" : ""; };
    auto* box = vqtmainFrm->findChild<QComboBox*>(QStringLiteral("symbStyleCmB"));
    // Opening the list is what refills it, so the test opens and closes it each time the names or
    // the choice have changed.
    box->showPopup();
    box->hidePopup();
    ASSERT_EQ(box->count(), 9);  // 0-7 and "kreska"; 10 lies after the gap
    EXPECT_EQ(box->itemText(8), QStringLiteral("kreska"));
    // The next opening rebuilds the entries; the chosen index has to survive that.
    box->setCurrentIndex(6);
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(box->currentIndex(), 6);
    // Without a name function only the eight entries 0 to 7 remain.
    VQadGlobal().styleName = nullptr;
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(box->count(), 8);
}

TEST_F(Commands, TextBarsPickersAndSizes) {
    // The key-in carries the text to place after the tool's name, so the tool has something to put
    // down from the start.
    ASSERT_EQ(vqad::driver::keyIn("ccplace text set text abc"), 0);
    auto* text = dynamic_cast<TMBWstawOpis*>(vqad::driver::activeTool());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(vqad::driver::key('U'), 0);  // opisUlam
    // The tool keeps its own copy of the mode; a key that changes the bar must reach that copy at
    // once.
    EXPECT_EQ(text->placementMode, 1);
    EXPECT_FALSE(Shown("opisTxtJustTB"));
    vqad::driver::key('N');  // opisNa: the others of its group go up
    EXPECT_FALSE(B("opisUlam")->Down());
    EXPECT_EQ(text->placementMode, 0);
    EXPECT_TRUE(Shown("opisNaLock"));
    EXPECT_TRUE(Shown("opisTxtJustTB"));
    vqad::driver::key('D');  // odnRight
    EXPECT_EQ(text->referenceSide, 2);

    // The justification picker: a choice is stored, Cancel keeps the old one.
    drawing.Active().just = 2;
    // Queues the user's reply before the button is pressed. The press does not return while the
    // modal dialog is open, so the reply has to run from the dialog's own event loop. A null name
    // stands for Cancel.
    const auto answer = [](const char* button) {
        QTimer::singleShot(0, [button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // An assertion inside the lambda leaves only the lambda. The test body goes on, and
            // the checks after the press still run.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog, TxtJustFrm);
            // Both replies expect 2, which works only because the cancelled one comes first and
            // leaves the value unchanged.
            EXPECT_EQ(TxtJustFrm->GetJust(), 2);
            if (button)
                QTest::mouseClick(dialog->findChild<QToolButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            else
                dialog->reject();
        });
    };
    answer(nullptr);
    Press("opisTxtJustTB");
    EXPECT_EQ(drawing.Active().just, 2);
    answer("J13");
    Press("opisTxtJustTB");
    EXPECT_EQ(drawing.Active().just, 13);
    // The dialog is gone after each use, and its global pointer has to be null again.
    EXPECT_EQ(TxtJustFrm, nullptr);

    auto* height = vqtmainFrm->findChild<vcl::TRxSpinEdit*>(QStringLiteral("TxtHSE"));
    auto* width = vqtmainFrm->findChild<vcl::TRxSpinEdit*>(QStringLiteral("TxtWSE"));
    // The two sizes are tied by a factor of 0.9. A double click on the height divides the width by
    // it, 0.9 / 0.9 = 1.0, and a double click on the width multiplies the height, 2.0 * 0.9 = 1.8.
    width->setValue(0.9);
    QTest::mouseDClick(static_cast<QWidget*>(height->lineEdit()), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(height->value(), 1.0);
    height->setValue(2.0);
    QTest::mouseDClick(static_cast<QWidget*>(width->lineEdit()), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(width->value(), 1.8);

    Press("symbFill");
    EXPECT_TRUE(Shown("symbFillKolor"));
    Press("symbFill");
    EXPECT_FALSE(Shown("symbFillKolor"));
}

TEST_F(Commands, OptionEditsGiveTheKeyboardBackOnEnterOrEsc) {
    for (const char* name : {"curvSegLen", "TxtHSE", "extLineLenED", "odstepSchody", "curvWielokIl", "TxtWSE"}) {
        SCOPED_TRACE(name);
        auto* edit = vqtmainFrm->findChild<vcl::TRxSpinEdit*>(QString::fromLatin1(name));
        const double before = edit->value();
        for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
            // Sent straight to the edit, so the result tells whether the key was consumed there.
            // It must be, and the value must stay as it was.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            EXPECT_TRUE(QApplication::sendEvent(edit, &press));
            EXPECT_EQ(edit->value(), before);
        }
        // Other keys reach the edit.
        edit->selectAll();
        // The text was selected beforehand, so the typed digit replaces it all and the value
        // becomes exactly 7.
        QTest::keyClicks(edit, "7");
        EXPECT_EQ(edit->value(), 7.0);
    }
    Press("extLineLenTB");
    EXPECT_TRUE(Shown("extLineLenED"));
    Press("extLineLenTB");
    EXPECT_FALSE(Shown("extLineLenED"));
}

TEST_F(Commands, LinkedListChecksChangeOnlyMarksUntilAnItemIsClicked) {
    auto* list = vqtmainFrm->findChild<QListWidget*>(QStringLiteral("WieleChLB"));
    // Runs parallel to the list: row i of the list belongs to entry i here. Entries are active
    // once added.
    TModPMBElementVec vec;
    for (std::uint32_t p : {4u, 5u, 6u}) {
        vec.Add(p);
        auto* item = new QListWidgetItem(QString::number(p), list);
        item->setCheckState(Qt::Checked);
    }
    // The list finds its vector through this property, which holds the plain address. The vector
    // is a local, so the address must not stay there beyond the test.
    list->setProperty("Tag", QVariant::fromValue(reinterpret_cast<quintptr>(&vec)));
    // The menu item clears all the checks, but the marks in the vector stay, so for now the two
    // disagree.
    Trigger("aden1");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(vec.IsActive(static_cast<std::size_t>(i)));
    }
    // One changed check copies all of them into the vector: row 1 is active, while 0 and 2 lose
    // the marks they had kept until now.
    list->item(1)->setCheckState(Qt::Checked);  // the user's click on a check
    EXPECT_FALSE(vec.IsActive(0));
    EXPECT_TRUE(vec.IsActive(1));
    EXPECT_FALSE(vec.IsActive(2));
    Trigger("Wszystkie1");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(vec.IsActive(0));
    // Without the address the changes below have no vector to write to, and the rows can be
    // altered and cleared freely.
    list->setProperty("Tag", QVariant());
    list->item(0)->setCheckState(Qt::Unchecked);  // no vector: nothing happens
    list->clear();
}

TEST_F(Commands, EscarpmentBarWorksOnlyOnTheRunningEscarpmentTool) {
    int asked = 0;
    std::vector<std::string> answers;
    // Hands out the prepared answers one by one and counts them. Once they run out it returns
    // nothing, which is how the user's Cancel is played.
    vcl::SetInputBoxAnswerer([&](const vcl::InputBoxCall& call) -> std::optional<std::string> {
        EXPECT_EQ(call.caption, "Odstęp \"wąsów\" skarpy");
        if (static_cast<std::size_t>(asked) >= answers.size()) return std::nullopt;
        return answers[static_cast<std::size_t>(asked++)];
    });
    // The question belongs to a running escarpment tool; without one the press must end before any
    // box opens.
    Press("skarpPar");  // no escarpment tool: nothing asked
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(vqad::driver::keyIn("ccplace skarpa icon"), 0);
    auto* tool = dynamic_cast<TMBToolSkarpa*>(vqad::driver::activeTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->pickMode, TMBToolSkarpa::PickMode::Top);
    Press("skarpDol");
    EXPECT_EQ(tool->pickMode, TMBToolSkarpa::PickMode::Bottom);
    EXPECT_FALSE(B("skarpGora")->Down());
    Press("skarpUsunSegment");
    EXPECT_EQ(tool->pickMode, TMBToolSkarpa::PickMode::Remove);

    // The number is typed with the decimal sign in force where the test runs, so the text can be
    // read as a number under any such setting.
    const std::string sep(1, vcl::DecimalSeparator());
    // The two bad answers each bring an error box and a new question; the third is accepted. That
    // makes three questions, two boxes and a spacing of 2.5.
    answers = {"abc", "-1", "2" + sep + "5"};
    Press("skarpPar");
    EXPECT_EQ(asked, 3);
    EXPECT_DOUBLE_EQ(tool->spacing, 2.5);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Nieprawidłowa liczba !|", "Nieprawidłowa liczba !|"}));
    Press("skarpPar");  // Cancel keeps the spacing
    EXPECT_DOUBLE_EQ(tool->spacing, 2.5);
}

TEST_F(Commands, FenceFilesProposedSavedAndReadBack) {
    // The folder of the drawing's name is where the first proposed fence file must lie.
    drawing.name = (dir / "rys.vqd").string();
    std::vector<win::FileDialogCall> dialogs;
    std::string answer;
    // Each call is recorded before it is answered, so the proposed name can be checked even when
    // the answer is Cancel, played by an empty string.
    win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) -> std::optional<std::string> {
        dialogs.push_back(c);
        if (answer.empty()) return std::nullopt;
        return answer;
    });
    // The missing fence is noticed before a file is asked for, so the user never chooses a name in
    // vain.
    Press("SaveFenceTB");  // no fence
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Brak płotu !|Zapisz płot do pliku"});
    EXPECT_TRUE(dialogs.empty());

    const DPoint2dVector square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    drawing.SetFence(square);
    answer = (dir / "a.wsp").string();
    Press("SaveFenceTB");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].proposedName, (dir / "plot.wsp").string());
    EXPECT_EQ(dialogs[0].title, "Wpisz nazwę pliku");
    EXPECT_EQ(dialogs[0].defaultExt, "wsp");
    ASSERT_TRUE(std::filesystem::exists(answer));

    drawing.ClearFence();
    Press("OpenFenceTB");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].proposedName, answer);  // remembered
    EXPECT_EQ(dialogs[1].title, "Wybierz nazwę pliku");
    DPoint2dVector back;
    ASSERT_TRUE(drawing.GetFencePoints(back));
    // Four corners went in and five points come back, because the fence is returned closed. The
    // loop therefore compares the first four.
    ASSERT_EQ(back.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(back[i] == square[i]) << i;

    // A file that is no fence: the user is told, the fence stays.
    answer = (dir / "zly.wsp").string();
    std::ofstream(answer) << "to nie jest plot\n";
    // Drops the boxes of the earlier steps, so that the one counted below belongs to this file.
    boxes.clear();
    Press("OpenFenceTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(answer), std::string::npos);
    // A failed reading must not cost the user the fence already there: its five points are still
    // in place.
    ASSERT_TRUE(drawing.GetFencePoints(back));
    EXPECT_EQ(back.size(), 5u);

    // A file that cannot be written is named in a box.
    answer = (dir / "brak" / "b.wsp").string();
    // The folder "brak" was never created, so writing into it has to fail.
    boxes.clear();
    Press("SaveFenceTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(answer), std::string::npos);

    // The first open in a window whose drawing's folder is gone proposes the bare name.
    Detach();
    drawing.name = "/nie/ma/takiego/katalogu/rys.vqd";
    Attach();
    // An empty answer cancels the dialog; only the name it proposes is of interest here.
    answer.clear();
    dialogs.clear();
    Press("OpenFenceTB");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].proposedName, "plot.wsp");
}

TEST_F(Commands, FenceCutRefusalsSelectionAndOneUndoStep) {
    // Two vertices are no fence; a drawing open for modification is not cut.
    drawing.SetFence({{0, 0}, {10, 10}});
    Press("WytnijPlotemTB");
    drawing.SetFence({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The fence is a proper one now, so the second refusal can only come from the drawing's state.
    drawing.SetDoModyfikacji(true);
    Press("WytnijPlotemTB");
    drawing.SetDoModyfikacji(false);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Brak płotu !|Wycinanie płotem",
                                                   "W rysunku do modyfikacji narzędzie nie działa !|Wycinanie płotem"}));

    const std::uint32_t inside = AddLine({{10, 10}, {20, 20}});
    const std::uint32_t outside = AddLine({{200, 200}, {300, 300}});
    // Closes the undo step that holds the two new lines. Otherwise undoing the cut later could
    // take the lines away as well.
    drawing.MarkUndo("rysunek");
    // The line outside is selected on purpose: the command has to replace the selection, not add
    // to it.
    drawing.setSelect(1, outside);

    // To the selection window: the cut's candidates become the selection, nothing is cut.
    vqselFrm->Candidates = {99};
    Press("WytnijPlotemSelTB");
    EXPECT_EQ(vqselFrm->Candidates, std::vector<std::uint32_t>{inside});
    std::vector<filefposTYP> selected;
    drawing.getSelect(selected);
    EXPECT_EQ(selected, std::vector<filefposTYP>{inside});
    EXPECT_FALSE(drawing.getElement(inside)->IsDeleted());

    // The mode comes from the menu; the cut is one step that Undo reverts.
    Trigger("Zewntrz1");
    // The chosen mode is kept in the button's tag, where the cut finds it, and its picture is 20 +
    // 3 = 23.
    EXPECT_EQ(B("WytnijPlotemModeTB")->Tag(), 3);
    EXPECT_EQ(B("WytnijPlotemModeTB")->ImageIndex(), 23);
    // Back to the inside mode; with the outside mode still set the cut would pick the other line.
    Trigger("Wewntrz1");
    // Taken right before the cut, so the comparison below shows that it adds one single step.
    const std::size_t steps = drawing.UndoStepCount();
    vqselFrm->Candidates = {inside};
    Press("WytnijPlotemTB");
    EXPECT_TRUE(drawing.getElement(inside)->IsDeleted());
    EXPECT_FALSE(drawing.getElement(outside)->IsDeleted());
    EXPECT_EQ(vqselFrm->Candidates, std::vector<std::uint32_t>{inside});  // left alone
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing.LastUndoCaption(), "Wycinanie płotem");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_FALSE(drawing.getElement(inside)->IsDeleted());
}

// The cut mode's menu, item by item in its order: each sets the mode button's tag and picture.
TEST_F(Commands, FenceCutModeMenuSetsEachModeInOrder) {
    // The rows stand in the order of the menu, and both name and caption are compared, so a moved
    // item fails as well as a renamed one.
    const struct {
        const char* item;
        const char* caption;
        int mode;
    } items[] = {
        {"Wewntrz1", "Wewnątrz", 0},
        {"Wewntrzprzecinanie2", "Wewnątrz-zawieranie", 1},
        {"Wewntrzprzecinanie1", "Wewnątrz-przecinanie", 2},
        {"Zewntrz1", "Zewnątrz", 3},
        {"Zewntrzprzecinanie2", "Zewnątrz-zawieranie", 4},
        {"Zewntrzprzecinanie1", "Zewnątrz-przecinanie", 5},
        {"Rozcinanie1", "Rozcinanie", 6},
        {"Rozcinanie2", "Tylko przecięcia z płotem", 7},
    };
    const QList<QAction*> menu = vqtmainFrm->Menu("FenceCutModePP")->actions();
    // Comes before the loop because the rows are indexed by the menu's length: a longer menu would
    // read past the end of the table.
    ASSERT_EQ(menu.size(), static_cast<qsizetype>(std::size(items)));
    vcl::TToolbarButton97* mode = B("WytnijPlotemModeTB");
    // From the last mode back to the first, so that every item changes the tag.
    Trigger("Rozcinanie2");
    ASSERT_EQ(mode->Tag(), 7);
    for (qsizetype i = 0; i < menu.size(); ++i) {
        const auto& c = items[i];
        SCOPED_TRACE(c.item);
        EXPECT_EQ(menu[i]->objectName().toStdString(), c.item);
        EXPECT_EQ(menu[i]->text().toStdString(), c.caption);
        menu[i]->trigger();
        EXPECT_EQ(mode->Tag(), c.mode);
        // The pictures of the modes follow one another from 20, so mode 0 has 20 and mode 7 has
        // 27.
        EXPECT_EQ(mode->ImageIndex(), 20 + c.mode);
    }
}

TEST_F(Commands, FenceFromAPickedShape) {
    // The fifth point repeats the first, which closes the shape.
    const std::uint32_t shape = AddLine({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}}, MBK_SHAPE);
    AddLine({{140, 150}, {160, 150}});  // an open line inside does not take the pick
    Press("ToolbarButton9729");
    ASSERT_NE(vqad::driver::temporaryTool(), nullptr);
    // Forgets the notices sent so far, so the fence notice found below must come from the pick.
    vqad::driver::clearRecords();
    // This point is the middle of the shape and also lies on the open line, so both are under the
    // pick and only the closed one may be taken.
    vqad::driver::dataPoint(150, 150);
    EXPECT_EQ(vqad::driver::temporaryTool(), nullptr);
    DPoint2dVector fence;
    ASSERT_TRUE(drawing.GetFencePoints(fence));
    DPoint2dVector expected;
    // The expected outline is read from the picked element itself, so the size is not written down
    // as a number here.
    ASSERT_TRUE(vqObiekty->GetElementPoints(shape, expected));
    EXPECT_EQ(fence.size(), expected.size());
    bool noticed = false;
    for (const auto& [code, value] : vqad::driver::notices()) noticed = noticed || code == kNoticeFenceChanged;
    EXPECT_TRUE(noticed);
    // "Wstaw płot" starts the host's fence placing and shows the bar.
    vqtmainFrm->Bar("PlotTBar")->hide();
    Press("PlotTB");
    EXPECT_FALSE(vqtmainFrm->Bar("PlotTBar")->isHidden());
    EXPECT_EQ(vqad::driver::currentToolName(), "place fence");
}

TEST_F(Commands, XYTypedCoordinatesNeedAComma) {
    SpyTool spy("punkty");
    // No typed pair below contains -1, so this value shows whether a point arrived at all.
    DPoint3d got{-1, -1, -1};
    spy.OnDataPoint = [&](DPoint3d* p) { got = *p; };
    ASSERT_EQ(vqad::driver::keyIn("punkty"), 0);
    // Set again once the tool runs, so the handler in place is the test's own whatever starting
    // the tool did to it.
    spy.OnDataPoint = [&](DPoint3d* p) { got = *p; };
    std::string typed = "100.5,200.25";
    vcl::SetInputBoxAnswerer([&](const vcl::InputBoxCall& c) -> std::optional<std::string> {
        EXPECT_EQ(c.caption, "Wprowadź współrzędne");
        EXPECT_EQ(c.prompt, "(Format współrzędnych: x.xx,y.yy)");
        return typed;
    });
    Action("XYA");
    EXPECT_DOUBLE_EQ(got.x, 200.25);  // northing first
    EXPECT_DOUBLE_EQ(got.y, 100.5);
    // A space instead of the comma. The text is refused with a box, and no point may reach the
    // tool.
    typed = "100.5 200.25";
    got = {-1, -1, -1};
    Action("XYA");
    EXPECT_EQ(got.x, -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nieprawidłowe dane (brak ',') !|"});
}

TEST_F(Commands, MeasureBarsAndRegistryAreaMenu) {
    B("pomiarOdlTB")->SetCaption(QStringLiteral("12.345"));
    Press("pomiarOdlTB");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.345"));
    B("pomiarOdlSumaTB")->SetCaption(QStringLiteral("99.000"));
    Press("pomiarOdlSumaTB");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("99.000"));

    // Each item starts the registry-area measure in the item's mode.
    const auto* registry = dynamic_cast<const TMBPomiarULMAAreaByPkt*>(Narzedzia->Find("TMBPomiarULMAAreaByPkt"));
    ASSERT_NE(registry, nullptr);
    // The numbers are the modes the items must hand to the tool. All three start the same tool
    // object, so each round also shows that the mode of the round before is replaced.
    for (const auto& [item, mode] : {std::pair{"Dziaki1", 1001}, {"Budynku1", 1060}, {"Zlozdzialki1", 4}}) {
        Trigger(item);
        EXPECT_EQ(vqad::driver::temporaryTool(), registry) << item;
        EXPECT_EQ(registry->mode, mode) << item;
    }
    SpyTool listener("nasłuch");  // registered last: asked after every other tool
    // Goes straight to the handler. Had it keyed in a command, the spy would have been asked about
    // it and its list would not be empty.
    Press("pomiarAreaTB");  // the button itself only drops its menu
    EXPECT_TRUE(listener.keyIns.empty());
    // A plain click, as a person gives it, drops the menu (not only a held button).
    QWidget* opened = nullptr;
    // The click below does not return while the menu is open, so a timer notes the popup and
    // closes it from inside. Without the closing the test would hang.
    QTimer::singleShot(100, [&opened] {
        opened = QApplication::activePopupWidget();
        if (opened) opened->close();
    });
    QTest::mouseClick(B("pomiarAreaTB"), Qt::LeftButton);
    EXPECT_EQ(opened, vqtmainFrm->findChild<QMenu*>(QStringLiteral("pomiarAreaPP")));
    Trigger("Rozliczkonturywdziakach1");
    ASSERT_NE(RozliczKwDFrm, nullptr);
    EXPECT_TRUE(RozliczKwDFrm->isVisible());
    // Kept to compare with the second call: the window is made once and then only brought up
    // again.
    QWidget* first = RozliczKwDFrm;
    Trigger("Rozliczkonturywdziakach1");
    EXPECT_EQ(RozliczKwDFrm, first);

    // Stop: the measurement's point handler goes and it is reset.
    Press("pomiarStop");  // no measurement: nothing
    ASSERT_EQ(vqad::driver::keyIn("measure distance"), 0);
    TMBTool* measure = vqad::driver::temporaryTool();
    ASSERT_NE(measure, nullptr);
    // Given a handler of its own, so that its removal by the stop button can be seen.
    measure->OnDataPoint = [](DPoint3d*) {};
    Press("pomiarStop");
    EXPECT_FALSE(measure->OnDataPoint);
}

TEST_F(Commands, PersistentHighlightButtons) {
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    ASSERT_NE(view, nullptr);
    int highlightNotices = 0;
    // The sink refers to a local counter and therefore has to be unregistered before the test
    // ends.
    const int sink = vqi->RegisterNoticeSink([&](const THostNotice& n) {
        if (n.code == kNoticeHighlightChanged) ++highlightNotices;
    });
    Press("TrwalyHiliteTB");
    EXPECT_TRUE(view->GetTrwalyHilite());
    // At least one is required and not exactly one, so further notices sent for the same change do
    // no harm.
    EXPECT_GE(highlightNotices, 1);
    EXPECT_TRUE(B("TrwalyHiliteTB")->Down());
    Press("TrwalyHiliteTB");
    EXPECT_FALSE(view->GetTrwalyHilite());
    vqi->UnregisterNoticeSink(sink);

    auto* el = new TMBLineElement(MBK_LINE);
    el->add({0, 0});
    el->add({1, 1});
    // Puts one element into the persistent highlight, so the delete button has something to
    // remove.
    drawing.Hilite().Add(el, false, 1);
    Press("TrwalyHiliteDelTB");
    EXPECT_EQ(drawing.Hilite().Count(), 0u);
}

TEST_F(Commands, HighlightSettingsWindowAndAreaPresentation) {
    int made = 0;
    std::vector<int> modes;
    // Stands in for the window: only its address is used, to check that the same handle comes back
    // on every call.
    int token = 0;
    // These hooks are shared by the whole program and capture locals of this test, so each has to
    // be cleared before the test ends.
    rsc::Ui().createHighlight = [&](RscPresentation& p) -> void* {
        ++made;
        // Compares addresses and not contents: the settings window must edit the tools window's
        // own record and not a copy.
        EXPECT_EQ(&p, &vqtmainFrm->highlightParams);
        return &token;
    };
    rsc::Ui().showHighlight = [&](void* form, int mode) {
        EXPECT_EQ(form, &token);
        modes.push_back(mode);
        return 1;
    };
    Press("WyroznienieSettingsTB");  // down: made and shown
    Press("WyroznienieSettingsTB");  // up: hidden
    Press("WyroznienieSettingsTB");  // down again: shown, not made again
    EXPECT_EQ(made, 1);
    // 3 goes with showing and 4 with hiding; the single 5 seen after the detach goes with closing.
    EXPECT_EQ(modes, (std::vector<int>{3, 4, 3}));
    // Placed beside the host's main window until a place is stored.
    int left = 0, top = 0, width = 0, height = 0;
    vqi->GetMainWindowRect(left, top, width, height);
    EXPECT_EQ(vqtmainFrm->highlightFormPos, QPoint(left + 200, top + 200));
    Detach();  // the window's place is kept and it is closed
    EXPECT_EQ(modes.back(), 5);
    QSettings s(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("vqtmainFrm/Wyroznienie_Left")).toInt(), left + 200);
    // Cleared only after Detach(), which still calls the hook to close the window, and before
    // Attach(), so the new window starts without it.
    rsc::Ui().createHighlight = nullptr;
    rsc::Ui().showHighlight = nullptr;
    Attach();

    bool edited = false;
    rsc::Ui().editPresentation = [&](RscPresentation& p) {
        // True only if the area record itself is passed for editing; any other record would make
        // the check below fail.
        edited = &p == &vqtmainFrm->areaPresentation;
        return true;
    };
    Press("PomiarAreaByPktUstTB");
    EXPECT_TRUE(edited);
    rsc::Ui().editPresentation = nullptr;
}

TEST_F(Commands, WindowsOpenOnceOrOnEveryClick) {
    Press("E2ATB");
    ASSERT_NE(Etyk2AtrybFrm, nullptr);
    QWidget* e2a = Etyk2AtrybFrm;
    Press("E2ATB");
    EXPECT_EQ(Etyk2AtrybFrm.data(), e2a);
    EXPECT_TRUE(e2a->isVisible());
    // As a child of the tools window it is destroyed along with it, which the end of this test
    // checks.
    EXPECT_EQ(e2a->parentWidget(), vqtmainFrm);
    Press("PrzekladanieTB");
    Press("NarzTB");
    Action("ListaObiektowA");
    // Three windows opened in three places, from two bars and by an action; the list is walked
    // only after all of them have been started.
    for (QWidget* w : std::initializer_list<QWidget*>{ObiektowanieFrm.data(), vqselNarzFrm.data(), ListaObiektowFrm.data()}) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
    }
    Press("PrzeliczRgRdTB");
    QWidget* shift = PrzelRgRdFrm;
    Press("PrzeliczRgRdTB");
    EXPECT_NE(PrzelRgRdFrm.data(), shift);  // a new one on every click
    Press("PoleTxtOpcjeTB");
    ASSERT_NE(PoleTekstoweOpcjeFrm, nullptr);
    EXPECT_EQ(PoleTekstoweOpcjeFrm->parentWidget(), nullptr);  // the application's
    Trigger("Uczytelnianie1");
    EXPECT_FALSE(UczytFrm->UczytTW->isHidden());

    // The digitising window: opened when hidden; "again" activates the drawing's type instead.
    DigitalFrm->hide();
    Action("WybWarstweA");
    EXPECT_TRUE(DigitalFrm->isVisible());
    DigitalFrm->hide();
    // 0 means that the drawing has no type to repeat, so the command has to open the window and
    // let the user choose.
    drawing.SetAktywnaWarstwa(0);
    Action("WybierzPonownieA");
    EXPECT_TRUE(DigitalFrm->isVisible());
    DigitalFrm->hide();
    // With a type set the command activates it directly: the window stays hidden and the drawing
    // keeps 1060.
    drawing.SetAktywnaWarstwa(1060);
    Action("WybierzPonownieA");
    EXPECT_TRUE(DigitalFrm->isHidden());
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1060);
    EXPECT_EQ(DigitalFrm->SetActiveObjectType(0, false, false), 2);

    Detach();  // the windows go with the plug-in
    // These pointers have to become null by themselves when the windows are destroyed, so that a
    // later press makes new windows.
    EXPECT_TRUE(Etyk2AtrybFrm.isNull());
    EXPECT_TRUE(ListaObiektowFrm.isNull());
    EXPECT_EQ(PoleTekstoweOpcjeFrm, nullptr);
    Attach();
}

TEST_F(Commands, PicksAndToolStartsByName) {
    // The pick below hits the middle of this line, (20, 10), and the history has to receive this
    // number.
    const std::uint32_t parcel = AddLine({{10, 10}, {30, 10}});
    Press("ToolbarButton9718");
    ASSERT_NE(vqad::driver::temporaryTool(), nullptr);
    vqad::driver::dataPoint(20, 10);
    EXPECT_EQ(LastHistoryPosition(), parcel);
    EXPECT_EQ(vqad::driver::temporaryTool(), nullptr);

    for (const char* b : {"WstawHashDzTB", "WstawWLDzTB", "WstawKUDzTB"}) {
        Press(b);
        // The three buttons differ only by their tags; the tag is handed on as the mode of the
        // pick.
        EXPECT_EQ(ParcelTextPickMode(), B(b)->Tag());
        ASSERT_NE(vqad::driver::temporaryTool(), nullptr);
        // Drops the waiting pick, or the check in the next round would be satisfied by the tool
        // this round left behind.
        vqad::driver::reset();
    }
    Press("ToolbarButton9726");
    EXPECT_EQ(vqad::driver::currentToolName(), "przenies atr");
}

}  // namespace
