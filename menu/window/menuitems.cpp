// The menu window's own items: built once in the constructor, each with its component name, tag,
// help context, shortcut and handler.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <exception>
#include <string>

#include "vqshared/host_binding.h"
#include "menu/loader/loader.h"
#include "vcl/vq_boxes.h"
#include "menufrm.h"
#include "menu/bind/session_binding.h"
#include "vcl/vcl.h"
#include "vqad/intf/vqadintf.h"

namespace zrnmenu {

namespace {

// An action no window of the host registered is said, naming that window.
void RunHostAction(const char* window, const char* button, const char* command) {
    // With no host bound the click does nothing and says nothing; the box comes only when a bound
    // host answers RunModuleAction with something other than 0.
    TVQadInterface* host = BindVQadInterface();
    if (host && host->RunModuleAction(window, button) != 0)
        ErrorBox("Brak okna " + std::string(window) + " - polecenie \"" + command + "\" nie zostało wykonane.", command,
                 BoxScope::Plain);
}

}  // namespace

// A separator is still a named action, so UpdateMenuItems can look up N1, N6 and N7 and work from
// their positions. A help value of 0 means no help context, and the property is then left unset.
QAction* TmenuFrm::AddItem(QMenu* menu, const QString& name, const QString& caption, qint64 tag, int help) {
    QAction* a = NewAction(name, caption, tag);
    if (help) a->setProperty("helpContext", help);
    if (caption == "-") {
        // A separator row shows no text.
        a->setSeparator(true);
        a->setText(QString());
    }
    // Rows stand in the order of the calls, and the visibility rules in UpdateMenuItems count on
    // that order.
    menu->addAction(a);
    return a;
}

// Returns the new action so that the caller can go on to set a shortcut or hide it.
QAction* TmenuFrm::AddHandled(QMenu* menu, const QString& name, const QString& caption, std::function<void()> fn,
                              qint64 tag, int help) {
    QAction* a = AddItem(menu, name, caption, tag, help);
    // The handler is moved into the connection and runs through Guarded, so a std::exception
    // thrown by it ends in a box or in AppException instead of escaping into Qt's event loop.
    connect(a, &QAction::triggered, this, [this, a, fn = std::move(fn)] { Guarded(a, fn); });
    return a;
}

// The order here is also a visibility rule: UpdateMenuItems shows the rows between N1 and N6 only
// under the engine, and hides those from N6 up to N7 there. A row put inside either span follows
// that rule whatever is set here.
void TmenuFrm::BuildOwnItems() {
    QMenuBar* bar = menuBar();
    QMenu* plik = NewMenu("Plik1", hostedByEngine_ ? "Dane" : "Struktura", kKeepTag);
    plik->menuAction()->setStatusTip("zrnmenu");
    bar->addMenu(plik);
    // Hands the action back so that it can wrap a creating call. It sets only the starting state;
    // FormShow, UpdateMenuItems and ShowModuleItems switch many of these rows later.
    const auto hidden = [](QAction* a) {
        a->setVisible(false);
        return a;
    };

    QAction* login = AddHandled(plik, "Logujdobazy1", QString::fromUtf8("Połącz z bazą"), [this] { LoginOperator(); },
                                kKeepTag, 157);
    login->setShortcut(Qt::Key_F2);
    hidden(AddHandled(plik, "Wylogujzbazy1", QString::fromUtf8("Rozłącz z bazą"), [this] { Wylogujzbazy1Click(); },
                      kKeepTag));
    AddHandled(plik, "Ustawienia1", "Ustawienia", [this] { Ustawienia1Click(); }, 0, 144)->setShortcut(Qt::Key_F3);
    AddHandled(plik, "SlownikiM", QString::fromUtf8("Słowniki/Struktura"),
               [] { RunHostAction("Form_Konf", "SloLoadBut", "Słowniki/Struktura"); })
        ->setShortcut(Qt::CTRL | Qt::Key_B);
    AddItem(plik, "N1", "-", kKeepTag);
    // The host's file actions ("vqadintfDM").
    const struct {
        // The name becomes the objectName, the caption is what the user reads, and the action is
        // the button name passed to RunHostAction. "Zapisz jako", for instance, sends "SaveAsA" to
        // "vqadintfDM".
        const char* name;
        const char* caption;
        const char* action;
    } kFileItems[] = {{"Otwrznowyplik1", "Nowy plik", "NewFileA"},   {"Otwrzplikrysunkowy1", "Otwórz", "OpenA"},
                      {"Drukuj1", "Drukuj", "PrintA"},               {"Zapiszplikrysunkowy1", "Zapisz", "SaveA"},
                      {"Zapiszplikrysunkowyjako1", "Zapisz jako", "SaveAsA"},
                      {"Wywietlanieplikw1", "Pliki referencyjne", "RefOpenA"}};
    for (const auto& f : kFileItems) {
        // The table is a local that is gone by the time of a click, so the handler copies the two
        // pointers. They stay valid because they point at string literals.
        const char* action = f.action;
        const char* caption = f.caption;
        AddHandled(plik, f.name, QString::fromUtf8(f.caption),
                   [action, caption] { RunHostAction("vqadintfDM", action, caption); });
    }
    // Hidden only to begin with: it lies between N1 and N6, so UpdateMenuItems shows it when the
    // engine hosts the window.
    hidden(AddHandled(plik, "Plikirastrowe1", "Pliki rastrowe",
                      [] { RunHostAction("_mainVQrast", "sbShowTreeRast", "Pliki rastrowe"); }));
    // N6 ends the host's file rows and is itself the first row of the span hidden under the
    // engine.
    AddItem(plik, "N6", "-");
    AddItem(plik, "PoczzbazMDB1", "Vekta (lokalna baza)");
    AddItem(plik, "YqRysbezserwera1", "YqRys V6 (baza lokalna)");
    AddItem(plik, "Yqrys1", "Yqrys (MDL)");
    AddItem(plik, "Import2", "Import");
    hidden(AddItem(plik, "Import1", "Import"));
    AddItem(plik, "Export1", "Eksport");
    // Makes Produkt1 to Produkt4. FormShow with a real show leaves them visible only for host
    // major version 7 without the engine.
    for (int i = 1; i <= 4; ++i) AddItem(plik, "Produkt" + QString::number(i), "Produkt " + QString::number(i));
    // N7 closes the span hidden under the engine and is not part of it. N5, right after it,
    // follows the visibility of EGBiL in ShowModuleItems.
    AddItem(plik, "N7", "-");
    AddItem(plik, "N5", "-");
    const struct {
        const char* name;
        const char* caption;
        qint64 tag;
    } kProducts[] = {{"EGBiL", "EGBiL", 1},
                     {"Orodek1", "Ośrodek", 3},
                     {"ZUDP1", "ZUDP", 4},
                     {"RejestrCen1", "Rejestr Cen", 5},
                     {"Mapazasadnicza2", "Mapa zasadnicza", 6},
                     {"Mapazasadnicza1", "Mapa zasadnicza", 2},
                     {"Produkt7", "Produkt 7", 7}};
    // Two rows share the caption "Mapa zasadnicza", so only name and tag (6 and 2) tell them
    // apart. ShowModuleItems switches Mapazasadnicza1 but not Mapazasadnicza2, and does not touch
    // RejestrCen1 either.
    for (const auto& p : kProducts) hidden(AddItem(plik, p.name, QString::fromUtf8(p.caption), p.tag));
    hidden(AddItem(plik, "Dokumentacjadomapy1", "Dokumentacja do mapy"));
    const struct {
        const char* name;
        const char* caption;
        qint64 tag;
        int help;
    } kBuiltIn[] = {{"Osnowa1", "Osnowa", 16, 5200},  {"Ulma2", "Ewidencja", 10, 156}, {"Dzienniki2", "Dzienniki", 11, 43},
                    {"Dravex2", "Dravex", 13, 201},   {"Raporty2", "Raporty", 14, 0},   {"Billing1", "Billing", 17, 2000}};
    // The tag doubles as the module id given to LoadBuiltInModule. The matching row under
    // "Zakończ" carries the same id plus 10000: Osnowa1 has 16 here and Osnowa2 has 10016 there,
    // so a changed id must be changed in both tables.
    for (const auto& b : kBuiltIn) {
        const qint64 id = b.tag;
        hidden(AddHandled(plik, b.name, QString::fromUtf8(b.caption), [this, id] { LoadBuiltInModule(*this, int(id)); },
                          b.tag, b.help));
    }
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        qint64 tag;
    } kHinted[] = {{"Mapy1", "Mapy", "#zqmapy.dll", 18},
                   {"rir1", "rir", "#zqgen.dll", 50},
                   {"Rejestrtransakcji1", "Rejestr transakcji", "#txlog.dll", 0},
                   {"Mapy2", "Obsługa ZUDP", "#zqzud.dll", 19},
                   {"rir3", "Yq Loader", "#yqloader.dll", 51}};
    // The module file travels in the status tip behind a '#', where Mapy1Click reads it back.
    // These rows are connected by hand because their handler needs the action itself, which
    // AddHandled does not pass to its function.
    for (const auto& h : kHinted) {
        QAction* a = hidden(AddItem(plik, h.name, QString::fromUtf8(h.caption), h.tag));
        a->setStatusTip(h.hint);
        connect(a, &QAction::triggered, this, [this, a] { Guarded(a, [this, a] { Mapy1Click(a); }); });
    }
    AddItem(plik, "N3", "-", kKeepTag);
    AddHandled(plik, "Edytor1", "Edytor", [] {
        std::string result;
        EditorInit("", result, 0);
    });
    AddHandled(plik, "Teren1", "Teren", [this] { LoadModuleForCommand(*this, "terrdgn.dll", "SHOW", "Teren"); });
    AddHandled(plik, "ImportNarzdzia1", QString::fromUtf8("Import/Narzędzia"),
               [this] { LoadModuleForCommand(*this, "yqtool.dll", "", "Import/Narzędzia"); });
    // This row and the next load the same vshift.dll with an empty command; they differ in caption
    // and in that UpdateMenuItems shows the second only under the engine.
    AddHandled(plik, "Transforamcja1", "Transformacja rysunku", [this] { LoadModuleForCommand(*this, "vshift.dll", "", "Transformacja rysunku"); });
    hidden(AddHandled(plik, "Transformacjakcd1", "Transformacja vqd", [this] { LoadModuleForCommand(*this, "vshift.dll", "", "Transformacja vqd"); }));
    // Of the four rows in this submenu UpdateMenuItems shows FDB1 and doDXF1 without the engine,
    // and keeps MidMIF1 and doSHP1 hidden in either case.
    QMenu* eksport = NewMenu("Export2", "Eksport");
    plik->addMenu(eksport);
    hidden(AddHandled(eksport, "FDB1", "do bazy FDB", [this] { LoginOperator(); }));
    hidden(AddItem(eksport, "MidMIF1", "do MID MIF"));
    hidden(AddHandled(eksport, "doSHP1", "do SHP wod-kan", [this] { doSHP1Click(); }));
    hidden(AddHandled(eksport, "doDXF1", "do DXF AutoCad 2000", [this] { LoadModuleForCommand(*this, "zqexp.dll", "", "do DXF AutoCad 2000"); }));
    // std::pair deduces const char* for both halves, so captions of different length still form
    // one list. The submenus start empty and hidden; UpdateMenuItems shows Import3 only under the
    // engine and once it holds rows.
    for (const auto& [name, caption] : {std::pair{"Import3", "Import"}, std::pair{"Exportzrysunku1", "Export z rysunku"},
                                        std::pair{"Importdorysunku1", "Import do rysunku"}}) {
        QMenu* m = NewMenu(name, caption);
        m->menuAction()->setVisible(false);
        plik->addMenu(m);
    }
    AddItem(plik, "Rastry1", "Rastry");
    AddItem(plik, "N4", "-");
    AddHandled(plik, "Modu1", QString::fromUtf8("Moduł ..."), [this] { Modu1Click(); });
    QMenu* recent = NewMenu("Ostatniemoduy1", QString::fromUtf8("Ostatnie moduły..."));
    recent->menuAction()->setEnabled(false);
    plik->addMenu(recent);
    AddHandled(plik, "Wyczwszystko1", QString::fromUtf8("Wyłącz wszystko"), [this] { Wyczwszystko1Click(); });
    AddItem(plik, "Opcje1", "Opcje");
    // Shown by UpdateMenuItems only while another main window exists, which is the window
    // Koniec1Click closes.
    hidden(AddHandled(plik, "Zamknijwszystko1", "Koniec pracy", [this] { Koniec1Click(); }, kKeepTag));

    QMenu* koniec = NewMenu("Koniec2", QString::fromUtf8("Zakończ"), kKeepTag);
    koniec->menuAction()->setStatusTip("zrnmenu");
    koniec->menuAction()->setProperty("group", 199);
    koniec->menuAction()->setVisible(false);
    // aboutToShow comes before the menu appears, so Koniec2Click settles the rows afresh at each
    // opening.
    connect(koniec, &QMenu::aboutToShow, this, [this] { Koniec2Click(); });
    bar->addMenu(koniec);
    const struct {
        const char* name;
        const char* caption;
        qint64 tag;
        int help;
    } kUnload[] = {{"Ulma1", "Ulma", 10010, 156},      {"Dzienniki1", "Dzienniki", 10011, 43},
                   {"Mapa1", "Mapa", 10013, 201},      {"Raporty1", "Raporty", 10014, 0},
                   {"Billing2", "Billing", 10017, 2000}, {"Osnowa2", "Osnowa", 10016, 5200}};
    for (const auto& u : kUnload) {
        // Taking off the 10000 gives back the module id: 10013 on Mapa1 becomes 13, the tag of
        // Dravex2. Tags above 9999 also make these rows count in Koniec2Click when they are
        // visible.
        const qint64 id = u.tag - 10000;
        hidden(AddHandled(koniec, u.name, u.caption, [this, id] { UnloadBuiltInModule(*this, int(id)); }, u.tag, u.help));
    }
    hidden(AddItem(koniec, "N2", "-", kKeepTag));
    hidden(AddHandled(koniec, "Wszystko1", "Wszystko", [this] { OdlaczWszystkoClick(); }, kKeepTag));

    // A top item of its own (no submenu): module-menu removal leaves it.
    QAction* test = NewAction("test1", "test");
    test->setProperty("group", 199);
    test->setVisible(false);
    // Connected directly because AddHandled needs a menu to put the row in, and this action goes
    // straight onto the bar.
    connect(test, &QAction::triggered, this, [this, test] { Guarded(test, [] { TestCellAction(); }); });
    bar->addAction(test);

    QMenu* okna = NewMenu("Window1", "Okna");
    AddItem(okna, "Kaskadowo1", "Kaskadowo");
    AddItem(okna, "Ssiadujco1", QString::fromUtf8("Rozmieść w pionie"));
    AddItem(okna, "Rozmiewpoziomie1", QString::fromUtf8("Rozmieść w poziomie"));
    hidden(AddItem(okna, "Pokaoknowidoku1", QString::fromUtf8("Pokaż okno widoku")));
    QMenu* pomoc = NewMenu("Help1", "Pomoc");
    AddItem(pomoc, "Spistreci1", QString::fromUtf8("Spis treści"));
    AddItem(pomoc, "N8", "-");
    AddItem(pomoc, "Osystemie1", "O systemie ...");
    AddItem(pomoc, "Oprogramie1", "O programie ...");
    for (QMenu* m : {okna, pomoc}) {
        m->menuAction()->setProperty("group", 199);
        bar->addMenu(m);
    }
}

// Turns the status tip into a file name: "#zqmapy.dll" gives "zqmapy.dll". An answer of 0 from the
// loader hides the row; any other answer leaves it there for another click.
void TmenuFrm::Mapy1Click(QAction* item) {
    QString file = item->statusTip();
    file.remove('#');
    if (LoadModuleForCommand(*this, file.toStdString(), std::string(), item->text().toStdString()) == 0)
        item->setVisible(false);
}

void TmenuFrm::Ustawienia1Click() {
    // Only an answer of 0 refreshes the rows, and FormShow(false) does so without restoring the
    // window's placement.
    if (OpcjeGlobalneShow("") == 0) FormShow(false);
}

// The export window is found by object name among the top-level widgets; if several match, the
// last one is used.
void TmenuFrm::doSHP1Click() {
    QWidget* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "vqshpFrm") form = w;
    if (QObject* button = form ? form->findChild<QObject*>("SHPExport") : nullptr) {
        // Called by name through the meta-object, so this code needs no knowledge of the button's
        // class.
        QMetaObject::invokeMethod(button, "click");
        return;
    }
    // Two failures, two texts: a window without the SHPExport button means the module is too old,
    // no window at all means it is missing.
    ErrorBox(form ? "Nie można uruchomić eksportu do SHP - zbyt stary moduł vqshp.dll !"
                  : "Nie można uruchomić eksportu do SHP - brak modułu vqshp.dll !",
             "", BoxScope::Plain);
}

void TmenuFrm::Wyczwszystko1Click() {
    OdlaczWszystkoClick();
    // Cleared before UpdateCaption so that the caption is refreshed with the operator text already
    // empty.
    operatorText_.clear();
    UpdateCaption();
}

void TmenuFrm::Koniec1Click() {
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w != this) main = w;
    // Leaves before anything is unloaded when there is no other main window to close.
    if (!main) return;
    Wyczwszystko1Click();
    // Queued, so the main window closes only after this click's handler has returned to the event
    // loop.
    QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
}

}  // namespace zrnmenu
