#pragma once
// The tools' options as the tools window's bars hold them, found by name. A control the window
// lacks reads as up, hidden and 0.
#include <span>

#include "tools/core/button_table.h"

class TToolsWindow;

namespace toolopt {

bool Down(const char* name);
// Down and not hidden.
bool Active(const char* name);
double Value(const char* name);
void SetValue(const char* name, double v);
void SetDown(const char* name, bool down);
// Presses a button as a click does: the others of its group go up.
void Press(const char* name);
// Not hidden (a control the window lacks counts as hidden).
bool Visible(const char* name);
void Show(const char* name);
void Hide(const char* name);
// Focuses a number edit and selects its text.
void FocusEdit(const char* name);

struct EditDef {
    const char* name;
    double value, step;
    int decimals;
    double min, max;
};

// Adds to a bar the buttons and number edits the window does not have yet.
void CompleteBar(TToolsWindow* form, const char* bar, std::span<const TButtonDesc> buttons,
                 std::span<const EditDef> edits);

}  // namespace toolopt
