#pragma once
// Merging a module's menu bar into the menu window's and taking it out again. Merged items carry
// the module's file name as their hint (statusTip) and their group in the "group" property.
#include <QString>

class QMenuBar;

namespace zrnmenu {

// A child's group from its hint: a number 0-255; none or out of range: 255 (last).
int MergeGroupOf(const QString& hint);
int MergeModuleMenu(QMenuBar& main, QMenuBar& module, const QString& file);
bool IsModuleMenuMerged(const QMenuBar& main, const QString& file);
int RemoveModuleMenu(QMenuBar& main, const QString& file);

}  // namespace zrnmenu
