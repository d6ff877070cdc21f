#pragma once
// What the module loader asks of the window that lists the loaded modules under "Zakończ" and
// takes their menus into its menu bar. The menu window is the one host; the loader knows only this.
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenuBar;
class QString;

namespace zrnmenu {

inline constexpr int kKeepTag = 2000;  // items module-menu removal never touches

class ModuleHost {
public:
    // An item's tag: a module item's library handle, a static item's record index, kKeepTag for
    // the window's own items that module-menu removal leaves alone (0 for no item).
    static qint64 Tag(const QAction* a);
    static void SetTag(QAction* a, qint64 tag);

    // The bar module menus merge into.
    virtual QMenuBar* ModuleMenuBar() = 0;
    // Not empty while a static menu is built: module menus are not merged then.
    virtual const std::string& StaticMenuText() const = 0;
    virtual bool HostedByEngine() const = 0;
    virtual int LoginOperator() = 0;
    virtual QAction* Item(const QString& name) const = 0;
    // "Zakończ": a loaded module's item, the items listed and the click that unloads one.
    virtual QAction* AddModuleItem(const QString& caption, intptr_t handle, const QString& hint) = 0;
    virtual std::vector<QAction*> ModuleItems() const = 0;
    virtual void Moduy1Click(QAction* item) = 0;
    virtual void MainMenu1Change() = 0;
    virtual std::vector<intptr_t>& LoadedHandles() = 0;
    virtual void FitWidth() = 0;

protected:
    ~ModuleHost() = default;
};

}  // namespace zrnmenu
