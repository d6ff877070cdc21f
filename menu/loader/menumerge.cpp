/*
 * Copies a module's menu tree into the main menu bar and removes it again by file name.
 * MergeModuleMenu matches top-level menus by caption and lets MergeMenuItems copy their contents
 * recursively; the copies forward their clicks to the module's own actions. Each copy carries the
 * file name as its hint, which RemoveModuleMenu later uses to find it, so hints must not be
 * changed in between.
 */
#include "menumerge.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "module_host.h"

namespace zrnmenu {
namespace {

// An action without the property counts as group 0.
int GroupOf(const QAction* a) { return a->property("group").toInt(); }

// Before the first action of the list whose group is not lower than group (null: at the end).
QAction* InsertBefore(const QList<QAction*>& actions, int group) {
    for (QAction* a : actions)
        if (GroupOf(a) >= group) return a;
    return nullptr;
}

// For example "ulma.dll", a parent named "Form1" and a child "Item3" give
// "ulma__SS__Form1__SS__Item3".
QString ComponentName(const QString& file, const QAction* child) {
    QString base = file;
    if (base.endsWith(".dll", Qt::CaseInsensitive)) base.chop(4);
    const QObject* owner = child->parent();
    return base + "__SS__" + (owner ? owner->objectName() : QString()) + "__SS__" + child->objectName();
}

void MergeMenuItems(QMenu& target, const QMenu& source, QMenuBar& main, const QString& file) {
    for (QAction* child : source.actions()) {
        // In the module's menu the hint holds the group number; the copy gets the file name there
        // instead, so the number is read first.
        const int group = MergeGroupOf(child->statusTip());
        const QString name = ComponentName(file, child);
        // A copy left from an earlier merge is replaced. A submenu owns its menuAction, so the
        // menu is deleted rather than the action.
        if (QAction* old = main.findChild<QAction*>(name)) {
            if (QMenu* m = old->menu(); m && m->menuAction() == old)
                delete m;
            else
                delete old;
        }
        QAction* item = nullptr;
        if (child->menu()) {
            auto* sub = new QMenu(child->text(), &target);
            item = sub->menuAction();
            MergeMenuItems(*sub, *child->menu(), main, file);
        } else {
            item = new QAction(child->text(), &target);
            item->setSeparator(child->isSeparator());
            // The module may destroy its action before the copy goes; the click then does nothing.
            QPointer<QAction> from = child;
            QObject::connect(item, &QAction::triggered, &main, [from] { if (from) from->trigger(); });
        }
        item->setObjectName(name);
        item->setVisible(child->isVisible());
        item->setEnabled(child->isEnabled());
        item->setShortcut(child->shortcut());
        item->setData(child->data());
        item->setProperty("helpContext", child->property("helpContext"));
        item->setStatusTip(file);
        item->setProperty("group", group);
        target.insertAction(InsertBefore(target.actions(), group), item);
    }
}

}  // namespace

// " 12 " gives 12, while "300", "-1" and "abc" give 255.
int MergeGroupOf(const QString& hint) {
    bool ok = false;
    const int v = hint.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 255 ? v : 255;
}

int MergeModuleMenu(QMenuBar& main, QMenuBar& module, const QString& file) {
    for (QAction* top : module.actions()) {
        if (!top->menu()) continue;
        QAction* found = nullptr;
        for (QAction* a : main.actions())
            if (a->menu() && a->text() == top->text()) {
                found = a;
                break;
            }
        // With an equal caption the items join the existing menu, which keeps its own hint and
        // group.
        if (found) {
            MergeMenuItems(*found->menu(), *top->menu(), main, file);
            continue;
        }
        auto* sub = new QMenu(top->text(), &main);
        QAction* item = sub->menuAction();
        item->setVisible(top->isVisible());
        item->setProperty("group", GroupOf(top));
        item->setStatusTip(file);
        MergeMenuItems(*sub, *top->menu(), main, file);
        main.insertAction(InsertBefore(main.actions(), GroupOf(top)), item);
    }
    return 1;
}

// Looks at top-level hints alone, so items merged into an already existing menu do not make it
// true.
bool IsModuleMenuMerged(const QMenuBar& main, const QString& file) {
    for (QAction* a : main.actions())
        if (a->statusTip() == file) return true;
    return false;
}

int RemoveModuleMenu(QMenuBar& main, const QString& file) {
    const QList<QAction*> tops = main.actions();
    // The lists walked here and below are copies, so deleting actions does not disturb the loops.
    // Deleting a submenu takes its nested copies along, so one level of children is enough.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        QAction* top = *it;
        if (ModuleHost::Tag(top) == kKeepTag) continue;
        QMenu* menu = top->menu();
        if (menu) {
            const QList<QAction*> children = menu->actions();
            for (auto c = children.rbegin(); c != children.rend(); ++c) {
                if ((*c)->statusTip() != file) continue;
                if (QMenu* m = (*c)->menu(); m && m->menuAction() == *c)
                    delete m;
                else
                    delete *c;
                // If the menu stays because of other items, it no longer counts as this module's
                // in IsModuleMenuMerged.
                if (top->statusTip() == file) top->setStatusTip(QString());
            }
        }
        const bool empty = !menu || menu->actions().isEmpty();
        const bool noHandler = menu != nullptr;
        // In effect, an empty menu goes whatever its hint, while a plain action goes only if its
        // hint is this file.
        if (empty && (noHandler || top->statusTip() == file) && (menu || top->statusTip() == file)) {
            if (menu && menu->menuAction() == top)
                delete menu;
            else if (!menu)
                delete top;
        }
    }
    return 1;
}

}  // namespace zrnmenu
