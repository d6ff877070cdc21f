/*
 * Holds the state shared by the host and routes user events to tools. A key-in or command picks a
 * tool, which becomes the active one or, when its name begins with "measure", a temporary one laid
 * over it; when that ends, the active tool is restarted. Points, motion, resets and keys reach the
 * current tool through Deliver, which catches exceptions and closes the undo step when the
 * outermost event is over. Registered tools are held as bare pointers, so a tool must be forgotten
 * here before it is gone. Views, settings, the log and notices hang on the same object.
 */
#include "vqad/tools/global.h"

#include <QSettings>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vqad/model/mb_file.h"
#include "msgbox.h"
#include "vqad/tools/host_tools.h"
#include "vqad/tools/locate.h"
#include "user_dirs.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

constexpr int kViewCount = 8;

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The whole text must be one finite number: "12.5" and " +3 " pass, while "12m", "inf" and blanks
// fail. from_chars reads '.' decimals whatever the locale, but takes no leading plus, so one is
// skipped. On a false return out may already have been written.
bool ParseNumber(const std::string& text, double& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const char* first = t.data();
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), out);
  return ec == std::errc() && ptr == t.data() + t.size() && std::isfinite(out);
}

// "xy=N,E": northing first (surveyors' order), '.' decimals.
bool ParseXyKeyIn(const std::string& keyin, DPoint3d& p) {
  // Cuts off the three characters of "xy=", which the caller has checked; a shorter text would
  // make substr throw.
  const std::string body = keyin.substr(3);
  const auto comma = body.find(',');
  if (comma == std::string::npos) return false;
  double n = 0, e = 0;
  if (!ParseNumber(body.substr(0, comma), n) || !ParseNumber(body.substr(comma + 1), e)) return false;
  // "xy=100,200" has n = 100 and e = 200, which gives the point x = 200, y = 100.
  p = DPoint3d(e, n, 0.0);
  return true;
}

bool IsTemporaryName(const std::string& name) { return StartsWith(name, "measure"); }

}  // namespace

TVQadGlobal& VQadGlobal() {
  // Never destroyed: tools of plug-ins may go away after the host's statics.
  static TVQadGlobal* global = new TVQadGlobal;
  return *global;
}

TVQadGlobal::TVQadGlobal() {
  errorBox = [](const std::string& text, const std::string& caption) {
    win::MessageBox(text, caption, win::MB_OK | win::MB_ICONERROR);
  };
  // The host's own tools are owned by hostTools_ and are not put into tools_, so name and command
  // matching passes them by; StartHostCommand and StartDefaultCommand reach them through the bare
  // pointers.
  auto select = std::make_unique<vqad::SelectElementTool>();
  auto fence = std::make_unique<vqad::PlaceFenceTool>();
  selectTool_ = select.get();
  fenceTool_ = fence.get();
  hostTools_.push_back(std::move(select));
  hostTools_.push_back(std::move(fence));
}

TVQadGlobal::~TVQadGlobal() = default;

// ---------------------------------------------------------------------------------------------
// Registry

void TVQadGlobal::RegisterZewnTool(TMBTool* tool) {
  // Order of registration counts: the first tool that matches a key-in or command id gets it.
  if (!tool || IsRegistered(tool)) return;
  tools_.push_back(tool);
}

bool TVQadGlobal::IsRegistered(const TMBTool* tool) const {
  return std::find(tools_.begin(), tools_.end(), tool) != tools_.end();
}

void TVQadGlobal::UnRegisterZewnTool(TMBTool* tool) {
  if (!tool) return;
  // Out of the registry first, so that a key-in sent from the tool's clean-up cannot find and
  // start it again.
  std::erase(tools_, tool);
  EndCurrent(tool);
}

// A tool that stops being available ends when it runs.
void TVQadGlobal::EndCurrent(TMBTool* tool) {
  // The tool still exists here, so its clean-up runs, unlike in ForgetTool. A standard exception
  // from it is shown and goes no further, so the slot is emptied all the same.
  if (tool == temporary_) {
    try {
      tool->CleanUp();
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
      tool->CleanUp();
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    // Emptied before the default command starts, which would otherwise clean the tool up a second
    // time.
    active_ = nullptr;
    StartDefaultCommand(nullptr);
  }
}

// Runs from the tool's destructor, so no method of the tool may be called: it is only taken out of
// the registry and the slots. Then the waiting active tool restarts, or the default command starts
// if the lost tool was the active one.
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

TMBTool* TVQadGlobal::DefaultTool() const { return selectTool_; }

// ---------------------------------------------------------------------------------------------
// Starting tools

int TVQadGlobal::StartToolByName(const std::string& keyin, TVFrm* view) {
  // A coordinate key-in feeds the current tool and starts none. A malformed pair or no current
  // tool gives 1; 0 means the point was handed over, whatever the tool made of it.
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
    // The copy may hold a tool that an earlier MatchKeyIn unregistered or destroyed, so both
    // checks must come before the pointer is used.
    if (!IsLiveTool(t) || !IsRegistered(t)) continue;
    if (t->MatchKeyIn(keyin) == 0) return TakeTool(t, view);
  }
  // Host commands come last, so a registered tool can claim a text such as "place fence" for
  // itself.
  return StartHostCommand(keyin, view) ? 0 : 1;
}

TMBTool* TVQadGlobal::ToolNamedBy(const std::string& keyin) const {
  // The longest registered name that is the whole key-in or its leading words.
  TMBTool* best = nullptr;
  for (TMBTool* t : tools_) {
    if (!IsLiveTool(t) || !IsRegistered(t)) continue;
    const std::string& n = t->name;
    if (n.empty() || keyin.compare(0, n.size(), n) != 0) continue;
    // The name has to end at a word's end: "atryb" fits "atryb del" but not "atrybut".
    if (keyin.size() != n.size() && keyin[n.size()] != ' ') continue;
    // For "atryb del 5" both "atryb" and "atryb del" fit and the longer wins; between equal names
    // the first registered stays.
    if (!best || n.size() > best->name.size()) best = t;
  }
  return best;
}

bool TVQadGlobal::StartHostCommand(const std::string& keyin, TVFrm* view) {
  if (keyin == "place fence" || keyin == "place fence shape") return TakeTool(fenceTool_, view) == 0;
  if (keyin == "select element") return StartDefaultCommand(view) == 0;
  if (keyin == "delete fence") {
    if (TMBFile* f = GetF(); f && f->GetFence()) {
      f->ClearFence();
      Notice(kNoticeFenceChanged, 0);
      RedrawViews();
    }
    // Handled even when there was no fence to delete, so the key-in does not count as unknown.
    return true;
  }
  return false;
}

// Asks the registered tools in order, 0 from MatchCommandId meaning a match. There is no fallback
// to the host's commands as with key-ins, so an id nobody takes gives 1.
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
  // A null view leaves the tool with the view it had.
  if (view) tool->view = view;
  const int rc = tool->Start();
  return rc;
}

int TVQadGlobal::TakeTool(TMBTool* tool, TVFrm* view) {
  if (!tool) return 1;
  // The name alone decides: "measure area" is laid over the active tool, while a tool without that
  // beginning replaces it.
  if (IsTemporaryName(tool->GetName())) return TakeTemporaryTool(tool, view);
  return TakeActive(tool, view);
}

int TVQadGlobal::TakeActive(TMBTool* tool, TVFrm* view) {
  // A non-temporary start ends the temporary tool.
  if (TMBTool* t = temporary_) {
    // The slot is emptied before the clean-up, so that a start made from within it does not find
    // this tool and end it twice.
    temporary_ = nullptr;
    t->CleanUp();
  }
  // CleanUp before Start, even for the same tool.
  if (active_) active_->CleanUp();
  active_ = tool;
  const int rc = StartChosen(tool, view);
  // Start may itself have put another tool in the slot, which must then be left alone. Otherwise a
  // refused start falls back to the default command; with the slot emptied first, the refused tool
  // gets no CleanUp.
  if (rc != 0 && active_ == tool) {
    active_ = nullptr;
    StartDefaultCommand(view);
  }
  return rc;
}

int TVQadGlobal::TakeTemporaryTool(TMBTool* tool, TVFrm* view) {
  if (!tool) return 1;
  // One object must not sit in both slots, so a tool that is already active starts again in its
  // own.
  if (tool == active_) return TakeActive(tool, view);
  if (TMBTool* t = temporary_) {
    temporary_ = nullptr;
    t->CleanUp();
  }
  temporary_ = tool;
  const int rc = StartChosen(tool, view);
  // Unlike a refused active start, this one does get its CleanUp, and the waiting active tool is
  // restarted.
  if (rc != 0 && temporary_ == tool) EndTemporaryTool();
  return rc;
}

void TVQadGlobal::EndTemporaryTool() {
  TMBTool* t = temporary_;
  if (!t) return;
  temporary_ = nullptr;
  t->CleanUp();
  // Its clean-up may have started a temporary tool again (a pick that restarts itself on reset).
  if (temporary_) return;
  // The active tool was only waiting, so it gets a restart, not a new start; if it refuses with a
  // non-zero result, the default command replaces it.
  if (active_) {
    if (active_->CallRestart() != 0) StartDefaultCommand(nullptr);
  } else {
    StartDefaultCommand(nullptr);
  }
}

int TVQadGlobal::StartDefaultCommand(TVFrm* view) {
  if (TMBTool* t = temporary_) {
    temporary_ = nullptr;
    t->CleanUp();
  }
  if (active_) active_->CleanUp();
  active_ = selectTool_;
  if (view) selectTool_->view = view;
  // The result is dropped, since there is nothing further to fall back on.
  selectTool_->Start();
  return 0;
}

int TVQadGlobal::StartDefaultCommandFor(TMBTool* caller, TVFrm* view) {
  // A temporary tool asking for the default command ends only itself, and the active tool below
  // resumes. For another caller both slots are cleared.
  if (caller && caller == temporary_) {
    EndTemporaryTool();
    return 0;
  }
  return StartDefaultCommand(view);
}

// ---------------------------------------------------------------------------------------------
// Delivery

void TVQadGlobal::ShowError(const std::string& text) {
  // Recorded and logged before the box opens, so the text is kept even with no errorBox set.
  records_.errors.push_back(text);
  LogFileError(text);
  if (errorBox) errorBox(text, "VQad");
}

// Runs one event and keeps its exceptions from the caller. Events nest: a driver key-in "xy=1,2"
// runs at depth 1 and the point it delivers at depth 2. Only the return to depth 0 marks the undo
// step and calls afterEvent, so nested events share one step.
void TVQadGlobal::Deliver(TMBTool* tool, const std::function<void()>& fn) {
  // Read before the event, which may destroy the tool.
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
    // The tool may have gone during the event; then the current one is restarted in its place.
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
  // The tool may have ended or been passed as null, as for a key-in; the step then takes the
  // caption of the tool now current.
  if (owner) caption = owner->GetCaption();
  TMBFile* f = owner ? owner->GetF() : GetF();
  if (f && f->HasOpenUndo()) f->MarkUndo(caption);
  if (afterEvent) afterEvent();
}

// Sends a point through the locate or straight to the tool. With locateActive set, a found element
// goes to AcceptFlow and a miss to NullClick, and the tool's DataPoint is not called. KeyInXY and
// CallDataPoint come here too, so no event is opened at this level.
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
    // Undoes the settings on every way out, exceptions included. The acceptor holds a bare tool
    // pointer, which must not stay in the locate after the tool has gone.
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
  // A handler, when set, takes the place of DataPoint. It runs from a local copy, so it may
  // replace or clear OnDataPoint while it runs.
  if (auto handler = tool->OnDataPoint)
    handler(&p);
  else
    tool->DataPoint(&p);
}

// Expects the locate to hold an element already: DataPointFlow has found one, or the driver's
// acceptLocate has set one.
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
    // A click arrives whole: press and release for tools that want them, then the point, all in
    // one event and so in one undo step.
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
    // A null view is not replaced by the active one here, so the tool goes on in its own view.
    if (view) tool->view = view;
    tool->KeyInXY(&q, text);
  });
}

void TVQadGlobal::Motion(const DPoint3d& p, TVFrm* view) {
  view = ViewOrActive(view);
  // The tracker sees the motion even when no tool runs. It is called outside Deliver, so its
  // failure is shown without restarting the tool.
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
      // Cleared before the tool draws, or the picture for the new position would be wiped too.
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
// Drawings and views

void TVQadGlobal::SetF(TMBFile* file) {
  if (file == file_) return;
  // Stored before the notice, so a listener that asks for ActiveDrawingPath gets the new drawing.
  file_ = file;
  Notice(kNoticeActiveChanged, 0);
}

TVFrm* TVQadGlobal::GetFACTIVEVIEW() const { return activeView_; }

void TVQadGlobal::SetActiveView(TVFrm* view) {
  if (view == activeView_) return;
  activeView_ = view;
  // The value -1 tells listeners that no view is active.
  Notice(kNoticeActiveChanged, view ? view->Index() : -1);
}

TVFrm* TVQadGlobal::FindView(int index) const {
  for (const auto& v : views_)
    if (v->Index() == index) return v.get();
  return nullptr;
}

// Opens the view on first request and returns the same one afterwards; an index outside 0 to 7
// gives null.
TVFrm* TVQadGlobal::View(int index) {
  if (index < 0 || index >= kViewCount) return nullptr;
  vqad::InstallViewBuffers();
  if (TVFrm* v = FindView(index)) return v;
  views_.push_back(std::make_unique<TVFrm>(index));
  TVFrm* v = views_.back().get();
  // Set directly, so no notice of an active view goes out here.
  if (!activeView_) activeView_ = v;
  return v;
}

void TVQadGlobal::CloseView(int index) {
  TVFrm* v = FindView(index);
  if (!v) return;
  // Tools keep bare view pointers, so registered and host tools must let go before the view is
  // destroyed below.
  for (TMBTool* t : tools_)
    if (t->view == v) t->view = nullptr;
  for (auto& t : hostTools_)
    if (t->view == v) t->view = nullptr;
  if (activeView_ == v) activeView_ = nullptr;
  // Destroys the view; v must not be followed after this.
  std::erase_if(views_, [v](const auto& p) { return p.get() == v; });
  if (!activeView_ && !views_.empty()) activeView_ = views_.front().get();
}

// Falls back to the active view, then to view 0, which is opened if need be, so the result is not
// null.
TVFrm* TVQadGlobal::ViewOrActive(TVFrm* view) {
  if (view) return view;
  if (activeView_) return activeView_;
  return View(0);
}

void TVQadGlobal::RedrawViews() {
  for (auto& v : views_) v->Redraw();
}

// ---------------------------------------------------------------------------------------------
// Names, texts, settings

std::string TVQadGlobal::StylID2Nazwa(int id) const {
  // Styles 0 to 7 are named by their digit; other ids need the styleName hook and have an empty
  // name without it.
  if (id >= 0 && id <= 7) return std::to_string(id);
  return styleName ? styleName(id) : std::string();
}

int TVQadGlobal::Nazwa2StylID(const std::string& name) const {
  // The reverse of StylID2Nazwa: "5" gives 5, while "8" or "05" goes to the styleId hook. Without
  // a hook the answer is 0, which is also the id of style "0".
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '7') return name[0] - '0';
  return styleId ? styleId(name) : 0;
}

int TVQadGlobal::UstawFeature(int type) {
  // Without a hook, types 1 to 65535 pass, the non-zero values that fit the 16-bit cast below. A
  // type not known gives 2 and changes nothing; 0 is returned even with no drawing to set.
  const bool known = objectTypeKnown ? objectTypeKnown(type) : (type > 0 && type <= 0xFFFF);
  if (!known) return 2;
  if (TMBFile* f = GetF()) f->SetAktywnaWarstwa(static_cast<std::uint16_t>(type), true);
  return 0;
}

void TVQadGlobal::SBI(const std::string& text) {
  records_.statusTexts.push_back(text);
  if (statusSink) statusSink(text);
}

void TVQadGlobal::SBM(const std::string& text) { SBI(text); }

void TVQadGlobal::LogFileString(const std::string& text) {
  records_.log.push_back(text);
  const std::filesystem::path dir = win::UserDir("XDG_STATE_HOME", ".local/state") / "vqad";
  // With an error code the call does not throw when the directory cannot be made; if the file then
  // fails to open, the line is kept only in records_.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir / "vqad.log", std::ios::app | std::ios::binary);
  if (out) out << text << "\r\n";
}

void TVQadGlobal::LogFileError(const std::string& text) { LogFileString("E " + text); }

std::string TVQadGlobal::IniFileName() const {
  // An empty variable counts as not set.
  if (const char* v = std::getenv("VQAD_INI"); v && *v) return v;
  return (win::UserDir("XDG_CONFIG_HOME", ".config") / "vqad" / "vqad.ini").string();
}

int TVQadGlobal::ReadInteger(const std::string& key, int def) const { return ReadInteger("Parametry", key, def); }

void TVQadGlobal::WriteInteger(const std::string& key, int value) { WriteInteger("Parametry", key, value); }

namespace {
// QSettings divides groups by '/', so section "A\B" with key "k" becomes "A/B/k".
QString SettingsKey(const std::string& section, const std::string& key) {
  QString s = QString::fromStdString(section);
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s + QLatin1Char('/') + QString::fromStdString(key);
}
}  // namespace

int TVQadGlobal::ReadInteger(const std::string& section, const std::string& key, int def) const {
  QSettings s(QString::fromStdString(IniFileName()), QSettings::IniFormat);
  bool ok = false;
  const int v = s.value(SettingsKey(section, key), def).toInt(&ok);
  // A stored text that is no integer gives def, not the 0 that toInt returns on failure.
  return ok ? v : def;
}

void TVQadGlobal::WriteInteger(const std::string& section, const std::string& key, int value) {
  // Lives for this call only; its destructor writes the change to the file.
  QSettings s(QString::fromStdString(IniFileName()), QSettings::IniFormat);
  s.setValue(SettingsKey(section, key), value);
}

std::string TVQadGlobal::ResolveFileName(const std::string& name) const {
  static const std::string kMainDir = "$(_main_dir_)";
  std::string dir;
  if (const char* v = std::getenv("VQAD_MAIN_DIR"); v && *v)
    dir = v;
  else
    dir = (win::UserDir("XDG_DATA_HOME", ".local/share") / "vqad").string();
  // The slash lets a name follow the placeholder directly: with the directory "/opt/vq",
  // "$(_main_dir_)a.cel" becomes "/opt/vq/a.cel".
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string out = name;
  // The search goes on behind the inserted directory, so a directory that contains the placeholder
  // itself cannot keep the loop running.
  for (auto at = out.find(kMainDir); at != std::string::npos; at = out.find(kMainDir, at + dir.size())) {
    out.replace(at, kMainDir.size(), dir);
  }
  return out;
}

void TVQadGlobal::SetScaleIndex(int index) {
  // An index out of range is ignored and the former one stays.
  if (index >= 0 && index < static_cast<int>(cellLibraries_.size())) scaleIndex_ = index;
}

TMBFile* TVQadGlobal::GetDefaultCellLibrary(int index) const {
  return index >= 0 && index < static_cast<int>(cellLibraries_.size()) ? cellLibraries_[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

void TVQadGlobal::SetDefaultCellLibrary(int index, TMBFile* library) {
  // The list does not grow: an index beyond it is dropped without a sign to the caller.
  if (index >= 0 && index < static_cast<int>(cellLibraries_.size()))
    cellLibraries_[static_cast<std::size_t>(index)] = library;
}

std::string TVQadGlobal::ActiveDrawingPath() const { return file_ ? file_->name : std::string(); }

void TVQadGlobal::Notice(int code, int value) {
  // Recorded before the sink runs, so notices sent from within the sink follow this one in the
  // record.
  records_.notices.emplace_back(code, value);
  if (noticeSink) noticeSink(code, value);
}

// ---------------------------------------------------------------------------------------------
// The drawing's entry points into the dispatcher.

int TMBFile::StartToolByName(const std::string& keyin, TVFrm* view) {
  return VQadGlobal().StartToolByName(keyin, view);
}

// Ends the temporary and the active tool alike, whereas TMBTool::StartDefaultCommand ends just the
// caller when that is the temporary one.
void TMBFile::StartDefaultCommand(TVFrm* view) { VQadGlobal().StartDefaultCommand(view); }
