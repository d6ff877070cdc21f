// What a person meets around a run and at the end: the progress box leaves with its run, "Cofnij"
// names its step, "Zakończ" ends every window and the program.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "vqad/host/host_start.h"
#include "vqad/host/modules.h"
#include "vqad/host/progress_box.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/driver.h"
#include "vqad/intf/vqadintf.h"
#include "window_fixture.h"

namespace vqad::host::test {

namespace {

class DesktopTest : public WindowTest {
 protected:
  QProgressDialog* ProgressBox() { return window->findChild<QProgressDialog*>(QStringLiteral("progress")); }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

// The design-file export's settings window, when it comes, is left as it stands ("Ok").
void TakeTheExportSettings() {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, rounds = 0]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    auto* ok = modal && modal->objectName() == QLatin1String("dgnustFrm")
                   ? modal->findChild<QPushButton*>(QStringLiteral("BitBtn1"))
                   : nullptr;
    if (ok) ok->click();
    if (!ok && ++rounds < 500) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

// A window of a module that asks before it closes, as the raster catalogue does.
class AskingWindow : public QWidget {
 public:
  explicit AskingWindow(QWidget* parent = nullptr, Qt::WindowFlags f = {}) : QWidget(parent, f) {
    resize(200, 150);
  }
  bool refuse = false;
  int asked = 0;

 protected:
  void closeEvent(QCloseEvent* e) override {
    ++asked;
    if (refuse) e->ignore();
  }
};

}  // namespace

// A run shorter than the box's delay never shows it; a longer one shows it and takes it away at its
// end, and the next run shows its own box again.
TEST_F(DesktopTest, TheProgressBoxLeavesWhenItsRunEnds) {
  TVQadInterface* vqi = NewTVQadInterface();
  ASSERT_NE(vqi, nullptr);
  vqi->StartProgress(0, 100, true, 0);
  vqi->SetProgress(87);
  vqi->EndProgress("");
  QTest::qWait(700);
  ASSERT_NE(ProgressBox(), nullptr);
  EXPECT_FALSE(ProgressBox()->isVisible()) << "a short run's box came up after the run";

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    vqi->StartProgress(0, 100, true, 0);
    QTest::qWait(500);
    vqi->SetProgress(50);
    EXPECT_TRUE(ProgressBox()->isVisible()) << "a long run shows its box";
    vqi->SetProgress(88);
    vqi->EndProgress("");
    QTest::qWait(500);
    EXPECT_FALSE(ProgressBox()->isVisible()) << "the box stays after its run";
  }
}

// A run started right after another shows its first step, though the run before moved its box a
// moment ago.
TEST_F(DesktopTest, ARunStartedRightAfterAnotherShowsItsFirstStep) {
  TVQadInterface* vqi = NewTVQadInterface();
  ASSERT_NE(vqi, nullptr);
  vqi->StartProgress(0, 100, true, 0);
  QTest::qWait(400);
  vqi->SetProgress(40);
  ASSERT_TRUE(ProgressBox()->isVisible());
  vqi->EndProgress("");
  for (const int first : {30, 70}) {
    vqi->StartProgress(0, 100, true, 0);
    vqi->SetProgress(first);
    EXPECT_EQ(ProgressBox()->value(), first) << "the first step of the run after";
    vqi->EndProgress("");
  }
}

// Opening and saving a large drawing show the progress box from the first second and take it away
// at their end; the drawing is the one read.
TEST_F(DesktopTest, ALongOpenAndSaveShowTheProgressBox) {
  vqtest::TempDir dir;
  const std::string read = (dir / "duzy.vqd").string(), saved = (dir / "zapis.vqd").string();
  constexpr std::size_t kLines = 150000;
  {
    // one line's record, written by the drawing, repeated at every position
    TMBFile one;
    auto* line = new TMBLineElement(MBK_LINE);
    line->add(DPoint2d(10, 10));
    line->add(DPoint2d(20, 15));
    line->Refresh();
    one.addElement(line, nullptr, false);
    std::string why;
    ASSERT_TRUE(one.SaveVqd(read, &why)) << why;
    const std::string text = vqtest::ReadFile(read);
    const std::size_t at = text.find("\r\nE\t1\t"), end = text.find("\r\n", at + 2);
    ASSERT_NE(end, std::string::npos);
    const std::string fields = text.substr(at + 6, end - at - 6);
    std::string head = text.substr(0, at + 2);
    head.replace(head.find("N\t2\r\n"), 5, "N\t" + std::to_string(kLines + 1) + "\r\n");
    std::string out = head;
    for (std::size_t p = 1; p <= kLines; ++p) out += "E\t" + std::to_string(p) + "\t" + fields + "\r\n";
    out += text.substr(end + 2);
    vqtest::WriteFile(read, out);
  }
  struct Step {
    const char* what;
    std::function<bool()> run;
  };
  // The design files: through the module, its settings window taken as it stands.
  ASSERT_TRUE(LoadModuleWithMessage("vqdgn.dll")) << boxes.front();
  const std::string dgn = (dir / "duzy.dgn").string();
  for (const Step& step : {Step{"open", [&] { return Session().Open(read); }},
                           Step{"save", [&] { return Session().SaveTo(saved); }},
                           Step{"save as a design file",
                                [&] {
                                  TakeTheExportSettings();
                                  return Session().SaveTo(dgn);
                                }},
                           Step{"open a design file", [&] { return Session().Open(dgn); }}}) {
    SCOPED_TRACE(step.what);
    QElapsedTimer clock;
    qint64 shownAt = -1;
    // (a shown box lets the window take its events: the timer runs then)
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (shownAt < 0 && ProgressBox() && ProgressBox()->isVisible()) shownAt = clock.elapsed();
    });
    poll.start();
    clock.start();
    ASSERT_TRUE(step.run()) << (boxes.empty() ? "" : boxes.back());
    const qint64 took = clock.elapsed();
    poll.stop();
    // The box comes after 0.3 s: a run of 0.7 s has it on any machine (the design file's save
    // takes about 1 s here with the machine idle).
    ASSERT_GT(took, 700) << "the run is too short to show its box";
    EXPECT_GE(shownAt, 0) << "no box in a run of " << took << " ms";
    // In the run's first second, or its first half where a busy machine stretches the run.
    EXPECT_LE(shownAt, std::max<qint64>(1000, took / 2)) << "in a run of " << took << " ms";
    QCoreApplication::processEvents();
    EXPECT_FALSE(ProgressBox()->isVisible()) << "the box stays after the run";
    EXPECT_EQ(Drawing()->LiveCount(), kLines);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  vqad::intf::UnloadModules();
}

// A long run of many steps that draws into the view meanwhile: the box moves a few times a second
// (each move the window's events), the drawing is not painted until the run ends and then once,
// and the box's "Przerwij" still stops the run at its next move.
TEST_F(DesktopTest, ARunMovesItsBoxAtItsPaceAndPaintsTheViewOnceAtItsEnd) {
  TVQadInterface* vqi = NewTVQadInterface();
  ASSERT_NE(vqi, nullptr);
  PlaceLine({100, 100}, {300, 200});
  QCoreApplication::processEvents();
  view->repaint();
  const int paints = view->Paints();
  constexpr int kSteps = 1000000;
  vqi->StartProgress(0, kSteps, true, 0);
  QElapsedTimer clock;
  clock.start();
  int moved = 0;
  bool cancelled = false;
  qint64 clickedAt = -1, stoppedAt = -1;
  int values = 0;
  ASSERT_NE(ProgressBox(), nullptr);
  auto* bar = ProgressBox()->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&values] { ++values; });
  QTimer::singleShot(900, window.get(), [&] {
    auto* cancel = ProgressBox()->findChild<QPushButton*>();
    if (!cancel || !cancel->isVisible()) return;
    clickedAt = clock.elapsed();
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  for (int i = 1; i <= kSteps && !cancelled; ++i) {
    // A step's work, and a redraw asked for as a run's writes would.
    QElapsedTimer busy;
    busy.start();
    while (busy.nsecsElapsed() < 20000) {
    }
    if (i % 100 == 0) view->RedrawFrame();
    moved = i;
    cancelled = vqi->SetProgress(i);
  }
  stoppedAt = clock.elapsed();
  const int paintedDuringRun = view->Paints() - paints;
  vqi->EndProgress("");
  ASSERT_TRUE(cancelled) << "the box's cancel reached the run";
  ASSERT_GE(clickedAt, 0);
  EXPECT_LE(stoppedAt - clickedAt, 2 * vqad::host::ProgressBox::kPaceMs + 100) << "stopped at the next move of the box";
  EXPECT_LT(moved, kSteps);
  EXPECT_LE(values, stoppedAt / vqad::host::ProgressBox::kPaceMs + 2) << "the box moved more than its pace";
  EXPECT_EQ(paintedDuringRun, 0) << "a step or a move of the box painted the drawing";
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(view->Paints() - paints, 1) << "once, at the run's end";
}

TEST_F(DesktopTest, UndoNamesTheStepItTakesBack) {
  QAction* undo = Action("actUndo");
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), QStringLiteral("Cofnij"));
  PlaceLine({100, 100}, {300, 200});
  ASSERT_EQ(Drawing()->LastUndoCaption(), "Linia");
  EXPECT_EQ(undo->text(), QStringLiteral("Cofnij: Linia"));
  // A step a command marks itself.
  Drawing()->MarkUndo("Kasowanie dubli");
  QMenu* edit = nullptr;
  for (QAction* m : window->menuBar()->actions())
    if (m->menu() && m->menu()->actions().contains(undo)) edit = m->menu();
  ASSERT_NE(edit, nullptr);
  QMetaObject::invokeMethod(edit, "aboutToShow");
  EXPECT_EQ(undo->text(), QStringLiteral("Cofnij: Linia")) << "an empty step records nothing";
  undo->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(undo->text(), QStringLiteral("Cofnij"));
}

// "Zakończ" asks about the drawing, then closes the modules' windows, with or without a parent, and
// the program's event loop ends; a window that refuses keeps the program going.
TEST_F(DesktopTest, QuitClosesEveryWindowAndEndsTheProgram) {
  AskingWindow catalogue;
  catalogue.setWindowTitle(QStringLiteral("Kartoteka rastrów"));
  catalogue.show();
  AskingWindow floating(window.get(), Qt::Tool);
  floating.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&catalogue));
  PlaceLine({100, 100}, {300, 200});  // unsaved work
  boxes.clear();

  const auto quit = [this] {
    int rc = -1;
    QTimer::singleShot(0, this->window.get(), [this] { Action("actQuit")->trigger(); });
    // A program that does not end is stopped after a while.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(3000);
    rc = QApplication::exec();
    return rc;
  };

  catalogue.refuse = true;
  EXPECT_EQ(quit(), 7) << "a window that stays keeps the program";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(catalogue.asked, 1);
  ASSERT_EQ(boxes.size(), 1u) << "the drawing's question first";

  catalogue.refuse = false;
  boxAnswer = win::IDNO;  // do not save
  EXPECT_EQ(quit(), 0);
  EXPECT_EQ(catalogue.asked, 2);
  EXPECT_FALSE(catalogue.isVisible());
  EXPECT_FALSE(floating.isVisible());
  EXPECT_FALSE(window->isVisible());
}

}  // namespace vqad::host::test

namespace vqad::host::test {

namespace {

// The host on a display without OpenGL: the views stay hidden, the rest of the window works.
class NoOpenGLTest : public WindowTest {
 protected:
  void SetUp() override {
    hadOpenGL_ = GlView::OpenGLAvailable();
    GlView::SetOpenGLAvailable(false);
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    GlView::SetOpenGLAvailable(hadOpenGL_);
  }

 private:
  bool hadOpenGL_ = true;
};

}  // namespace

TEST_F(NoOpenGLTest, SaysWhatIsMissingAndKeepsWorkingWithoutTheViews) {
  EXPECT_EQ(view, nullptr) << "no view window without OpenGL";
  EXPECT_TRUE(window->findChildren<GlView*>().isEmpty());
  auto* note = window->findChild<QLabel*>(QStringLiteral("noOpenGL"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_NE(note->text().indexOf(QStringLiteral("Mesa")), -1);
  EXPECT_TRUE(WarnWithoutOpenGL());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("VQad: Brak OpenGL", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("libgl1-mesa-dri"), std::string::npos) << boxes[0];
  // Key-ins still draw into the drawing; more views stay hidden too.
  KeyIn("place line");
  KeyIn("xy=10,10");
  KeyIn("xy=20,30");
  driver::reset(VQadGlobal().View(0));  // a right click where the view would stand
  window->AfterEvent();
  ASSERT_NE(Drawing(), nullptr);
  EXPECT_EQ(Drawing()->LastUndoCaption(), "Linia");
  window->SetViewCount(2);
  EXPECT_TRUE(window->findChildren<GlView*>().isEmpty());
  EXPECT_TRUE(note->isVisible());
  // Printing needs a view: it says why it cannot.
  boxes.clear();
  window->findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("VQad: Brak OpenGL", 0), 0u) << boxes[0];
}

}  // namespace vqad::host::test
