#pragma once
// The menu's start and its window's static menu.

namespace zrnmenu {

// 0 when the menu window was created and shown, 1 otherwise.
int EnterMenu();
// Reads the file and builds the menu window's static menu (or switches it off); nothing without a window.
void BuildStaticMenu();

}  // namespace zrnmenu
