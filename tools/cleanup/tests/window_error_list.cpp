// The clean-up window's checks in the interactive host, with the error list loaded as the host loads
// it: a drawing with known faults is checked with the window's buttons, the dock lists what was
// found, a row leads to its element, and a clean drawing reads "Brak błędów".
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/host/gl_view.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/views/vfrm.h"
#include "win/module.h"
#include "testing/test_support.h"
#include "vqad/host/tests/window_start_fixture.h"
#include "vqad/tests/parcel_grid.h"

namespace vqad::host::test {

namespace {

QWidget* Named(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name)) return w;
    return nullptr;
}

void Press(const char* name) {
    auto* b = qobject_cast<QAbstractButton*>(Named(name));
    ASSERT_NE(b, nullptr) << name;
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

filefposTYP AddLine(TMBFile& f, const DPoint2dVector& pts, std::uint16_t type = 1001) {
    return parcelgrid::AddLine(f, type, pts);
}

class ErrorListWindowTest : public WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
        KeyIn("load module auditor.dll");
        KeyIn("load module vqtool.dll");
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        Press("NarzTB");
        list = qobject_cast<QTableView*>(Named("lvBledy"));
        ASSERT_NE(list, nullptr);
    }
    QWidget* Form() const { return Named("GlobBledyFrm"); }
    std::vector<int> Codes() const {
        std::vector<int> out;
        QAbstractItemModel* m = list->model();
        for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, 1).data().toInt());
        return out;
    }
    bool ShowsNoErrors() const {
        auto* pages = Form()->findChild<QStackedWidget*>();
        auto* label = pages ? qobject_cast<QLabel*>(pages->currentWidget()) : nullptr;
        return label && label->text() == QString::fromUtf8("Brak błędów") && label->isVisible();
    }
    QTableView* list = nullptr;
};

}  // namespace

TEST_F(ErrorListWindowTest, FindingsOfTheChecksAreListedAndLeadToTheirElements) {
    TMBFile& f = *Drawing();
    // A clean drawing first: the check brings the empty list up.
    AddLine(f, {{0, 0}, {40, 0}});
    Press("CzKryciaObTB");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(ShowsNoErrors());
    auto* status = qobject_cast<QLabel*>(Named("statusText"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QString::fromUtf8("Szukanie pokryć: brak częściowych pokryć i linii zdegenerowanych."));

    // Two lines sharing a segment and a line of no length: the overlap check finds both.
    AddLine(f, {{0, 100}, {10, 100}, {20, 100}});
    AddLine(f, {{10, 100}, {20, 100}, {30, 120}});
    AddLine(f, {{70, 70}, {70, 70}});
    Press("CzKryciaObTB");
    EXPECT_EQ(Codes(), (std::vector<int>{2010, 4014}));
    EXPECT_EQ(Form()->windowTitle(), QString::fromUtf8("Lista błędów (2)"));

    // Two elements with one register id: the critical check starts a list of its own.
    const filefposTYP a = AddLine(f, {{500, 500}, {510, 500}}, 1030);
    const filefposTYP b = AddLine(f, {{600, 650}, {610, 650}}, 1030);
    f.UpdateIdentity(a, {77, 0, 51});
    f.UpdateIdentity(b, {77, 0, 51});
    Press("BledyKrytyczneTB");
    EXPECT_EQ(Codes(), (std::vector<int>{9995}));
    EXPECT_EQ(status->text(), QString::fromUtf8("Błędy krytyczne: 1 grupa elementów ze zdublowanym id na liście błędów."));
    for (const std::string& box : boxes) EXPECT_EQ(box.find("Brak biblioteki"), std::string::npos) << box;

    // A double-click on the row centres the view on the finding and selects its elements.
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    std::vector<filefposTYP> selected;
    f.getSelect(selected);
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<filefposTYP>{a, b}));
    TVFrm* frame = VQadGlobal().GetFACTIVEVIEW();
    ASSERT_NE(frame, nullptr);
    const MBRange& r = frame->GetWidoczny();
    EXPECT_NEAR((r.xlow + r.xhigh) / 2, 500.0, 1e-6);  // the first vertex of the first element
    EXPECT_NEAR((r.ylow + r.yhigh) / 2, 500.0, 1e-6);

    // The findings belong to their drawing: a new drawing empties the list.
    boxAnswer = win::IDNO;  // not saved
    ASSERT_TRUE(Session().New());
    QCoreApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(Form()->windowTitle(), QString::fromUtf8("Lista błędów"));
}

// The list shares its place at the window's side with other forms, as tabs: a check brings the
// list's tab to the front and the list paints, while the view beside it shows what it showed,
// unpainted.
TEST_F(ErrorListWindowTest, TheListComesToTheFrontOfItsTabsWithoutPaintingTheView) {
    AddLine(*Drawing(), {{0, 0}, {40, 0}});
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    };
    const auto dockOf = [](QWidget* w) {
        while (w && !qobject_cast<QDockWidget*>(w)) w = w->parentWidget();
        return qobject_cast<QDockWidget*>(w);
    };
    TVQadInterface* host = NewTVQadInterface();
    ASSERT_NE(host, nullptr);
    // The list docks at the module's load; a window made before in this process took the form
    // along when it closed, and the form docks here as at a first load.
    if (!dockOf(Form())) {
        host->UnregisterToolForm(0, Form());
        host->RegisterToolForm(0, Form());
    }
    // A form of another module beside it.
    const std::unique_ptr<QWidget, std::function<void(QWidget*)>> other(new QWidget, [host](QWidget* w) {
        host->UnregisterToolForm(0, w);
        delete w;
    });
    other->setObjectName(QStringLiteral("InnyFrm"));
    other->setWindowTitle(QStringLiteral("Inny"));
    new QLabel(QStringLiteral("Inny formularz"), other.get());
    host->RegisterToolForm(0, other.get());
    settle();
    QDockWidget* listDock = dockOf(Form());
    QDockWidget* otherDock = dockOf(other.get());
    ASSERT_NE(listDock, nullptr);
    ASSERT_NE(otherDock, nullptr);
    ASSERT_TRUE(window->tabifiedDockWidgets(listDock).contains(otherDock));
    // The checks take what the view shows.
    view->SetRange(MBRange(-10, -10, 100, 100));
    settle();
    // A tab behind another keeps its dock shown, out of the window's area.
    const auto inFront = [](const QDockWidget* d) { return d->isVisible() && !d->visibleRegion().isEmpty(); };
    int frames = 0;
    QObject::connect(view, &GlView::frameSwapped, view, [&frames] { ++frames; });
    // A clean run, then one that finds something.
    for (int round = 0; round < 2; ++round) {
        // Another form's tab in front.
        otherDock->raise();
        settle();
        ASSERT_TRUE(inFront(otherDock));
        ASSERT_FALSE(inFront(listDock));
        frames = 0;
        const int paints = view->Paints();
        Press("CzKryciaObTB");
        settle();
        EXPECT_TRUE(inFront(listDock));
        EXPECT_FALSE(inFront(otherDock));
        EXPECT_EQ(frames, 0) << "the view was painted again for the list's tab";
        EXPECT_EQ(view->Paints(), paints);
        AddLine(*Drawing(), {{70, 70}, {70, 70}});
    }
    EXPECT_EQ(Codes(), (std::vector<int>{4014}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

namespace {

// The host started with its modules while the error list's file lies in a folder others may change:
// the host refuses it at start, and so does every later load.
class RefusedErrorListTest : public StartTest {
 protected:
    void SetUp() override {
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        shared = std::filesystem::canonical(dir.path()) / "wspolny";
        std::filesystem::create_directory(shared);
        std::filesystem::permissions(shared, std::filesystem::perms(0777));
        std::filesystem::copy_file(program / "libauditor.so", shared / "libauditor.so");
        setenv("VQ_MODULE_MAP", ("auditor=" + (shared / "libauditor.so").string()).c_str(), 1);
        StartTest::SetUp();
    }
    void TearDown() override {
        StartTest::TearDown();
        unsetenv("VQ_MODULE_MAP");
    }
    vqtest::TempDir dir;
    std::filesystem::path shared;
};

}  // namespace

// A check whose findings cannot reach the refused list binds it once and says so in one box, with
// the number of findings lost and the reason of the refusal.
TEST_F(RefusedErrorListTest, FindingsLostToARefusedListAreNamedInOneBox) {
    const std::string why = (shared / "libauditor.so").string() + ": jego folder mogą zmieniać inni użytkownicy";
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.front().find(why), std::string::npos) << boxes.front();
    boxAnswer = win::IDNO;
    ASSERT_TRUE(Session().New());
    Press("NarzTB");
    boxes.clear();
    TMBFile& f = *Drawing();
    for (double x : {10.0, 20.0, 30.0}) AddLine(f, {{x, x}, {x, x}});  // three lines of no length
    window->View(0)->SetRange(MBRange(0, 0, 100, 100));
    Press("CzKryciaObTB");
    EXPECT_EQ(boxes, std::vector<std::string>{"Lista błędów: Brak biblioteki auditor (lista błędów): utracono 3 błędy "
                                              "tej kontroli.\nOdmowa załadowania modułu: " + why});
}

}  // namespace vqad::host::test
