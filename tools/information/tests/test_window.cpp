// The select tool and the information window as a person uses them through the host driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "vqad/driver.h"
#include "vqshared/host_binding.h"
#include "vcl/rich_save.h"
#include "vqad/views/recording_buffer.h"
#include "tools/core/format_coord.h"
#include "vcl/htmlviewer.h"
#include "tools/information/infofrm.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/information/object_info.h"
#include "tools/tests/plugin_fixture.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

// Each test draws into the fixture's drawing, then acts through the driver's key-ins and clicks,
// and reads the result from the window or from the drawing's selection.
class InfoWindowTest : public PluginTest {
protected:
    // The records are cleared after the base set-up, so what that step drew or logged is not
    // counted in a test.
    void SetUp() override {
        PluginTest::SetUp();
        vqad::driver::clearRecords();
    }
    // The modifier keys are state of the driver, not of the fixture. They are released here so
    // that a test which stops early with Ctrl held does not pass it on to the next one.
    void TearDown() override {
        vqad::driver::setModifiers(false, false);
        PluginTest::TearDown();
    }
    // The element is a local that is gone on return; callers work with the file position from then
    // on.
    filefposTYP AddLine(double x0, double y0, double x1, double y1) {
        TMBLineElement l(MBK_LINE);
        l.add({x0, y0});
        l.add({x1, y1});
        return drawing.addElement(&l);
    }
    // The first corner is added again as a fifth point to close the shape, which is why the points
    // page counts 5 for a square.
    filefposTYP AddSquare() {
        TMBLineElement l(MBK_SHAPE);
        for (DPoint2d p : {DPoint2d{100, 100}, DPoint2d{110, 100}, DPoint2d{110, 110}, DPoint2d{100, 110},
                           DPoint2d{100, 100}})
            l.add(p);
        return drawing.addElement(&l);
    }
    std::vector<filefposTYP> Selected() const {
        std::vector<filefposTYP> s;
        drawing.getSelect(s);
        return s;
    }
};

// A vertex with one surveyed point under it shows the point's number; under a vertex with two the
// number is not known and the column stays empty.
TEST_F(InfoWindowTest, PointListShowsTheNumberOfTheOnePointUnderAVertex) {
    AddSquare();
    // The surveyed number is stored as the text of attribute 103, where the point list is expected
    // to find it.
    const auto addPoint = [&](DPoint2d at, const char* number) {
        TMBPunktElement pt;
        pt.Setorigin(at);
        pt.Createmzatryb()->SetText(103, number);
        return drawing.addElement(&pt);
    };
    addPoint({110, 100}, "4711");
    addPoint({110, 110}, "5801");
    // A second point at exactly the same place makes the number under this vertex ambiguous.
    addPoint({110, 110}, "5802");
    ASSERT_EQ(vqad::driver::keyIn("select info"), 0);
    // The click lies 0.01 above the square's lower edge and halfway along it, away from the
    // corners and from the surveyed points.
    vqad::driver::dataPoint(105, 100.01);
    TvqtInfoFrm* w = InfoFrm();
    ASSERT_NE(w, nullptr);
    // Finds a row by the vertex it stands for, not by its text. PointOfLine gives null for a line
    // without a point, and such lines are skipped. Exact comparison works because the vertices are
    // whole numbers; with no match the result is empty.
    const auto lineAt = [&](double x, double y) -> std::string {
        for (std::size_t i = 0; i < w->PointList().lines.size(); ++i)
            if (const DPoint2d* p = w->PointList().PointOfLine(static_cast<int>(i)); p && p->x == x && p->y == y)
                return w->PointList().lines[i];
        return {};
    };
    EXPECT_NE(lineAt(110, 100).find("4711"), std::string::npos) << lineAt(110, 100);
    const std::string two = lineAt(110, 110);
    // An empty line would let the two searches below pass without proving anything, so the row
    // must be there first.
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(two.find("5801"), std::string::npos) << two;
    EXPECT_EQ(two.find("5802"), std::string::npos) << two;
}

TEST_F(InfoWindowTest, SelectInfoShowsTheElementAndKeepsTheSelection) {
    const filefposTYP a = AddLine(0, 0, 10, 0);
    const filefposTYP sq = AddSquare();
    // The line is selected beforehand so that the later check can tell a pick for information,
    // which leaves the selection alone, from a normal select, which would replace it with the
    // square.
    drawing.setSelect(1, a);
    ASSERT_EQ(vqad::driver::keyIn("select info"), 0);
    vqad::driver::dataPoint(105, 100.01);
    TvqtInfoFrm* w = InfoFrm();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->Shown(), nullptr);
    EXPECT_EQ(w->Shown()->GetFpos(), sq);
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{a});
    EXPECT_NE(w->Html->DocumentSource().find("WIELOBOK [6]"), std::string::npos);
    EXPECT_NE(w->Html->DocumentSource().find("Pozycja w pliku:"), std::string::npos);
    EXPECT_EQ(w->Pg->tabText(1).toStdString(), "Punkty (5)");
    // Header line, then one line per vertex; a point line marks its point.
    EXPECT_EQ(w->PointList().PointOfLine(0), nullptr);
    ASSERT_NE(w->PointList().PointOfLine(2), nullptr);
    EXPECT_EQ(w->PointList().PointOfLine(2)->x, 110);
    EXPECT_TRUE(w->SelAllTB->isVisibleTo(w));
    // A click on the third line (the second vertex) marks it; a header line only redraws.
    vqad::RecordingViewBuffer* log = vqad::driver::drawLog();
    ASSERT_NE(log, nullptr);
    const std::size_t markers = log->Count(vqad::ViewLayer::Markers);
    w->PktM->setTextCursor(QTextCursor(w->PktM->document()->findBlockByNumber(0)));
    w->PktM->setTextCursor(QTextCursor(w->PktM->document()->findBlockByNumber(2)));
    const auto& layer = log->Layer(vqad::ViewLayer::Markers);
    ASSERT_GE(layer.size(), 1u);
    // A marker is a closed box of five points. Points 0 and 2 are opposite corners, so their mean
    // is the centre, which must fall on the vertex.
    const auto& box = layer.back().points;
    ASSERT_EQ(box.size(), 5u);
    EXPECT_DOUBLE_EQ((box[0].x + box[2].x) / 2, 110);
    EXPECT_DOUBLE_EQ((box[0].y + box[2].y) / 2, 100);
    (void)markers;
    // The tool waits for the next pick.
    EXPECT_EQ(vqad::driver::currentToolName(), "select");
}

TEST_F(InfoWindowTest, SelectAndCtrlSelect) {
    const filefposTYP a = AddLine(0, 0, 10, 0);
    const filefposTYP b = AddLine(0, 50, 10, 50);
    ASSERT_EQ(vqad::driver::keyIn("select"), 0);
    vqad::driver::dataPoint(5, 0);
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{a});
    // Without Ctrl a pick replaces the selection: only b is left.
    vqad::driver::dataPoint(5, 50);
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{b});
    vqad::driver::setModifiers(true, false);
    vqad::driver::dataPoint(5, 0);
    std::vector<filefposTYP> both = Selected();
    // The order in which the drawing returns its selection is not part of the check. After
    // sorting, the comparison relies on a, added first, having the lower file position.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<filefposTYP>{a, b}));
    // Plain select never opened the information window in this test.
    EXPECT_EQ(InfoFrm(), nullptr);
    // Nothing at the point: nothing changes.
    vqad::driver::setModifiers(false, false);
    vqad::driver::dataPoint(500, 500);
    EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(InfoWindowTest, ModeLinksAndMeasuredElements) {
    AddSquare();
    ASSERT_EQ(vqad::driver::keyIn("select info"), 0);
    // The click is on the middle of the square's left edge.
    vqad::driver::dataPoint(100, 105);
    TvqtInfoFrm* w = InfoFrm();
    ASSERT_NE(w, nullptr);
    w->Html->ClickLink("SZCZ");
    EXPECT_TRUE(w->detailed);
    EXPECT_NE(w->Html->DocumentSource().find("PODST"), std::string::npos);
    w->Html->ClickLink("PODST");
    EXPECT_FALSE(w->detailed);

    // An element built on the fly belongs to no drawing: no select buttons, no file row.
    TMBLineElement measured(MBK_SHAPE);
    // The three corners enclose half of a 100 by 100 square, which gives the area of 5000 checked
    // below.
    for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{100, 0}, DPoint2d{100, 100}, DPoint2d{0, 0}}) measured.add(p);
    ShowObjectInfo(&measured, "Pomiar powierzchni wskazanego poligonu", 0, nullptr);
    EXPECT_FALSE(w->SelAllTB->isVisibleTo(w));
    EXPECT_FALSE(w->UnSelAllTB->isVisibleTo(w));
    EXPECT_EQ(w->Html->DocumentSource().find("Plik"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // title is the first line of the text and ends with CR LF.
    EXPECT_EQ(ObjectInfoText().rfind("Pomiar powierzchni wskazanego poligonu\r\n", 0), 0u);
    EXPECT_NE(w->Html->DocumentSource().find("Powierzchnia:</th><td> " + FormatArea(5000) + " ha"),
              std::string::npos);

    // Closing frees the window; the next one starts in basic mode.
    w->detailed = true;
    w->close();
    QCoreApplication::processEvents();
    // The window is deleted later through a posted event, and processEvents alone may leave that
    // event in the queue, so it is sent out by its type. From here w points at a deleted window,
    // and the test asks InfoFrm again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(InfoFrm(), nullptr);
    ShowObjectInfo(&measured, "", 0, nullptr);
    ASSERT_NE(InfoFrm(), nullptr);
    EXPECT_FALSE(InfoFrm()->detailed);
}

TEST_F(InfoWindowTest, FenceNoticeRebuildsTheFencePage) {
    TMBLineElement l(MBK_LINE);
    l.add({0, 0});
    l.add({1, 0});
    ShowObjectInfo(&l, "", 0, nullptr);
    TvqtInfoFrm* w = InfoFrm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Pg->tabText(2).toStdString(), "Ogrodzenie (brak)");
    EXPECT_EQ(w->OgrM->toPlainText().toStdString(), "Brak ogrodzenia.");
    // The fence is given as four corners, but the page counts 5 vertices because the closing one
    // is included.
    drawing.SetFence({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The notice makes the open window read the fence again; without it the test would not
    // exercise the route by which the page learns of a change.
    vqi->BroadcastNotice(0xffff, THostNotice(kNoticeFenceChanged, 0));
    EXPECT_EQ(w->Pg->tabText(2).toStdString(), "Ogrodzenie (" + FormatArea(10000) + " ha)");
    EXPECT_EQ(w->OgrM->toPlainText().toStdString(),
              "Obwód płotu:\t" + FormatCoord(400) + "\nPowierzchnia:\t" + FormatArea(10000) + " ha, " +
                  FormatNumber(10000) + " m2\nIlość wierzchołków:\t5");
}

TEST_F(InfoWindowTest, SavePointListPlainAndRich) {
    TMBLineElement l(MBK_LINE);
    l.add({1, 2});
    l.add({3, 4});
    // The title is chosen for the two formats: the Polish letter needs a code page in plain text,
    // and braces and the backslash are control characters in RTF.
    ShowObjectInfo(&l, "Działka ł{1}\\", 0, nullptr);
    TvqtInfoFrm* w = InfoFrm();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> answers;
    // Stands in for the file dialog. Each call takes one answer from the list, and an empty list
    // returns no path, which counts as a cancelled dialog. The lambda holds a reference to the
    // local list, so it is removed again at the end of the test.
    win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) -> std::optional<std::string> {
        EXPECT_EQ(c.kind, win::FileDialogKind::Save);
        if (answers.empty()) return std::nullopt;
        std::string a = answers.back();
        answers.pop_back();
        return a;
    });
    // Binary mode keeps CR LF and the single-byte letters exactly as they were written.
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const auto txt = dir / "p.txt";
    const auto rtf = dir / "p.rtf";
    w->Zapiszdopliku1Click();  // cancelled: nothing written
    EXPECT_FALSE(std::filesystem::exists(txt));
    answers = {txt.string()};
    w->Zapiszdopliku1Click();
    const std::string plain = read(txt);
    // The plain file is in Windows-1250, where the Polish letter is the single byte B3; in UTF-8
    // it would take two.
    EXPECT_EQ(plain.rfind("Dzia\xb3ka \xb3{1}\\\r\n", 0), 0u) << plain;
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 3);
    answers = {rtf.string()};
    w->Zapiszdopliku1Click();
    const std::string rich = read(rtf);
    EXPECT_EQ(rich.rfind("{\\rtf1\\ansi\\ansicpg1250", 0), 0u);
    // In RTF the letter is written by its Unicode number 322, followed by the fallback byte B3 for
    // readers without Unicode. Braces and the backslash each get a backslash before them, and the
    // line ends with a paragraph mark.
    EXPECT_NE(rich.find("Dzia\\u322\\'b3ka \\u322\\'b3\\{1\\}\\\\\\par\n"), std::string::npos) << rich;
    win::SetFileDialogAnswerer({});
}

TEST_F(InfoWindowTest, PointsAndFencePagesHaveTheSaveAndCopyMenu) {
    TMBLineElement l(MBK_LINE);
    l.add({1, 2});
    l.add({3, 4});
    ShowObjectInfo(&l, "", 0, nullptr);
    TvqtInfoFrm* w = InfoFrm();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> saved;
    // Counts the requests and cancels each one, so choosing save writes no file.
    win::SetFileDialogAnswerer([&](const win::FileDialogCall&) -> std::optional<std::string> {
        saved.push_back("asked");
        return std::nullopt;
    });
    for (QPlainTextEdit* page : {w->PktM, w->OgrM}) {
        SCOPED_TRACE(page->objectName().toStdString());
        // A context menu event with the keyboard as its reason goes straight to the page, so no
        // mouse click is needed to open the menu.
        QContextMenuEvent ask(QContextMenuEvent::Keyboard, QPoint(5, 5), page->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(page, &ask);
        // Both pages are served by a menu found under the same name, so the lookup is repeated
        // after each event.
        auto* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Zapisz do pliku"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Kopiuj do schowka"));
        // Cleared on each pass, since otherwise the fence page could pass on the text that the
        // points page had copied.
        QApplication::clipboard()->clear();
        items[1]->trigger();  // the point list, also from the fence page
        EXPECT_EQ(QApplication::clipboard()->text(), w->PktM->toPlainText());
        items[0]->trigger();
        menu->hide();
    }
    // One request for each of the two pages.
    EXPECT_EQ(saved.size(), 2u);
    win::SetFileDialogAnswerer({});
}

}  // namespace
