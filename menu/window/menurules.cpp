// The menu window's start, show and visibility rules, log-out and its exception handler.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

#include <cstdlib>
#include <exception>
#include <string_view>

#include "menu/loader/loader.h"
#include "vcl/vq_boxes.h"
#include "menufrm.h"
#include "menu/ini/menuini.h"
#include "menu/state/menustate.h"
#include "win/module.h"
#include "vqbind/rsc_binding.h"
#include "menu/bind/session_binding.h"
#include "vcl/vcl.h"
#include "vqbind/zqgraf_binding.h"

namespace zrnmenu {

namespace {

void EndProcess(int code) { std::exit(code); }

// One shared slot for SetProcessEnd and AppException, filled with the default on first use.
std::function<void(int)>& ProcessEnd() {
    static std::function<void(int)> end = &EndProcess;
    return end;
}

// Counts hidden main windows too, since only the type is tested.
bool HasMainForm(const QWidget* self) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && qobject_cast<QMainWindow*>(w)) return true;
    return false;
}

}  // namespace

void TmenuFrm::SetProcessEnd(std::function<void(int)> end) {
    // An empty function puts the default back, so AppException can call the slot without testing
    // it.
    ProcessEnd() = end ? std::move(end) : std::function<void(int)>(&EndProcess);
}

void TmenuFrm::SetVisibleIf(const char* name, bool visible) {
    // A missing name is passed over, which lets the rules name rows such as Ramka1 that are added
    // separately by InstallRamkaItem.
    if (QAction* a = Item(name)) a->setVisible(visible);
}

bool TmenuFrm::IsShown(const char* name) const {
    const QAction* a = Item(name);
    // Reads the action's own flag, which holds while its menu is closed; a missing item counts as
    // not shown.
    return a && a->isVisible();
}

void TmenuFrm::FormCreate() {
    SetFormsIni(FormsIniPath());
    // Decides where Guarded sends exceptions: to AppException when vqad.dll is not loaded in this
    // process, else to a plain box.
    exceptionHandler_ = !win::GetModuleHandle("vqad.dll");
    sessionVersion_ = ZqsmWersja();
    FormShow(false);
    UpdateCaption();
    // An exception in any of these steps skips the rest, so a failed static menu also means no
    // last modules and no help file. The start itself goes on, with Import1 hidden.
    try {
        BuildStaticMenuFromFile();
        // Without the engine the last modules come back only if the command line contains an '@'.
        if (hostedByEngine_ || UpperCommandLine().find('@') != std::string::npos) ReloadLastModules(CommandLine());
        helpFile_ = GetUlmaHelp();
    } catch (const std::exception&) {
        SetVisibleIf("Import1", false);
    }
}

// With false only UpdateMenuItems runs, so a refresh never moves the window. Exceptions end in a
// box here and do not reach AppException.
void TmenuFrm::FormShow(bool realShow) {
    try {
        if (realShow) {
            SetVisibleIf("Logujdobazy1", false);
            if (!hostedByEngine_ && !formsIni_.empty()) FormPlacementIni(formsIni_, "ZrnMenuForm", this, true, true, false);
            SetVisibleIf("Raporty2", false);
            FitWidth();
            ShowModuleItems(false);
            // Version 7 without the engine shows the four rows; version 7 under the engine, or
            // version 8, hides them.
            const bool siblings = vqbind::HostMajorVersion() == 7 && !hostedByEngine_;
            for (const char* name : {"Produkt1", "Produkt2", "Produkt3", "Produkt4"}) SetVisibleIf(name, siblings);
            ShowModuleItems(!hostedByEngine_);
            UpdateCaption();
            SetVisibleIf("Window1", hostedByEngine_);
            SetVisibleIf("Rastry1", vqbind::HostMajorVersion() == 8);
        }
        // Must come last, since it reads flags set above (EGBiL and N5 decide on N1) and overrides
        // others, such as the Produkt rows under the engine.
        UpdateMenuItems();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "Form Show", BoxScope::Plain);
    }
}

void TmenuFrm::UpdateMenuItems() {
    SetVisibleIf("PoczzbazMDB1", true);
    SetVisibleIf("YqRysbezserwera1", !hostedByEngine_);
    // Shows only when both rows above are off; PoczzbazMDB1 has just been switched on, so here it
    // ends up hidden.
    SetVisibleIf("Yqrys1", !IsShown("PoczzbazMDB1") && !IsShown("YqRysbezserwera1"));
    SetVisibleIf("Zamknijwszystko1", HasMainForm(this));
    SetVisibleIf("Opcje1", !hostedByEngine_);
    // Plik1 must exist and have a menu, as neither is tested.
    QMenu* plik = Item("Plik1")->menu();
    const QList<QAction*> items = plik->actions();
    const int n1 = items.indexOf(Item("N1")), n6 = items.indexOf(Item("N6")), n7 = items.indexOf(Item("N7"));
    if (hostedByEngine_) {
        Item("Plik1")->setText("Dane");
        // Hides N6 and the rows after it, stopping before N7. A missing N6 gives -1 and the loop
        // does not run.
        for (int i = n6; i >= 0 && i < n7; ++i) items[i]->setVisible(false);
    } else {
        resize(width(), 45);
    }
    for (int i = n1 + 1; i < n6; ++i) items[i]->setVisible(hostedByEngine_);
    // Under the engine "Nowy plik" is shown, so N1 is too. Without it, after a real show, that row
    // is off, N6 is on and N5 is on along with EGBiL, so all three tests fail and N1 hides. The
    // spans above must be settled first.
    SetVisibleIf("N1", IsShown("Otwrznowyplik1") || (IsShown("EGBiL") && !IsShown("N6")) ||
                           (IsShown("PoczzbazMDB1") && !IsShown("N5")));
    SetVisibleIf("Ramka1", true);
    SetVisibleIf("doSHP1", false);
    SetVisibleIf("MidMIF1", false);
    SetVisibleIf("FDB1", !hostedByEngine_);
    SetVisibleIf("doDXF1", !hostedByEngine_);
    if (QAction* import = Item("Import3")) import->setVisible(hostedByEngine_ && !import->menu()->actions().isEmpty());
    FitWidth();
    SetVisibleIf("SlownikiM", IsShown("Wylogujzbazy1"));
    SetVisibleIf("Transformacjakcd1", hostedByEngine_);
}

void TmenuFrm::ShowModuleItems(bool show) {
    for (const char* name : {"EGBiL", "Orodek1", "ZUDP1", "Mapazasadnicza1", "Osnowa1", "Dokumentacjadomapy1", "Produkt7"})
        SetVisibleIf(name, show);
    SetVisibleIf("N5", IsShown("EGBiL"));
}

// The first pass looks for a visible row tagged 1-1999 or above 9999, such as Mapa1 with 10013.
// The second gives the result to the rows tagged 2000-9999. Those do not count in the first pass,
// so they cannot keep themselves shown.
void TmenuFrm::Koniec2Click() {
    const QList<QAction*> items = Item("Koniec2")->menu()->actions();
    bool show = false;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const qint64 tag = Tag(*it);
        if ((*it)->isVisible() && (tag > 9999 || (tag >= 1 && tag <= 1999))) {
            show = true;
            break;
        }
    }
    for (QAction* a : items) {
        const qint64 tag = Tag(a);
        if (tag >= 2000 && tag <= 9999) a->setVisible(show);
    }
}

void TmenuFrm::Wylogujzbazy1Click() {
    OdlaczWszystkoClick();
    if (GetSloModulDMP()) {
        SessionLogOut();
        operatorText_.clear();
        UpdateCaption();
        // The static menu is read again only if the session has really ended, there was such a
        // menu before, and the application is not already closing.
        if (!SessionConnected() && !staticText_.empty() && !QCoreApplication::closingDown()) BuildStaticMenuFromFile();
    }
    SetVisibleIf("Logujdobazy1", false);
    // Switched off before UpdateMenuItems, because SlownikiM copies this row's flag there.
    SetVisibleIf("Wylogujzbazy1", false);
    UpdateMenuItems();
}

// Catches std::exception and its descendants; anything else thrown passes through. A null sender
// gives an empty title.
void TmenuFrm::Guarded(QAction* sender, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        if (!exceptionHandler_) {
            ErrorBox(e.what(), "", BoxScope::Plain);
            return;
        }
        AppException(sender ? sender->text().toStdString() : std::string(), e.what());
    }
}

void TmenuFrm::AppException(const std::string& senderText, const std::string& message) {
    const std::string first = "Nastąpił nie obsłużony wyjątek na poziomie modułów:\n" + message;
    bool yes = false;
    try {
        MenuLog(first);
        yes = WarningYesNoBox(first +
                                  "\nWięcej informacji - plik logu zrnmenu.log\nCzy chcesz by po tym komunikacie "
                                  "aplikacja została zamknięta ?",
                              senderText, BoxScope::Plain) == win::IDYES;
        // Runs after the answer is given. If it throws, the question is asked again with the new
        // error in front, and the second answer is the one that counts.
        SessionAnalAppl(kMenuLog);
    } catch (const std::exception& e) {
        yes = WarningYesNoBox(std::string(e.what()) + "\n\n" + first, senderText, BoxScope::Plain) == win::IDYES;
    }
    // On No the application carries on, with nothing deleted.
    if (!yes) return;
    std::string report = "Sprawdzenie komponentów Application i próba awaryjnego kasowania...\n";
    // The application's components: its own objects (data modules, not the toolkit's style and
    // helpers), then its windows.
    QList<QObject*> components;
    for (QObject* o : QCoreApplication::instance()->children())
        if (!o->isWidgetType() && !qobject_cast<QStyle*>(o) && !o->objectName().startsWith("qt_") &&
            std::string_view(o->metaObject()->className()).rfind("QPA", 0) != 0 &&
            std::string_view(o->metaObject()->className()) != "QSessionManager")
            components << o;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parent()) components << w;
    // Windows were added last, so going backwards reaches them before the application's own
    // objects. Components without a name are kept along with the listed ones.
    for (int i = int(components.size()) - 1; i >= 0; --i) {
        QObject* c = components[i];
        try {
            const std::string name = c->objectName().toStdString();
            report += "\r\n    " + std::to_string(i) + " - nm:" + name;
            if (name.empty() || name == "menuFrm" || name == "SloModulDM" || name == "OpcjeGlobalneFrm" ||
                name == "Veduzor")
                continue;
            report += "\r\nPróba kasowania...";
            c->deleteLater();
            report += "\r\nSkasowany !";
        } catch (const std::exception& e) {
            report += "\r\n    " + std::to_string(i) + " exc :" + e.what();
        }
    }
    report += "\r\n   Koniec awaryjnego  ";
    // Logged before the process ends, because the default end, std::exit, does not return.
    MenuLog(report);
    ProcessEnd()(0);
}

}  // namespace zrnmenu
