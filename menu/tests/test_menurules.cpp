// The menu window's own items as the user sees them: visibility for the host, the "Zakończ"
// rules, item handlers, the band separator, the editor, the exception handler and the splash.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <unistd.h>
#ifdef VQ_ASAN
// Triggers the menu window's items by name and checks the outcome through their visibility, the
// recorded message boxes, the module log and the menu's log file. Several settings belong to the
// whole process: the registered window, the module map and the function that ends the process. A
// test that changes one puts it back before it finishes, or later tests would inherit it. Two
// tests need no window, one for the splash and one for the reader of the last-modules file.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QPointer>
#include <fstream>
#include <sstream>

#include "menu/file/lastmodules.h"
#include "menu/loader/loader.h"
#include "menu_test_support.h"
#include "menu/window/menufrm.h"
#include "win/module.h"
#include "menu/progress/mojsplash.h"
#include "menu/bind/session_binding.h"

using zrnmenu::TmenuFrm;

namespace {

// An item the window does not have counts as not shown, so a false answer means something only for
// a name that exists.
bool Shown(const TmenuFrm& w, const char* name) {
    const QAction* a = w.Item(name);
    return a && a->isVisible();
}

std::string MenuLogText() {
    // XDG_STATE_HOME must be set, since a std::string cannot be built from the null pointer getenv
    // gives otherwise.
    std::ifstream in(std::string(std::getenv("XDG_STATE_HOME")) + "/zrn/zrnmenu.log", std::ios::binary);
    std::stringstream ss;
    // Takes in the whole file, earlier entries included, so callers look for a text anywhere in
    // it.
    ss << in.rdbuf();
    return ss.str();
}

// The session library answers the menu's log and version.
struct Session {
    // Null when the library cannot be loaded; the destructor then has nothing to free. Tests
    // declare the Session before the window, so it outlives the window.
    win::HMODULE h = win::LoadLibrary("zqsm.dll");
    ~Session() {
        if (h) win::FreeLibrary(h);
    }
};

}  // namespace

TEST(MenuRules, ItemsForTheEngineAndWithoutIt) {
    struct Row {
        const char* item;
        // What is expected with the engine and without it. Items that are false in both columns
        // stay hidden either way.
        bool hosted, notHosted;
    } rows[] = {
        {"Otwrznowyplik1", true, false}, {"Zapiszplikrysunkowyjako1", true, false}, {"N1", true, false},
        {"PoczzbazMDB1", false, true},   {"YqRysbezserwera1", false, true},         {"Yqrys1", false, false},
        {"Opcje1", false, true},         {"FDB1", false, true},                     {"doDXF1", false, true},
        {"doSHP1", false, false},        {"MidMIF1", false, false},                 {"Transformacjakcd1", true, false},
        {"Window1", true, false},        {"SlownikiM", false, false},               {"Import3", false, false},
        {"Zamknijwszystko1", false, false}, {"EGBiL", false, true},                 {"N5", false, true},
        {"Osnowa1", false, true},        {"Raporty2", false, false},                {"Logujdobazy1", false, false},
    };
    for (bool hosted : {true, false}) {
        TmenuFrm w(hosted);
        // The visibility rules are checked after this call, with a new window for each mode.
        w.FormShow(true);
        EXPECT_EQ(w.Item("Plik1")->text(), hosted ? "Dane" : "Struktura");
        if (!hosted) {
            EXPECT_EQ(w.height(), 45);
        }
        for (const Row& r : rows) EXPECT_EQ(Shown(w, r.item), hosted ? r.hosted : r.notHosted) << r.item << " " << hosted;
    }
}

// Covers two separate rules: the group of items ShowModuleItems switches together, and the entries
// that Koniec2Click shows or hides by looking at their neighbours.
TEST(MenuRules, ModuleItemsAndTheKeptItemsOfZakoncz) {
    TmenuFrm w(true);
    w.ShowModuleItems(true);
    for (const char* name : {"EGBiL", "Orodek1", "ZUDP1", "Mapazasadnicza1", "Osnowa1", "Dokumentacjadomapy1", "N5"})
        EXPECT_TRUE(Shown(w, name)) << name;
    EXPECT_FALSE(Shown(w, "Mapazasadnicza2"));
    w.ShowModuleItems(false);
    EXPECT_FALSE(Shown(w, "N5"));
    // "Wszystko" and its separator (tag 2000) follow a visible built-in item of "Zakończ".
    w.Koniec2Click();
    EXPECT_FALSE(Shown(w, "Wszystko1"));
    w.Item("Osnowa2")->setVisible(true);
    // Visibility is worked out during this call and not when an item changes, so it is repeated
    // after each setVisible.
    w.Koniec2Click();
    EXPECT_TRUE(Shown(w, "Wszystko1"));
    EXPECT_TRUE(Shown(w, "N2"));
    w.Item("Osnowa2")->setVisible(false);
    w.Koniec2Click();
    EXPECT_FALSE(Shown(w, "N2"));
}

// A "Mapy"-like item is hidden after its module loaded and stays after a failed load.
TEST(MenuRules, HintedModuleItems) {
    menutest::Boxes boxes;
    TmenuFrm w(false);
    // The window is registered for the time of the loads and taken off again before it is
    // destroyed.
    zrnmenu::SetMenuWindow(&w);
    QAction* gen = w.Item("rir1");
    gen->setVisible(true);
    gen->trigger();  // "#zqgen.dll" is no library here
    EXPECT_TRUE(gen->isVisible());
    QAction* maps = w.Item("Mapy1");
    // The status tip carries the module's name behind a "#". Replacing it before the trigger
    // points the item at a module that does exist here.
    maps->setStatusTip("#menutestmod.dll");
    maps->setVisible(true);
    maps->trigger();
    // The item disappears only because the load worked; the one above stayed visible after its
    // failure.
    EXPECT_FALSE(maps->isVisible());
    EXPECT_EQ(w.ModuleItems().size(), 1u);
    w.OdlaczWszystkoClick();
    EXPECT_TRUE(w.ModuleItems().empty());
    zrnmenu::SetMenuWindow(nullptr);
}

TEST(MenuRules, BuiltInUnloadLogsAndAnswersOne) {
    // Without this library the log lines looked for below would not be written, hence the ASSERT
    // that it loaded.
    Session session;
    ASSERT_TRUE(session.h);
    TmenuFrm w(false);
    struct Case {
        int id;
        const char* line;
    } cases[] = {{16, "Próba odłączenia modułu osnowy..."},
                 {10, "odłączenie dll ulmagen ..."},
                 {11, "Próba odłączenia modułu robót geodezyjnych..."},
                 {14, "Próba odłączenia modułu raportów..."},
                 {17, "Próba odłączenia modułu faktur..."}};
    for (const Case& c : cases) {
        EXPECT_EQ(zrnmenu::UnloadBuiltInModule(w, c.id), 1) << c.id;
        EXPECT_NE(MenuLogText().find(c.line), std::string::npos) << c.id;
    }
    // Number 12 answers 1 like the ids in the table, without a line being checked, while 50
    // answers 0.
    EXPECT_EQ(zrnmenu::UnloadBuiltInModule(w, 12), 1);
    EXPECT_EQ(zrnmenu::UnloadBuiltInModule(w, 50), 0);
}

// A module the menu's items need and cannot find: the item's own words first, then in the wording
// every such box shares the module's file, the folders it was looked for in and what cannot be done.
TEST(MenuRules, MissingModulesAreToldInOneWording) {
    menutest::Boxes boxes;
    TmenuFrm w(true);
    // The item number becomes part of the object name, so the second line, number 2, is reached as
    // "MA2" below.
    w.BuildStaticMenuFromText("Mapy|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n"
                              "\tMapa cyfrowa|brakujacy.dll|NOMENUOWNER|-|0|0|0|0|0|0|2|0\n",
                              7.3);
    // Sends the editor's name to a library that does not exist, so its box must name the mapped
    // file and not one derived from editkit.dll.
    setenv("VQ_MODULE_MAP", "editkit.dll=libnoeditor.so", 1);
    // The folders depend on where the test runs, so the expected text is built from the same list
    // the box should show, joined by a comma and a blank.
    const std::string folders = [] {
        std::string all;
        for (const std::string& f : win::ModuleFolders()) all += (all.empty() ? "" : ", ") + f;
        return all;
    }();
    const struct {
        const char* item;
        std::string text;
        std::string detail;
    } cases[] = {
        {"Edytor1", "Brak bibioteki EDITKIT.DLL",
         "Plik modułu: libnoeditor.so\nSzukano go w: " + folders + "\nBez tego modułu nie można uruchomić edytora."},
        {"Teren1", "Brak modułu terrdgn.dll - polecenie nie zostało wykonane.",
         "Plik modułu: libterrdgn.so\nSzukano go w: " + folders +
             "\nBez tego modułu nie można wykonać polecenia \"Teren\"."},
        {"MA2", "Brak modułu brakujacy.dll - polecenie nie zostało wykonane.",
         "Plik modułu: libbrakujacy.so\nSzukano go w: " + folders +
             "\nBez tego modułu nie można wykonać polecenia \"Mapa cyfrowa\"."},
    };
    for (const auto& c : cases) {
        // Leaves just the box of the current item, so that index 0 below is the right one.
        boxes.calls.clear();
        w.Item(c.item)->trigger();
        ASSERT_EQ(boxes.calls.size(), 1u) << c.item;
        EXPECT_EQ(boxes.calls[0].text, c.text);
        EXPECT_EQ(boxes.calls[0].detail, c.detail);
    }
    // Called although no editor was loaded; it has to cope with that.
    zrnmenu::EditorExit();
    unsetenv("VQ_MODULE_MAP");
}

TEST(MenuRules, EditorLoadsOnceAndStopsAtTheEnd) {
    menutest::Boxes boxes;
    menutest::ModuleLog().clear();
    TmenuFrm w(false);
    // No editor library: the box, every time.
    setenv("VQ_MODULE_MAP", "editkit.dll=libnoeditor.so", 1);
    w.Item("Edytor1")->trigger();
    // Ending after a failed start must not spoil the next one: with a working library in the map
    // the same item loads the editor.
    zrnmenu::EditorExit();
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Brak bibioteki EDITKIT.DLL"});
    setenv("VQ_MODULE_MAP", "editkit.dll=libmenutesteditor.so", 1);
    w.Item("Edytor1")->trigger();
    // The second trigger finds the library loaded. The log at the end shows its start procedure
    // called twice and its exit procedure once.
    w.Item("Edytor1")->trigger();
    EXPECT_TRUE(zrnmenu::EditorLoaded());
    // Still the one box of the failed start, so the two later triggers raised none.
    EXPECT_EQ(boxes.calls.size(), 1u);
    zrnmenu::EditorExit();
    EXPECT_FALSE(zrnmenu::EditorLoaded());
    EXPECT_FALSE(win::GetModuleHandle("editkit.dll"));
    // The full log is compared, so an extra start or a second exit would show as well as a missing
    // one.
    EXPECT_EQ(menutest::ModuleLog(), (std::vector<std::string>{"InitDll::0", "InitDll::0", "ExitEdytorDll"}));
    unsetenv("VQ_MODULE_MAP");
}

// The hidden "test" item reports the drawing library's missing cell procedure.
TEST(MenuRules, CellTestWithoutTheDrawingLibrary) {
    menutest::Boxes boxes;
    TmenuFrm w(true);
    w.Item("test1")->trigger();
    ASSERT_EQ(boxes.calls.size(), 1u);
    // The text names the procedure that was looked for and gives NULL as the reason.
    EXPECT_EQ(boxes.calls[0].text, "Funkcja:_bs_mdlCell_getElmDscr Komunikat:NULL!!!!");
}

TEST(MenuRules, ExceptionHandlerAsksAndEndsOnlyThroughItsSeam) {
    Session session;
    menutest::Boxes boxes;
    // Starts at -1 because 0 is the code the handler ends with, so "not ended" and "ended with 0"
    // stay apart.
    int ended = -1;
    // Replaces the real end of the process, which would take the test program with it. The lambda
    // refers to a local, so it is removed at the end of the test.
    TmenuFrm::SetProcessEnd([&](int code) { ended = code; });
    TmenuFrm w(false);
    // The handler treats top-level widgets by object name, so the three names here decide which
    // are spared and which is deleted.
    w.setObjectName("menuFrm");
    w.SetExceptionHandlerInstalled(true);
    auto* keep = new QWidget;
    keep->setObjectName("Veduzor");
    // A QPointer turns null when its widget is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<QWidget> doomed = new QWidget;
    doomed->setObjectName("obcyFrm");
    const auto throwing = [] { throw std::runtime_error("moduł padł"); };
    boxes.answer = win::IDNO;
    // Guarded runs the function and catches what it throws, so the exception ends in a box instead
    // of leaving the test.
    w.Guarded(w.Item("Modu1"), throwing);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].caption, "Moduł ...");
    EXPECT_EQ(boxes.calls[0].text.rfind("Nastąpił nie obsłużony wyjątek na poziomie modułów:\nmoduł padł\n", 0), 0u);
    // After No the process goes on and the end function has not been called.
    EXPECT_EQ(ended, -1);
    boxes.answer = win::IDYES;
    w.Guarded(w.Item("Modu1"), throwing);
    EXPECT_EQ(ended, 0);
    // No event loop runs here, so deletions put off until later are carried out by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doomed.isNull());
    const std::string log = MenuLogText();
    EXPECT_NE(log.find("nm:obcyFrm\r\nPróba kasowania...\r\nSkasowany !"), std::string::npos);
    EXPECT_NE(log.find("nm:Veduzor"), std::string::npos);
    // The widget's name is in the log, but no attempt to delete it follows. The same holds for the
    // menu window in the next check.
    EXPECT_EQ(log.find("nm:Veduzor\r\nPróba"), std::string::npos);
    EXPECT_EQ(log.find("nm:menuFrm\r\nPróba"), std::string::npos);
    // Still a valid pointer because the handler spared it, and it has no parent to delete it.
    delete keep;
    TmenuFrm::SetProcessEnd({});
}

TEST(MenuRules, BandSeparatorIsAWhiteBandWithItsText) {
    TmenuFrm w(true);
    // A caption of "-" makes a separator. A module field starting with "*" turns it into a band
    // that shows the rest of the field, as number 14 does; number 15 stays a plain line.
    w.BuildStaticMenuFromText("Mapy|vqad|NOMENUOWNER|-|0|0|0|0|0|0|10|0\n"
                              "\tPierwsza|vqad|NOMENUOWNER|-|0|0|0|0|0|0|11|0\n"
                              "\t-|*Pas opisu|NOMENUOWNER|-|0|0|0|0|0|0|14|0\n"
                              "\t-|vqad|NOMENUOWNER|-|0|0|0|0|0|0|15|0\n"
                              "\tOstatnia|vqad|NOMENUOWNER|-|0|0|0|0|0|0|16|0\n",
                              7.3);
    QMenu* menu = w.Item("MA10")->menu();
    menu->popup(QPoint(0, 0));
    // Positions and pixels are read only once the menu is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect band = menu->actionGeometry(w.Item("MA14"));
    const QRect plain = menu->actionGeometry(w.Item("MA15"));
    EXPECT_EQ(band.height(), 16);
    EXPECT_LT(plain.height(), 16);
    // Pixels are addressed with the menu's own coordinates below, which fits only while one unit
    // is one pixel.
    const QImage image = menu->grab().toImage();
    // Inside the frame, right of the text: white; the text's first columns hold dark pixels.
    EXPECT_EQ(image.pixelColor(band.right() - 3, band.center().y()), QColor(Qt::white));
    int dark = 0;
    // Scans 36 columns, from 4 to 39 pixels right of the band's left edge, and leaves out its top
    // and bottom rows.
    for (int x = band.left() + 4; x < band.left() + 40; ++x)
        for (int y = band.top() + 1; y < band.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() < 100) ++dark;
    // A handful of stray dark pixels is not enough to pass as text.
    EXPECT_GT(dark, 10);
    menu->hide();
}

TEST(MenuRules, SplashWindowWithoutTheHost) {
    menutest::Boxes boxes;
    zrnmenu::TMojsplash splash;
    QWidget* w = splash.MyShowSplashWindow(nullptr, "Czytanie", false, nullptr);
    ASSERT_TRUE(w);
    // The answer tells whether the user has stopped the work. Here 10 becomes the bar's maximum
    // and 5 its value.
    EXPECT_FALSE(splash.SplashWindowSetProgress(5, "Krok 1", w, 0, 10, true, 1, true));
    auto* bar = w->findChild<QProgressBar*>("SplPr");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(w->findChild<QLabel*>("SplashText")->text(), "Krok 1");
    // STOP asks; No keeps going, Yes stops and stays stopped.
    auto* stop = w->findChild<QToolButton*>("SplStop");
    ASSERT_TRUE(stop);
    // The answer must be set before the click, because the question is asked and answered inside
    // it.
    boxes.answer = win::IDNO;
    stop->click();
    EXPECT_FALSE(splash.SplashWindowSetProgress(6, "", w, 0, 0, true, 1, true));
    boxes.answer = win::IDYES;
    stop->click();
    EXPECT_TRUE(splash.SplashWindowSetProgress(7, "", w, 0, 0, true, 1, true));
    // The stop is kept in the splash object, so it can be asked for without another progress call.
    EXPECT_TRUE(splash.GetStopSplashProgress());
    EXPECT_EQ(bar->value(), 7);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Czy na pewno przerwać ?", "Czy na pewno przerwać ?"}));
    // Without a stop button the bar fills the panel.
    QWidget* plain = splash.MyShowSplashWindow(nullptr, "", false, nullptr);
    // This window takes the same call with its flags off, and its stop button, though present, is
    // not shown.
    splash.SplashWindowSetProgress(1, "", plain, 0, 3, false, 1, false);
    EXPECT_FALSE(plain->findChild<QToolButton*>("SplStop")->isVisible());
    // Both windows were made without a parent, so the test deletes them itself.
    delete w;
    delete plain;
}

TEST(MenuRules, LastModulesFileLines) {
    const std::string bytes = "vqtool.dll\r\n16\r\n  libmod.so  \r\n-1\r\n\r\n+5\n99999999999\n50";
    const std::vector<zrnmenu::LastModule> m = zrnmenu::ReadLastModules(bytes);
    // Eight lines, one of them empty and skipped, give seven entries. Both kinds of line end are
    // accepted, and the last line needs none.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0].file, "vqtool.dll");
    // A line counts as a built-in id only when it is plain digits that fit an int; otherwise it is
    // taken as a file name.
    EXPECT_TRUE(m[1].builtIn);
    EXPECT_EQ(m[1].id, 16);
    // The blanks around the name are removed.
    EXPECT_EQ(m[2].file, "libmod.so");
    EXPECT_EQ(m[3].file, "-1");  // the "not a number" answer: a name
    EXPECT_EQ(m[4].file, "+5");
    EXPECT_EQ(m[5].file, "99999999999");  // beyond an int: a name
    EXPECT_TRUE(m[6].builtIn);
    EXPECT_EQ(m[6].id, 50);
}

// Loading and unloading a module many times keeps the process's memory flat.
TEST(MenuRules, MemoryFlatOverManyModuleLoads) {
    // Under the address sanitizer freed memory waits in its quarantine: count live heap bytes.
    const auto residentKb = [] {
#ifdef VQ_ASAN
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
        std::ifstream in("/proc/self/statm");
        // The first two numbers of statm are the total and the resident size, both in pages. Only
        // the second is used.
        long pages = 0, resident = 0;
        in >> pages >> resident;
        // Turns pages into kB: with pages of 4096 bytes the factor is 4.
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
    };
    menutest::Boxes boxes;
    TmenuFrm w(false);
    zrnmenu::SetMenuWindow(&w);
    // A failed ASSERT inside this lambda leaves only the lambda, so the measuring below still
    // runs.
    const auto cycle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(zrnmenu::LoadModuleDll(w, "menutestmod.dll", ""), 0);
            ASSERT_EQ(w.ModuleItems().size(), 1u);
            // Passes the module's own item, as a click on it would, which unloads that module. The
            // next round therefore starts with an empty list.
            w.Moduy1Click(w.ModuleItems().front());
            // Deferred deletions pile up while no event loop runs and would look like growth, so
            // they are carried out every hundred rounds.
            if (i % 100 == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Live heap bytes are exact under the sanitizer: fewer cycles show the same growth a cycle.
#ifdef VQ_ASAN
    constexpr int kCycles = 2000;
#else
    constexpr int kCycles = 10000;
#endif
    // Warms up first, so that memory taken once and then kept is not counted as growth.
    cycle(500);
    const long before = residentKb();
    cycle(kCycles);
    // The limit follows the number of cycles: 16384 kB for 10000 and 3276 kB for 2000.
    const long grown = residentKb() - before;
    // At most 1.6 kB a cycle.
    EXPECT_LT(grown, 16 * 1024 * kCycles / 10000) << grown << " kB over " << kCycles << " cycles";
    EXPECT_TRUE(w.ModuleItems().empty());
    zrnmenu::SetMenuWindow(nullptr);
}

// Reloading the last modules starts the dictionary first; the window's end stops it again.
TEST(MenuRules, DictionaryStartsBeforeTheLastModules) {
    menutest::Boxes boxes;
    QTemporaryDir dir;
    const QString list = dir.filePath("ostatnie.txt");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One module file and one built-in id. The id gives no item, so a single one is expected
        // below.
        f.write("menutestmod.dll\r\n16\r\n");
    }
    setenv("VQ_MODULE_MAP", "resbank.dll=libfakersc.so", 1);
    {
        // The inner block ends this window's life before the last check, because its destruction
        // is what stops the dictionary.
        TmenuFrm w(true);
        zrnmenu::SetMenuWindow(&w);
        // Creating the window alone does not start the dictionary; the reload below does.
        EXPECT_FALSE(win::GetModuleHandle("resbank.dll"));
        // The file name ends at the blank, so the word after it is not taken as part of the path.
        w.ReloadLastModules("vqad OSTATNIE=" + list.toStdString() + " dalej");
        EXPECT_TRUE(win::GetModuleHandle("resbank.dll"));
        EXPECT_EQ(w.ModuleItems().size(), 1u);
        w.OdlaczWszystkoClick();
        zrnmenu::SetMenuWindow(nullptr);
    }
    // Checked after the window is gone and while the map still holds the library's name.
    EXPECT_FALSE(win::GetModuleHandle("resbank.dll"));
    unsetenv("VQ_MODULE_MAP");
}
