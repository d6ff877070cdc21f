#pragma once
// The measure bar pomiaryInfoTB as the measuring tools use it: its labels, value buttons,
// separators and the area-by-point buttons, found by name on the tools window.
#include <string>

class TToolsWindow;

namespace measurebar {

// Adds the controls the tools window's bar does not have yet (labels, separators, the
// cut-through and information buttons).
void Complete(TToolsWindow* form);

// Caption of a label or button of the bar ("" when missing).
std::string Caption(const char* name);
void SetCaption(const char* name, const std::string& text);
// Shows or hides a control; a control the window lacks counts as hidden.
void SetShown(const char* name, bool shown);
bool Shown(const char* name);
void SetWidth(const char* name, int width);
bool Down(const char* name);

}  // namespace measurebar
