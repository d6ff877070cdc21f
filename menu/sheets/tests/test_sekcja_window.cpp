// The sheet search window driven as a user would, inside the host engine with its drawing
// library: typing zooms the recorded view, "Wstaw" inserts frames, picks name sheets, the fence
// button frames every sheet in the fence, and the modal chooser checks its answer.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>


#include <set>

#include "win/beep.h"
#include "vqad/driver.h"
#include "menu/tests/menu_test_support.h"
#include "menu/window/menufrm.h"
#include "win/module.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "menu/progress/postep.h"
#include "menu/sheets/sekcjasearch.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqbind/zqgraf_binding.h"

// Drives the sheet search window through its own widgets by typing, clicking and feeding data
// points, then reads the result from the drawing's elements, the recorded status texts, the
// message boxes and the view range. The fixture builds the surroundings first (settings file,
// engine host, drawing, active view) and creates the window last, so each test starts with a
// window that found its host. The drawing host, the global drawing, the driver's records and the
// module map live outside the fixture, so tests that change the host or the map put them back. The
// global pointer declared here is how the menu tests reach the window the menu made.
extern "C" void* _SekcjaSearchFrm;

namespace {

// The window is held by a QPointer because some tests let it free itself on closing; the pointer
// then turns null instead of dangling. The drawing is a member, so it outlives the window deleted
// in TearDown.
class SheetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The path must be set before the window is created, since a new window takes its last
        // system and scale from this file. A fresh temporary directory keeps the settings of one
        // test out of the next.
        TSekcjaSearchFrm::SetFormsIni((dir_ / "forms.ini").string());
        vqbind::DetectDrawingHost("");
        ASSERT_EQ(vqbind::DrawingHostState().hostIsEngine, 1);
        VQadGlobal().SetF(&drawing_);
        view_ = VQadGlobal().View(0);
        VQadGlobal().SetActiveView(view_);
        // Status texts and beeps are recorded outside the fixture, so leftovers of an earlier test
        // would otherwise satisfy checks that look at the last text.
        vqad::driver::clearRecords();
        win::ClearBeeps();
        w_ = new TSekcjaSearchFrm(nullptr);
        ASSERT_TRUE(w_->Created());
    }
    void TearDown() override {
        // This deletes null, which does nothing, when the test has already closed and freed the
        // window. The window goes before the global drawing is taken away.
        delete w_.data();
        VQadGlobal().SetF(nullptr);
    }
    // Looks a control up by its object name, so renaming a control in the window breaks the tests
    // here. A value-returning function cannot use ASSERT, so a missing control is reported and
    // null is returned.
    template <class T>
    T* Find(const char* name) {
        T* c = w_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QComboBox* Systems() { return Find<QComboBox>("UkladCmB"); }
    QComboBox* Scales() { return Find<QComboBox>("WskSkalaCmB"); }
    QComboBox* Numer() { return Find<QComboBox>("Numer"); }
    // The handler is called directly, so the change is handled whatever signal the box is wired
    // to. A text that is not in the list gives index -1, which clears the choice rather than
    // failing here.
    void ChooseSystem(const char* text) {
        Systems()->setCurrentIndex(Systems()->findText(QString::fromUtf8(text)));
        w_->UkladCmBChange();
    }
    // Sends real key presses, so the window sees each partial name on the way: "6", "6.", "6.1"
    // and so on up to the full one.
    void Type(const QString& text) {
        Numer()->lineEdit()->clear();
        QTest::keyClicks(Numer()->lineEdit(), text);
    }
    // Collects frames in drawing order, so back() is the newest. Deleted elements are not filtered
    // out, so a test that undoes insertions must check IsDeleted() itself.
    std::vector<const TMBRamkaElement*> Frames() const {
        std::vector<const TMBRamkaElement*> out;
        for (filefposTYP p = 1; p < drawing_.ElementCount(); ++p)
            if (auto* r = dynamic_cast<const TMBRamkaElement*>(drawing_.getElement(p))) out.push_back(r);
        return out;
    }

    vqtest::TempDir dir_;
    menutest::Boxes boxes_;
    TMBFile drawing_;
    TVFrm* view_ = nullptr;
    QPointer<TSekcjaSearchFrm> w_;
};

TEST_F(SheetWindow, ControlsAndTheFixedSystemList) {
    EXPECT_EQ(w_->windowTitle(), QString::fromUtf8("Pokaż sekcję"));
    QStringList systems;
    for (int i = 0; i < Systems()->count(); ++i)
        systems << Systems()->itemText(i) + "=" + Systems()->itemData(i).toString();
    EXPECT_EQ(systems, (QStringList{"65=1", "2000=6", QString::fromUtf8("Kraków=99")}));
    EXPECT_EQ(Scales()->currentText(), "1:500 ");
    EXPECT_EQ(Scales()->itemText(0), "nie sprawdzaj ");
    EXPECT_EQ(Find<QSlider>("ZoomTB")->value(), 3400);
    // The window is not shown yet, so isVisible() would be false for every button; isHidden()
    // tells which were hidden on their own.
    EXPECT_FALSE(Find<QToolButton>("Ramki4FenceTB")->isHidden());
    EXPECT_TRUE(Find<QToolButton>("Sekcja2UkladBazyTB")->isHidden());
    EXPECT_EQ(w_->GetSkalaSekcji(), 500);
    w_->SetSkalaSekcji(2000);
    EXPECT_EQ(Scales()->currentText(), "1:2000 ");
    w_->SetUklad_id(99);
    EXPECT_EQ(w_->GetUklad_id(), 99);
    w_->SetUklad_id(12345);  // unknown: nothing changes
    EXPECT_EQ(w_->GetUklad_id(), 99);
}

// No button of the toolbar is a blank square: each shows an image or a caption and has a hint;
// the slider is named by its label.
TEST_F(SheetWindow, ButtonsShowWhatTheyDoAndTheSliderIsLabelled) {
    ASSERT_EQ(w_->ShowEx(0), 1);
    for (const char* name : {"ToolbarButton971", "GoToSekcja", "DodajRamkeTB", "Ramki4FenceTB", "UstawieniaGrafTBtn"}) {
        QToolButton* b = Find<QToolButton>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_TRUE(!b->icon().isNull() || !b->text().isEmpty()) << name;
        EXPECT_FALSE(b->icon().isNull() && b->icon().pixmap(16, 16).isNull() && b->text().isEmpty()) << name;
        EXPECT_FALSE(b->toolTip().isEmpty()) << name;
    }
    // An icon built from a file that cannot be loaded may still be non-null, so a pixmap is
    // requested to prove there is a picture.
    EXPECT_FALSE(Find<QToolButton>("ToolbarButton971")->icon().pixmap(16, 16).isNull());
    EXPECT_EQ(Find<QToolButton>("ToolbarButton971")->toolTip(), QString::fromUtf8("Pokaż godło"));
    QSlider* zoom = Find<QSlider>("ZoomTB");
    QLabel* label = Find<QLabel>("ZoomLB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), zoom);
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(zoom->toolTip().isEmpty());
}

// Frames inserted without zooming are reported with the range they cover, so a frame outside
// the view is not lost; a bad name after them is still the last word.
TEST_F(SheetWindow, InsertedFramesAreReportedWithTheirPlace) {
    ASSERT_EQ(w_->ShowEx(2), 1);  // "Wstaw godło przez wskazanie"
    ChooseSystem("2000");
    w_->SetSkalaSekcji(10000);
    // The point lies in 6556000 - 6564000 by 5800000 - 5805000, the 8000 x 5000 sheet 6.176.28 at
    // 1:10000, so one frame is expected.
    vqad::driver::dataPoint(6558000, 5801000);
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(vqad::driver::statusTexts().back(),
              "Wstawiono ramkę 6.176.28: x 6556000 - 6564000, y 5800000 - 5805000");

    // 6.176.28 already has a frame and gets a second one: repeated names are not merged, hence 3
    // frames. The reported range is the union of the two sheets, from 6556000 to 6572000.
    w_->Ramka("6.176.28;6.176.29", false, 1, false);
    EXPECT_EQ(Frames().size(), 3u);
    EXPECT_EQ(vqad::driver::statusTexts().back(), "Wstawiono ramki (2): x 6556000 - 6572000, y 5800000 - 5805000");

    // The frame before the bad name goes in and is reported, the one after it does not, so the
    // count grows by one only.
    w_->Ramka("6.176.29;zle;6.176.28", false, 1, false);
    EXPECT_EQ(Frames().size(), 4u);
    const auto& said = vqad::driver::statusTexts();
    // Guards the index below: with fewer than two texts, size() - 2 would wrap round to a huge
    // unsigned number.
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], "Wstawiono ramkę 6.176.29: x 6564000 - 6572000, y 5800000 - 5805000");
    EXPECT_EQ(said.back(), "Błędne godło zle");

    // Only showing a sheet inserts nothing and reports no frame.
    w_->Ramka("6.176.28", true, 0, false);
    EXPECT_EQ(Frames().size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(vqad::driver::statusTexts().back().rfind("Wstawiono", 0), std::string::npos);
}

TEST_F(SheetWindow, TypingZoomsTheViewAndWstawAddsOneFrame) {
    ASSERT_EQ(w_->ShowEx(1), 1);
    EXPECT_TRUE(Find<QToolButton>("GoToSekcja")->isChecked());
    ChooseSystem("2000");
    Type("6.176.28");
    // The box stood at 1:500; the typed name alone moved it to the scale of that sheet.
    EXPECT_EQ(Scales()->currentText(), "1:10000 ");
    // Margin factor 2 at the default slider position: 16000 x 10000 about the sheet's centre.
    const MBRange& r = view_->GetWidoczny();
    EXPECT_NEAR((r.xlow + r.xhigh) / 2, 6560000, 1e-6);
    EXPECT_NEAR((r.ylow + r.yhigh) / 2, 5802500, 1e-6);
    // The view keeps its own proportions, so only one side can be expected to match the requested
    // size exactly; the other may be larger, which the next two checks allow.
    EXPECT_TRUE(std::fabs(r.xhigh - r.xlow - 16000) < 1e-6 || std::fabs(r.yhigh - r.ylow - 10000) < 1e-6);
    EXPECT_GE(r.xhigh - r.xlow, 16000 - 1e-6);
    EXPECT_GE(r.yhigh - r.ylow, 10000 - 1e-6);
    EXPECT_TRUE(Frames().empty());  // typing only shows the frame

    const std::size_t steps = drawing_.UndoStepCount();
    QTest::mouseClick(Find<QPushButton>("WstawRamkeBB"), Qt::LeftButton);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->sheet, "6.176.28");
    EXPECT_EQ(frames[0]->scale, 10000u);
    EXPECT_EQ(frames[0]->csId, 6);
    EXPECT_EQ(frames[0]->lowerLeft, DPoint2d(6556000, 5800000));
    EXPECT_EQ(frames[0]->width, 8000);
    EXPECT_EQ(frames[0]->height, 5000);
    // Typing showed the frame without touching the undo list; the insertion is one step that the
    // user can take back.
    EXPECT_EQ(drawing_.UndoStepCount(), steps + 1);

    Type("6.176.28;6.176.29");  // both sheets together
    // The sheets span 6556000 to 6572000, so the middle is 6564000, which is their common edge.
    EXPECT_NEAR((view_->GetWidoczny().xlow + view_->GetWidoczny().xhigh) / 2, 6564000, 1e-6);
    // Enter clicks "Wstaw": two more frames.
    QTest::keyClick(Numer()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Frames().size(), 3u);
}

TEST_F(SheetWindow, BadNamesAndTheCommaKey) {
    ASSERT_EQ(w_->ShowEx(1), 1);
    ChooseSystem("65");
    Type("1,90");  // a typed comma becomes a dot in the national systems
    EXPECT_EQ(Numer()->currentText(), "1.90");
    EXPECT_EQ(Scales()->currentText(), "1:100000 ");
    // Drops any beep made while typing the valid name, so the check below sees only those caused
    // by 1905.
    win::ClearBeeps();
    Type("1905");
    EXPECT_EQ(vqad::driver::statusTexts().back(), "Błędne godło 1905");
    EXPECT_FALSE(win::Beeps().empty());
    const auto before = Frames().size();
    w_->Ramka("190;1905;191", false, 1, false);  // the names after a bad one are not processed
    // Only 190 is added: 1905 stops the list before 191 is reached.
    EXPECT_EQ(Frames().size(), before + 1);
    EXPECT_EQ(Frames().back()->sheet, "190");
}

TEST_F(SheetWindow, PickedPointNamesItsSheetAndFramesIt) {
    ASSERT_EQ(w_->ShowEx(0), 1);
    // The system is chosen before the scale because the scale box holds scales of the chosen
    // system, so a later change of system could replace the scale.
    ChooseSystem("2000");
    w_->SetSkalaSekcji(10000);
    std::vector<std::string> chosen;
    // Joins the three arguments into one string, so a single comparison checks both the values and
    // the number of calls.
    w_->OnSekcjaSelected = [&chosen](const std::string& n, int id, int scale) {
        chosen.push_back(n + "/" + std::to_string(id) + "/" + std::to_string(scale));
    };
    vqad::driver::dataPoint(6558000, 5801000);
    EXPECT_EQ(Numer()->currentText(), "6.176.28");
    EXPECT_EQ(vqad::driver::statusTexts().back(), "Godło 6.176.28");
    EXPECT_EQ(chosen, std::vector<std::string>{"6.176.28/6/10000"});
    EXPECT_TRUE(Frames().empty());

    // With "Wstaw godło przez wskazanie" the picked sheet's frame goes in.
    QTest::mouseClick(Find<QToolButton>("DodajRamkeTB"), Qt::LeftButton);
    EXPECT_TRUE(Find<QToolButton>("DodajRamkeTB")->isChecked());
    // The mode buttons exclude each other: pressing one releases the mode that ShowEx(0) had set.
    EXPECT_FALSE(Find<QToolButton>("ToolbarButton971")->isChecked());
    ChooseSystem("65");
    w_->SetSkalaSekcji(100000);
    vqad::driver::dataPoint(4352000, 5280000);
    EXPECT_EQ(Numer()->currentText(), "190");
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(Frames()[0]->sheet, "190");

    // "nie sprawdzaj": no sheet.
    QTest::mouseClick(Find<QToolButton>("ToolbarButton971"), Qt::LeftButton);
    ChooseSystem("2000");
    Scales()->setCurrentIndex(0);
    // This is the point that gave 6.176.28 at the start of the test; only the missing scale makes
    // the search fail now.
    vqad::driver::dataPoint(6558000, 5801000);
    EXPECT_EQ(vqad::driver::statusTexts().back(), "Nie znalazłem godła !");
}

TEST_F(SheetWindow, FenceButtonFramesEverySheetInTheFence) {
    ASSERT_EQ(w_->ShowEx(2), 1);
    ChooseSystem("2000");
    w_->SetSkalaSekcji(500);
    QTest::mouseClick(Find<QToolButton>("Ramki4FenceTB"), Qt::LeftButton);
    // Without a fence the button ends in this box, and nothing is inserted.
    ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{"Brak płotu w rysunku !"});
    // A fence over 2 x 3 sheets of 400 x 250.
    drawing_.SetFence(DPoint2dVector{{6556010, 5802010}, {6556790, 5802010}, {6556790, 5802740},
                                     {6556010, 5802740}, {6556010, 5802010}});
    QTest::mouseClick(Find<QToolButton>("Ramki4FenceTB"), Qt::LeftButton);
    std::set<std::string> names;
    for (const TMBRamkaElement* f : Frames()) names.insert(f->sheet);
    // Across, 6556010 to 6556790 crosses the edge at 6556400, which gives 2 columns; upwards,
    // 5802010 to 5802740 crosses 5802250 and 5802500, which gives 3 rows. The set also proves that
    // the six names differ.
    EXPECT_EQ(names.size(), 6u);
    // This is the lower-left sheet of the fence, 6556000 - 6556400 by 5802000 - 5802250.
    EXPECT_TRUE(names.count("6.176.28.11.3.3")) << *names.begin();
}

// Over 1,000 sheets the fence button asks first; the frames go in as one undo step, and a stop in
// the progress takes all of them back.
TEST_F(SheetWindow, LargeFenceAsksFirstAndInsertsAllOrNothing) {
    ASSERT_EQ(w_->ShowEx(2), 1);
    ChooseSystem("2000");
    w_->SetSkalaSekcji(500);
    drawing_.MarkUndo("setup");
    const std::size_t steps = drawing_.UndoStepCount();
    // Builds a closed rectangle; the first corner is repeated as the last point.
    auto fence = [this](double x0, double y0, double x1, double y1) {
        drawing_.SetFence(DPoint2dVector{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    };
    auto click = [this] { QTest::mouseClick(Find<QToolButton>("Ramki4FenceTB"), Qt::LeftButton); };

    // 500 x 1200 sheets: the count is asked and No inserts nothing.
    fence(6450010, 5600010, 6649990, 5899990);
    boxes_.answer = win::IDNO;
    click();
    ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{"W zakresie płotu jest 600000 arkuszy. Czy wstawić 600000 ramek ?"});
    EXPECT_EQ(drawing_.LiveCount(), 0u);
    EXPECT_EQ(drawing_.UndoStepCount(), steps);

    // 40 x 30 sheets: Yes, then STOP half way (the progress asks "Czy na pewno przerwać ?").
    fence(6556010, 5802010, 6571990, 5809490);
    boxes_.calls.clear();
    boxes_.answer = win::IDYES;
    int ticks = 0;
    // The progress reads its time here, which gives the test a hook into the middle of the
    // insertion. At the 600th reading it requests the stop and switches the prepared answer,
    // because the first box needs Yes and the stop question needs OK.
    zrnmenu::SetPostepClock([&] {
        if (++ticks == 600) {
            zrnmenu::PostepWindow()->RequestStop();
            boxes_.answer = win::IDOK;
        }
        return static_cast<int64_t>(ticks) * 100;
    });
    click();
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"W zakresie płotu jest 1200 arkuszy. Czy wstawić 1200 ramek ?",
                                                        "Czy na pewno przerwać ?"}));
    EXPECT_GE(ticks, 600);
    EXPECT_EQ(drawing_.LiveCount(), 0u) << "nothing half-inserted";
    EXPECT_FALSE(drawing_.HasOpenUndo());
    // The stopped run leaves no step behind, not even an empty one, so the user's undo list is as
    // it was before the click.
    EXPECT_EQ(drawing_.UndoStepCount(), steps);
    EXPECT_EQ(zrnmenu::PostepWindow(), nullptr);

    // Yes and no stop: all 1200 frames, one undo step.
    boxes_.calls.clear();
    boxes_.answer = win::IDYES;
    // The clock is still installed and counts this variable; starting far below zero keeps it from
    // reaching 600, so no stop is requested.
    ticks = -1000000;
    click();
    // The clock holds references to locals of this test, so it must be removed before they go out
    // of scope.
    zrnmenu::SetPostepClock({});
    EXPECT_EQ(boxes_.Texts().size(), 1u);
    std::set<std::string> names;
    for (const TMBRamkaElement* f : Frames())
        if (!f->IsDeleted()) names.insert(f->sheet);
    EXPECT_EQ(names.size(), 1200u);
    EXPECT_EQ(drawing_.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing_.LastUndoCaption(), "Ramki sekcji w płocie");
    // A single undo empties the drawing, which proves that the 1200 frames belong to one step.
    ASSERT_TRUE(drawing_.Undo());
    EXPECT_EQ(drawing_.LiveCount(), 0u);
}

TEST_F(SheetWindow, ModalChooserRefusesAnEmptyName) {
    std::vector<std::string> chosen;
    w_->OnSekcjaSelected = [&chosen](const std::string& n, int id, int scale) {
        chosen.push_back(n + "/" + std::to_string(id) + "/" + std::to_string(scale));
    };
    QPointer<TSekcjaSearchFrm> w = w_;
    // ShowEx(12) blocks in its modal loop until the window closes, so the clicks are queued first
    // and run from inside that loop.
    QTimer::singleShot(0, [this, w] {
        ChooseSystem("2000");
        EXPECT_TRUE(Find<QToolButton>("DodajRamkeTB")->isChecked());
        EXPECT_FALSE(Find<QWidget>("ModalPan")->isHidden());
        EXPECT_TRUE(Find<QWidget>("ZoomTB")->isHidden());
        QTest::mouseClick(Find<QPushButton>("OKBtn"), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());  // refused
        Numer()->setEditText("6.176.28.11");
        QTest::mouseClick(Find<QPushButton>("OKBtn"), Qt::LeftButton);
    });
    EXPECT_EQ(w_->ShowEx(12), QDialog::Accepted);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Wpisz godło !"});
    // The empty attempt did not call the handler. The accepted name arrives without its dots,
    // followed by system 6 and scale 500.
    EXPECT_EQ(chosen, std::vector<std::string>{"61762811/6/500"});
    // Deferred deletions wait for an event loop that the test does not run, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // freed when it closes
}

TEST_F(SheetWindow, SettingsSurviveInTheFormsIni) {
    ChooseSystem("Kraków");
    w_->SetSkalaSekcji(1000);
    w_->ShowEx(0);
    w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w_.isNull());
    // The new window goes into the fixture's pointer so that TearDown frees it. It reads the same
    // file, and 1:1000 differs from the starting 1:500, so the value can only come from there.
    w_ = new TSekcjaSearchFrm(nullptr);
    EXPECT_EQ(w_->GetUklad_id(), 99);
    EXPECT_EQ(Scales()->currentText(), "1:1000 ");
}

TEST_F(SheetWindow, OutsideTheMenuAndTheEngineOnlyTheModalChooserRuns) {
    // The window is created between the reset and the new detection. It keeps the host state it
    // found at creation, so ShowEx(0) still answers 3 once the host is back.
    vqbind::ResetDrawingHost();
    TSekcjaSearchFrm alone(nullptr);
    vqbind::DetectDrawingHost("");
    EXPECT_EQ(alone.ShowEx(0), 3);
    EXPECT_FALSE(alone.isVisible());
    EXPECT_TRUE(alone.findChild<QToolButton*>("Ramki4FenceTB")->isHidden());
    // The frame object is made only from a bound drawing library: without it the settings
    // button says so; with it (the window of the fixture) it asks the object.
    QTest::mouseClick(alone.findChild<QToolButton*>("UstawieniaGrafTBtn"), Qt::LeftButton);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Ta opcja jest dostępna tylko w środowisku graficznym MicroStation !"});
    QTest::mouseClick(Find<QToolButton>("UstawieniaGrafTBtn"), Qt::LeftButton);
    // The count stays at the one box from the other window, so the fixture's window raised none.
    EXPECT_EQ(boxes_.calls.size(), 1u);
}

// Without the drawing library the point pick and the zoom say which module is missing; with it
// (the fixture's window) nothing is said.
TEST_F(SheetWindow, MissingDrawingLibraryIsNamedByThePickAndTheZoom) {
    ASSERT_EQ(w_->ShowEx(0), 1);
    EXPECT_TRUE(boxes_.calls.empty());
    vqbind::ResetDrawingHost();
    // Points the drawing library at a file that does not exist. The map must be set before the
    // detection that follows, which is when the library is looked for.
    setenv("VQ_MODULE_MAP", "zqgraf.dll=libvq-brak-biblioteki.so", 1);
    vqbind::DetectDrawingHost("");
    struct Case {
        int action;
        const char* text;
    } const cases[] = {
        {0, "Brak modułu libzqgraf.so: wskazanie punktu i powiększenie widoku są niedostępne."},
        {1, "Brak modułu libzqgraf.so: powiększenie widoku jest niedostępne."},
        {2, "Brak modułu libzqgraf.so: wskazanie punktu i powiększenie widoku są niedostępne."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        boxes_.calls.clear();
        auto* alone = new TSekcjaSearchFrm(nullptr);
        // The missing library does not stop the window: it is shown and returns 1, and the box
        // only names what will not work. Typing a name needs no point pick, so action 1 mentions
        // the zoom alone.
        EXPECT_EQ(alone->ShowEx(c.action), 1);
        EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{c.text});
        delete alone;
    }
    // The map is cleared before the host is detected again; in the other order the missing library
    // would be found missing again and later tests would inherit that.
    unsetenv("VQ_MODULE_MAP");
    vqbind::ResetDrawingHost();
    vqbind::DetectDrawingHost("");
}

TEST_F(SheetWindow, RamkaItemOfTheMenuOpensTheWindow) {
    zrnmenu::TmenuFrm menu(true);
    QAction* item = menu.Item("Ramka1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Ramka");
    item->trigger();
    // The global is an untyped pointer, so the cast is valid only while the window is stored there
    // as exactly this type.
    auto* shown = static_cast<TSekcjaSearchFrm*>(_SekcjaSearchFrm);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->findChild<QToolButton*>("ToolbarButton971")->isChecked());
    item->trigger();  // the same window again
    EXPECT_EQ(_SekcjaSearchFrm, shown);
    delete shown;
    // Destroying the window clears the global, so the menu will make a new one next time instead
    // of using a dead pointer.
    EXPECT_EQ(_SekcjaSearchFrm, nullptr);
}

TEST_F(SheetWindow, AnOldCoordinateLibraryStopsTheCreation) {
    // Loading the 5.0 library directly first shows that it is available; otherwise the test could
    // fail for the wrong reason. The handle keeps it loaded until the end.
    win::HMODULE old = win::LoadLibrary("mrdnv50.dll");
    ASSERT_NE(old, nullptr);
    setenv("VQ_MODULE_MAP", "meridian.dll=libmrdnv50.so", 1);
    boxes_.calls.clear();
    zrnmenu::TmenuFrm menu(true);
    menu.Item("Ramka1")->trigger();
    unsetenv("VQ_MODULE_MAP");
    // A refused creation leaves no half-made window behind in the global.
    EXPECT_EQ(_SekcjaSearchFrm, nullptr);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{
                                  "Nieprawidłowa wersja meridian.dll (Wymagana 5.1 lub wyższa, aktualnie wgrana: 5.0) !"});
    win::FreeLibrary(old);
}

}  // namespace
