// The host actions the menu window offers other windows: registered while the window lives, and
// each runs the menu's own item.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include <cstdlib>
#include <memory>

#include "menu_test_support.h"
#include "menu/window/menufrm.h"
#include "menu/bind/session_binding.h"
#include "vqad/intf/vqadintf.h"

TEST(HostedActions, TheEditorButtonReachesTheMenusEditorItem) {
    menutest::Boxes boxes;
    TVQadInterface* host = NewTVQadInterface();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->RunModuleAction("menuFrm", "Edytor1"), 1) << "no menu yet";
    setenv("VQ_MODULE_MAP", "editkit.dll=libnoeditor.so", 1);
    {
        auto w = std::make_unique<zrnmenu::TmenuFrm>(true);
        int triggered = 0;
        QObject::connect(w->Item("Edytor1"), &QAction::triggered, [&] { ++triggered; });
        EXPECT_EQ(host->RunModuleAction("menuFrm", "Edytor1"), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(triggered, 1);
        // The editor library is missing: its item says so.
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Brak bibioteki EDITKIT.DLL"});
    }
    EXPECT_EQ(host->RunModuleAction("menuFrm", "Edytor1"), 1) << "the window took its actions along";
    zrnmenu::EditorExit();
    unsetenv("VQ_MODULE_MAP");
}

// An item that runs another window's action through the host, with that window missing, says so.
TEST(HostedActions, AnActionWithoutItsWindowIsSaid) {
    menutest::Boxes boxes;
    zrnmenu::TmenuFrm w(true);
    const struct {
        const char* item;
        const char* text;
    } cases[] = {{"SlownikiM", "Brak okna Form_Konf - polecenie \"Słowniki/Struktura\" nie zostało wykonane."},
                 {"Plikirastrowe1", "Brak okna _mainVQrast - polecenie \"Pliki rastrowe\" nie zostało wykonane."}};
    for (const auto& c : cases) {
        boxes.calls.clear();
        w.Item(c.item)->trigger();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text}) << c.item;
    }
}
