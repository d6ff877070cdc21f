#pragma once
// The menu window's "Ramka" item, which opens the sheet search window.
namespace zrnmenu {
class TmenuFrm;
void InstallRamkaItem(TmenuFrm& window);
}  // namespace zrnmenu
