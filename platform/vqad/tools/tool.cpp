/*
 * Gives a tool its default behaviour: the two match operations answer 0 for a hit and 1 for a
 * miss, and points go to whichever closure is set. A data point without an OnDataPoint handler
 * goes through Generate with mode 0, and so to OnDynamics if that is set.
 */
#include "vqad/tools/tool.h"

#include "vqad/state/global.h"
#include "vqad/tools/locate.h"

void VQadThrow(const std::string& text) { throw VQadError(text); }

// Id 0 matches nothing, so a tool whose commandId was left at 0 is not picked by id.
int TMBTool::MatchCommandId(std::uint32_t id, const std::string& /*text*/) {
  return (id != 0 && id == commandId) ? 0 : 1;
}

int TMBTool::MatchKeyIn(const std::string& keyin) { return keyin == name ? 0 : 1; }

int TMBTool::Start() { return CallRestart(); }

void TMBTool::Show() {
  TLocate& loc = GetLocate(GetF());
  // The handler gets a copy, so what it writes there leaves the stored hit point alone.
  DPoint3d p = loc.hitPoint;
  DataPoint(&p);
}

void TMBTool::Generate(DPoint3d* p, int mode) {
  if (OnDynamics) OnDynamics(p, mode);
}

void TMBTool::DataPoint(DPoint3d* p) {
  if (OnDataPoint)
    OnDataPoint(p);
  else
    Generate(p, 0);
}

int TMBTool::CallStart() { return Start(); }

void TMBTool::SetCursor(int c) { cursor = c; }

void TMBTool::SetPrompt(const std::string& text) { prompt = text; }

// A false argument leaves its flag as it is; only ClearTMouse turns one off.
void TMBTool::SetTMouse(bool down, bool up, bool move) {
  if (down) tmouse_[0] = true;
  if (up) tmouse_[1] = true;
  if (move) tmouse_[2] = true;
}

void TMBTool::ClearTMouse(bool down, bool up, bool move) {
  if (down) tmouse_[0] = false;
  if (up) tmouse_[1] = false;
  if (move) tmouse_[2] = false;
}

TMBFile* TMBTool::GetF() { return file ? file : VQadGlobal().GetF(); }
