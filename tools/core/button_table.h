#pragma once
// One description of a bar button, an action of the tools window's list or a menu item, and the
// builder every window makes them with, in table order.
#include <functional>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QToolButton;
class QWidget;
class TVclAction;
namespace vcl {
class TCustomToolWindow97;
class TToolbarButton97;
}  // namespace vcl

struct TButtonDesc {
    const char* name = nullptr;     // object name
    const char* caption = "";       // on an option bar its letter is the button's key while the bar's tool runs
    const char* hint = "";
    int group = 0;                  // non-zero: the button keeps a Down state
    int tag = 0;
    const char* bar = nullptr;      // the bar, menu or action category; null: the one the builder is given
    const char* icon = nullptr;     // an image of the tools window's icon set
    const char* key = "";           // a shortcut's text, or the key of a picker's button
    const char* command = nullptr;  // the tool or the action it starts
    const char* tool = nullptr;     // the tool started by name when the window has no such action
    int image = -1;                 // index in the window's image list
    bool flat = false;
    bool down = false;
    bool window = false;            // a bar: a tool window rather than a toolbar
};

namespace buttons {

// The bar a button goes to; null leaves the button out.
using TPlace = std::function<vcl::TCustomToolWindow97*(const TButtonDesc&)>;
// Sees each button made (its handler, a menu).
using TMade = std::function<void(vcl::TToolbarButton97*, const TButtonDesc&)>;

std::vector<vcl::TToolbarButton97*> Build(std::span<const TButtonDesc> table, const TPlace& place,
                                          const TMade& made = {});
// Every button of the table on one bar.
std::vector<vcl::TToolbarButton97*> Build(vcl::TCustomToolWindow97* bar, std::span<const TButtonDesc> table,
                                          const TMade& made = {});
// Every button of the table on one bar, leaving out those the window already has.
std::vector<vcl::TToolbarButton97*> Complete(QWidget* window, vcl::TCustomToolWindow97* bar,
                                             std::span<const TButtonDesc> table, const TMade& made = {});
// Plain buttons of a picker: the builder names them and sets caption, hint and the Tag property;
// `make` gives the button, `made` places it.
void Build(std::span<const TButtonDesc> table, const std::function<QToolButton*(const TButtonDesc&)>& make,
           const std::function<void(QToolButton*, const TButtonDesc&)>& made);

// A bar of a window: a toolbar, or a tool window, with its caption and its hint.
vcl::TCustomToolWindow97* BuildBar(QWidget* form, const TButtonDesc& d);

// An action of the list: with a command, the start of that tool (its text the tool's name, its
// object name the given one or the tool's with "A"); else a plain action with the caption. The
// category is the description's bar.
TVclAction* BuildAction(QObject* owner, const TButtonDesc& d);
// An item of a menu: caption, object name, tag as its data, image index.
QAction* BuildMenuItem(QMenu* menu, const TButtonDesc& d);

}  // namespace buttons
