#pragma once
// The polyline tool's options as the tools window's bar "curvTB" holds them. A control the bar
// lacks reads as up, hidden and 0.
class TvqtmainFrm;

namespace curvopt {

bool Down(const char* name);
// Down and not hidden.
bool Active(const char* name);
double Value(const char* name);
void SetValue(const char* name, double v);
void SetDown(const char* name, bool down);
// Focuses a number edit and selects its text.
void FocusEdit(const char* name);

// Adds the polyline controls the bar does not have yet; the close, undo and reverse buttons get a
// handler calling the active polyline tool when they have none.
void CompleteCurvBar(TvqtmainFrm* form);

}  // namespace curvopt
