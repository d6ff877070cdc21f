// The error list in the host: the window docked, findings shown in the active view, the list
// emptied when the drawing it belongs to closes.
#pragma once

#include "numerix/dpoint.h"

namespace auditor {

struct TFinding;

// Storage units of the active drawing to its coordinates.
DPoint2d FromUors(const DPoint3d& uors);
// Centres the active view on the finding's place and selects its elements.
void ShowInDrawing(const TFinding& finding);
// Docks the window in the host and listens for the drawing's close; false without a host.
bool AttachToHost();
void DetachFromHost();

}  // namespace auditor
