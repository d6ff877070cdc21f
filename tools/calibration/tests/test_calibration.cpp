// The calibration window and its tie-point tools: the grid, the section frame and fence, sheet
// names of both systems, stepping through the grid, tie points in both modes and their deletion,
// and the marker colours in the host settings.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest/QTest>

#include "vqad/driver.h"
#include "vqad/exports/vqad_register_helpers.h"
#include "tools/calibration/kalibr_grid.h"
#include "tools/calibration/kalibr_tools.h"
#include "tools/calibration/kalibrtransf.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "vcl/vcl.h"
#include "vqshared/vqadaction.h"
#include "tools/plugin/vqmain.h"
#include "tools/plugin/vqtmain.h"
#include "vqad/views/vfrm.h"

namespace {

// One row of the grid table. The loop skips the corner checks for an empty grid, so last is left
// blank where count is 0.
struct GridCase {
    const char* what;
    DPoint2d ld, pg;
    int across, down;
    std::size_t count;
    DPoint3d last;
};

TEST(CalibrationGrid, PointsByIndex) {
    // The spacing is the side divided by the count less one: 500 / (9 - 1) = 62.5 across and 800 /
    // (6 - 1) = 160 up. A side of zero length folds its axis to a single column or row, so 9 by 6
    // over zero width gives 6 points. A reversed corner, or a count below two, gives an empty grid
    // instead.
    const GridCase cases[] = {
        {"defaults", {0, 0}, {500, 800}, 9, 6, 54, {500, 800, 0}},
        {"8 x 6", {0, 0}, {500, 800}, 8, 6, 48, {500, 800, 0}},
        // 0.1 summed three times passes 0.3: a summing loop would lose the last row and column.
        {"steps that do not add up", {0, 0}, {0.3, 0.3}, 4, 4, 16, {3 * 0.1, 3 * 0.1, 0}},
        {"zero width: one column", {10, 0}, {10, 800}, 9, 6, 6, {10, 800, 0}},
        {"zero height: one row", {0, 5}, {500, 5}, 9, 6, 9, {500, 5, 0}},
        {"a single point", {7, 7}, {7, 7}, 9, 6, 1, {7, 7, 0}},
        {"upside down", {0, 800}, {500, 0}, 9, 6, 0, {}},
        {"one point a row", {0, 0}, {500, 800}, 1, 6, 0, {}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DPoint3d> g = kalibr::BuildGrid(c.ld, c.pg, c.across, c.down);
        ASSERT_EQ(g.size(), c.count);
        if (g.empty()) continue;
        // The first point must be the corner bit for bit. The last one may carry rounding from the
        // multiplication, so it is compared with the tolerance of EXPECT_DOUBLE_EQ.
        EXPECT_EQ(g.front().x, c.ld.x);
        EXPECT_EQ(g.front().y, c.ld.y);
        EXPECT_DOUBLE_EQ(g.back().x, c.last.x);
        EXPECT_DOUBLE_EQ(g.back().y, c.last.y);
    }
    // Rows from the bottom up, each left to right; the defaults step 62.5 and 160.
    const auto g = kalibr::BuildGrid({0, 0}, {500, 800}, 9, 6);
    // With 9 points in a row, index 1 is the second point of the bottom row and index 9 starts the
    // second row, back at x = 0.
    EXPECT_EQ(g[1].x, 62.5);
    EXPECT_EQ(g[9].y, 160);
    EXPECT_EQ(g[9].x, 0);
    EXPECT_TRUE(kalibr::GridTakesFrame(9, 6));
    EXPECT_FALSE(kalibr::GridTakesFrame(8, 6));
    // Stepping wraps at both ends of the 54 points: 53 + 1 gives 0, and 0 - 1 gives 53.
    EXPECT_EQ(kalibr::StepIndex(53, 1, 54), 0);
    EXPECT_EQ(kalibr::StepIndex(0, -1, 54), 53);
    // 70 / 62.5 is about 1.1 and 150 / 160 about 0.9, so column 1 of row 1 is nearest: 1 * 9 + 1 =
    // 10. An empty grid has no nearest point and answers -1, which callers must tell apart from
    // index 0.
    EXPECT_EQ(kalibr::NearestPoint(g, {70, 150}), 10);
    EXPECT_EQ(kalibr::NearestPoint({}, {0, 0}), -1);
}

// Fixture for the tests on a live window. It records message boxes instead of showing them, and
// its helpers work the controls by object name, looking them up again on each call so that they
// still fit after Detach and Attach have made a new window.
class Calibration : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        view = VQadGlobal().View(0);
        // Covers the default grid, 0 to 500 by 0 to 800, with a margin of 100 or more on each
        // side.
        view->SetWidoczny(MBRange(-100, -100, 900, 900));
        // The answer is read when a box comes up, not when the handler is installed, so a test can
        // change it between two actions.
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return answer;
        });
        // A fatal failure in SetUp keeps the test body from running; the helpers below use the
        // window without a null check.
        ASSERT_NE(KalibrTransfFrm, nullptr);
    }
    void TearDown() override {
        // The colour test installs a lambda that holds references to its local variables. These
        // are gone once the test body ends, so the lambda must not outlive it.
        kalibr::SetColourAnswerer({});
        PluginTest::TearDown();
    }
    static QLineEdit* Edit(const char* name) { return KalibrTransfFrm->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // setText emits textChanged but not editingFinished, so this stands for a changed text, not
    // for leaving the field. Godlo() calls the exit handler itself for that reason.
    static void SetEdit(const char* name, const QString& text) {
        Edit(name)->setText(text);
    }
    static double Number(const char* name) { return vcl::StrToFloat(Edit(name)->text().toStdString()); }
    static QCheckBox* Check(const char* name) { return KalibrTransfFrm->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    // Sends a real mouse click to the button, so its signal connection is tested along with the
    // handler.
    static void Zatwierdz() {
        QTest::mouseClick(KalibrTransfFrm->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }
    // Calls the handler directly, so the state change of a real click has to be made by hand. A
    // button in a group is flipped first, because its handler is to find the new state; one with
    // GroupIndex 0 has no state to flip.
    static void Press(const char* name) {
        vcl::TToolbarButton97* b = KalibrTransfFrm->Button(name);
        if (b->GroupIndex() != 0) b->SetDown(!b->Down());
        b->OnClick(b);
    }
    // The system is chosen before the exit handler runs, since the same name is judged by the
    // selected system: "1905" brings up a different message in each.
    static void Godlo(const QString& name, bool u2000) {
        KalibrTransfFrm->findChild<QRadioButton*>(u2000 ? QStringLiteral("u2000") : QStringLiteral("u65"))->setChecked(true);
        Edit("Godlo")->setText(name);
        KalibrTransfFrm->GodloExit();
    }
    // Collects the live elements of one kind in drawing order. Deleted elements can still be found
    // at their positions, so they are filtered out by their flag. The pointers refer to the
    // drawing's own elements, so the tests collect them again after a change instead of keeping
    // them.
    std::vector<const TMBElement*> OfKind(int kind) const {
        std::vector<const TMBElement*> out;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const TMBElement* el = drawing.getElement(p); el && !el->IsDeleted() && el->Gettype() == kind)
                out.push_back(el);
        return out;
    }
    // The cast relies on OfKind having checked the kind. Drawing order puts a newly added tie
    // point last, which the tests use when they index the result.
    std::vector<const TMBLacznyPunktElement*> Ties() const {
        std::vector<const TMBLacznyPunktElement*> out;
        for (const TMBElement* el : OfKind(MBK_LACZNYPUNKT)) out.push_back(static_cast<const TMBLacznyPunktElement*>(el));
        return out;
    }
    TVFrm* view = nullptr;
    // Yes unless a test says otherwise, so a test that wants a refusal sets it before the action.
    int answer = win::IDYES;
};

TEST_F(Calibration, DefaultGridPlacesFrameFenceAndStartsTheTool) {
    const std::size_t steps = drawing.UndoStepCount();
    Zatwierdz();
    EXPECT_EQ(KalibrTransfFrm->Grid().size(), 54u);
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 0);
    const auto frames = OfKind(MBK_RAMKA);
    ASSERT_EQ(frames.size(), 1u);
    const auto* frame = static_cast<const TMBRamkaElement*>(frames[0]);
    EXPECT_EQ(frame->obiekt_typid, 1903);
    EXPECT_EQ(frame->lowerLeft, (DPoint2d{0, 0}));
    EXPECT_EQ(frame->width, 500);
    EXPECT_EQ(frame->height, 800);
    // No sheet name was entered, so the frame is drawn from the corners alone.
    EXPECT_FALSE(frame->hasSheet);
    // Confirming the window must cost the user a single undo step.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    DPoint2dVector fence;
    ASSERT_TRUE(drawing.GetFencePoints(fence));
    // Comparing the bounding range leaves the order and the starting corner of the fence points
    // open.
    EXPECT_TRUE(MBRange::Of(fence.data(), fence.size()) == MBRange(0, 0, 500, 800));
    EXPECT_EQ(vqad::driver::currentToolName(), "kalibracja dodaj");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Calibration, OnlyNineBySixTakesAFrameAndBadCountsAreRefused) {
    // 8 by 6 is a valid grid of 48 points, but the frame belongs to the 9 by 6 layout.
    SetEdit("poziom", QStringLiteral("8"));
    Zatwierdz();
    EXPECT_EQ(KalibrTransfFrm->Grid().size(), 48u);
    EXPECT_TRUE(OfKind(MBK_RAMKA).empty());
    // Taken after the valid grid was placed, so that the final comparison covers the refused
    // attempts alone.
    const std::uint64_t changes = drawing.ChangeCount();
    struct Case {
        const char* poziom;
        const char* pion;
        const char* text;
    } cases[] = {{"1", "6", "Nieprawidłowa ilość punktów w poziomie (<2) !"},
                 {"9", "0", "Nieprawidłowa ilość punktów w pionie (<2) !"}};
    for (const Case& c : cases) {
        boxes.clear();
        // Both counts are set on each pass; otherwise the 1 left in "poziom" by the first case
        // would trigger the wrong message in the second.
        SetEdit("poziom", QString::fromLatin1(c.poziom));
        SetEdit("pion", QString::fromLatin1(c.pion));
        Zatwierdz();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(KalibrTransfFrm->Grid().size(), 48u) << "the old grid stays";
    }
    EXPECT_EQ(drawing.ChangeCount(), changes);
}

// A sheet name fills the corners and the scale, and the confirmed frame then carries name, scale
// and system. Both samples measure 0.8 by 0.5 at their scale: 8000 / 10000 and 5000 / 10000 for
// the first, 400 / 500 and 250 / 500 for the second.
TEST_F(Calibration, SheetNamesOfBothSystems) {
    struct Case {
        const char* name;
        bool u2000;
        double x0, y0, x1, y1;
        std::uint32_t scale;
        std::uint16_t system;
    } cases[] = {{"190.444", false, 4408000, 5280000, 4416000, 5285000, 10000, 1},
                 {"6.176.28.11.1.3", true, 6556000, 5802500, 6556400, 5802750, 500, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Godlo(QString::fromLatin1(c.name), c.u2000);
        EXPECT_TRUE(boxes.empty());
        // A corner change normally clears the name, as checked after the loop, so the window has
        // to tell its own filling of the corners from an edit.
        EXPECT_EQ(Edit("Godlo")->text(), QString::fromLatin1(c.name)) << "filling the corners keeps the name";
        EXPECT_DOUBLE_EQ(Number("xld"), c.x0);
        EXPECT_DOUBLE_EQ(Number("yld"), c.y0);
        EXPECT_DOUBLE_EQ(Number("xpg"), c.x1);
        EXPECT_DOUBLE_EQ(Number("ypg"), c.y1);
        EXPECT_EQ(KalibrTransfFrm->ResolvedScale(), c.scale);
        // Removes the frame of the previous pass, so that the single frame found below belongs to
        // this name.
        drawing.Clear();
        Zatwierdz();
        const auto frames = OfKind(MBK_RAMKA);
        ASSERT_EQ(frames.size(), 1u);
        const auto* frame = static_cast<const TMBRamkaElement*>(frames[0]);
        EXPECT_TRUE(frame->hasSheet);
        EXPECT_EQ(frame->sheet, c.name);
        EXPECT_EQ(frame->scale, c.scale);
        EXPECT_EQ(frame->csId, c.system);
    }
    // A corner edited afterwards clears the name: the next frame carries no sheet.
    SetEdit("xld", QString::fromStdString(vcl::FormatFloat("0.000", 6556100)));
    EXPECT_TRUE(Edit("Godlo")->text().isEmpty());
    drawing.Clear();
    Zatwierdz();
    ASSERT_EQ(OfKind(MBK_RAMKA).size(), 1u);
    EXPECT_FALSE(static_cast<const TMBRamkaElement*>(OfKind(MBK_RAMKA)[0])->hasSheet);
    // A bad name in either system: the box, the corners as they were.
    for (const bool u2000 : {false, true}) {
        boxes.clear();
        const QString before = Edit("xld")->text();
        Godlo(QStringLiteral("1905"), u2000);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u2000 ? "Błędne godło w układzie 2000 !" : "Błędne godło w układzie 65 !");
        EXPECT_EQ(boxes[0].caption, "Parametry");
        EXPECT_EQ(Edit("xld")->text(), before);
        // A scale of 0 means that no sheet is resolved.
        EXPECT_EQ(KalibrTransfFrm->ResolvedScale(), 0u);
    }
}

// Covers the three ways to move the active point: the bar's buttons, the keys of the add tool and
// the search from the cursor.
TEST_F(Calibration, StepsWrapInGridModeOnly) {
    Zatwierdz();
    Press("NextTB");
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 0) << "not in grid mode";
    Press("TrybSiatkiTB");
    EXPECT_TRUE(KalibrTransfFrm->GridMode());
    EXPECT_FALSE(KalibrTransfFrm->Button("NextTB")->isHidden());
    Press("PrevTB");
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 53);
    Press("NextTB");
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 0);
    // The keys of the running add tool.
    EXPECT_EQ(vqad::driver::key('X'), 0);
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 1);
    EXPECT_EQ(vqad::driver::key('Z'), 0);
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 0);
    // The driver answers 0 for the keys the tool takes. With Ctrl held, Z must not be taken as a
    // step back.
    EXPECT_NE(vqad::driver::key('Z', ssCtrl), 0);
    // The point nearest the cursor becomes active.
    vqad::driver::motion(190, 330);
    EXPECT_EQ(vqad::driver::key('D'), 0);
    // 190 / 62.5 is about 3.04 and 330 / 160 about 2.06, so the nearest point is column 3 of row
    // 2, index 21.
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 2 * 9 + 3);
    EXPECT_EQ(vqad::driver::key('S'), 0);
    EXPECT_FALSE(KalibrTransfFrm->GridMode());
    EXPECT_FALSE(KalibrTransfFrm->Button("NextTB")->isHidden()) << "the key toggles without the click handler";
}

// A tie point pairs a raster point with a map point. Free mode takes both from clicks, so the tool
// alternates between two stages; grid mode takes the map point from the grid and needs one click.
TEST_F(Calibration, TiePointsInBothModes) {
    Zatwierdz();
    // Free mode: a raster click, then the map click; a reset between goes back to the raster point.
    vqad::driver::dataPoint(1000, 2000);
    auto* tool = dynamic_cast<TMBDodajPunktKalibracji*>(vqad::driver::currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetStage(), TMBDodajPunktKalibracji::Stage::MapPoint);
    vqad::driver::reset();
    EXPECT_EQ(tool->GetStage(), TMBDodajPunktKalibracji::Stage::RasterPoint);
    EXPECT_TRUE(Ties().empty());
    vqad::driver::dataPoint(1010, 2020);
    // Moving the cursor in the map stage must leave the drawing alone; the element is added by the
    // second click.
    vqad::driver::motion(12, 34);  // the tie point follows the cursor, outside the drawing
    EXPECT_TRUE(Ties().empty());
    vqad::driver::dataPoint(10, 30);
    ASSERT_EQ(Ties().size(), 1u);
    EXPECT_EQ(Ties()[0]->rasterPoint, (DPoint2d{1010, 2020}));
    EXPECT_EQ(Ties()[0]->mapPoint, (DPoint2d{10, 30}));
    EXPECT_EQ(Ties()[0]->obiekt_typid, 1898);
    EXPECT_EQ(Ties()[0]->id, 1u);
    EXPECT_EQ(tool->GetStage(), TMBDodajPunktKalibracji::Stage::RasterPoint);
    // Grid mode: one click takes the active grid point, and the grid moves on at once.
    Press("TrybSiatkiTB");
    vqad::driver::dataPoint(1100, 2100);
    ASSERT_EQ(Ties().size(), 2u);
    EXPECT_EQ(Ties()[1]->mapPoint, (DPoint2d{0, 0}));
    EXPECT_EQ(Ties()[1]->id, 2u);
    // The next click therefore pairs with the second grid point, (62.5, 0), without any key or
    // button in between.
    EXPECT_EQ(KalibrTransfFrm->ActiveIndex(), 1);
    vqad::driver::dataPoint(1200, 2100);
    ASSERT_EQ(Ties().size(), 3u);
    EXPECT_EQ(Ties()[2]->mapPoint, (DPoint2d{62.5, 0}));
    // The pause before the view follows does not hold the events up.
    QTest::qWait(300);
    EXPECT_TRUE(view->GetWidoczny().cmpPktIn(KalibrTransfFrm->ActivePoint()));
    EXPECT_TRUE(boxes.empty());
}

// A map point may hold one tie point. A second pair on the same spot asks first, and the answer
// decides whether the old pair is replaced or the new one dropped.
TEST_F(Calibration, ADuplicateMapPointAsks) {
    Zatwierdz();
    vqad::driver::dataPoint(1, 1);
    vqad::driver::dataPoint(100, 200);
    ASSERT_EQ(Ties().size(), 1u);
    // Counted after the first tie point, so a refusal must leave the number unchanged and a
    // replacement must raise it by one.
    const std::size_t steps = drawing.UndoStepCount();
    // No: the old point stays, nothing is added.
    answer = win::IDNO;
    vqad::driver::dataPoint(2, 2);
    vqad::driver::dataPoint(100, 200);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do punktu mapy (x,y) = (" + vcl::FormatFloat("0.000", 100) + "," +
                                 vcl::FormatFloat("0.000", 200) +
                                 ") już został przypisany punkt na rastrze.\nCzy kontynuować i zastąpić poprzedni "
                                 "punkt łączny w tym miejscu ?");
    EXPECT_EQ(boxes[0].caption, "");
    ASSERT_EQ(Ties().size(), 1u);
    EXPECT_EQ(Ties()[0]->rasterPoint, (DPoint2d{1, 1}));
    EXPECT_EQ(drawing.UndoStepCount(), steps);
    // Yes: the new pair replaces the old one in one undo step.
    answer = win::IDYES;
    vqad::driver::dataPoint(3, 3);
    vqad::driver::dataPoint(100, 200);
    ASSERT_EQ(Ties().size(), 1u);
    EXPECT_EQ(Ties()[0]->rasterPoint, (DPoint2d{3, 3}));
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    // Because removal and addition share a step, one undo brings back the old pair and takes away
    // the new one.
    ASSERT_TRUE(drawing.Undo());
    ASSERT_EQ(Ties().size(), 1u);
    EXPECT_EQ(Ties()[0]->rasterPoint, (DPoint2d{1, 1}));
}

TEST_F(Calibration, DeleteToolAsksWhenToldTo) {
    for (int i = 0; i < 3; ++i) {
        TMBLacznyPunktElement t;
        t.mapPoint = {i * 10.0, 0};
        t.Refresh();
        drawing.addElement(&t);
    }
    // Closes the three additions as a step of their own, so that the undo further down reverts the
    // deletion and not the additions with it.
    drawing.MarkUndo("test");
    answer = win::IDNO;
    EXPECT_EQ(vqad::driver::keyIn("kalibracja kasuj punkty pytaj"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Czy na pewno chcesz wykasować wszystkie punkty łączne ?");
    EXPECT_EQ(Ties().size(), 3u);
    // It keeps asking after a No, also for the plain key-in.
    EXPECT_EQ(vqad::driver::keyIn("kalibracja kasuj punkty"), 0);
    // The box count runs on through the test: 1 after the first No, 2 after the plain key-in, 3
    // after the Yes. It stays at 3 for the last deletion, which shows that a Yes ends the asking.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Ties().size(), 3u);
    answer = win::IDYES;
    EXPECT_EQ(vqad::driver::keyIn("kalibracja kasuj punkty pytaj"), 0);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(Ties().empty());
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Ties().size(), 3u);
    // Without "pytaj" (and the question answered) it deletes at once.
    EXPECT_EQ(vqad::driver::keyIn("kalibracja kasuj punkty"), 0);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(Ties().empty());
    // The key-in without its last word is refused with a nonzero result.
    EXPECT_NE(vqad::driver::keyIn("kalibracja kasuj"), 0);
}

TEST_F(Calibration, HiddenBarHoldsTheToolsWindowsCalibrationActions) {
    vcl::TToolWindow97* bar = KalibrTransfFrm->findChild<vcl::TToolWindow97*>(QStringLiteral("Toolbar971"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Caption(), QString::fromUtf8("Kalibracja rastra"));
    // isVisibleTo tells whether the bar would show if the window did, so the check holds even
    // while the window itself is closed.
    EXPECT_FALSE(bar->isVisibleTo(KalibrTransfFrm));
    TMBLacznyPunktElement t;
    t.mapPoint = {5, 5};
    t.Refresh();
    drawing.addElement(&t);
    // With No, the delete button can be clicked for real and the tie point survives to be counted
    // at the end.
    answer = win::IDNO;
    // {action of the tools window, its tool, tool running after its button (none: it ends at once),
    // boxes asked so far}: the bar's buttons are the tools window's own actions.
    const struct {
        const char* action;
        const char* tool;
        const char* running;
        std::size_t boxes;
    } cases[] = {{"DodajPunktyA", "kalibracja dodaj", "kalibracja dodaj", 0},
                 {"KasujLacznePunkty", "kalibracja kasuj punkty pytaj", nullptr, 1}};
    // The buttons are matched to the table by position, so the table must follow the order in
    // which they were added to the bar.
    QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto* action = vqtmainFrm->findChild<TMBToolAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        EXPECT_EQ(action->GetToolName(), c.tool);
        EXPECT_EQ(action->Category, QStringLiteral("Kalibracja"));
        // Compares pointers: an action with the same name and tool but created separately for the
        // bar would fail here.
        EXPECT_EQ(buttons[static_cast<int>(i)]->defaultAction(), action) << c.action;
        QTest::mouseClick(buttons[static_cast<int>(i)], Qt::LeftButton);
        EXPECT_EQ(boxes.size(), c.boxes) << c.action;
        if (c.running) {
            EXPECT_EQ(vqad::driver::currentToolName(), c.running);
        }
    }
    EXPECT_EQ(boxes[0].text, "Czy na pewno chcesz wykasować wszystkie punkty łączne ?");
    EXPECT_EQ(Ties().size(), 1u) << "No keeps the tie points";
}

TEST_F(Calibration, MarkerColoursGoToTheHostSettings) {
    std::optional<QColor> chosen = QColor(0, 255, 0);
    std::vector<QColor> shown;
    // Captures by reference, so assigning to chosen later changes the next answer, and shown keeps
    // the colour each dialog was opened with.
    kalibr::SetColourAnswerer([&](const QColor& current) {
        shown.push_back(current);
        return chosen;
    });
    Press("KaliKolorRasterTB");
    ASSERT_EQ(shown.size(), 1u);
    // Red is the raster marker's colour before anything is chosen.
    EXPECT_EQ(shown[0].rgb(), QColor(Qt::red).rgb());
    QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    // Green reads the same in either byte order, so this shows that the value is stored; the order
    // itself is checked with blue at the end.
    EXPECT_EQ(ini.value(QStringLiteral("Vqad/Parametry/PktLacznyColorRaster")).toInt(), 0x00FF00);
    EXPECT_EQ(ini.value(QStringLiteral("Vqad/Parametry/PktLacznyColorMapa")).toInt(), 0xFFFFFF);
    // The drawing holds the colour as decimal text, here "65280".
    EXPECT_EQ(drawing.GetMetaValue("PktLacznyColorRaster"), std::to_string(0x00FF00));
    // A cancelled dialog changes nothing; the window made afresh takes the drawing's colours.
    chosen = std::nullopt;
    Press("KaliKolorRasterTB");
    Detach();
    Attach();
    // The last dialog was the cancelled one, and it opened with the green chosen before it.
    EXPECT_EQ(shown.back().rgb(), QColor(0, 255, 0).rgb());
    EXPECT_EQ(KalibrTransfFrm->Button("KaliKolorRasterTB")->property("color").value<QColor>().rgb(),
              QColor(0, 255, 0).rgb());
    // Blue is stored as the host keeps colours, red in the low byte.
    EXPECT_EQ(TKalibrTransfFrm::ColourValue(QColor(0, 0, 255)), 0xFF0000);
    EXPECT_EQ(TKalibrTransfFrm::ColourOf(0xFF0000).rgb(), QColor(0, 0, 255).rgb());
}

TEST_F(Calibration, GridSettingsComeBackFromTheIni) {
    SetEdit("poziom", QStringLiteral("5"));
    SetEdit("ypg", QString::fromStdString(vcl::FormatFloat("0.000", 640)));
    // The old window goes away here, so the values read after Attach can come only from what was
    // saved.
    Detach();
    Attach();
    EXPECT_EQ(Edit("poziom")->text(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Number("ypg"), 640);
    QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("KalibrTransfFrm.1/poziom.Text")).toString(), QStringLiteral("5"));
}

}  // namespace
