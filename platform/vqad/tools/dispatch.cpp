// The tool registry, starting tools and delivering events: the parts of the global object that
// call into tools, the locate and the views; with them the tool's own calls into the dispatcher.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "vcl/text_words.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/tools/host_tools.h"
#include "vqad/tools/locate.h"
#include "vqad/tools/tool.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

// Blanks and tabs around the number are allowed; line ends and other control characters are not.
bool ParseNumber(const std::string& text, double& out) {
  const std::string_view t = vcl::TrimChars(text, " \t");
  if (t.empty()) return false;
  const char* first = t.data();
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), out);
  return ec == std::errc() && ptr == t.data() + t.size() && std::isfinite(out);
}

// "xy=N,E": northing first (surveyors' order), '.' decimals.
bool ParseXyKeyIn(const std::string& keyin, DPoint3d& p) {
  const std::string body = keyin.substr(3);
  const auto comma = body.find(',');
  if (comma == std::string::npos) return false;
  double n = 0, e = 0;
  if (!ParseNumber(body.substr(0, comma), n) || !ParseNumber(body.substr(comma + 1), e)) return false;
  p = DPoint3d(e, n, 0.0);
  return true;
}

bool IsTemporaryName(const std::string& name) { return StartsWith(name, "measure"); }

// Every tool object alive, so that the host never calls into one that went away.
std::unordered_set<const TMBTool*>& LiveTools() {
  static auto* set = new std::unordered_set<const TMBTool*>;
  return *set;
}

// The host's own tools: the default command "select element" and the fence. Never destroyed, as
// the global object is not.
struct HostTools {
  vqad::SelectElementTool select;
  vqad::PlaceFenceTool fence;
};

HostTools& OwnTools() {
  static auto* tools = new HostTools;
  return *tools;
}

// The picture that follows the pointer belongs to the tool's present step: it goes from every view
// when the tool resets, restarts or ends, not at the next move of the pointer.
void ClearMovingPicture() {
  for (int i = 0; i < 8; ++i)
    if (TVFrm* v = VQadGlobal().FindView(i)) v->MouseMoveClear();
}

// A tool the dispatcher ends: its moving picture goes, then its clean-up runs (which may start a
// tool that draws its own).
void EndTool(TMBTool* tool) {
  ClearMovingPicture();
  tool->CleanUp();
}

class ToolDoor final : public TVQadToolDoor {
 public:
  int StartKeyIn(const std::string& keyin, TVFrm* view) override { return VQadGlobal().StartToolByName(keyin, view); }

  std::vector<TVQadToolEntry> ListTools() const override {
    std::vector<TVQadToolEntry> out;
    for (TMBTool* t : VQadGlobal().RegisteredTools()) out.push_back({t->GetName(), t->GetCaption(), t->shortcut});
    return out;
  }

  // A repaint is no tool event: it leaves the open undo group alone.
  void DrawCurrentTool(TVFrm* view) override {
    if (TMBTool* t = VQadGlobal().CurrentTool()) {
      try {
        t->Redraw(view, 0);
      } catch (const std::exception& e) {
        VQadGlobal().ShowError(e.what());
      }
    }
  }

  void ForgetView(TVFrm* view) override {
    for (TMBTool* t : VQadGlobal().RegisteredTools())
      if (t->view == view) t->view = nullptr;
    HostTools& own = OwnTools();
    for (TMBTool* t : {static_cast<TMBTool*>(&own.select), static_cast<TMBTool*>(&own.fence)})
      if (t->view == view) t->view = nullptr;
  }
};

// Open from the library's load on, before any view asks.
[[maybe_unused]] const bool kToolDoorInstalled = [] {
  static ToolDoor door;
  VQadGlobal().SetToolDoor(&door);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

void TVQadGlobal::RegisterZewnTool(TMBTool* tool) {
  if (!tool || IsRegistered(tool)) return;
  tools_.push_back(tool);
}

bool TVQadGlobal::IsRegistered(const TMBTool* tool) const {
  return std::find(tools_.begin(), tools_.end(), tool) != tools_.end();
}

void TVQadGlobal::UnRegisterZewnTool(TMBTool* tool) {
  if (!tool) return;
  std::erase(tools_, tool);
  EndCurrent(tool);
}

// A tool that stops being available ends when it runs.
void TVQadGlobal::EndCurrent(TMBTool* tool) {
  if (tool == temporary_) {
    try {
      EndTool(tool);
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    temporary_ = nullptr;
    if (active_) {
      try {
        active_->CallRestart();
      } catch (const std::exception& e) {
        ShowError(e.what());
      }
    }
  }
  if (tool == active_) {
    try {
      EndTool(tool);
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    active_ = nullptr;
    StartDefaultCommand(nullptr);
  }
}

void TVQadGlobal::ForgetTool(TMBTool* tool) {
  std::erase(tools_, tool);
  const bool wasActive = tool == active_;
  if (tool == temporary_) {
    temporary_ = nullptr;
    if (active_ && !wasActive) {
      try {
        active_->CallRestart();
      } catch (const std::exception& e) {
        ShowError(e.what());
      }
    }
  }
  if (wasActive) {
    active_ = nullptr;
    StartDefaultCommand(nullptr);
  }
}

TMBTool* TVQadGlobal::DefaultTool() const { return &OwnTools().select; }

// ---------------------------------------------------------------------------------------------
// Starting tools

int TVQadGlobal::StartToolByName(const std::string& keyin, TVFrm* view) {
  if (StartsWith(keyin, "xy=") || StartsWith(keyin, "XY=")) {
    DPoint3d p;
    if (!ParseXyKeyIn(keyin, p) || !CurrentTool()) return 1;
    KeyInPoint(p, "", view);
    return 0;
  }
  // The tool named exactly by the key-in's command words is asked first, so "atryb del" reaches its
  // own tool although "atryb" takes every key-in beginning with "atryb".
  if (TMBTool* named = ToolNamedBy(keyin); named && named->MatchKeyIn(keyin) == 0) return TakeTool(named, view);
  // Copy: a tool's MatchKeyIn may register or unregister tools.
  const std::vector<TMBTool*> tools = tools_;
  for (TMBTool* t : tools) {
    if (!IsLiveTool(t) || !IsRegistered(t)) continue;
    if (t->MatchKeyIn(keyin) == 0) return TakeTool(t, view);
  }
  return StartHostCommand(keyin, view) ? 0 : 1;
}

TMBTool* TVQadGlobal::ToolNamedBy(const std::string& keyin) const {
  // The longest registered name that is the whole key-in or its leading words.
  TMBTool* best = nullptr;
  for (TMBTool* t : tools_) {
    if (!IsLiveTool(t) || !IsRegistered(t)) continue;
    const std::string& n = t->name;
    if (n.empty() || keyin.compare(0, n.size(), n) != 0) continue;
    if (keyin.size() != n.size() && keyin[n.size()] != ' ') continue;
    if (!best || n.size() > best->name.size()) best = t;
  }
  return best;
}

bool TVQadGlobal::StartHostCommand(const std::string& keyin, TVFrm* view) {
  if (keyin == "place fence" || keyin == "place fence shape") return TakeTool(&OwnTools().fence, view) == 0;
  if (keyin == "select element") return StartDefaultCommand(view) == 0;
  if (keyin == "delete fence") {
    if (TMBFile* f = GetF(); f && f->GetFence()) {
      f->ClearFence();
      Notice(kNoticeFenceChanged, 0);
      RedrawViews();
    }
    return true;
  }
  return false;
}

int TVQadGlobal::StartCommand(std::uint32_t id, const std::string& text, TVFrm* view) {
  const std::vector<TMBTool*> tools = tools_;
  for (TMBTool* t : tools) {
    if (!IsLiveTool(t) || !IsRegistered(t)) continue;
    if (t->MatchCommandId(id, text) == 0) return TakeTool(t, view);
  }
  return 1;
}

int TVQadGlobal::RunCommand(const std::string& text) {
  if (text == "Refresh") {
    RedrawViews();
    return 0;
  }
  if (text == "Select") return StartDefaultCommand(nullptr);
  return StartToolByName(text, nullptr);
}

int TVQadGlobal::StartChosen(TMBTool* tool, TVFrm* view) {
  if (view) tool->view = view;
  ++toolStarts_;
  const int rc = tool->Start();
  return rc;
}

int TVQadGlobal::TakeTool(TMBTool* tool, TVFrm* view) {
  if (!tool) return 1;
  if (IsTemporaryName(tool->GetName())) return TakeTemporaryTool(tool, view);
  return TakeActive(tool, view);
}

int TVQadGlobal::TakeActive(TMBTool* tool, TVFrm* view) {
  // A non-temporary start ends the temporary tool.
  if (TMBTool* t = temporary_) {
    temporary_ = nullptr;
    EndTool(t);
  }
  // CleanUp before Start, even for the same tool.
  if (active_) EndTool(active_);
  active_ = tool;
  const int rc = StartChosen(tool, view);
  if (rc != 0 && active_ == tool) {
    active_ = nullptr;
    StartDefaultCommand(view);
  }
  return rc;
}

int TVQadGlobal::TakeTemporaryTool(TMBTool* tool, TVFrm* view) {
  if (!tool) return 1;
  if (tool == active_) return TakeActive(tool, view);
  if (TMBTool* t = temporary_) {
    temporary_ = nullptr;
    EndTool(t);
  }
  // The active tool waits meanwhile: what followed the pointer for it goes.
  ClearMovingPicture();
  temporary_ = tool;
  const int rc = StartChosen(tool, view);
  if (rc != 0 && temporary_ == tool) EndTemporaryTool();
  return rc;
}

void TVQadGlobal::EndTemporaryTool() {
  TMBTool* t = temporary_;
  if (!t) return;
  temporary_ = nullptr;
  EndTool(t);
  // Its clean-up may have started a temporary tool again (a pick that restarts itself on reset).
  if (temporary_) return;
  if (active_) {
    if (active_->CallRestart() != 0) StartDefaultCommand(nullptr);
  } else {
    StartDefaultCommand(nullptr);
  }
}

int TVQadGlobal::StartDefaultCommand(TVFrm* view) {
  if (TMBTool* t = temporary_) {
    temporary_ = nullptr;
    EndTool(t);
  }
  if (active_) EndTool(active_);
  TMBTool* select = &OwnTools().select;
  active_ = select;
  if (view) select->view = view;
  select->Start();
  return 0;
}

int TVQadGlobal::StartDefaultCommandFor(TMBTool* caller, TVFrm* view) {
  if (caller && caller == temporary_) {
    EndTemporaryTool();
    return 0;
  }
  return StartDefaultCommand(view);
}

// ---------------------------------------------------------------------------------------------
// Delivery

void TVQadGlobal::Deliver(TMBTool* tool, const std::function<void()>& fn) {
  std::string caption = tool ? tool->GetCaption() : std::string();
  ++deliverDepth_;
  std::string failure;
  try {
    fn();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "Nieznany wyjątek";
  }
  if (!failure.empty()) {
    // The error box, then the tool starts afresh (the default command when that fails too).
    ShowError(failure);
    TMBTool* victim = (tool && IsLiveTool(tool)) ? tool : CurrentTool();
    bool restarted = false;
    if (victim) {
      try {
        victim->CallRestart();
        restarted = true;
      } catch (const std::exception& e) {
        ShowError(e.what());
      } catch (...) {
      }
    }
    if (!restarted) {
      try {
        StartDefaultCommand(nullptr);
      } catch (...) {
      }
    }
  }
  --deliverDepth_;
  if (deliverDepth_ > 0) return;
  // Whatever the event wrote becomes one undo step named after the tool.
  TMBTool* owner = (tool && IsLiveTool(tool)) ? tool : CurrentTool();
  if (owner) caption = owner->GetCaption();
  TMBFile* f = owner ? owner->GetF() : GetF();
  if (f && f->HasOpenUndo()) f->MarkUndo(caption);
  if (afterEvent) afterEvent();
}

void TVQadGlobal::DataPointFlow(TMBTool* tool, DPoint3d p, TVFrm* view) {
  if (!tool) return;
  if (view) tool->view = view;
  if (tool->locateActive) {
    TLocate& loc = GetLocate(tool->GetF());
    loc.view = view ? view : tool->view;
    loc.withReferences = tool->locateRefFiles == 1;
    loc.ownDrawingOnly = tool->locateOwnOnly == 1;
    loc.acceptor = [tool](TMBElement* el, int i1, int i2, bool check) {
      return tool->AcceptElement(el, i1, i2, check);
    };
    struct Clear {
      TLocate& l;
      ~Clear() {
        l.acceptor = nullptr;
        l.withReferences = false;
        l.ownDrawingOnly = false;
      }
    } clear{loc};
    loc.findElement(p, loc.view);
    if (loc.HasElement())
      AcceptFlow(tool);
    else
      tool->NullClick();
    return;
  }
  if (auto handler = tool->OnDataPoint)
    handler(&p);
  else
    tool->DataPoint(&p);
}

void TVQadGlobal::AcceptFlow(TMBTool* tool) {
  if (auto handler = tool->OnElementAccepted)
    handler();
  else
    tool->Show();
}

void TVQadGlobal::DataPoint(const DPoint3d& p, TVFrm* view) {
  TMBTool* tool = CurrentTool();
  if (!tool) return;
  view = ViewOrActive(view);
  Deliver(tool, [&] {
    if (tool->WantsTMouseDown()) tool->TMouseDown(view, p, 0);
    if (tool->WantsTMouseUp()) tool->TMouseUp(view, p, 0);
    DataPointFlow(tool, p, view);
  });
}

void TVQadGlobal::KeyInPoint(const DPoint3d& p, const std::string& text, TVFrm* view) {
  TMBTool* tool = CurrentTool();
  if (!tool) return;
  Deliver(tool, [&] {
    DPoint3d q = p;
    if (view) tool->view = view;
    tool->KeyInXY(&q, text);
  });
}

void TVQadGlobal::Motion(const DPoint3d& p, TVFrm* view) {
  view = ViewOrActive(view);
  if (tracker_) {
    auto track = tracker_;
    try {
      track(p);
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
  }
  TMBTool* tool = CurrentTool();
  if (!tool) return;
  Deliver(tool, [&] {
    if (view) {
      tool->view = view;
      view->MouseMoveClear();
    }
    if (tool->WantsTMouseMove()) tool->TMouseMove(view, p, 0);
    DPoint3d q = p;
    if (auto handler = tool->OnDynamics)
      handler(&q, 4);
    else
      tool->Generate(&q, 4);
  });
}

void TVQadGlobal::ResetEvent(TVFrm* view) {
  TMBTool* tool = CurrentTool();
  if (!tool) return;
  view = ViewOrActive(view);
  Deliver(tool, [&] {
    tool->view = view;
    // What the tool shows after the reset it draws anew.
    ClearMovingPicture();
    if (auto handler = tool->OnReset)
      handler();
    else
      tool->Reset();
  });
}

void TVQadGlobal::Key(std::uint16_t& key, TShiftState shift, TVFrm* view) {
  TMBTool* tool = CurrentTool();
  if (!tool) return;
  view = ViewOrActive(view);
  Deliver(tool, [&] { tool->KeyDown(view, key, shift); });
}

// ---------------------------------------------------------------------------------------------
// The tool's side: its life in the host and the calls it makes into the dispatcher

bool IsLiveTool(const TMBTool* tool) { return tool && LiveTools().count(tool) != 0; }

TMBTool::TMBTool() { LiveTools().insert(this); }

// A tool going away must not stay in the registry or run; no virtual calls are made here.
TMBTool::~TMBTool() {
  LiveTools().erase(this);
  VQadGlobal().ForgetTool(this);
}

// A keyed-in point is handled like a click.
void TMBTool::KeyInXY(DPoint3d* p, const std::string& /*text*/) {
  if (p) VQadGlobal().DataPointFlow(this, *p, view);
}

// The host's default reset ends the tool: the after-reset tool, else the default command.
void TMBTool::Reset() {
  if (!StartToolAfterReset()) StartDefaultCommand(view);
}

void TMBTool::CallReset() { Reset(); }

// A tool that starts afresh shows nothing of its former step (an undo restarts the tool too).
int TMBTool::CallRestart() {
  ClearMovingPicture();
  return Restart();
}

void TMBTool::CallDataPoint(DPoint3d* p) {
  if (p) VQadGlobal().DataPointFlow(this, *p, view);
}

bool TMBTool::StartToolAfterReset() {
  if (afterResetName.empty()) return false;
  const std::string name_ = afterResetName;
  return VQadGlobal().StartToolByName(name_, view) == 0;
}

int TMBTool::StartDefaultCommand(TVFrm* v) { return VQadGlobal().StartDefaultCommandFor(this, v ? v : view); }

// ---------------------------------------------------------------------------------------------
// The drawing's entry points into the dispatcher.

int TMBFile::StartToolByName(const std::string& keyin, TVFrm* view) {
  return VQadGlobal().StartToolByName(keyin, view);
}

void TMBFile::StartDefaultCommand(TVFrm* view) { VQadGlobal().StartDefaultCommand(view); }
