// The module-loader protocol over real test modules.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "menu/loader/loader.h"
#include "menu_test_support.h"
#include "menu/window/menufrm.h"
#include "menu/loader/menumerge.h"
#include "win/module.h"
#include "vqbind/rsc_binding.h"

using zrnmenu::LoadModuleDll;
using zrnmenu::TmenuFrm;

// Loads small test modules into a menu window and checks four results: the answer code, the
// message boxes, the window's menus and whether the library stays in the process. The modules take
// their behaviour from environment variables, set just before a load, and write what happened to a
// shared log. The fixture registers its window before a test loads anything and unloads what is
// left afterwards. Tests of the exported functions do without the fixture, because they need no
// window or one of their own.
extern "C" int _dll_menuLaduj(int id);
extern "C" int _zrnm_LadujModul(const char* file);
extern "C" int ZrnMenuBuildMenu(const char*);
extern "C" zrnmenu::TmenuFrm* _menuFrm;

namespace {

class Loader : public ::testing::Test {
protected:
    // Reloading the last modules starts the dictionary: the stand-in, which, unlike the dictionary
    // and the host engine it brings, leaves the process again when the test stops it.
    void SetUp() override {
        // The environment belongs to the whole process, so values set by one test would otherwise
        // steer the modules of the next.
        for (const char* v : {"MENUTEST_BAZA", "MENUTEST_INIT", "MENUTEST_THROW", "MENUTEST_NAZWA"}) unsetenv(v);
        setenv("VQ_MODULE_MAP", "resbank.dll=libfakersc.so", 1);
        // Checks read the last entry of this log, and a line left by an earlier test could satisfy
        // them by accident.
        menutest::ModuleLog().clear();
        zrnmenu::SetMenuWindow(&w);
    }
    void TearDown() override {
        // The modules go while the window is still registered, then the registration, then the
        // dictionary. The map stays set until resbank.dll has been asked for by name.
        w.OdlaczWszystkoClick();
        zrnmenu::SetMenuWindow(nullptr);
        vqbind::ddlRSC_UnInit(0);  // as the window's end does
        EXPECT_FALSE(Loaded("resbank.dll"));
        unsetenv("VQ_MODULE_MAP");
    }
    // Looks the library up without loading it, so the question does not change the answer.
    static bool Loaded(const char* module) { return win::GetModuleHandle(module) != nullptr; }
    // Every item of the window, by name or caption, to compare menus before and after.
    QStringList Snapshot() const {
        // Goes two levels deep, the tops and their direct items, the latter indented by two
        // blanks. Visibility is not looked at, so hidden items are listed too.
        QStringList out;
        for (QAction* top : w.menuBar()->actions()) {
            out << top->text();
            if (top->menu())
                for (QAction* a : top->menu()->actions()) out << "  " + a->text();
        }
        return out;
    }
    // Declared before the window, so it is built first and destroyed last, and is there for the
    // window's whole life.
    menutest::Boxes boxes;
    TmenuFrm w{false};
};

// Each row sets the environment, loads one module, checks code, box and what stayed, then unloads,
// so no row starts with the module of the row before.
TEST_F(Loader, AnswersOfTheModule) {
    struct Case {
        const char* what;
        const char* module;
        const char* baza;
        const char* init;
        bool throws;
        // An odd answer of init comes through unchanged, 7 giving 7, while an odd database answer
        // of 2 becomes 999.
        int code;
        // Only the start of the text is compared, so a box may say more after it.
        const char* box;  // "" none
    } cases[] = {
        {"loaded", "menutestmod.dll", "0", "0", false, 0, ""},
        {"needs the database", "menutestmod.dll", "1", "0", false, 1, ""},
        {"odd database answer", "menutestmod.dll", "2", "0", false, 999, ""},
        {"init: log in", "menutestmod.dll", "0", "1", false, 1, "Moduł wymaga zalogowania do bazy !"},
        {"init: failed", "menutestmod.dll", "0", "2", false, 2, "Błąd ładowania modułu (init):\nTestowy"},
        {"init: failed quietly", "menutestmod.dll", "0", "4", false, 2, ""},
        {"init: unload", "menutestmod.dll", "0", "3", false, 0, ""},
        {"init: odd answer", "menutestmod.dll", "0", "7", false, 7, ""},
        {"init throws", "menutestmod.dll", "0", "0", true, 2, "Błąd ładowania modułu (excpt):\ninit threw"},
        {"plain init", "menutestinit.dll", "0", "0", false, 0, ""},
        {"plain init failed", "menutestinit.dll", "0", "2", false, 2, "Błąd ładowania modułu (init):\nTestowy"},
        {"plain init log in", "menutestinit.dll", "0", "1", false, 1, ""},
        {"no init", "menutestnoinit.dll", "0", "0", false, 998, "Nie mogę załadować modułu (brak procedury I)"},
        {"no _dllParam", "menutestbare.dll", "0", "0", false, 999, ""},
        {"no library", "menutestmissing.dll", "0", "0", false, 999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the load, because the module's answers are asked for during it.
        setenv("MENUTEST_BAZA", c.baza, 1);
        setenv("MENUTEST_INIT", c.init, 1);
        setenv("MENUTEST_THROW", c.throws ? "1" : "0", 1);
        boxes.calls.clear();
        EXPECT_EQ(LoadModuleDll(w, c.module, ""), c.code);
        if (*c.box) {
            // ASSERT rather than EXPECT: the next line indexes the first call, which must exist.
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].text.rfind(c.box, 0), 0u) << boxes.calls[0].text;
        } else {
            EXPECT_TRUE(boxes.calls.empty());
        }
        // Code 0 alone does not mean that the module stayed: init answer 3 gives 0 and yet the
        // module is unloaded. The std::string makes this a comparison of text instead of pointers.
        const bool kept = c.code == 0 && std::string(c.init) != "3";
        // Also checks the failing rows: a library that was opened and then refused must have left
        // the process again.
        EXPECT_EQ(Loaded(c.module), kept);
        EXPECT_EQ(w.ModuleItems().size(), kept ? 1u : 0u);
        w.OdlaczWszystkoClick();
        EXPECT_FALSE(Loaded(c.module));
    }
}

TEST_F(Loader, MergedMenuAndItsRemovalRestoreTheMenu) {
    const QStringList before = Snapshot();
    // The mixed letter case still finds the module; its status tip below carries the name in lower
    // case.
    ASSERT_EQ(LoadModuleDll(w, "MenuTestMod.dll", ""), 0);
    ASSERT_EQ(w.ModuleItems().size(), 1u);
    QAction* item = w.ModuleItems()[0];
    EXPECT_EQ(item->text(), "Testowy");
    EXPECT_EQ(item->statusTip(), "menutestmod.dll");
    EXPECT_TRUE(w.Item("Koniec2")->isVisible());
    EXPECT_TRUE(zrnmenu::IsModuleMenuMerged(*w.menuBar(), "menutestmod.dll"));
    // The merged top comes before the window's group-199 tops; the item without a group goes last.
    const QStringList merged = Snapshot();
    const int top = merged.indexOf(QString::fromUtf8("Narzędzia testu"));
    // indexOf gives -1 for a missing text, and the lines below use top as an index.
    ASSERT_GE(top, 0);
    EXPECT_LT(top, merged.indexOf(QString::fromUtf8("Zakończ")));
    // In the snapshot a top is followed directly by its items, so top + 1 and top + 2 are the
    // first two items of the merged menu.
    EXPECT_EQ(merged[top + 1], "  Akcja testu");
    EXPECT_EQ(merged[top + 2], "  Bez grupy");
    // A merged action is found by its object name: the module's name without extension, a fixed
    // middle part and the item's own name.
    QAction* action = w.menuBar()->findChild<QAction*>("menutestmod__SS____SS__AkcjaTestu");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->property("group").toInt(), 3);
    action->trigger();
    EXPECT_EQ(menutest::ModuleLog().back(), "clicked");
    // An item that gives no group gets 255, which puts it behind its neighbour of group 3.
    EXPECT_EQ(w.menuBar()->findChild<QAction*>("menutestmod__SS____SS__BezGrupy")->property("group").toInt(), 255);

    item->trigger();  // the user clicks its item under "Zakończ"
    EXPECT_FALSE(Loaded("menutestmod.dll"));
    EXPECT_EQ(menutest::ModuleLog().back(), "exit");
    // The library is already gone here, but the menus are compared only after pending events have
    // run.
    QApplication::processEvents();
    EXPECT_EQ(Snapshot().join("|").toStdString(), before.join("|").toStdString());
}

// What a second load does depends on the module: one is activated with the new parameter, the
// other is refused with a box and 999.
TEST_F(Loader, SecondLoadActivatesOrRefuses) {
    ASSERT_EQ(LoadModuleDll(w, "menutestmod.dll", ""), 0);
    EXPECT_EQ(LoadModuleDll(w, "menutestmod.dll", "SHOW"), 0);
    EXPECT_EQ(menutest::ModuleLog().back(), "activate:SHOW");
    ASSERT_EQ(LoadModuleDll(w, "menutestinit.dll", ""), 0);
    EXPECT_EQ(LoadModuleDll(w, "menutestinit.dll", ""), 999);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Moduł menutestinit.dll został już załadowany !");
    // Four calls leave two items, as neither an activation nor a refusal adds one.
    EXPECT_EQ(w.ModuleItems().size(), 2u);
    // "Wyłącz wszystko" unloads every module.
    w.Item("Wyczwszystko1")->trigger();
    EXPECT_TRUE(w.ModuleItems().empty());
    EXPECT_FALSE(Loaded("menutestmod.dll"));
    EXPECT_FALSE(Loaded("menutestinit.dll"));
}

// The module asks for its own unloading while its code is still running. Dropping the library at
// once would remove the code the call has to return to, so the request waits for the event loop.
TEST_F(Loader, ModuleUnloadsItselfAfterItsCallReturned) {
    ASSERT_EQ(LoadModuleDll(w, "menutestmod.dll", ""), 0);
    // The cast must match the exported function's signature, and the pointer is good only while
    // the library is loaded.
    auto selfUnload = reinterpret_cast<void (*)()>(
        win::GetProcAddress(win::GetModuleHandle("menutestmod.dll"), "MenuTestSelfUnload"));
    ASSERT_TRUE(selfUnload);
    selfUnload();
    EXPECT_EQ(menutest::ModuleLog().back(), "asked");  // it ran to its end
    EXPECT_TRUE(Loaded("menutestmod.dll"));
    // The waiting request is carried out here, not inside the call above.
    QApplication::processEvents();
    EXPECT_FALSE(Loaded("menutestmod.dll"));
    EXPECT_TRUE(w.ModuleItems().empty());
}

TEST_F(Loader, NamedModulesWithStaticMenu) {
    // The second field lists the modules that belong to the static menu. The line has twelve
    // fields and so no version list.
    w.BuildStaticMenuFromText("A|menutestmod;billing|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n", 7.3);
    // A short name is never loaded by a list.
    EXPECT_EQ(zrnmenu::LoadNamedModules(w, "billing", ""), 1);
    // The name matches the list without its extension and in another letter case.
    EXPECT_EQ(zrnmenu::LoadNamedModules(w, "MenuTestMod", ""), 0);
    EXPECT_EQ(w.LoadedHandles().size(), 1u);
    EXPECT_EQ(w.ModuleItems().size(), 1u);
    // A module of the static menu gets its item and a kept handle, but its own menu is not merged.
    EXPECT_FALSE(zrnmenu::IsModuleMenuMerged(*w.menuBar(), "menutestmod.dll"));
    // Already loaded through a list: activated.
    EXPECT_EQ(LoadModuleDll(w, ";menutestmod;;", "P"), 0);
    EXPECT_EQ(menutest::ModuleLog().back(), "activate:P");
    w.OdlaczWszystkoClick();
    EXPECT_TRUE(w.LoadedHandles().empty());
    EXPECT_FALSE(Loaded("menutestmod.dll"));
}

// A plain TEST, because the fixture would register a window.
TEST(MenuExports, WithoutAWindow) {
    zrnmenu::SetMenuWindow(nullptr);
    EXPECT_EQ(_dll_menuLaduj(1), 1);
    EXPECT_EQ(_dll_menuLaduj(10050), 1);
    EXPECT_EQ(_zrnm_LadujModul("menutestmod.dll"), 999);
    EXPECT_EQ(ZrnMenuBuildMenu(""), 1);
}

TEST_F(Loader, ModuleChosenByTheUserJoinsTheRecentList) {
    std::vector<std::string> answers = {"MenuTestMod.dll", "menutestmissing.dll"};
    // The lambda refers to the local vector, so the answerer is taken off again before the test
    // ends. An empty vector answers like a cancelled dialog.
    win::SetFileDialogAnswerer([&answers](const win::FileDialogCall&) -> std::optional<std::string> {
        if (answers.empty()) return std::nullopt;
        // Copied out first, since erasing the element would leave a reference to it dangling.
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    EXPECT_FALSE(w.Item("Ostatniemoduy1")->isEnabled());
    w.Item("Modu1")->trigger();
    w.Item("Modu1")->trigger();  // a failed load is not remembered
    w.Item("Modu1")->trigger();  // cancelled
    win::SetFileDialogAnswerer({});
    // The list keeps the name as it was chosen, letter case included.
    EXPECT_EQ(w.RecentModules(), QStringList{"MenuTestMod.dll"});
    EXPECT_TRUE(w.Item("Ostatniemoduy1")->isEnabled());
    EXPECT_TRUE(Loaded("menutestmod.dll"));
    // "Wszystko" shows from two modules on.
    EXPECT_FALSE(w.Item("Wszystko1")->isVisible());
    ASSERT_EQ(LoadModuleDll(w, "menutestinit.dll", ""), 0);
    EXPECT_TRUE(w.Item("Wszystko1")->isVisible());
    w.Item("Wszystko1")->trigger();
    EXPECT_FALSE(w.Item("Wszystko1")->isVisible());
    EXPECT_FALSE(Loaded("menutestmod.dll"));
    // Picking it from the recent list loads it again.
    w.Item("Ostatniemoduy1")->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(Loaded("menutestmod.dll"));
}

TEST_F(Loader, LastModulesFileWithJunk) {
    QTemporaryDir dir;
    const QString list = dir.filePath("Ostatnie.txt");  // letter case as the command line spells it
    {
        // The inner block destroys the file object, which writes out and closes the file before
        // the window reads it.
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("menutestmod.dll\n\n\x01\x02\xff junk\n14\n../../etc/passwd\nmenutestinit.dll\r\n");
    }
    // The key is accepted in lower case here and in upper case below, and the file name ends at
    // the blank before the next word.
    w.ReloadLastModules("vqad @ ostatnie=" + list.toStdString() + " NOSTATMENU");
    EXPECT_TRUE(Loaded("menutestmod.dll"));
    EXPECT_TRUE(Loaded("menutestinit.dll"));
    // Only the two real modules get an item; the empty line, the junk, the number and the path add
    // nothing and raise no box.
    EXPECT_EQ(w.ModuleItems().size(), 2u);
    EXPECT_TRUE(boxes.calls.empty());
    w.ReloadLastModules("vqad OSTATNIE=" + dir.filePath("brak.txt").toStdString());  // missing: nothing
    w.ReloadLastModules("vqad");
    EXPECT_EQ(w.ModuleItems().size(), 2u);
    EXPECT_TRUE(boxes.calls.empty());
    // A pipe: refused with a message, never waited on.
    const QString pipe = dir.filePath("fifo");
    // Opening a pipe for reading blocks until someone writes to it, so without a check of the
    // file's kind this test would hang.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    w.ReloadLastModules("vqad OSTATNIE=" + pipe.toStdString());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.find("to nie jest zwykły plik"), std::string::npos) << boxes.calls[0].text;
    EXPECT_EQ(w.ModuleItems().size(), 2u);
}

TEST_F(Loader, WindowKeepsItsWidthAndRefusesToClose) {
    w.FitWidth();
    EXPECT_GE(w.width(), 180);
    for (QAction* a : w.menuBar()->actions()) a->setVisible(false);
    w.FitWidth();
    // With no top visible the content asks for no width, and exactly the lower limit of 180 is
    // left.
    EXPECT_EQ(w.width(), 180);
    w.show();
    // close() answers false when the window turns the request down.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    w.UpdateCaption("7.3");
    EXPECT_EQ(w.windowTitle(), "Corvid v 7.3");
}

TEST(MenuWindowPlacement, KeptUnlessHostedByTheEngine) {
    QTemporaryDir dir;
    // Both passes share this file, so the hosted window finds a saved position of 30, 40 and still
    // stays where it is.
    const std::string ini = dir.filePath("forms.ini").toStdString();
    for (bool hosted : {false, true}) {
        TmenuFrm w(hosted);
        w.SetFormsIni(ini);
        w.move(30, 40);
        w.SavePlacement();
        // Moves away from the saved place, so that a restored position can be told from one that
        // never changed.
        w.move(0, 0);
        w.FormShow(true);
        EXPECT_EQ(w.pos(), hosted ? QPoint(0, 0) : QPoint(30, 40)) << hosted;
    }
}

TEST(MenuExports, BuiltInModuleIds) {
    TmenuFrm w(false);
    _menuFrm = &w;
    EXPECT_EQ(_dll_menuLaduj(10014), 1);  // its exit procedure is not bound
    EXPECT_EQ(_dll_menuLaduj(10012), 1);
    EXPECT_EQ(_dll_menuLaduj(10050), 0);  // frees "rir" when it is there
    EXPECT_EQ(_dll_menuLaduj(10051), 0);
    EXPECT_EQ(_dll_menuLaduj(14), 1);     // no built-in module loads here
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(_dll_menuLaduj(1), 0);
    EXPECT_TRUE(w.isVisible());
    // The same call answers 1 when there is no window.
    EXPECT_EQ(ZrnMenuBuildMenu("ignored"), 0);
    // The window is a local, so the global pointer must be cleared before it goes out of scope.
    _menuFrm = nullptr;
}

}  // namespace
