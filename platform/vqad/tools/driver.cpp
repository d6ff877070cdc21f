/*
 * Plays the user's part from code: key-ins, commands, points, motion, resets and keys go into the
 * global object, and getters read back what came of them. keyIn and command open the event with
 * Deliver themselves, because the start functions they call do not; the point, motion, reset and
 * key calls get it inside the global object. Results come from the current tool, from the records
 * the global object fills and from a progress log kept here; clearRecords empties the records and
 * that log.
 */
#include "vqad/driver.h"

#include "win/keys.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/vfrm.h"

namespace vqad::driver {

namespace {

std::vector<std::string>& Progress() {
  static auto* log = new std::vector<std::string>;
  return *log;
}

// Modifier keys for the host and for GetAsyncKeyState alike.
void SetModifierKeys(bool ctrl, bool shift) {
  VQadGlobal().SetModifiers(ctrl, shift);
  win::SetModifierKeys(ctrl, shift);
}

// Holds modifier keys for one event.
class ScopedModifiers {
 public:
  explicit ScopedModifiers(TShiftState mods)
      : ctrl_(VQadGlobal().CtrlDown()), shift_(VQadGlobal().ShiftDown()) {
    // Zero mods keep the present keys, so a state set by setModifiers holds for the event;
    // otherwise both keys are replaced, and ssCtrl alone also lifts Shift.
    if (mods) SetModifierKeys((mods & ssCtrl) != 0, (mods & ssShift) != 0);
  }
  ~ScopedModifiers() { SetModifierKeys(ctrl_, shift_); }

 private:
  bool ctrl_, shift_;
};

}  // namespace

int keyIn(const std::string& text, TVFrm* view) {
  // Stays 1 when the start throws, since Deliver catches the exception.
  int rc = 1;
  TVQadGlobal& g = VQadGlobal();
  view = g.ViewOrActive(view);
  // No tool is passed, so the undo step is named after whichever tool is current once the key-in
  // has run.
  g.Deliver(nullptr, [&] { rc = g.StartToolByName(text, view); });
  return rc;
}

int command(std::uint32_t id, TVFrm* view) {
  int rc = 1;
  TVQadGlobal& g = VQadGlobal();
  view = g.ViewOrActive(view);
  g.Deliver(nullptr, [&] { rc = g.StartCommand(id, {}, view); });
  return rc;
}

void dataPoint(double x, double y, TVFrm* view, TShiftState mods) {
  ScopedModifiers hold(mods);
  VQadGlobal().DataPoint(DPoint3d(x, y, 0.0), view);
}

void motion(double x, double y, TVFrm* view) { VQadGlobal().Motion(DPoint3d(x, y, 0.0), view); }

void reset(TVFrm* view) { VQadGlobal().ResetEvent(view); }

std::uint16_t key(std::uint16_t code, TShiftState shift, TVFrm* view) {
  VQadGlobal().Key(code, shift, view);
  return code;
}

// Hands the locate a given element without a search, then runs the accept step. The bits of pos
// from kRefShift up choose a reference, zero meaning the tool's own drawing; those under kPosMask
// find the element in it. True says only that the event was delivered, not that the tool
// succeeded.
bool acceptLocate(filefposTYP pos, int segment, const DPoint3d& hit, int attrId, int placement) {
  TVQadGlobal& g = VQadGlobal();
  TMBTool* tool = g.CurrentTool();
  if (!tool) return false;
  TMBFile* f = tool->GetF();
  if (!f) return false;
  TMBFile* holder = f;
  if (const filefposTYP slot = pos >> TMBFile::kRefShift) holder = f->GetReference(static_cast<int>(slot));
  TMBElement* el = holder ? holder->getElement(pos & TMBFile::kPosMask) : nullptr;
  if (!el) return false;
  TLocate& loc = GetLocate(f);
  TLocateHit h;
  // The whole pos is kept, reference bits included.
  h.fpos = pos;
  h.file = holder;
  h.segment = segment;
  h.foot = hit.xy();
  h.attrId = attrId;
  h.placement = placement;
  g.Deliver(tool, [&] {
    loc.SetFound(h, hit);
    g.AcceptFlow(tool);
  });
  return true;
}

void setModifiers(bool ctrl, bool shift) { SetModifierKeys(ctrl, shift); }

bool isKeyDown(int vk) { return win::GetAsyncKeyState(vk) < 0; }

TMBTool* currentTool() { return VQadGlobal().CurrentTool(); }
TMBTool* activeTool() { return VQadGlobal().ActiveTool(); }
TMBTool* temporaryTool() { return VQadGlobal().TemporaryTool(); }

std::string currentToolName() {
  TMBTool* t = currentTool();
  return t ? t->GetName() : std::string();
}

std::string prompt() {
  TMBTool* t = currentTool();
  return t ? t->prompt : std::string();
}

int cursor() {
  TMBTool* t = currentTool();
  return t ? t->cursor : 0;
}

const std::vector<std::string>& statusTexts() { return VQadGlobal().records().statusTexts; }
const std::vector<std::string>& errors() { return VQadGlobal().records().errors; }

std::string lastError() {
  const auto& e = errors();
  return e.empty() ? std::string() : e.back();
}

const std::vector<std::pair<int, int>>& notices() { return VQadGlobal().records().notices; }

RecordingViewBuffer* drawLog(TVFrm* view) {
  view = VQadGlobal().ViewOrActive(view);
  return view ? view->Recording() : nullptr;
}

void recordProgress(const std::string& entry) { Progress().push_back(entry); }
const std::vector<std::string>& progressLog() { return Progress(); }

void clearRecords() {
  auto& r = VQadGlobal().records();
  r.statusTexts.clear();
  r.errors.clear();
  r.log.clear();
  r.notices.clear();
  Progress().clear();
}

}  // namespace vqad::driver
