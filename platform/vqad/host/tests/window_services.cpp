// The session module and the dictionary started by the host: notices, real dictionary windows,
// and missing modules that leave the host going.
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <cstring>

#include "vqad/host/host_services.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "resbank/rsc_ui.h"
#include "testing/test_support.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"
#include "zqsm/zqsm_session.h"
#include "window_fixture.h"

namespace vqad::host::test {

namespace {

// Catches the database notices the host's services send, so a test can compare their values in
// order. The services are not started here: a test may first prepare an INI file or name other
// modules, and then calls StartServices itself.
class ServicesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The lambda holds `this`, so the number it is registered under is kept for TearDown to take
    // it out again.
    sink_ = NewTVQadInterface()->RegisterNoticeSink([this](const THostNotice& n) {
      if (n.code == kNoticeDatabaseChanged) notices.push_back(n.value);
    });
  }
  void TearDown() override {
    // The order matters: the stop can still send a notice, so the sink has to be there until it is
    // done, and the base fixture goes last. Tests that stopped the services themselves get a
    // second stop here, which has to do nothing more.
    StopServices();
    NewTVQadInterface()->UnregisterNoticeSink(sink_);
    WindowTest::TearDown();
  }

  // Reaches the dictionary through the module's exported function, as another module would.
  // Callers start the services first; without the export the result is null, which they assert
  // against.
  TRscAbstract* Dictionary() {
    const auto object = reinterpret_cast<NewTRscAbstractStaticObiectFn>(
        win::GetProcAddress(win::GetModuleHandle("resbank.dll"), "NewTRscAbstractStaticObiect"));
    return object ? object() : nullptr;
  }

  // Answers the next chooser: clicks the given row (or none) and then OK or Cancel.
  void AnswerChooser(int row, bool ok) {
    // Has to be called before the chooser opens: the chooser call blocks in its own event loop,
    // and that loop runs this queued answer while the dialog is the active modal widget.
    QTimer::singleShot(0, [this, row, ok] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      chooserTitle = dialog->windowTitle().toStdString();
      auto* list = dialog->findChild<QListWidget*>("rscChooserList");
      ASSERT_NE(list, nullptr);
      chooserRows = list->count();
      // The click goes to the viewport because visualItemRect gives viewport coordinates and an
      // item view takes its mouse events there. A negative row leaves the selection as the dialog
      // set it.
      if (row >= 0) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
  }

  std::vector<int> notices;
  std::string chooserTitle;
  int chooserRows = 0;

 private:
  int sink_ = 0;
};

}  // namespace

TEST_F(ServicesTest, SessionAndDictionaryStartWithNoticesAndStopInReverse) {
  StartServices();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(SessionConnected());
  EXPECT_TRUE(DictionaryStarted());
  EXPECT_EQ(notices, std::vector<int>{1});
  TRscAbstract* d = Dictionary();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->GetObjectTypeName(1001).empty());
  StopServices();
  // The values pile up over the whole test: 1 from the start, 0 from the stop, and a further 1
  // from the second start below.
  EXPECT_EQ(notices, (std::vector<int>{1, 0}));
  EXPECT_FALSE(SessionConnected());
  // Started again, the host finds both once more.
  StartServices();
  EXPECT_TRUE(DictionaryStarted());
  EXPECT_EQ(notices, (std::vector<int>{1, 0, 1}));
}

// The database in use stands beside the status line: module loads and other messages leave it,
// a lost connection is said there, and a stop takes it away.
TEST_F(ServicesTest, TheStatusLineNamesTheDatabaseInUseThroughModuleLoads) {
  auto* database = window->findChild<QLabel*>("databaseText");
  auto* status = window->findChild<QLabel*>("statusText");
  ASSERT_TRUE(database && status);
  StartServices();
  ASSERT_TRUE(SessionConnected());
  const std::string shown = database->text().toStdString();
  // rfind from position 0 can match only at the very beginning, so this tests the prefix.
  EXPECT_EQ(shown.rfind("Baza: plik ", 0), 0u) << shown;
  EXPECT_NE(shown.find("pixora.sqlite"), std::string::npos) << shown;
  KeyIn(QStringLiteral("load module veduzor.dll"));
  EXPECT_EQ(status->text().toStdString(), "Wczytano moduł veduzor.dll");
  // The load message went to the status label; the database label must still hold the text read
  // before the load.
  EXPECT_EQ(database->text().toStdString(), shown);
  win::HMODULE session = win::GetModuleHandle("zqsm.dll");
  const auto logOut = reinterpret_cast<LogujDoBazyFn>(win::GetProcAddress(session, "LogujDoBazy"));
  ASSERT_NE(logOut, nullptr);
  EXPECT_EQ(logOut("__wyloguj", nullptr, 0, 0, 0), 0);
  // The logout adds to the text and does not replace it, so the label still names the database
  // that was in use.
  EXPECT_EQ(database->text().toStdString(), shown + " (brak połączenia)");
  StopServices();
  EXPECT_TRUE(database->text().isEmpty());
  vqad::intf::UnloadModules();  // as the host does before it ends
}

// The session's connection goes (a module logs out, or the watch finds it lost): notice 4 with 0
// once, and the stop sends no second one.
TEST_F(ServicesTest, ALostConnectionIsNoticedOnce) {
  StartServices();
  ASSERT_TRUE(SessionConnected());
  win::HMODULE session = win::GetModuleHandle("zqsm.dll");
  const auto logOut = reinterpret_cast<LogujDoBazyFn>(win::GetProcAddress(session, "LogujDoBazy"));
  const auto check = reinterpret_cast<ZqsmCheckConnectionFn>(win::GetProcAddress(session, "zqsm_CheckConnection"));
  ASSERT_TRUE(logOut && check);
  EXPECT_EQ(logOut("__wyloguj", nullptr, 0, 0, 0), 0);
  // The logout itself sends the 0, before the check below has run; the check then finds the
  // connection gone and must not report it again.
  EXPECT_EQ(notices, (std::vector<int>{1, 0}));
  EXPECT_FALSE(SessionConnected());
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(notices, (std::vector<int>{1, 0}));
  StopServices();
  EXPECT_EQ(notices, (std::vector<int>{1, 0}));
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  EXPECT_EQ(Drawing()->LiveCount(), 1u);
}

TEST_F(ServicesTest, MissingModulesAreNamedAndTheHostGoesOn) {
  StartServices({"nosuchsession.dll", "nosuchdictionary.dll"});
  // One box for the session and one for the dictionary, in that order: the first failure does not
  // keep the second module from being tried. The count is asserted because the next lines index
  // into the list.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("nosuchsession.dll"), std::string::npos);
  EXPECT_NE(boxes[1].find("nosuchdictionary.dll"), std::string::npos);
  EXPECT_FALSE(SessionConnected());
  EXPECT_FALSE(DictionaryStarted());
  EXPECT_TRUE(notices.empty());
  StopServices();
  // No 1 was sent at the start, so the stop has no 0 to send.
  EXPECT_TRUE(notices.empty());
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  EXPECT_EQ(Drawing()->LiveCount(), 1u);
}

TEST_F(ServicesTest, FailingStartsAreNamedAndTheHostGoesOn) {
  vqtest::TempDir dir;
  const std::string ini = (dir.path() / "vqad.ini").string();
  {
    // The inner block ends the life of the QSettings object, whose destructor writes the values to
    // the file; the host must find them there when it starts.
    QSettings s(QString::fromStdString(ini), QSettings::IniFormat);
    s.setValue("Database/Driver", "oracle");
    s.setValue("Resbank/Driver", "oracle");
  }
  // The variable is set only around the start, so that later tests in the same process do not read
  // this INI file.
  setenv("VQAD_INI", ini.c_str(), 1);
  StartServices();
  unsetenv("VQAD_INI");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("VQad: Nie można połączyć się z bazą danych\n", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("oracle"), std::string::npos);
  EXPECT_EQ(boxes[1].rfind("VQad: Nie można uruchomić słownika\n", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[1].find("oracle"), std::string::npos);
  EXPECT_FALSE(SessionConnected());
  EXPECT_FALSE(DictionaryStarted());
  EXPECT_TRUE(notices.empty());
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  EXPECT_EQ(Drawing()->LiveCount(), 1u);
}

TEST_F(ServicesTest, ChooserListPicksAnObjectTypeOrNothing) {
  StartServices();
  TRscAbstract* d = Dictionary();
  ASSERT_NE(d, nullptr);
  // The test takes row numbers in the list to be indexes into this tree; the row count compared
  // below supports that. Entries of type 0 are skipped because ChooseLayer also returns 0 on
  // Cancel. With types 0, 0, 1001, for instance, row 2 is picked.
  const std::vector<RscTreeNode> tree = d->FillObjectTypeTree(0);
  int row = 0;
  while (row < int(tree.size()) && tree[row].objectType == 0) ++row;
  ASSERT_LT(row, int(tree.size()));
  AnswerChooser(row, true);
  EXPECT_EQ(d->ChooseLayer(0), tree[row].objectType);
  EXPECT_EQ(chooserTitle, "Wybór typu obiektu");
  EXPECT_EQ(chooserRows, int(tree.size()));
  // The same row is clicked again before Cancel, so the 0 shows that a selection alone chooses
  // nothing.
  AnswerChooser(row, false);
  EXPECT_EQ(d->ChooseLayer(0), 0);
}

TEST_F(ServicesTest, HighlightWindowShowsHidesAndWritesItsSettingsBack) {
  namespace P = rsc::presentation;
  StartServices();
  TRscAbstract* d = Dictionary();
  ASSERT_NE(d, nullptr);
  RscPresentation record;
  record.bytes[P::kColor] = 3;
  const std::uint16_t weight = 3;
  // The weight takes two bytes inside a byte array, so it is copied in and out with memcpy, with
  // no demand on alignment.
  std::memcpy(record.bytes + P::kWeight, &weight, 2);
  // The form goes on working with this record: mode 1 below writes into it. The record therefore
  // has to outlive the form, which mode 5 closes before the test ends.
  void* form = d->CreateHighlightForm(record, nullptr);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(d->ShowHighlightForm(form, 3), 1);
  QWidget* w = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "rscHighlight") w = top;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->findChild<QSpinBox*>("color")->value(), 3);
  EXPECT_EQ(w->findChild<QSpinBox*>("weight")->value(), 3);
  // The user ticks the fill and types a new weight; mode 1 writes them into the record.
  auto* fill = w->findChild<QCheckBox*>("fillOn");
  QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(8, fill->height() / 2));  // on its box
  EXPECT_TRUE(fill->isChecked());
  auto* weightBox = w->findChild<QSpinBox*>("weight");
  weightBox->setFocus();
  // With the old text selected, the typed 7 replaces the 3; otherwise the box could end up with 37
  // or 73.
  weightBox->selectAll();
  QTest::keyClicks(weightBox, "7");
  // The tick is so far only in the window; the record changes when mode 1 is asked for.
  EXPECT_EQ(record.bytes[P::kFillOn], 0);
  EXPECT_EQ(d->ShowHighlightForm(form, 1), 1);
  EXPECT_EQ(record.bytes[P::kFillOn], 1);
  std::uint16_t stored = 0;
  std::memcpy(&stored, record.bytes + P::kWeight, 2);
  EXPECT_EQ(stored, 7);
  EXPECT_EQ(record.bytes[P::kColor], 3);
  // Mode 4 hides the window but keeps the handle, which the next call still accepts.
  EXPECT_EQ(d->ShowHighlightForm(form, 4), 1);
  EXPECT_FALSE(w->isVisible());
  // Mode 5 closes it; the handle is then refused.
  EXPECT_EQ(d->ShowHighlightForm(form, 5), 1);
  EXPECT_EQ(d->ShowHighlightForm(form, 3), 0);
}

// The settings dialog edits a copy: OK with a change writes it back (true), Cancel or an unchanged
// OK leave the record as it was (false).
TEST_F(ServicesTest, PresentationDialogWritesBackOnlyAnAcceptedChange) {
  namespace P = rsc::presentation;
  StartServices();
  TRscAbstract* d = Dictionary();
  ASSERT_NE(d, nullptr);
  struct Case {
    bool change, ok, changed;
  };
  // The third case accepts the dialog without touching it: OK alone must not count as a change.
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "change " << c.change << ", ok " << c.ok);
    RscPresentation record;
    record.bytes[P::kColor] = 3;
    const RscPresentation before = record;
    // A value no colour box is expected to show: if the queued answer did not run, the comparison
    // with 3 fails.
    int shownColor = -1;
    // The locals can be captured by reference because EditPresentation returns only after the
    // dialog has closed, and this runs inside its event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), "rscPresentation");
      shownColor = dialog->findChild<QSpinBox*>("color")->value();
      if (c.change) {
        auto* fill = dialog->findChild<QCheckBox*>("fillOn");
        QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(8, fill->height() / 2));
        auto* weightBox = dialog->findChild<QSpinBox*>("weight");
        weightBox->setFocus();
        weightBox->selectAll();
        QTest::keyClicks(weightBox, "7");
      }
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QTest::mouseClick(buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(d->EditPresentation(record), c.changed);
    EXPECT_EQ(shownColor, 3);
    if (!c.changed) {
      // The whole record is compared, so a stray write to a field the test does not name is
      // noticed too.
      EXPECT_EQ(std::memcmp(record.bytes, before.bytes, sizeof record.bytes), 0);
      continue;
    }
    EXPECT_EQ(record.bytes[P::kFillOn], 1);
    std::uint16_t weight = 0;
    std::memcpy(&weight, record.bytes + P::kWeight, 2);
    EXPECT_EQ(weight, 7);
    EXPECT_EQ(record.bytes[P::kColor], 3);
  }
}

}  // namespace vqad::host::test
