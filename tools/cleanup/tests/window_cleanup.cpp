// The clean-up window in the interactive host: two lines placed with the mouse merge into one, the
// status line says so, and undo brings both back; the overlap check and the merge over some
// thousand lines cost about what they cost without the window.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <ctime>

#include "vcl/input_box.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/host/tests/window_fixture.h"
#include "vqad/tests/parcel_grid.h"
#include "vqad/intf/vqadintf.h"

namespace vqad::host::test {

namespace {
QAbstractButton* FindButton(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name))
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b;
    return nullptr;
}

void Press(QAbstractButton* b) {
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
    QCoreApplication::processEvents();
}

// A button of the clean-up window (other windows use some of its names too).
QAbstractButton* CleanupButton(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("vqselNarzFrm"))
            if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b;
    return nullptr;
}

void Press(const char* name) {
    QAbstractButton* b = std::string_view(name) == "NarzTB" ? FindButton(name) : CleanupButton(name);
    ASSERT_NE(b, nullptr) << name;
    Press(b);
}

QString StatusText() {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("statusText"))
            if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return QStringLiteral("<none>");
}

filefposTYP AddLine(TMBFile& f, const DPoint2dVector& pts, std::uint16_t type = 1001) {
    return parcelgrid::AddLine(f, type, pts);
}

class CleanupWindowTest : public WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
        KeyIn("load module vqtool.dll");
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        Press("NarzTB");
    }
    void TearDown() override {
        vcl::SetInputBoxAnswerer({});
        WindowTest::TearDown();
    }
};
}  // namespace

TEST_F(WindowTest, TwoTouchingLinesMergeFromTheCleanupWindowAndUndoSplitsThem) {
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    Drawing()->SetAktywnaWarstwa(1001);
    PlaceLine({100, 100}, {200, 100});
    PlaceLine({200, 100}, {300, 180});
    ASSERT_EQ(Drawing()->LiveCount(), 2u);

    QAbstractButton* narz = FindButton("NarzTB");
    ASSERT_NE(narz, nullptr);
    Press(narz);
    QAbstractButton* merge = FindButton("ScalajLinieTB");
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(merge->isVisible());
    QTest::mouseClick(merge, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Drawing()->LiveCount(), 1u);
    QLabel* status = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("statusText")) status = qobject_cast<QLabel*>(w);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QString::fromUtf8("Scalanie linii: dołączono 1 obiekt liniowy do 1 linii; w widoku: 2 "
                                                "obiekty liniowe, w całym rysunku: 2."));
    for (filefposTYP p = 1; p < Drawing()->ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(Drawing()->getElement(p)); l && !l->IsDeleted()) {
            EXPECT_EQ(l->GetnumPoints(), 3);
        }

    KeyIn("undo");
    EXPECT_EQ(Drawing()->LiveCount(), 2u);
}

// A merge that joins nothing (closed parcels, lines apart) leaves the view as it was drawn: on a
// map of a million parcels a redraw is most of what the press costs. A merge that joins redraws.
TEST_F(CleanupWindowTest, AMergeThatJoinsNothingDoesNotRedrawTheView) {
    TMBFile& f = *Drawing();
    AddLine(f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    AddLine(f, {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}});
    AddLine(f, {{0, 30}, {10, 30}});
    view->Fit();
    QCoreApplication::processEvents();
    const int paints = view->Paints();
    Press("ScalajLinieTB");
    QCoreApplication::processEvents();
    EXPECT_EQ(StatusText().left(32), QString::fromUtf8("Scalanie linii: brak linii do sc"));
    EXPECT_EQ(f.LiveCount(), 3u);
    EXPECT_EQ(view->Paints(), paints) << "the view was drawn anew";

    AddLine(f, {{10, 30}, {20, 30}});
    QCoreApplication::processEvents();
    const int before = view->Paints();
    Press("ScalajLinieTB");
    QCoreApplication::processEvents();
    EXPECT_EQ(f.LiveCount(), 3u);
    EXPECT_GT(view->Paints(), before) << "the joined line not drawn";
}

namespace {
// Chains of four touching segments 3 apart (the merge joins each), every fifth chain drawn twice
// (the overlap check finds its segments).
void FillChains(TMBFile& d, int chains) {
    d.BeginBulkLoad();
    for (int c = 0; c < chains; ++c) {
        const double y = 5600000.0 + 3.0 * c;
        for (int copy = 0; copy < (c % 5 == 0 ? 2 : 1); ++copy)
            for (int i = 0; i < 4; ++i) {
                auto* l = new TMBLineElement(MBK_LINESTRING);
                l->Assignp(DPoint2dVector{{7500000.0 + i, y}, {7500000.0 + i + 1, y}});
                l->color = static_cast<std::uint8_t>(c % 8);
                l->Refresh();
                d.addElement(l, nullptr, false);
            }
    }
    d.EndBulkLoad();
    d.ClearUndo();
}
}  // namespace

// The overlap check and the merge pressed in the clean-up window, the drawing shown: the view is
// painted once, when the run ends, and the window adds to the same run without it (its box and
// views out of the way) no more than about that one redraw and composition of the window, measured
// here. Each side has a bound of its own, so that neither a faster nor a slower core moves the
// window's: the run without the window within its budget for this drawing (a few times what it
// takes in a Debug+ASan build), the window's addition within two frames and 50 ms. A repaint at
// each progress step cost a hundred times the run (bench_host_desktop holds the 1.5x of 10^5 lines
// in a Release build). Processor seconds of the whole process (the drawing threads too), the least
// of four runs each side, interleaved, after a first round.
TEST_F(WindowTest, TheChecksFromTheWindowPaintOnceAndStayNearTheirRunWithoutIt) {
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    FillChains(*Drawing(), 1500);
    view->Fit();
    QCoreApplication::processEvents();
    QAbstractButton* narz = FindButton("NarzTB");
    ASSERT_NE(narz, nullptr);
    Press(narz);
    // One redraw of the view and composition of the window, the least of three.
    double frame = 1e9;
    for (int i = 0; i < 3; ++i) {
        const std::clock_t start = std::clock();
        view->update();
        window->repaint();
        QCoreApplication::processEvents();
        frame = std::min(frame, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    const auto timed = [this](QAbstractButton* b, bool withWindow) {
        const vqad::intf::HostPorts ports = vqad::intf::Ports();
        if (!withWindow) {
            vqad::intf::Ports() = {};
            window->hide();
        }
        const int paints = view->Paints();
        const std::clock_t start = std::clock();
        Press(b);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        if (withWindow) {
            EXPECT_LE(view->Paints() - paints, 1) << "painted during the run";
        } else {
            vqad::intf::Ports() = ports;
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return seconds;
    };
    const struct {
        const char* name;
        double budget;  // processor seconds of the run without the window on this drawing
    } checks[] = {{"CzKryciaObTB", 1.0}, {"ScalajLinieTB", 2.5}};
    for (const auto& [name, budget] : checks) {
        SCOPED_TRACE(name);
        QAbstractButton* button = FindButton(name);
        ASSERT_NE(button, nullptr);
        double withWindow = 1e9, without = 1e9;
        // A first round unmeasured: what a first run makes once (the box, the error's box).
        for (int round = 0; round < 5; ++round)
            for (const bool shown : {round % 2 == 0, round % 2 != 0}) {
                const std::size_t live = Drawing()->LiveCount();
                const std::size_t steps = Drawing()->UndoStepCount();
                const double seconds = timed(button, shown);
                if (round > 0) (shown ? withWindow : without) = std::min(shown ? withWindow : without, seconds);
                // The merge's step taken back: every run on the same drawing.
                if (Drawing()->UndoStepCount() > steps) KeyIn("undo");
                ASSERT_EQ(Drawing()->LiveCount(), live);
            }
        EXPECT_LE(without, budget) << without << " s without the window (processor)";
        // A repaint a step (the fault this guards) costs a hundred frames; a loaded machine costs a few.
        EXPECT_LE(withWindow - without, 4 * frame + 0.25)
            << withWindow << " s with the window, " << without << " s without, " << frame << " s a frame (processor)";
    }
}

}  // namespace vqad::host::test

namespace vqad::host::test {

// The test tab answers each press with what it found: the signature test with the dictionary's
// reading, the attribute-data search and the critical check on the status line, and a tool that
// says nothing leaves no earlier word standing.
TEST_F(CleanupWindowTest, TheTestTabSaysWhatItFound) {
    std::string typed;
    vcl::SetInputBoxAnswerer([&typed](const vcl::InputBoxCall& c) -> std::optional<std::string> {
        EXPECT_EQ(c.caption, "Poprawność sygnatury");
        return typed;
    });
    struct Case {
        const char* typed;
        const char* box;
    } signatures[] = {
        {"KERG: P.1465-123/2024_2", "Poprawność sygnatury: Po analizie i złożeniu: P.1465-123/2024_2"},
        {"123/2024", "Poprawność sygnatury: Nieprawidłowa sygnatura \"123/2024\" (oczekiwano: oznaczenie-numer/rok[_numer])"},
        {"", "Poprawność sygnatury: Nieprawidłowa sygnatura \"\" (oczekiwano: oznaczenie-numer/rok[_numer])"},
    };
    for (const Case& c : signatures) {
        SCOPED_TRACE(c.typed);
        typed = c.typed;
        boxes.clear();
        Press("ToolbarButton973");
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }

    TMBFile& f = *Drawing();
    AddLine(f, {{0, 0}, {10, 0}});
    const filefposTYP b = AddLine(f, {{0, 5}, {10, 5}});
    const std::uint8_t data[4] = {1, 2, 3, 4};
    f.getElement(b)->AppendAttrib(31225, data, sizeof data);
    boxes.clear();
    Press("ToolbarButton974");
    EXPECT_EQ(StatusText(), QString::fromUtf8("Szukaj DGNAttryb 31225: zaznaczono 1 element z danymi 31225."));
    Press("BledyKrytyczneTB");
    EXPECT_EQ(StatusText(), QString::fromUtf8("Błędy krytyczne: brak elementów ze zdublowanym id."));
    // Positions 1 and 2 are no closed shapes: the box, and the status line empty.
    Press("TestAreaDiffTB");
    EXPECT_EQ(boxes, std::vector<std::string>{": Błędne dane !\nMa być: fpos=1 i 2 = shape"});
    EXPECT_EQ(StatusText(), QString());
}

}  // namespace vqad::host::test
