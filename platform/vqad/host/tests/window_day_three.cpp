// What a surveyor meets around the tools and windows, in the host started as the program starts
// it: keys go to the view of a tool started from the key-in line, every tool shows its prompt, the
// window comes back where it was, no progress box over a question, the caption marks a change at
// once, separator rows without a dash, a drawing read from a DGN file saved as a drawing of ours,
// and the keys of the office's menu file.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "vqad/intf/vqadintf.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vcl/modal.h"
#include "testing/test_support.h"
#include "win/module.h"
#include "window_start_fixture.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {

namespace fs = std::filesystem;

class DayThree : public StartTest {
 protected:
  QLabel* Prompt() const { return window->findChild<QLabel*>(QStringLiteral("promptText")); }

  // A click on a button as a person gives it: its tab page brought forward first.
  void Click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    for (QWidget* page = b; page && page->parentWidget(); page = page->parentWidget()) {
      if (auto* pages = qobject_cast<QStackedWidget*>(page->parentWidget())) pages->setCurrentWidget(page);
      if (auto* dock = qobject_cast<QDockWidget*>(page->parentWidget())) {
        dock->show();
        dock->raise();
      }
    }
    if (!b->window()->isVisible()) b->window()->show();
    ASSERT_TRUE(QTest::qWaitFor([b] { return b->isVisible(); }, 2000)) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  // A button of the clean-up window ("Narzędzia"), whose names other windows use too.
  static QAbstractButton* CleanupButton(const char* name) {
    auto* cleanup = Find<QWidget>(QStringLiteral("vqselNarzFrm"));
    return cleanup ? cleanup->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
  }

  filefposTYP AddLine(const DPoint2dVector& points) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    l->Points() = points;
    l->Refresh();
    const filefposTYP pos = Drawing()->addElement(l, nullptr, false);
    if (!pos) delete l;
    return pos;
  }

  QWidget* OpenCatalogue() {
    auto* item = Dock("menuFrm")->widget()->findChild<QAction*>(QStringLiteral("Plikirastrowe1"));
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->trigger();
    QCoreApplication::processEvents();
    return Find<QWidget>(QStringLiteral("_treeVQrast"));
  }

  vqtest::TempDir dir;
};

}  // namespace

// "ccplace text" and Return in the key-in line: the view has the keys at once, so "W" sets the
// option of the bar (placing along a line) instead of landing in the line, and the status line
// says what to point at.
TEST_F(DayThree, AToolKeyedInTakesItsKeysInTheViewAndShowsItsPrompt) {
  PlayModals([](QWidget& form) {
    if (form.objectName() != QLatin1String("vqtSelectTextFrm")) return false;
    vcl::FillEditor(form, QStringLiteral("M"), QStringLiteral("ABC"));
    vcl::ClickButton(form, QStringLiteral("ApplyTB"));
    return true;
  });
  window->KeyIn()->setFocus();
  KeyIn("ccplace text");
  ASSERT_EQ(VQadGlobal().ActiveTool()->GetName().rfind("ccplace text", 0), 0u) << VQadGlobal().ActiveTool()->GetName();
  EXPECT_EQ(QApplication::focusWidget(), view);
  EXPECT_EQ(Prompt()->text(), QString::fromUtf8("Wskaż punkt wstawienia tekstu"));
  // (the plug-in's own button class: seen as the tool button it is)
  auto* along = Find<QToolButton>(QStringLiteral("opisWzdluz"));
  ASSERT_NE(along, nullptr);
  ASSERT_FALSE(along->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W);
  QCoreApplication::processEvents();
  EXPECT_TRUE(along->isChecked());
  EXPECT_TRUE(window->KeyIn()->text().isEmpty()) << window->KeyIn()->text().toStdString();
  EXPECT_EQ(Prompt()->text(), QString::fromUtf8("Wskaż obiekt liniowy"));
  // A point typed in the line is no tool: the line keeps the keys for the next one.
  window->KeyIn()->setFocus();
  KeyIn("xy=100,200");
  EXPECT_EQ(QApplication::focusWidget(), window->KeyIn());
}

// Every registered tool keyed in shows a prompt on the status line, whatever runs after its start
// (the default command when it refuses): its own words, else its name and whether it waits for an
// element or a point; "Znajdź kontury" of the clean-up window its own, as the cursor comes to the view.
TEST_F(DayThree, EveryToolShowsItsPrompt) {
  // Whatever a tool asks at its start is cancelled.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  cancel.start(20);
  std::vector<std::string> names;
  for (TMBTool* t : VQadGlobal().RegisteredTools()) names.push_back(t->GetName());
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    KeyIn(QString::fromStdString(name));
    QCoreApplication::processEvents();
    TMBTool* now = VQadGlobal().CurrentTool();
    ASSERT_NE(now, nullptr);
    const std::string shown = Prompt()->text().toStdString();
    EXPECT_FALSE(shown.empty()) << "running: " << now->GetName();
    // The tool's own words where it has them; else its name and what it waits for.
    if (!now->prompt.empty()) EXPECT_EQ(shown, now->prompt) << "running: " << now->GetName();
    else EXPECT_EQ(shown.rfind(now->caption + ": wskaż ", 0), 0u) << shown;
    VQadGlobal().StartDefaultCommand(nullptr);
  }
  cancel.stop();

  Click(Find<QAbstractButton>(QStringLiteral("NarzTB")));
  Click(CleanupButton("ToolbarButton979"));
  for (const QPoint at : {QPoint(20, 20), view->rect().center()}) EXPECT_TRUE(vqtest::MovePointer(view, at));
  const std::string wanted = "Wskaż punkt wewnątrz działki";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Prompt()->text().toStdString() == wanted; }, 3000))
      << Prompt()->text().toStdString();
}

// A frame kept partly below the screen comes back within it; a window kept elsewhere comes back to
// the same place at every start, not lower each time; a maximized one maximized.
TEST_F(DayThree, TheWindowComesBackWhereItWasWithinTheScreen) {
  const QRect screen = window->screen()->availableGeometry();
  const auto frameIs = [this](const QRect& r) { return QTest::qWaitFor([&] { return window->frameGeometry() == r; }, 3000); };
  const QRect lower(screen.left(), screen.top() + 20, screen.width(), screen.height());
  window->setGeometry(lower);
  ASSERT_TRUE(frameIs(lower)) << window->frameGeometry().y();
  window->SaveArrangement();
  window->RestoreArrangement();
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(window->frameGeometry()); }, 3000))
      << window->frameGeometry().y() << " + " << window->frameGeometry().height() << " of " << screen.height();
  EXPECT_EQ(window->frameGeometry().size(), screen.size());

  const QRect kept(screen.left() + 40, screen.top() + 60, 900, 600);
  window->setGeometry(kept);
  ASSERT_TRUE(frameIs(kept));
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    window->SaveArrangement();
    window->setGeometry(QRect(screen.topLeft() + QPoint(5, 5), QSize(700, 500)));
    window->RestoreArrangement();
    EXPECT_TRUE(frameIs(kept)) << window->frameGeometry().x() << "," << window->frameGeometry().y();
  }
  // A maximized window comes back maximized.
  window->setWindowState(Qt::WindowMaximized);
  window->SaveArrangement();
  window->setWindowState(Qt::WindowNoState);
  window->RestoreArrangement();
  EXPECT_TRUE(window->isMaximized());
}

// One raster imported into the catalogue: while the georeference chooser asks, no progress box
// stands over it.
TEST_F(DayThree, NoProgressBoxStandsOverTheGeoreferenceChooser) {
  const std::string png = (dir / "skan.png").string();
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkRed);
  ASSERT_TRUE(image.save(QString::fromStdString(png)));
  QWidget* catalogue = OpenCatalogue();
  ASSERT_TRUE(catalogue && catalogue->isVisible());
  fileAnswer = png;
  int asked = 0;
  bool progressShown = true, progressRunning = true;
  PlayModals([&](QWidget& modal) {
    if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
      files->selectFile(QString::fromStdString(png));
      QMetaObject::invokeMethod(files, "accept");
      return false;
    }
    auto* header = modal.findChild<QAbstractButton*>(QStringLiteral("btnGeoInside"));
    if (!header) return false;
    ++asked;
    // Longer than the box's delay.
    QTest::qWait(700);
    auto* box = window->findChild<QProgressDialog*>(QStringLiteral("progress"));
    progressShown = box && box->isVisible();
    progressRunning = vqad::intf::ProgressActive();
    // (a raster without a georeference of its own: nothing to choose)
    if (auto* chooser = qobject_cast<QDialog*>(&modal)) chooser->reject();
    return true;
  });
  Click(catalogue->findChild<QToolButton*>(QStringLiteral("sbImportRastKatal")));
  QTest::qWait(100);
  ASSERT_EQ(asked, 1);
  EXPECT_FALSE(progressShown);
  EXPECT_FALSE(progressRunning);
  EXPECT_EQ(catalogue->findChild<QTreeWidget*>(QStringLiteral("tlvRast"))->topLevelItemCount(), 1);
}

// The catalogue's "Ustawienia" -> "Ustawienia ogólne" with the document-kind filter down shows
// "Typy dokumentów" below the window; "Anuluj" (and Esc, and OK) take both away, as a person
// clicks them, the menu popped up from the button.
TEST_F(DayThree, TheCatalogueSettingsTakeTheDocumentKindsAlongWhenCancelled) {
  QWidget* catalogue = OpenCatalogue();
  ASSERT_TRUE(catalogue && catalogue->isVisible());
  auto* settingsButton = catalogue->findChild<QToolButton*>(QStringLiteral("sbSettProp"));
  ASSERT_NE(settingsButton, nullptr);
  const auto kindsShown = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == QString::fromUtf8("Typy dokumentów")) return true;
    return false;
  };
  for (const char* leave : {"Anuluj", "Esc", "OK", "Anuluj"}) {
    SCOPED_TRACE(leave);
    bool chooserShown = false, settingsShown = false;
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer, rounds = 0]() mutable {
      const bool late = ++rounds > 500;
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !late) {
        auto* item = menu->findChild<QAction*>(QStringLiteral("pmiUstawieniaOglne"));
        // (clicked after this round: the settings run modal inside the click)
        if (item && menu->actions().contains(item) && menu->isVisible())
          QTimer::singleShot(0, menu, [menu, item] {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
          });
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (!late && !(modal && modal->isVisible() && modal->objectName() == QLatin1String("_msettingVQrast"))) return;
      timer->stop();
      timer->deleteLater();
      if (late) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        return;
      }
      settingsShown = true;
      auto* kinds = modal->findChild<QWidget*>(QStringLiteral("_ch_doktypeVQrast"));
      auto* filter = modal->findChild<QToolButton*>(QStringLiteral("sbFindOnlyDefDok"));
      if (filter && filter->isEnabled() && !filter->isChecked()) filter->click();
      chooserShown = kinds && QTest::qWaitFor([kinds] { return kinds->isVisible(); }, 1000);
      // The person works in the chooser and opens the window's advanced part first.
      if (kinds && chooserShown) {
        kinds->activateWindow();
        QTest::mouseClick(kinds->findChild<QToolButton*>(QStringLiteral("sbAllLeftRightBaza")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QToolButton*>(QStringLiteral("sbAdwanceed")), Qt::LeftButton);
        modal->activateWindow();
      }
      if (QLatin1String(leave) == QLatin1String("Esc"))
        QTest::keyClick(modal, Qt::Key_Escape);
      else
        QTest::mouseClick(modal->findChild<QPushButton*>(QLatin1String(leave) == QLatin1String("OK")
                                                             ? QStringLiteral("btOk")
                                                             : QStringLiteral("btCancel")),
                          Qt::LeftButton);
    });
    timer->start();
    QTest::mousePress(settingsButton, Qt::LeftButton);
    QTest::mouseRelease(settingsButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsShown && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_TRUE(chooserShown) << "the document kinds never showed";
    QTest::qWait(200);
    EXPECT_FALSE(kindsShown());
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A run started from a module's window (the clean-up window's "Rozbij zaznaczone obiekty liniowe")
// marks the caption with "*" right after it, without waiting for the next click in the view.
TEST_F(DayThree, TheCaptionMarksAChangeRightAfterARun) {
  const filefposTYP line = AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  view->SetRange(MBRange(-5, -5, 15, 15));
  Drawing()->setSelect(1, line, false, nullptr);
  Session().MarkSaved();
  window->AfterEvent();
  ASSERT_FALSE(window->windowTitle().endsWith(QLatin1String("*")));
  Click(Find<QAbstractButton>(QStringLiteral("NarzTB")));
  QAbstractButton* split = CleanupButton("RozbijZaznaczoneTB");
  const std::uint64_t before = Drawing()->ChangeCount();
  Click(split);
  ASSERT_NE(Drawing()->ChangeCount(), before) << "the run changed nothing";
  EXPECT_TRUE(window->windowTitle().endsWith(QLatin1String("*"))) << window->windowTitle().toStdString();
}

// The rows between groups of the menu's "Dane" look as separators without a text: no "-" drawn.
TEST_F(DayThree, TheDataMenuShowsNoDashOnItsSeparators) {
  auto* data = Dock("menuFrm")->widget()->findChild<QAction*>(QStringLiteral("Plik1"));
  ASSERT_TRUE(data && data->menu());
  QMenu* menu = data->menu();
  QMenu plain;
  plain.setStyle(menu->style());
  plain.setFont(menu->font());
  plain.addAction(QStringLiteral("Pozycja"));
  QAction* line = plain.addSeparator();
  plain.addAction(QStringLiteral("Pozycja"));
  // The left of a separator row, where a text would stand; none for a row the menu does not show
  // (two separators in a row collapse into one).
  const auto rowsOf = [](QMenu& m, const QList<QAction*>& actions) {
    m.popup(QPoint(50, 50));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
    std::vector<std::pair<QString, QImage>> rows;
    for (QAction* a : actions) {
      const QRect r = m.actionGeometry(a);
      if (a->isSeparator() && a->isVisible() && !r.isEmpty())
        rows.emplace_back(a->objectName(), m.grab(QRect(r.left(), r.top(), 60, r.height())).toImage());
    }
    m.hide();
    return rows;
  };
  const QImage expected = rowsOf(plain, {line}).at(0).second;
  const auto rows = rowsOf(*menu, menu->actions());
  for (const auto& [name, row] : rows) EXPECT_EQ(row, expected) << name.toStdString();
  const std::size_t separators = rows.size();
  EXPECT_GT(separators, 0u);
}

// "Zapisz jako" of a drawing read from a DGN file offers a drawing of ours beside it and says the
// DGN file stays as it was; saving there leaves the DGN file's bytes alone.
TEST_F(DayThree, SaveAsOfADrawingReadFromADgnFileSaysTheDgnStays) {
  const std::string dgn = (dir / "og-m.dgn").string();
  ASSERT_TRUE(Session().New());
  AddLine({{100, 100}, {200, 100}});
  // The export's settings as they stand.
  PlayModals([](QWidget& form) {
    if (form.objectName() != QLatin1String("dgnustFrm")) return false;
    vcl::ClickButton(form, QStringLiteral("BitBtn1"));
    return true;
  });
  ASSERT_TRUE(Session().SaveTo(dgn)) << (boxes.empty() ? "" : boxes.front());
  fileAnswer = dgn;
  window->findChild<QAction*>(QStringLiteral("actOpen"))->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(Drawing()->name, dgn);
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string read = bytes(dgn);
  win::FileDialogCall asked;
  win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) -> std::optional<std::string> {
    asked = c;
    return c.proposedName;
  });
  window->findChild<QAction*>(QStringLiteral("actSaveAs"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(asked.title, "Zapisz rysunek jako (og-m.dgn pozostaje bez zmian)");
  EXPECT_EQ(asked.proposedName, (dir / "og-m.vqd").string());
  EXPECT_EQ(asked.filter.rfind("Rysunek VQad (*.vqd)", 0), 0u) << asked.filter;
  EXPECT_TRUE(fs::exists(dir / "og-m.vqd"));
  EXPECT_EQ(bytes(dgn), read);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A save that cannot put its file in place (a folder of that name stands there) says why in Polish.
TEST_F(DayThree, ASaveThatCannotReplaceSaysWhyInPolish) {
  const fs::path folder = dir / "plan.vqd";
  fs::create_directories(folder);
  AddLine({{0, 0}, {10, 0}});
  fileAnswer = folder.string();
  window->findChild<QAction*>(QStringLiteral("actSaveAs"))->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "VQad: Nie można zapisać pliku " + folder.string() + "\nto nie jest zwykły plik");
  EXPECT_TRUE(fs::is_directory(folder));
}

namespace {

// The office's menu file in the suite's data folder while the host starts.
class OfficeMenu : public DayThree {
 protected:
  void SetUp() override {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    file = fs::path(data) / "zrn" / "data" / "menu_wyk.mnu";
    fs::create_directories(file.parent_path());
    // caption|module|owner|clicker|help|shortcut|hiddenA|flag|number|login|item number|kind
    std::ofstream(file, std::ios::binary)
        << "Widoki|vqad|NOMENUOWNER|-|0|0|0|0|0|0|900|0\r\n"
           "\tDwa widoki|vqad|vqadMain|actViews2|0|117|0|0|0|0|901|0\r\n"   // F6
           "\tJeden widok|vqad|vqadMain|actViews1|0|8309|0|0|0|0|902|0\r\n" // Shift+F6
           "\tTrzy widoki|vqad|vqadMain|actViews3|0|0|0|0|0|0|901|0\r\n"
           "Dalej|vqad|NOMENUOWNER|-|0|0|0|0|0|0|903|0\r\n"
           "\tDopasuj|vqad|vqadMain|actFit|0|0|0|0|0|0|904|0\r\n";
    DayThree::SetUp();
  }
  void TearDown() override {
    DayThree::TearDown();
    std::error_code ec;
    fs::remove(file, ec);
  }
  fs::path file;
};

}  // namespace

// The keys the menu file gives its items work in the host's window; a repeated item number names
// its line in one box and the rest of the file is still the menu.
TEST_F(OfficeMenu, KeysOfTheMenuFileWorkAndARepeatedNumberNamesItsLine) {
  win::HMODULE menuModule = win::GetModuleHandle("zrnmenu.dll");
  ASSERT_NE(menuModule, nullptr);
  const auto build = reinterpret_cast<int (*)(const char*)>(win::GetProcAddress(menuModule, "ZrnMenuBuildMenu"));
  ASSERT_NE(build, nullptr);
  boxes.clear();
  ASSERT_EQ(build(""), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ZrnMenu: Błędy w pliku menu " + file.string() +
                          " - tych pozycji nie ma w menu:\nwiersz 4 (\"Trzy widoki\"): numer pozycji 901 powtarza "
                          "numer z wiersza 2");
  QWidget* menu = Dock("menuFrm")->widget();
  EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("MA904")), nullptr) << "the lines after the repeat";
  ASSERT_EQ(window->ViewCount(), 1);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F6);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->ViewCount(), 2);
  QTest::keyClick(window.get(), Qt::Key_F6, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->ViewCount(), 1);
}

}  // namespace vqad::host::test
