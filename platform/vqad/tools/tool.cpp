#include "vqad/tools/tool.h"

#include <unordered_set>

#include "vqad/tools/global.h"
#include "vqad/tools/locate.h"

void VQadThrow(const std::string& text) { throw VQadError(text); }

namespace {

// Every tool object alive, so that the host never calls into one that went away.
std::unordered_set<const TMBTool*>& LiveTools() {
  static auto* set = new std::unordered_set<const TMBTool*>;
  return *set;
}

}  // namespace

bool IsLiveTool(const TMBTool* tool) { return tool && LiveTools().count(tool) != 0; }

TMBTool::TMBTool() { LiveTools().insert(this); }

// A tool going away must not stay in the registry or run; no virtual calls are made here.
TMBTool::~TMBTool() {
  LiveTools().erase(this);
  VQadGlobal().ForgetTool(this);
}

int TMBTool::MatchCommandId(std::uint32_t id, const std::string& /*text*/) {
  return (id != 0 && id == commandId) ? 0 : 1;
}

int TMBTool::MatchKeyIn(const std::string& keyin) { return keyin == name ? 0 : 1; }

int TMBTool::Start() { return CallRestart(); }

// A keyed-in point is handled like a click.
void TMBTool::KeyInXY(DPoint3d* p, const std::string& /*text*/) {
  if (p) VQadGlobal().DataPointFlow(this, *p, view);
}

// The host's default reset ends the tool: the after-reset tool, else the default command.
void TMBTool::Reset() {
  if (!StartToolAfterReset()) StartDefaultCommand(view);
}

void TMBTool::Show() {
  TLocate& loc = GetLocate(GetF());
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

int TMBTool::CallRestart() { return Restart(); }

void TMBTool::CallReset() { Reset(); }

void TMBTool::CallDataPoint(DPoint3d* p) {
  if (p) VQadGlobal().DataPointFlow(this, *p, view);
}

void TMBTool::SetCursor(int c) { cursor = c; }

void TMBTool::SetPrompt(const std::string& text) { prompt = text; }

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

bool TMBTool::StartToolAfterReset() {
  if (afterResetName.empty()) return false;
  const std::string name_ = afterResetName;
  return VQadGlobal().StartToolByName(name_, view) == 0;
}

int TMBTool::StartDefaultCommand(TVFrm* v) { return VQadGlobal().StartDefaultCommandFor(this, v ? v : view); }
