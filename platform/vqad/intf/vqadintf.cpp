/*
 * Implements the two host objects that plug-ins and the program obtain through the C functions
 * NewTVQadInterface and NewTVQadIntf. Both are thin layers over one Shared state holding the
 * progress, the notice bus, the action table, the registered forms and the attached modules, so
 * what is begun through one can be continued through the other. Broadcast notices pass through
 * VQadGlobal and come back to the bus by a callback installed during static initialisation, while
 * addressed ones go straight to their sink. Progress is recorded for the driver and passed on to
 * optional ports. Modules are attached when loaded and detached in reverse order.
 */
#include "vqadintf.h"
#include "window_port.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "vqad/driver.h"
#include "vqad/exports/vqad_domain_work.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/exports/vqad_labels.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "win/user_dirs.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"

namespace {

constexpr int kInterfaceVersion = 65544;
constexpr const char* kProductVersion = "7.7021.0.0";

// ---------------------------------------------------------------------------------------------
// Progress: one for the process.

class Progress {
 public:
  // Starting while another progress is active simply restarts it, with no end recorded. The
  // scripted cancel point is not reset, so one set beforehand applies to this run and to later
  // ones, counted anew from 0.
  void Start(int min, int max, bool cancel) {
    // Must come before pos_ is overwritten, since it writes the last left-out position of the
    // previous run.
    RecordPending();
    // std::clamp in Set needs its lower bound not to exceed the upper.
    if (min > max) std::swap(min, max);
    active_ = true;
    min_ = min;
    max_ = max;
    pos_ = min;
    cancelEnabled_ = cancel;
    cancelled_ = false;
    calls_ = 0;
    recordedAny_ = false;
    vqad::driver::recordProgress("start " + std::to_string(min) + " " + std::to_string(max) +
                                 (cancel ? " cancel" : ""));
    if (auto& port = vqad::intf::Ports().progressStarted) port(min_, max_, cancel);
  }

  // The result tells the working code to stop, and stays true until the next Start. Positions
  // outside the range are clamped. A call without an active progress is still recorded but does
  // not reach the port.
  bool Set(int pos) {
    pos_ = std::clamp(pos, min_, max_);
    ++calls_;
    Record();
    if (auto& port = vqad::intf::Ports().progressMoved; port && active_) port(pos_);
    // With cancelAt_ at 3 the third call cancels and already returns true. Comparing with >= lets
    // a point set late, after the count has passed it, take effect at the next call.
    if (active_ && cancelEnabled_ && !cancelled_ && cancelAt_ > 0 && calls_ >= cancelAt_) Cancel();
    return cancelled_;
  }

  void Text(const std::string& text) {
    text_ = text;
    RecordPending();
    vqad::driver::recordProgress("text " + text);
    if (auto& port = vqad::intf::Ports().progressText; port && active_) port(text);
  }

  void End(const std::string& finalText) {
    // Ending twice is harmless: without text the second call does nothing. With text it is still
    // recorded and shown in the status line, though the port is not called again.
    if (!active_ && finalText.empty()) return;
    const bool was = active_;
    // Cleared before the port runs, so a port that asks for the state or ends the progress again
    // finds it finished. cancelled_ is left as it is, so the outcome can still be asked for
    // afterwards.
    active_ = false;
    RecordPending();
    vqad::driver::recordProgress("end " + finalText);
    if (auto& port = vqad::intf::Ports().progressEnded; port && was) port();
    if (!finalText.empty()) VQadGlobal().SBI(finalText);
  }

  // Moves the position back without telling a port; the count of calls and a cancellation stay.
  void ResetPosition() {
    RecordPending();
    pos_ = min_;
    vqad::driver::recordProgress("reset");
  }

  // Sets a flag and stops nothing by itself; the work learns of it from Set or Cancelled. The
  // checks make a repeated cancel, or one where cancelling is not enabled, do nothing.
  void Cancel() {
    if (!active_ || !cancelEnabled_ || cancelled_) return;
    cancelled_ = true;
    RecordPending();
    vqad::driver::recordProgress("cancelled");
  }

  void SetCancelEnabled(bool on) { cancelEnabled_ = on; }
  // Zero or a negative number turns the scripted cancel off.
  void ScriptCancelAt(int n) { cancelAt_ = n; }
  bool Cancelled() const { return cancelled_; }
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  int min_ = 0, max_ = 100, pos_ = 0;
  bool cancelEnabled_ = false;
  bool cancelled_ = false;
  int calls_ = 0;
  int cancelAt_ = 0;
  std::string text_;
  bool recordedAny_ = false;
  // True while pos_ holds a step that was left out of the record.
  bool pending_ = false;
  int recorded_ = 0;

  // Every step of a progress of fewer than 1000; of a longer one, the steps that moved it by a
  // thousandth since the last kept, and its end: a run of millions keeps about a thousand.
  void Record() {
    // For 0 to 5000 the step is 5: after 10 is kept, 11 to 14 are only marked pending and 15 is
    // kept. For 0 to 999 the step is 0 and nothing is left out. Widening before the subtraction
    // avoids int overflow for a range that spans most of int.
    const long long step = (static_cast<long long>(max_) - min_) / 1000;
    pending_ = step > 0 && recordedAny_ && pos_ != max_ && std::llabs(static_cast<long long>(pos_) - recorded_) < step;
    if (pending_) return;
    recordedAny_ = true;
    recorded_ = pos_;
    vqad::driver::recordProgress("pos " + std::to_string(pos_));
  }
  // A step left out is recorded before the next record of another kind.
  void RecordPending() {
    if (!pending_) return;
    pending_ = false;
    // Later distances are measured from this position, as from any other that was written.
    recorded_ = pos_;
    vqad::driver::recordProgress("pos " + std::to_string(pos_));
  }
};

// ---------------------------------------------------------------------------------------------
// Notice bus.

class NoticeBus {
 public:
  // An empty sink is refused with 0. Real ids start at 1 and are not reused, which leaves 0 free
  // to mean all sinks in Deliver.
  int Add(THostNoticeSink sink) {
    if (!sink) return 0;
    sinks_.push_back({++lastId_, std::move(sink)});
    return lastId_;
  }

  void Remove(int id) { std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; }); }

  // Every sink in registration order; sinks may register or unregister others meanwhile (a sink
  // removed before its turn is skipped, one added now waits for the next notice).
  void Deliver(const THostNotice& n, int onlyId = 0) {
    // The ids are copied first because a sink may change sinks_ while it runs, which would
    // invalidate iterators. Each one is therefore looked up again just before its call.
    std::vector<int> ids;
    for (const auto& e : sinks_)
      if (!onlyId || e.id == onlyId) ids.push_back(e.id);
    for (int id : ids) {
      auto it = std::find_if(sinks_.begin(), sinks_.end(), [id](const Entry& e) { return e.id == id; });
      if (it == sinks_.end()) continue;
      THostNoticeSink sink = it->sink;  // the sink may unregister itself
      // An exception is logged and ends just that sink's call, so the remaining sinks still get
      // the notice.
      try {
        sink(n);
      } catch (const std::exception& e) {
        VQadGlobal().LogFileError(std::string("notice ") + std::to_string(n.code) + ": " + e.what());
      } catch (...) {
        VQadGlobal().LogFileError("notice " + std::to_string(n.code));
      }
    }
  }

 private:
  struct Entry {
    int id;
    THostNoticeSink sink;
  };
  std::vector<Entry> sinks_;
  int lastId_ = 0;
};

// ---------------------------------------------------------------------------------------------
// State both objects share.

struct Shared {
  Progress progress;
  NoticeBus bus;
  // Keyed by module name and action name together, so two modules may use the same action name.
  std::map<std::pair<std::string, std::string>, std::function<void()>> actions;
  std::vector<QWidget*> toolForms;
  // Each entry stands for one load that UnloadModules later frees.
  struct Module {
    std::string name;
    win::HMODULE handle;
  };
  std::vector<Module> modules;
  // Text of the latest LoadModule; empty if that call succeeded.
  std::string moduleError;
  std::vector<QWidget*> attachedForms;
  std::string activeLayerText;
  std::string mainCaption;
  char listMode = 0;
};

// Declared ahead because the functions below use it, while its definition needs the file actions
// that follow.
Shared& State();

void Broadcast(int target, const THostNotice& n) {
  // The bus is not called here, since the notice comes back to it through noticeSink and would
  // otherwise be delivered twice.
  if (target == static_cast<int>(kHostNoticeBroadcast)) {
    // Recorded by the host and handed to the bus through its notice port.
    VQadGlobal().Notice(n.code, n.value);
    return;
  }
  // An addressed notice does not pass through Notice, so it is recorded here. With an id nobody
  // holds, it is recorded and reaches no one.
  VQadGlobal().records().notices.emplace_back(n.code, n.value);
  State().bus.Deliver(n, target);
}

// ---------------------------------------------------------------------------------------------
// The host's own file actions.

std::string DrawingDir() {
  if (const TMBFile* f = VQadGlobal().GetF(); f && !f->name.empty())
    return std::filesystem::path(f->name).parent_path().string();
  return {};
}

// An empty result means that no file was chosen, and the actions then return without a message.
std::optional<std::string> AskFile(win::FileDialogKind kind, const std::string& title, const std::string& proposed) {
  win::FileDialogCall call;
  call.kind = kind;
  call.title = title;
  call.directory = DrawingDir();
  call.filter = vqad::FormatFilter();
  call.defaultExt = "vqd";
  call.proposedName = proposed;
  return win::ShowFileDialog(call);
}

void ErrorBox(const std::string& text) { ::ErrorBox(text, "VQad", BoxScope::Plain); }

void NewFileAction() {
  TMBFile* d = vqad::FileObject().NewDrawing();
  VQadGlobal().SetF(d);
  VQadGlobal().RedrawViews();
}

void OpenFileAction() {
  const auto path = AskFile(win::FileDialogKind::Open, "Otwórz rysunek", {});
  if (!path) return;
  // The file is read into a new drawing that becomes current only after success, so a failed open
  // leaves the current drawing in place and frees the new one.
  TMBFile* d = vqad::FileObject().NewDrawing();
  if (vqad::OpenDrawingFile(*d, *path) != vqad::kFileOk) {
    vqad::FileObject().FreeDrawing(d);
    ErrorBox("Nie można otworzyć pliku " + *path);
    return;
  }
  VQadGlobal().SetF(d);
  VQadGlobal().RedrawViews();
}

void SaveAsAction() {
  TMBFile* f = VQadGlobal().GetF();
  if (!f) return;
  const auto path = AskFile(win::FileDialogKind::Save, "Zapisz rysunek jako", f->name);
  if (!path) return;
  if (vqad::SaveDrawingFile(*f, *path) != vqad::kFileOk) {
    ErrorBox("Nie można zapisać pliku " + *path);
    return;
  }
  // The name changes only after a successful save; after a failure the next plain save still goes
  // to the old file.
  f->name = *path;
}

void SaveAction() {
  TMBFile* f = VQadGlobal().GetF();
  if (!f) return;
  if (f->name.empty()) {
    SaveAsAction();
    return;
  }
  if (vqad::SaveDrawingFile(*f, f->name) != vqad::kFileOk) ErrorBox("Nie można zapisać pliku " + f->name);
}

void ReferenceAction() {
  TMBFile* f = VQadGlobal().GetF();
  if (!f) return;
  const auto path = AskFile(win::FileDialogKind::Open, "Dołącz rysunek", {});
  if (!path) return;
  // Takes the first free slot from 1 to 254; with 1 and 2 in use it is 3.
  int slot = 1;
  while (slot <= 254 && f->GetReference(slot)) ++slot;
  TMBFile* r = vqad::FileObject().NewDrawing();
  r->SetKind(TMBFile::Reference);
  // The order of the tests matters: with all slots taken slot is 255 and the file is not even
  // opened, and attaching is tried only once it has been read. Any failure frees the new drawing.
  if (slot > 254 || vqad::OpenDrawingFile(*r, *path) != vqad::kFileOk || !f->AttachReference(slot, r)) {
    vqad::FileObject().FreeDrawing(r);
    ErrorBox("Nie można dołączyć pliku " + *path);
    return;
  }
  VQadGlobal().RedrawViews();
}

// The headless host has no printer.
void PrintAction() { VQadGlobal().SBI("Drukowanie niedostępne"); }

// ---------------------------------------------------------------------------------------------
// The two objects.

class InterfaceImpl : public TVQadInterface {
 public:
  std::uint8_t IsCompatible() const override { return 1; }

  void ShowStatusText(const std::string& text) override { VQadGlobal().SBI(text); }
  void ShowActiveLayerText(const std::string& text) override { State().activeLayerText = text; }
  void SetMainCaption(const std::string& text) override { State().mainCaption = text; }
  std::string GetActiveLayerText() const override { return State().activeLayerText; }
  std::string GetMainCaption() const override { return State().mainCaption; }

  // The unnamed last argument has no effect, as both objects drive the same single progress.
  void StartProgress(int min, int max, bool cancel, int) override { State().progress.Start(min, max, cancel); }
  bool SetProgress(int position) override { return State().progress.Set(position); }
  void SetProgressText(const std::string& text) override { State().progress.Text(text); }
  void EndProgress(const std::string& finalText) override { State().progress.End(finalText); }
  void ResetProgress(int) override { State().progress.ResetPosition(); }
  bool IsProgressCancelled() override { return State().progress.Cancelled(); }
  void CancelProgress() override { State().progress.Cancel(); }
  void ScriptCancelAt(int n) override { State().progress.ScriptCancelAt(n); }

  void GetIniFileName(std::string& out) override { out = VQadGlobal().IniFileName(); }

  std::string GetWorkDirectory() override {
    std::filesystem::path dir;
    // A set and non-empty variable wins over the user's data directory.
    if (const char* v = std::getenv("VQAD_WORKDIR"); v && *v)
      dir = v;
    else
      dir = win::UserDir("XDG_DATA_HOME", ".local/share") / "vqad" / "work";
    std::error_code ec;
    // With an error code passed, a failure to create the directory does not throw, and the path is
    // returned all the same.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
  }

  TOGlPaint* GetToolStarter() override {
    TVFrm* v = VQadGlobal().ViewOrActive(nullptr);
    return v ? v->GetPaint() : nullptr;
  }

  void RegisterToolForm(int, QWidget* form) override {
    auto& forms = State().toolForms;
    // A null form or one already listed is dropped, so the port hears of each registration once.
    if (!form || std::find(forms.begin(), forms.end(), form) != forms.end()) return;
    forms.push_back(form);
    if (auto& port = vqad::intf::Ports().toolFormRegistered) port(form);
  }
  void UnregisterToolForm(int, QWidget* form) override {
    // A form that was not registered does not reach the port.
    if (std::erase(State().toolForms, form) == 0) return;
    if (auto& port = vqad::intf::Ports().toolFormUnregistered) port(form);
  }
  void AttachForm(QWidget* form) override {
    auto& forms = State().attachedForms;
    if (form && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
  }
  bool IsToolFormRegistered(const QWidget* form) const override {
    const auto& forms = State().toolForms;
    return std::find(forms.begin(), forms.end(), form) != forms.end();
  }

  int RunCommand(const std::string& text) override {
    // Stays 1 if Deliver returns without the command having finished.
    int rc = 1;
    TVQadGlobal& g = VQadGlobal();
    g.Deliver(nullptr, [&] { rc = g.RunCommand(text); });
    return rc;
  }

  // Returns 0 on success and 1 on failure, with the reason left in moduleError. A module that does
  // not export VQadPluginAttach is accepted as it is; one that does must answer with a nonzero
  // value.
  int LoadModule(const std::string& fileName) override {
    std::string& error = State().moduleError;
    error.clear();
    if (fileName.empty()) {
      error = "Brak nazwy modułu";
      return 1;
    }
    // Attached already; a module only left in the process (by an unload another reference
    // outlived, or by another loader) is attached again.
    if (const win::HMODULE loaded = win::GetModuleHandle(fileName); loaded && Attached(loaded)) return 0;
    win::HMODULE h = win::LoadLibrary(fileName);
    if (!h) {
      error = fileName + ": " + win::LastLoadError();
      return 1;
    }
    using AttachFn = int (*)();
    if (auto attach = reinterpret_cast<AttachFn>(win::GetProcAddress(h, "VQadPluginAttach"))) {
      int ok = 0;
      // Reported when attach returns 0 or throws something that is not a std::exception; otherwise
      // the text of the exception replaces it.
      std::string why = "VQadPluginAttach odmówił";
      try {
        ok = attach();
      } catch (const std::exception& e) {
        why = e.what();
        ok = 0;
      } catch (...) {
        ok = 0;
      }
      if (!ok) {
        // A refused module is detached like any other before it goes.
        Detach(h);
        win::FreeLibrary(h);
        error = fileName + ": " + why;
        return 1;
      }
    }
    // Listed only after attach has accepted, so a refused module, already detached and freed
    // above, is not unloaded a second time.
    State().modules.push_back({fileName, h});
    return 0;
  }

  // Compares handles, not file names, so it does not depend on how the caller spelled the name.
  static bool Attached(win::HMODULE h) {
    const auto& modules = State().modules;
    return std::any_of(modules.begin(), modules.end(), [h](const auto& m) { return m.handle == h; });
  }

  // Must run before FreeLibrary, because the function called lies in the module. Exceptions are
  // logged and go no further, so the callers reach their FreeLibrary. UnloadModules uses it too,
  // from outside the class.
  static void Detach(win::HMODULE h) {
    using DetachFn = int (*)();
    if (auto detach = reinterpret_cast<DetachFn>(win::GetProcAddress(h, "VQadPluginDetach"))) {
      try {
        detach();
      } catch (const std::exception& e) {
        VQadGlobal().LogFileError(std::string("VQadPluginDetach: ") + e.what());
      } catch (...) {
        VQadGlobal().LogFileError("VQadPluginDetach");
      }
    }
  }

  int RunModuleAction(const std::string& module, const std::string& action) override {
    auto& actions = State().actions;
    auto it = actions.find({module, action});
    if (it == actions.end() || !it->second) return 1;
    // The function is copied because the action may unregister or replace itself while running,
    // which would destroy the stored one under it.
    std::function<void()> fn = it->second;
    VQadGlobal().Deliver(nullptr, fn);
    return 0;
  }

  void RegisterModuleAction(const std::string& module, const std::string& action, std::function<void()> fn) override {
    // An empty function is ignored and leaves an earlier registration alone. A real one replaces
    // whatever the pair held, the built-in file actions included.
    if (fn) State().actions[{module, action}] = std::move(fn);
  }

  void UnregisterModuleAction(const std::string& module, const std::string& action) override {
    State().actions.erase({module, action});
  }

  void BroadcastNotice(int target, const THostNotice& notice) override { Broadcast(target, notice); }
  int RegisterNoticeSink(THostNoticeSink sink) override { return State().bus.Add(std::move(sink)); }
  void UnregisterNoticeSink(int id) override { State().bus.Remove(id); }

  bool GetViewRange(double out[4]) override {
    const TVFrm* v = VQadGlobal().GetFACTIVEVIEW();
    if (!v || !out) return false;
    return Put(v->GetWidoczny(), out);
  }

  bool GetFenceRange(double out[4]) override {
    DPoint2dVector pts;
    const TMBFile* f = VQadGlobal().GetF();
    if (!f || !out || !f->GetFencePoints(pts)) return false;
    // The answer is the rectangle around the fence points, not the fence itself.
    return Put(MBRange::Of(pts.data(), pts.size()), out);
  }

  bool GetFencePolygon(DPoint2dVector& pts, int& count) override {
    // Cleared before any check, so a false result comes with an empty polygon and a count of 0.
    pts.clear();
    count = 0;
    const TMBFile* f = VQadGlobal().GetF();
    if (!f || !f->GetFencePoints(pts)) return false;
    count = pts.count();
    return true;
  }

  bool GetSectionFramePolygon(DPoint2dVector& pts, int& count) override {
    pts.clear();
    count = 0;
    const TMBFile* f = VQadGlobal().GetF();
    if (!f) return false;
    const MBRange r = SectionFrames(*f);
    if (r.isEmpty()) return false;
    // The rectangle as a closed ring, its first corner repeated, so the count is 5.
    pts = {{r.xlow, r.ylow}, {r.xhigh, r.ylow}, {r.xhigh, r.yhigh}, {r.xlow, r.yhigh}, {r.xlow, r.ylow}};
    count = pts.count();
    return true;
  }

  // The rectangle around a drawing's section frames. The raster engines ask at every paint: the
  // answer is kept until the drawing changes, and found through the index's kinds.
  static MBRange SectionFrames(const TMBFile& f) {
    // Holds one drawing's answer, so asking about two drawings in turn searches each time. The
    // address alone is not enough as a key, since a new drawing may be allocated where a freed one
    // was; the number and both counts must match too.
    struct Kept {
      const TMBFile* file = nullptr;
      std::uint16_t number = 0;
      std::uint64_t changes = 0;
      filefposTYP positions = 0;
      MBRange range;
    };
    static Kept kept;
    if (kept.file == &f && kept.number == f.Number() && kept.changes == f.ChangeCount() &&
        kept.positions == f.ElementCount())
      return kept.range;
    vqad::ElementIndex::TagFilter frames{};
    frames[MBK_RAMKA] = frames[MBK_RAMKA | 64] = 1;
    std::vector<filefposTYP> found;
    constexpr double kAll = 1e30;
    // The limits of 1e30 each way take in the whole drawing and leave the filter to narrow the
    // search.
    f.QueryRange(MBRange(-kAll, -kAll, kAll, kAll), found, &frames);
    MBRange r;
    for (filefposTYP pos : found) {
      const TMBElement* el = f.getElement(pos);
      // The filter admits two tags, so each element found is still tested for being alive, for its
      // exact kind and for a real extent.
      if (el && !el->IsDeleted() && el->Gettype() == MBK_RAMKA && !el->GetRange().isEmpty())
        r.RangeUnion(el->GetRange());
    }
    // A result without frames is kept as well, so a drawing that has none is not searched at every
    // paint.
    kept = {&f, f.Number(), f.ChangeCount(), f.ElementCount(), r};
    return r;
  }

  void ShowRange(const MBRange& range, TVFrm* view, int, int redraw, int) override {
    if (range.isEmpty()) return;
    VQadObiekty().ZoomToRange(range.xlow, range.ylow, range.xhigh, range.yhigh, view, redraw, 1.0);
  }
  void GetMainWindowRect(int& left, int& top, int& width, int& height) override {
    // Without a port the window counts as 1024 by 768 at the origin.
    const QRect r = VQadWindowPort().mainWindowRect ? VQadWindowPort().mainWindowRect() : QRect(0, 0, 1024, 768);
    left = r.left();
    top = r.top();
    width = r.width();
    height = r.height();
  }

  bool FocusActiveView() override {
    TVFrm* v = VQadGlobal().GetFACTIVEVIEW();
    if (!v) return false;
    // Without a port there is nothing to focus, and an existing view counts as focused.
    return VQadWindowPort().focusView ? VQadWindowPort().focusView(v) : true;
  }

  QIcon GetImage(int index) override { return VQadWindowPort().image ? VQadWindowPort().image(index) : QIcon(); }

  bool ProcessElementList(const std::vector<std::uint32_t>& positions, int mode) override {
    // The namespace is needed: without it the name would find this member and call itself without
    // end. The same holds for the three methods below.
    return vqad::ProcessElementList(positions, mode);
  }
  int ConvertLabelToAttributes(TVQAtryb* set, TMBElement* line, const std::vector<TMBElement*>& labels, bool sigBegin,
                               bool sigEnd, std::vector<TMBElement*>& problems, std::string& message, int) override {
    return vqad::ConvertLabelToAttributes(set, line, labels, sigBegin, sigEnd, problems, message);
  }
  bool TextToAttributes(TVQAtryb& set, const std::vector<TMBElement*>& elements, int objectType,
                        std::vector<TMBElement*>& used, std::string& message) override {
    return vqad::TextToAttributes(set, elements, objectType, used, message);
  }
  int ChooseOperatDocuments(std::vector<std::uint32_t>& positions, const OperatLink& doc) override {
    return vqad::ChooseOperatDocuments(positions, doc);
  }


 private:
  // Writes xlow, ylow, xhigh, yhigh in that order. For an empty range it leaves the array
  // untouched and returns false.
  static bool Put(const MBRange& r, double out[4]) {
    if (r.isEmpty()) return false;
    out[0] = r.xlow;
    out[1] = r.ylow;
    out[2] = r.xhigh;
    out[3] = r.yhigh;
    return true;
  }
};

class IntfImpl : public TVQadIntf {
 public:
  void BroadcastNotice(int target, const THostNotice& notice) override { Broadcast(target, notice); }
  int RegisterNoticeSink(THostNoticeSink sink) override { return State().bus.Add(std::move(sink)); }
  void UnregisterNoticeSink(int id) override { State().bus.Remove(id); }
  char GetListMode() override { return State().listMode; }
  void SetListMode(char mode) override { State().listMode = mode; }
  void ShowStatusMessage(const std::string& text, bool) override { VQadGlobal().SBM(text); }
  // Here cancel is the fourth argument and the third is ignored, whereas the other interface takes
  // cancel third.
  void StartProgress(int min, int max, bool, bool cancel) override { State().progress.Start(min, max, cancel); }
  bool SetProgress(int position) override { return State().progress.Set(position); }
  void SetProgressText(const std::string& text) override { State().progress.Text(text); }
  void EndProgress(const std::string& finalText) override { State().progress.End(finalText); }
  // May be switched during a run: turned off, later cancels do nothing, but one already made
  // stands.
  void SetCancelEnabled(bool on) override { State().progress.SetCancelEnabled(on); }
};

// Built at the first call and not freed, so it remains usable while other static objects are being
// destroyed at exit.
Shared& State() {
  static auto* s = [] {
    auto* st = new Shared;
    const std::pair<const char*, void (*)()> vqad[] = {{"NewFileTB", NewFileAction}, {"OpenFileTB", OpenFileAction},
                                                       {"SaveTB", SaveAction},       {"DrukujTB", PrintAction},
                                                       {"RefFileTB", ReferenceAction}};
    // The table is filled through st, because calling State() again while its static is still
    // being initialised is undefined.
    for (const auto& [name, fn] : vqad) st->actions[{"VQad", name}] = fn;
    const std::pair<const char*, void (*)()> dm[] = {{"NewFileA", NewFileAction}, {"OpenA", OpenFileAction},
                                                     {"PrintA", PrintAction},     {"SaveA", SaveAction},
                                                     {"SaveAsA", SaveAsAction},   {"RefOpenA", ReferenceAction}};
    for (const auto& [name, fn] : dm) st->actions[{"vqadintfDM", name}] = fn;
    return st;
  }();
  return *s;
}

InterfaceImpl& Interface() {
  static auto* o = new InterfaceImpl;
  return *o;
}

IntfImpl& Intf() {
  static auto* o = new IntfImpl;
  return *o;
}

// The host's notices reach the bus; a progress left open ends after the event.
[[maybe_unused]] const bool g_installed = [] {
  TVQadGlobal& g = VQadGlobal();
  g.noticeSink = [](int code, int value) { State().bus.Deliver(THostNotice(code, value)); };
  g.afterEvent = [] {
    // The empty text ends the progress without touching the status line.
    if (State().progress.Active()) State().progress.End({});
  };
  return true;
}();

}  // namespace

namespace vqad::intf {

// One set of callbacks for the process. An empty one is skipped where it would be called, so a
// host fills in only what it needs.
HostPorts& Ports() {
  static auto* p = new HostPorts;
  return *p;
}

bool ProgressActive() { return State().progress.Active(); }

std::string LastModuleError() { return State().moduleError; }

std::vector<std::string> LoadedModules() {
  std::vector<std::string> out;
  for (const auto& m : State().modules) out.push_back(m.name);
  return out;
}

void UnloadModules() {
  auto& modules = State().modules;
  while (!modules.empty()) {
    const win::HMODULE h = modules.back().handle;
    // Removed from the list before detaching, so a plug-in that calls back sees itself gone.
    // Taking the last entry afresh each time also keeps the loop valid if detaching changes the
    // list.
    modules.pop_back();
    InterfaceImpl::Detach(h);
    win::FreeLibrary(h);
  }
}

}  // namespace vqad::intf

extern "C" {

// The object is shared and stays with this code, so callers must not delete it. Exceptions are
// turned into a null result and do not cross the C interface.
TVQadInterface* NewTVQadInterface() {
  try {
    return &Interface();
  } catch (...) {
    return nullptr;
  }
}

TVQadIntf* NewTVQadIntf() {
  try {
    return &Intf();
  } catch (...) {
    return nullptr;
  }
}

int _TVQadInterfaceWersja() { return kInterfaceVersion; }

const char* _ModuleProductVersion() { return kProductVersion; }

HostWindowPort& VQadWindowPort() {
  static HostWindowPort port;
  return port;
}

}  // extern "C"
