// The menu's items whose module is not there: a click says which module, once, and nothing else
// happens (no module item under "Zakończ").
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <cstdlib>

#include "menu_test_support.h"
#include "menu/window/menufrm.h"
#include "menu/bind/session_binding.h"

using zrnmenu::TmenuFrm;

TEST(MenuMissingModules, EachItemNamesItsModuleOncePerClick) {
    menutest::Boxes boxes;
    TmenuFrm w(false);
    setenv("VQ_MODULE_MAP", "editkit.dll=libnoeditor.so", 1);
    const struct {
        const char* item;
        const char* module;
    } cases[] = {{"Teren1", "terrdgn.dll"},       {"ImportNarzdzia1", "yqtool.dll"}, {"Transforamcja1", "vshift.dll"},
                 {"Transformacjakcd1", "vshift.dll"}, {"doDXF1", "zqexp.dll"},      {"Mapy1", "zqmapy.dll"},
                 {"rir1", "zqgen.dll"},           {"Rejestrtransakcji1", "txlog.dll"}, {"Mapy2", "zqzud.dll"},
                 {"rir3", "yqloader.dll"},        {"Edytor1", "EDITKIT.DLL"}};
    const int modulesBefore = w.Item("Koniec2")->menu()->actions().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = w.Item(c.item);
        ASSERT_NE(item, nullptr);
        for (int click = 1; click <= 2; ++click) {
            boxes.calls.clear();
            item->trigger();
            ASSERT_EQ(boxes.calls.size(), 1u) << "click " << click;
            EXPECT_NE(boxes.calls[0].text.find(c.module), std::string::npos) << boxes.calls[0].text;
        }
    }
    EXPECT_EQ(w.Item("Koniec2")->menu()->actions().size(), modulesBefore);
    zrnmenu::EditorExit();
    unsetenv("VQ_MODULE_MAP");
}

// An item of the menu definition names its module: a missing one is said the same way, and so are
// the window's own items while such a menu is shown (their loads go by name then).
TEST(MenuMissingModules, StaticItemsNameTheirModule) {
    menutest::Boxes boxes;
    TmenuFrm w(true);
    w.BuildStaticMenuFromText("A|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n"
                              "\tB|brakmodulu.dll|NOMENUOWNER|-|0|0|0|0|0|0|2|0\n",
                              7.3);
    for (const char* item : {"MA2", "Teren1"}) {
        SCOPED_TRACE(item);
        boxes.calls.clear();
        ASSERT_NE(w.Item(item), nullptr);
        w.Item(item)->trigger();
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_NE(boxes.calls[0].text.find(item == std::string("MA2") ? "brakmodulu.dll" : "terrdgn.dll"),
                  std::string::npos)
            << boxes.calls[0].text;
    }
}
