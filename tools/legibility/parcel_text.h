#pragma once
// Parcel texts "#", "WL" and "KU": each point picked inside a parcel shows, as a persistent
// highlight of category 4, the text the register-data provider gives for that parcel.
#include <string>

#include "numerix/dpoint.h"

class TMBElement;
class TMBTextElement;
class TVQadPickContext;
class TVFrm;

constexpr int kTextFieldHiliteCategory = 4;

// Stores the mode (1 "#", 2 "WL", 3 "KU") and starts the host's pick run.
void StartParcelTextPick(int mode);
int ParcelTextPickMode();
// Runs the pick again; the texts shown so far go.
void RestartParcelPick(TVQadPickContext* context);
// The text of the parcel around a picked point, shown as a highlight.
void OnParcelPoint(const DPoint3d& point);

// The key of a parcel number within its precinct: "12_3" -> "AR_3.12"; a number without "_"
// stays as it is; building adds "_BUD".
std::string ParcelRegisterKey(const std::string& number, bool building = false);
// The parcel id asked of the provider: precinct code (attribute 133 of the number text) + "." +
// the key; false when the number text has no precinct.
bool ParcelIdOf(const TMBElement& numberText, std::string& id);
// Places and draws the text of a mode at a point, with the view's scale.
void DressParcelText(TMBTextElement& text, const DPoint2d& at, int mode, double viewScale);
