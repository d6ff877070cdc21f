/*
 * Builds the menu window and runs its items: its own fixed ones, static ones read from a
 * definition text, and one for each module added under "Koniec2". Items are found by object name,
 * so names are the link between the parts. A static item carries its record's index as tag, and a
 * click uses that index to load the module, find the owner window and press the clicker in it. A
 * rebuild therefore has to replace items and records together. The rest handles unloading, recent
 * and last-used modules, and the window's width and caption.
 */
#include "menufrm.h"

#include "bandstyle.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFile>
#include <filesystem>

#include "vcl/shortcut.h"
#include "vcl/text_file.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

#include "menu/file/lastmodules.h"
#include "menu/loader/loader.h"
#include "vcl/vq_boxes.h"
#include "menu/ini/menuini.h"
#include "menu/state/menustate.h"
#include "win/msgbox.h"
#include "vqshared/host_binding.h"
#include "win/module.h"
#include "vqbind/rsc_binding.h"
#include "menu/bind/session_binding.h"
#include "vqbind/zqgraf_binding.h"
#include "vqad/intf/vqadintf.h"
#include "ramka_item.h"

namespace zrnmenu {

TmenuFrm::TmenuFrm(bool hostedByEngine, QWidget* parent) : QMainWindow(parent, Qt::Tool), hostedByEngine_(hostedByEngine) {
    setObjectName("menuFrm");
    resize(222, 416);
    menuBar()->setObjectName("MainMenu1");
    // QWidget::setStyle does not take ownership of a style; the window as parent frees it, and one
    // object serves all submenus with bands.
    bandStyle_ = new BandSeparatorStyle;
    bandStyle_->setParent(this);
    commandLine_ = UpperCommandLine();
    // Comes before RegisterHostActions, which looks its items up by name and skips those it does
    // not find.
    BuildOwnItems();
    InstallRamkaItem(*this);
    RegisterHostActions();
}

TmenuFrm::~TmenuFrm() {
    // First the host lets go of the items, then the dictionary is released. An exception leaving a
    // destructor would end the program, so it is swallowed here.
    UnregisterHostActions();
    try {
        vqbind::ddlRSC_UnInit(0);
    } catch (const std::exception&) {
    }
}

namespace {
// The items other windows start through the host ("menuFrm", item name).
constexpr const char* kHostActions[] = {"Edytor1"};
}  // namespace

void TmenuFrm::RegisterHostActions() {
    TVQadInterface* host = BindVQadInterface();
    if (!host) return;
    // The callback holds a QPointer, which turns null when the action is deleted, so a late call
    // from the host does nothing.
    for (const char* name : kHostActions)
        if (QPointer<QAction> item = Item(name))
            host->RegisterModuleAction("menuFrm", name, [item] {
                if (item) item->trigger();
            });
    hostActions_ = true;
}

void TmenuFrm::UnregisterHostActions() {
    // Without an earlier registration there is nothing to take back, so the host is not even asked
    // for. Clearing the flag makes a second call do nothing.
    TVQadInterface* host = hostActions_ ? BindVQadInterface() : nullptr;
    if (!host) return;
    for (const char* name : kHostActions) host->UnregisterModuleAction("menuFrm", name);
    hostActions_ = false;
}

QAction* TmenuFrm::NewAction(const QString& name, const QString& caption, qint64 tag) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    SetTag(a, tag);
    return a;
}

// The plain name goes to the menu's action and the menu itself gets "_menu" added, so Item("MA10")
// returns an action whether or not the line has children. The action belongs to the menu and is
// deleted with it.
QMenu* TmenuFrm::NewMenu(const QString& name, const QString& caption, qint64 tag) {
    auto* m = new QMenu(caption, this);
    m->setObjectName(name + "_menu");
    m->menuAction()->setObjectName(name);
    SetTag(m->menuAction(), tag);
    return m;
}

// Searches the whole tree below the window and gives null when nothing has the name. Several
// methods use Koniec2, N2, Wszystko1 and Ostatniemoduy1 without a check, so those own items must
// exist under these names.
QAction* TmenuFrm::Item(const QString& name) const { return findChild<QAction*>(name); }

// --- static menu ---

void TmenuFrm::RemoveStaticItems() {
    // Deepest first: a submenu's items go before the submenu's own action.
    const QList<QAction*> all = findChildren<QAction*>();
    std::vector<QAction*> doomed;
    // Own items filled by a "!" line do not get this mark, so they survive a rebuild.
    for (QAction* a : all)
        if (a->statusTip() == kStaticHint) doomed.push_back(a);
    for (QAction* a : doomed) {
        // Items and submenus are all children of the window, not of the submenu that shows them.
        // Deleting a menu thus frees no other entry of the list.
        if (QMenu* m = a->menu())
            delete m;  // takes its action with it
        else
            delete a;
    }
}

void TmenuFrm::BuildStaticMenuFromFile() {
    std::string text;
    // With the switch given, or without the engine as host, the text stays empty and the call at
    // the end just removes the static items of an earlier build.
    if (UpperCommandLine().find(" NOSTATMENU") == std::string::npos && HostedByEngine()) {
        // No file: no static menu. A pipe or a device named so is refused, never waited on.
        const std::string path = MenuDefinitionPath();
        constexpr std::size_t kLimit = 16u << 20;
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined counts as no file.
        if (std::filesystem::exists(path, ec) && !vcl::ReadWholeFile(path, kLimit, text)) {
            const std::string why = vcl::ReadRefusal(path, kLimit);
            MenuLog("Plik menu " + path + ": " + why);
            ErrorBox("Nie można odczytać pliku menu " + path + "\n" + why, "ZrnMenu", BoxScope::Plain);
            // Whatever a refused read left in the text must not be built as a menu.
            text.clear();
        }
    }
    BuildStaticMenuFromText(text, ZqsmFileVersionNumber(), MenuDefinitionPath());
}

void TmenuFrm::BuildStaticMenuFromText(const std::string& text, double version, const std::string& source) {
    RemoveStaticItems();
    staticText_ = text;
    tree_ = {};
    if (text.empty()) return;
    tree_ = ReadMenuDefinition(text, version);
    // Both lists describe one build; numbers kept from the last one would make every new line a
    // repeat.
    builtNumbers_.clear();
    repeatedLines_.clear();
    QMenuBar* bar = menuBar();
    // New top items start behind the first item of the bar, or at 0 when the bar is empty.
    int insertAt = bar->actions().isEmpty() ? 0 : 1;
    for (std::size_t top : tree_.tops) {
        const std::string& caption = tree_.records[top].caption;
        if (caption == "Struktura" || caption == "Okna") continue;
        QAction* existing = nullptr;
        if (!caption.empty() && caption[0] == '!') {
            // "!Plik1" means the window's own item Plik1. An unknown name skips the line together
            // with its children.
            existing = Item(QString::fromUtf8(caption.substr(1)));
            if (!existing) continue;
        }
        QAction* made = AddTreeNodeItems(top, existing);
        if (existing) {
            // A "!" line without children hides the window's item.
            if (tree_.nodes[top].children.empty() || !made) existing->setVisible(false);
        } else if (made) {
            const QList<QAction*> now = bar->actions();
            // The position moves on only after an insertion, so items keep the file's order. A
            // null "before" action appends at the end.
            bar->insertAction(insertAt < now.size() ? now[insertAt] : nullptr, made);
            ++insertAt;
        }
    }
    if (repeatedLines_.empty()) return;
    std::string list;
    for (const std::string& line : repeatedLines_) list += "\n" + line;
    const std::string file = source.empty() ? std::string("menu") : source;
    MenuLog("Plik menu " + file + ": pominięte pozycje" + list);
    ErrorBox("Błędy w pliku menu " + file + " - tych pozycji nie ma w menu:" + list, "ZrnMenu", BoxScope::Plain);
}

// Turns a node and its children into actions and returns the node's action, or null when the line
// gives no item. The caller places the result: on the bar for a top node, in the parent's submenu
// for a child. With an existing action the line changes that one instead of making a new one.
QAction* TmenuFrm::AddTreeNodeItems(std::size_t node, QAction* existing) {
    const TMDNode& n = tree_.nodes[node];
    const TMDItem& r = tree_.records[n.record];
    if (r.hiddenA || r.hiddenB) return nullptr;
    const QString name = "MA" + QString::number(r.itemNumber);
    if (!existing) {
        // emplace keeps the first entry, so a repeat finds the line that took the number. Hidden
        // lines returned earlier and "!" lines skip this, so neither takes a number.
        const auto [first, isNew] = builtNumbers_.emplace(r.itemNumber, r.line);
        if (!isNew) {
            // A repeated item number cannot name its item: the line is left out, the rest is built.
            repeatedLines_.push_back("wiersz " + std::to_string(r.line) + " (\"" + r.caption + "\"): numer pozycji " +
                                     std::to_string(r.itemNumber) + " powtarza numer z wiersza " +
                                     std::to_string(first->second));
            return nullptr;
        }
    }
    QAction* item = existing;
    QMenu* sub = existing ? existing->menu() : nullptr;
    if (!item) {
        if (n.children.empty()) {
            item = NewAction(name, QString::fromUtf8(r.caption));
        } else {
            sub = NewMenu(name, QString::fromUtf8(r.caption));
            // Qt would otherwise merge neighbouring separators and hide those at the ends, and
            // bands with titles could vanish.
            sub->setSeparatorsCollapsible(false);
            item = sub->menuAction();
        }
        // The mark by which RemoveStaticItems knows what to delete.
        item->setStatusTip(kStaticHint);
    } else if (!r.clicker.empty()) {
        // On a "!" line the clicker column holds the new caption; an empty one keeps the old text.
        item->setText(QString::fromUtf8(r.clicker));
    }
    item->setVisible(true);
    item->setEnabled(true);
    item->setProperty("helpContext", r.helpContext);
    // StaticItemClick reads the record back through this index, so it is valid only as long as
    // tree_ is the one it was built from.
    SetTag(item, static_cast<qint64>(n.record));
    item->setProperty("shortcutCode", r.shortcut);
    item->setShortcut(vcl::ShortCutToKeySequence(r.shortcut));
    if (r.caption == "-") {
        item->setSeparator(true);
        // A plain separator row shows no text; a band shows its title.
        item->setText(QString());
        if (!r.module.empty() && r.module[0] == '*') {
            // The star marks a band and is dropped: "*Pas opisu" gives "Pas opisu".
            const QString band = QString::fromUtf8(r.module.substr(1, 100));
            item->setProperty("band", band);
            item->setText(band);
        }
    }
    if (n.children.empty()) {
        // An existing item keeps its own handler; connecting here would add one more with each
        // rebuild, as that item is not deleted.
        if (!existing) connect(item, &QAction::triggered, this, [this, item] { StaticItemClick(item); });
        return item;
    }
    if (!sub) {  // an existing plain item cannot take children
        item->setVisible(false);
        return nullptr;
    }
    int added = 0;
    for (std::size_t child : n.children) {
        // Children are passed no existing action, so "!" has its meaning on top lines alone.
        if (QAction* c = AddTreeNodeItems(child, nullptr)) {
            sub->addAction(c);
            if (c->property("band").isValid()) sub->setStyle(bandStyle_);
            ++added;
        }
    }
    // No child gave an item, so the submenu would open empty. Its number stays taken: a later line
    // with the same number is still reported as a repeat.
    if (added == 0) {
        if (existing) {
            existing->setVisible(false);
        } else {
            delete sub;
        }
        return nullptr;
    }
    return item;
}

// Works in steps, each of which can end the click: login, module, owner window, clicker. A record
// with the module "vqad" loads nothing, and one with NOMENUOWNER is done once its module is
// loaded.
void TmenuFrm::StaticItemClick(QAction* item) {
    const qint64 tag = Tag(item);
    if (tag < 0 || static_cast<std::size_t>(tag) >= tree_.records.size()) return;
    // A copy, since loading a module runs other code, and a reference would dangle if that led to
    // a rebuild of tree_.
    const TMDItem r = tree_.records[static_cast<std::size_t>(tag)];
    if (r.needsLogin && LoginOperator() == 1) return;
    if (r.module != "vqad" && LoadNamedModulesForCommand(*this, r.module, std::string(), r.caption) != 0) return;
    if (r.owner == "NOMENUOWNER") return;
    const QString caption = QString::fromUtf8("Włączanie funkcji menu");
    QObject* owner = nullptr;
    // The search does not stop at the first hit: of several windows with the same name, the last
    // in the list is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QString::fromUtf8(r.owner)) owner = w;
    if (!owner) {
        ErrorBox("Brak menuowner (" + r.owner + ") w Application !", caption.toStdString(), BoxScope::Plain);
        return;
    }
    QObject* clicker = owner->findChild<QObject*>(QString::fromUtf8(r.clicker));
    if (!clicker) {
        ErrorBox("Brak komponentu klikera (" + r.clicker + " w " + r.owner + ")", caption.toStdString(),
                 BoxScope::Plain);
        return;
    }
    // Kinds 0 to 4 all fire the clicker's default action here.
    if (r.eventKind <= 4) {
        // A clicker that is neither a button nor an action falls through to the message below. A
        // disabled button ignores click(), and then no message appears.
        if (auto* b = qobject_cast<QAbstractButton*>(clicker)) {
            b->click();
            return;
        }
        if (auto* a = qobject_cast<QAction*>(clicker)) {
            a->trigger();
            return;
        }
    }
    ErrorBox("Brak OnClick", "", BoxScope::Plain);
}

// --- "Zakończ" ---

QAction* TmenuFrm::AddModuleItem(const QString& caption, intptr_t handle, const QString& hint) {
    QMenu* koniec = Item("Koniec2")->menu();
    auto* a = new QAction(caption, this);
    SetTag(a, static_cast<qint64>(handle));
    a->setStatusTip(hint);
    a->setProperty("moduleItem", true);
    connect(a, &QAction::triggered, this, [this, a] { Moduy1Click(a); });
    // Inserting before N2 keeps the modules in the order they were added, ahead of the separator;
    // N2 serves as the anchor even while hidden.
    koniec->insertAction(Item("N2"), a);
    koniec->menuAction()->setVisible(true);
    MainMenu1Change();
    return a;
}

std::vector<QAction*> TmenuFrm::ModuleItems() const {
    std::vector<QAction*> out;
    for (QAction* a : Item("Koniec2")->menu()->actions())
        if (a->property("moduleItem").toBool()) out.push_back(a);
    return out;
}

void TmenuFrm::Moduy1Click(QAction* item) {
    UnloadModuleOfItem(*this, item);
}

void TmenuFrm::OdlaczWszystkoClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int id = 1; id <= 254; ++id) UnloadBuiltInModule(*this, id);
    // A snapshot of the menu, so items that leave it during the loop do not shift the indexes.
    // Going backwards unloads the module added last first.
    const QList<QAction*> items = Item("Koniec2")->menu()->actions();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        QAction* a = items[i];
        // Items without a status tip are passed over; the tip is the hint given to AddModuleItem.
        if (a->statusTip().isEmpty()) continue;
        MenuLog("Odładowanie " + a->statusTip().toStdString() + " [" + std::to_string(i) + "]");
        a->trigger();
    }
    try {
        // Each FreeLibrary gives back one reference, so a library loaded several times needs
        // several calls. Ten tries bound the loop if it stays loaded.
        for (int i = 0; i < 10; ++i) {
            win::HMODULE gen = win::GetModuleHandle("zqgen.dll");
            if (!gen) break;
            win::FreeLibrary(gen);
        }
        if (win::GetModuleHandle("resbank.dll")) vqbind::ddlRSC_PolaczZMDB("/*ROZLACZ*/", 0);
        ShowModuleItems(!hostedByEngine_);
        if (win::GetModuleHandle("ustation.dll") && _bs_mdlSystem_unloadMdlProgram("zqv") != 0)
            _bs_mdlSystem_unloadMdlProgram("zqvv8");
        SessionAnalAppl(kMenuLog);
    } catch (const std::exception&) {
    }
    // Outside the try block, so the wait cursor also goes away after a caught exception.
    QApplication::restoreOverrideCursor();
    UpdateMenuItems();
}

}  // namespace zrnmenu

namespace zrnmenu {

void TmenuFrm::closeEvent(QCloseEvent* e) {
    // The user hides the menu at most; it is never closed.
    e->ignore();
}

void TmenuFrm::Modu1Click() {
    win::FileDialogCall call;
    call.title = "Moduł";
    call.defaultExt = "dll";
    call.filter = "Moduły dll (*.dll *.so);;Wszystkie (*)";
    const std::optional<std::string> file = win::ShowFileDialog(call);
    if (!file) return;
    std::string lower = *file;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lower-case copy is what gets loaded, while the recent list keeps the chosen spelling. A
    // load that returns anything but 0 is not remembered.
    if (LoadModuleForCommand(*this, lower, std::string()) == 0) AddRecentModule(QString::fromStdString(*file));
}

void TmenuFrm::AddRecentModule(const QString& file) {
    constexpr int kCapacity = 10;
    // Removing first and then prepending moves a known file to the top: with "a", "b" in the list,
    // adding "B" gives "B", "a". Past ten entries the oldest one drops off.
    mru_.removeIf([&](const QString& f) { return f.compare(file, Qt::CaseInsensitive) == 0; });
    mru_.prepend(file);
    while (mru_.size() > kCapacity) mru_.removeLast();
    QMenu* recent = Item("Ostatniemoduy1")->menu();
    recent->clear();
    for (const QString& f : mru_) {
        QAction* a = recent->addAction(f);
        // The path is captured by value because mru_ changes later. The handler does not call
        // AddRecentModule, whose clear() would delete the action being triggered.
        connect(a, &QAction::triggered, this, [this, f] { LoadModuleForCommand(*this, f.toStdString(), std::string()); });
    }
    recent->menuAction()->setEnabled(!mru_.isEmpty());
}

void TmenuFrm::ReloadLastModules(const std::string& commandLine) {
    // The dictionary is ready before any module asks for it.
    vqbind::ddlRSC_Init(0, isVisible());
    LoginOperator();
    // Upper-casing byte by byte keeps the length, so a position found in this copy is valid in
    // commandLine too.
    std::string upper = commandLine;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t at = upper.find("OSTATNIE=");
    if (at == std::string::npos) return;
    // The name as the command line spells it: file names differ by letter case here.
    const std::size_t from = at + 9;
    // The name runs to the next blank or to the end, so "OSTATNIE=/a/m.lst X" gives "/a/m.lst" and
    // a path with blanks is cut at the first one.
    const std::size_t blank = commandLine.find(' ', from);
    const std::string file = commandLine.substr(from, blank == std::string::npos ? blank : blank - from);
    // A module list is short; a bigger file is no list of ours. No file: nothing to reload; a pipe
    // or a device named so is refused, never waited on.
    constexpr std::size_t kLimit = 1 << 20;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string bytes;
    if (!vcl::ReadWholeFile(file, kLimit, bytes)) {
        ErrorBox("Nie można odczytać listy modułów " + file + "\n" + vcl::ReadRefusal(file, kLimit), "ZrnMenu",
                 BoxScope::Plain);
        return;
    }
    // The results are not looked at, so one module that fails to load does not keep the following
    // ones from being tried.
    for (const LastModule& m : ReadLastModules(bytes)) {
        if (m.builtIn)
            LoadBuiltInModule(*this, m.id);
        else
            LoadModuleDll(*this, m.file, std::string());
    }
}

// The separator and "Wszystko1" appear from two visible module items on; with a single one, its
// own item is enough.
void TmenuFrm::MainMenu1Change() {
    int visible = 0;
    for (QAction* a : ModuleItems())
        if (a->isVisible()) ++visible;
    Item("N2")->setVisible(visible > 1);
    Item("Wszystko1")->setVisible(visible > 1);
}

void TmenuFrm::SavePlacement() {
    if (!hostedByEngine_ && !formsIni_.empty()) FormPlacementIni(formsIni_, "ZrnMenuForm", this, true, true, true);
}

void TmenuFrm::FitWidth() {
    if (hostedByEngine_) return;
    // Starts from a margin of 10 and adds the visible top items: widths 60 and 50 give 120, which
    // the lower bound raises to 180. The height stays as it is.
    int width = 10;
    for (QAction* a : menuBar()->actions())
        if (a->isVisible()) width += menuBar()->actionGeometry(a).width();
    resize(std::max(width, 180), height());
}

// Stores the version, so the overload without arguments can set the caption again later.
void TmenuFrm::UpdateCaption(const std::string& sessionVersion) {
    sessionVersion_ = sessionVersion;
    UpdateCaption();
}

void TmenuFrm::UpdateCaption() {
    const std::string caption = "Corvid v " + sessionVersion_;
    if (QAction* logout = Item("Wylogujzbazy1")) logout->setText(QString::fromUtf8("Rozłącz "));
    // With a host, the caption goes to the host's main window and this window's own title is left
    // alone.
    if (TVQadInterface* host = BindVQadInterface())
        host->SetMainCaption(caption);
    else
        setWindowTitle(QString::fromStdString(caption));
}

}  // namespace zrnmenu
