// The menu: a static menu of 5,000 lines built, 50 module menus merged and removed, 10^7
// SetPostep calls between repaints, and a test module loaded and unloaded 10,000 times (memory
// should stay flat). Run from the build's bin folder, where the test modules are.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "menu/loader/loader.h"
#include "menu/window/menufrm.h"
#include "menu/loader/menumerge.h"
#include "win/msgbox.h"
#include "menu/progress/postep.h"

int main(int argc, char** argv) {
    // Must come before the QApplication below, which picks its platform plug-in while it is
    // constructed; with "offscreen" the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Answers each message box with OK in code, so no box can wait for a user and stall a timing.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });

    std::string text;
    // 100 groups of one heading and 49 items give the 5,000 lines. The number near the end of a
    // line is top * 100 + i, so group 3, item 7 gets 307; i stays below 50, so no two lines share
    // a number.
    for (int top = 0; top < 100; ++top) {
        text += "Grupa " + std::to_string(top) + "|vqad|NOMENUOWNER|-|0|0|0|0|0|0|" + std::to_string(top * 100) + "|0\n";
        for (int i = 1; i < 50; ++i)
            text += "\tPozycja " + std::to_string(i) + "|vqad|NOMENUOWNER|-|0|0|0|0|0|0|" +
                    std::to_string(top * 100 + i) + "|0|7,8\n";
    }
    zrnmenu::TmenuFrm w(true);
    bench::Stopwatch build;
    w.BuildStaticMenuFromText(text, 7.3);
    std::printf("static menu of 5000 lines: %.3f s\n", build.Seconds());

    std::vector<std::unique_ptr<QMenuBar>> modules;
    for (int m = 0; m < 50; ++m) {
        auto bar = std::make_unique<QMenuBar>();
        // Odd modules all bring a menu of the same title and even ones a title of their own, so
        // the merge meets both repeated and new titles.
        QMenu* menu = bar->addMenu(m % 2 ? "Narzędzia" : "Moduł " + QString::number(m));
        for (int i = 0; i < 10; ++i) menu->addAction("Akcja " + QString::number(i))->setStatusTip(QString::number(i));
        modules.push_back(std::move(bar));
    }
    bench::Stopwatch merge;
    for (int m = 0; m < 50; ++m)
        zrnmenu::MergeModuleMenu(*w.menuBar(), *modules[m], "mod" + QString::number(m) + ".dll");
    // Removal goes by the name given at the merge, so both loops must build it alike; the last
    // module merged goes first.
    for (int m = 49; m >= 0; --m) zrnmenu::RemoveModuleMenu(*w.menuBar(), "mod" + QString::number(m) + ".dll");
    std::printf("50 module menus merged and removed: %.3f s\n", merge.Seconds());

    CreatePostep(1000, 0, 1000);
    bench::Stopwatch steps;
    // The position runs through 0 to 999 and starts over, so successive calls never pass the same
    // value.
    for (long i = 0; i < 10000000; ++i) SetPostep(i % 1000);
    std::printf("SetPostep: %.1f ns a call\n", steps.Seconds() * 1e9 / 1e7);
    DropPostep();

    zrnmenu::TmenuFrm loader(false);
    zrnmenu::SetMenuWindow(&loader);
    long before = 0;
    bench::Stopwatch loads;
    for (int i = 0; i < 10000; ++i) {
        if (zrnmenu::LoadModuleDll(loader, "menutestmod.dll", "") != 0) {
            std::printf("load failed (run from the bin folder)\n");
            return 1;
        }
        loader.OdlaczWszystkoClick();
        // No event loop runs in this program, so events posted while loading and unloading would
        // pile up without this call.
        QCoreApplication::processEvents();
        // The baseline waits until the early rounds are over, so that one-time allocations do not
        // count as growth.
        if (i == 100) before = bench::StatusKb("VmRSS");
    }
    std::printf("10000 loads: %.2f s, RSS %ld kB after 100, %ld kB after 10000\n", loads.Seconds(), before,
                bench::StatusKb("VmRSS"));
    zrnmenu::SetMenuWindow(nullptr);
    return 0;
}
