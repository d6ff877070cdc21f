/*
 * Reaches two outside libraries through function pointers looked up by name, and turns check
 * results into entries on the auditor's error list. The Report functions build lists of points and
 * element positions and pass them to GlobBledyAdd, which binds the auditor before calling it.
 * TFindingRun shares the file-wide counters of reported and lost findings, noting their values at
 * its start and giving the differences. While a run is open the auditor binding is kept; otherwise
 * it is renewed on every call. The ulmadgn calls renew theirs each time, and UlmaDgnExit releases
 * that library.
 */
#include "tools/core/auditor_binding.h"

#include <string>

#include "tools/core/count_text.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"
#include "auditor/catalogue/error_catalogue.h"

namespace {

using AddFn = void (*)(std::vector<DPoint3d>*, int, std::vector<std::uint32_t>*, int, const char*, int, std::uint8_t);
using AddPointFn = void (*)(const DPoint3d*, const char*, int, std::uint8_t);
using VoidFn = void (*)();
using PolygonInPointFn = int (*)(UlmaArg, UlmaArg, UlmaArg, UlmaArg, UlmaArg, UlmaArg, UlmaArg);

// The order is fixed by AuditorEntry, whose values index this list: kShowAll = 7 picks
// "_GlobBledy_showAll". A name inserted in the middle shifts the later ones, and calls would then
// go through a pointer of the wrong type.
constexpr const char* kAuditorNames[] = {
    "_GlobBledy_addPoint", "_GlobBledy_add",      "_GlobBledy_addBlad",
    "_GlobBledy_GetInfo",  "_GlobBledy_clear",    "_GlobBledy_del",
    "_GlobBledy_showFirst", "_GlobBledy_showAll", "_GlobBledy_showAuto",
    "_GlobBledy_getForm",  "_GlobBledy_getChecked", "_AktualizujInformacjeOBudynkach",
    "_PokazFormularz_InformacjeOBudynkach", "_GlobBledy_rejestrujTypBledu", "_GlobBledy_GetTextBledu"};
constexpr std::size_t kAuditorCount = std::size(kAuditorNames);
enum AuditorEntry { kAddPoint = 0, kAdd = 1, kGetInfo = 3, kClear = 4, kShowAll = 7 };
void* auditor[kAuditorCount] = {};

constexpr const char* kUlmaNames[] = {"_CzyPaleta",    "_PaletaShow",         "_UlmaDGN_Exit", "_ClosePaleta",
                                      "_CoModyfkujemy", "_GetCPolygonVQadInPoint", "_RozliczRysunek"};
constexpr std::size_t kUlmaCount = std::size(kUlmaNames);
// Indexes into kUlmaNames, to be kept in step with it: 5 is "_GetCPolygonVQadInPoint".
enum UlmaEntry { kUlmaExit = 2, kPolygonInPoint = 5, kRozlicz = 6 };
void* ulma[kUlmaCount] = {};
win::HMODULE ulmaHandle = nullptr;

// The module when loaded, else loaded through the menu library and looked up again.
win::HMODULE FindOrLoad(const char* name) {
  // The loader's return code is not used; the second lookup alone decides whether the module is
  // there.
  win::HMODULE h = win::GetModuleHandle(name);
  if (!h) {
    LoadModuleViaMenu(name);
    h = win::GetModuleHandle(name);
  }
  return h;
}

template <std::size_t N>
void Resolve(win::HMODULE h, const char* const (&names)[N], void* (&table)[N]) {
  // A null handle empties the whole table, so no pointer from an earlier binding survives it.
  for (std::size_t i = 0; i < N; ++i) table[i] = h ? win::GetProcAddress(h, names[i]) : nullptr;
}

// Findings handed over and lost since the start, and the depth of open runs.
long g_reported = 0;
// Neither counter is ever set back, since nested runs each subtract their own starting value.
long g_lost = 0;
int g_runs = 0;
// A finding that found no list: inside a run it is counted for the run's one box.
constexpr const char* kWithoutAuditor = "zapisać znalezionych błędów na liście błędów";
void NoAuditor() {
  // Outside a run nothing is counted, because the user is told at once.
  if (g_runs > 0) ++g_lost;
  else MissingModuleBox("Brak biblioteki auditor", "", "auditor", kWithoutAuditor);
}
void NoUlmaDgn() {
  MissingModuleBox("Brak biblioteki ulmadgn", "", "ulmadgn", "wyznaczyć obszaru w punkcie ani rozliczyć rysunku");
}

void AppendUors(std::vector<DPoint3d>& points, const DPoint2d& p) {
  DPoint3d q;
  DPoint3dFromDPoint2d(q, p);
  // Without an active drawing there is no scale to convert with, and the point goes in
  // unconverted.
  const TMBFile* f = VQadGlobal().GetF();
  points.push_back(f ? f->ToUors(q) : q);
}

std::string TextOrName(const char* text, int code) {
  if (text) return text;
  const std::string name = ErrorTextName(code);
  return name.empty() ? "Błąd typu " + std::to_string(code) : name;
}

void UlmaException(const std::exception& e) { ErrorBoxCaption(std::string("Błąd zwalniania ulmadgn.dll\n") + e.what(), ""); }

}  // namespace

int LoadModuleViaMenu(const char* module) {
  win::HMODULE menu = win::GetModuleHandle("zrnmenu.dll");
  auto load = menu ? reinterpret_cast<int (*)(const char*)>(win::GetProcAddress(menu, "_zrnm_LadujModul")) : nullptr;
  return load ? load(module) : 999;
}

namespace {
// Inside a run the module is bound once: a module the loader refuses is not asked of the menu
// again for every finding, nor at all (its refusal goes into the run's one box).
bool g_runBound = false;
std::string g_runRefusal;
}  // namespace

void BindAuditor() {
  // The pointers found by the first call of a run serve until it ends, so the auditor must stay
  // loaded meanwhile, and one loaded later in the run goes unnoticed.
  if (g_runs > 0 && g_runBound) return;
  win::HMODULE h = win::GetModuleHandle("auditor");
  std::string refusal;
  // Asked for only when the module is not in the process yet; a non-empty answer skips the load
  // and leaves the table null.
  if (!h) refusal = win::ModuleRefusal("auditor");
  if (!h && refusal.empty()) h = FindOrLoad("auditor");
  Resolve(h, kAuditorNames, auditor);
  if (g_runs > 0) {
    g_runBound = true;
    g_runRefusal = refusal;
  }
}

void GlobBledyAdd(std::vector<DPoint3d>* points, int zero1, std::vector<std::uint32_t>* positions, int zero2,
                  const char* text, int code, std::uint8_t flag) {
  BindAuditor();
  if (auto add = reinterpret_cast<AddFn>(auditor[kAdd])) {
    add(points, zero1, positions, zero2, text, code, flag);
    // Counted after the call returns, so a call that throws is not taken as reported.
    ++g_reported;
  } else {
    NoAuditor();
  }
}

void GlobBledyAddPoint(const DPoint3d* point, const char* text, int code, std::uint8_t flag) {
  BindAuditor();
  if (auto add = reinterpret_cast<AddPointFn>(auditor[kAddPoint])) {
    add(point, text, code, flag);
    ++g_reported;
  } else {
    NoAuditor();
  }
}

void GlobBledyClear() {
  BindAuditor();
  if (auto clear = reinterpret_cast<VoidFn>(auditor[kClear])) clear();
  else if (g_runs == 0) MissingModuleBox("Brak biblioteki auditor", "", "auditor", kWithoutAuditor);
}

// With g_lost at 4, a run starts from 4; two losses in a nested run make both that run and this
// one answer 2.
TFindingRun::TFindingRun() : reported0_(g_reported), lost0_(g_lost) { ++g_runs; }

TFindingRun::~TFindingRun() {
  // An inner run stops here, so its check mark is not read and its losses are left for the
  // outermost run's box.
  if (--g_runs > 0) return;
  g_runBound = false;
  // Taken out before the state is cleared, as the box below still needs it. With g_runs now 0, the
  // binding below is a fresh one and does not write g_runRefusal.
  const std::string refusal = std::move(g_runRefusal);
  g_runRefusal.clear();
  const int lost = Lost();
  if (check_ && lost == 0 && Reported() == 0) {
    BindAuditor();
    auto count = reinterpret_cast<int (*)()>(auditor[kGetInfo]);
    auto show = reinterpret_cast<VoidFn>(auditor[kShowAll]);
    // The list may hold entries from outside this run; it is brought up only when it is empty as a
    // whole.
    if (count && show && count() == 0) show();
  }
  if (lost > 0)
    ErrorBox("Brak biblioteki auditor (lista błędów): utracono " + FindingCountText(lost) + " tej kontroli." +
                 (refusal.empty() ? std::string() : "\nOdmowa załadowania modułu: " + refusal),
             "Lista błędów");
}

int TFindingRun::Reported() const { return static_cast<int>(g_reported - reported0_); }
int TFindingRun::Lost() const { return static_cast<int>(g_lost - lost0_); }

std::string FindingCountText(int count) { return CountText(count, "błąd", "błędy", "błędów"); }

void DPoint3dFromDPoint2d(DPoint3d& out, const DPoint2d& in) { out = DPoint3d(in.x, in.y, 0.0); }

void AppendElementFirstPoint(std::vector<DPoint3d>& points, std::uint32_t position) {
  const TMBFile* f = VQadGlobal().GetF();
  const TMBElement* el = f ? f->getElement(position) : nullptr;
  // A position without an element adds no point, so callers can get fewer points than positions.
  if (!el) return;
  DPoint2dVector pts;
  el->Stroke2Points(pts, 0.25);
  if (!pts.empty()) AppendUors(points, pts.front());
}

void ReportControlError(const DPoint2d* point, std::uint32_t position, const char* text, int code,
                        std::uint8_t flag) {
  ReportControlErrorPair(point, nullptr, position, 0, text, code, flag);
}

void ReportControlErrorPair(const DPoint2d* point1, const DPoint2d* point2, std::uint32_t position1,
                            std::uint32_t position2, const char* text, int code, std::uint8_t flag) {
  // A run reports millions of pairs: the buffers are kept (the list copies what it is given).
  struct Buffers {
    std::vector<DPoint3d> points;
    std::vector<std::uint32_t> positions;
  };
  thread_local Buffers buffers;
  std::vector<DPoint3d>& points = buffers.points;
  std::vector<std::uint32_t>& positions = buffers.positions;
  // The buffers still hold the previous call's entries.
  points.clear();
  positions.clear();
  if (point1) AppendUors(points, *point1);
  if (point2) AppendUors(points, *point2);
  // A point passed in stands for its element; otherwise the element's first vertex is looked up.
  // With point1, position 100, no point2 and position 200, the points are point1 and the first
  // vertex of 200, the positions 100 and 200. Given points go in first, so the two lists need not
  // match index by index.
  for (auto [pos, point] : {std::pair{position1, point1}, std::pair{position2, point2}}) {
    if (!pos) continue;
    positions.push_back(pos);
    if (!point) AppendElementFirstPoint(points, pos);
  }
  if (text) return GlobBledyAdd(&points, 0, &positions, 0, text, code, flag);
  // Reached only without a text; t has to outlive the call that reads its characters.
  const std::string t = TextOrName(text, code);
  GlobBledyAdd(&points, 0, &positions, 0, t.c_str(), code, flag);
}

void ReportControlErrors(const std::vector<std::uint32_t>& positions, const char* text, int code,
                         std::uint8_t flag) {
  std::vector<DPoint3d> points;
  for (std::uint32_t pos : positions) AppendElementFirstPoint(points, pos);
  // The entry takes a non-const list, so it is given a copy of the caller's.
  std::vector<std::uint32_t> list = positions;
  const std::string t = text ? text : ErrorTextName(code);
  GlobBledyAdd(&points, 0, &list, 0, t.c_str(), code, flag);
}

void BindUlmaDgn() {
  try {
    ulmaHandle = FindOrLoad("ulmadgn.dll");
    Resolve(ulmaHandle, kUlmaNames, ulma);
  } catch (const vcl::Exception& e) {
    UlmaException(e);
  }
}

void UlmaDgnExit() {
  if (!ulmaHandle) return;
  try {
    BindUlmaDgn();
    // The exit entry has to run while the library is still mapped; the table is emptied after the
    // release so that no pointer leads into freed code.
    if (auto exitFn = reinterpret_cast<VoidFn>(ulma[kUlmaExit])) exitFn();
    win::FreeLibrary(ulmaHandle);
    ulmaHandle = nullptr;
    Resolve(nullptr, kUlmaNames, ulma);
  } catch (const vcl::Exception& e) {
    UlmaException(e);
  }
}

bool UlmaPolygonInPointOrTell() {
  BindUlmaDgn();
  if (ulma[kPolygonInPoint]) return true;
  NoUlmaDgn();
  return false;
}

int CallGetCPolygonVQadInPoint(UlmaArg a1, UlmaArg a2, UlmaArg a3, UlmaArg a4, UlmaArg a5, UlmaArg a6, UlmaArg a7) {
  BindUlmaDgn();
  if (auto fn = reinterpret_cast<PolygonInPointFn>(ulma[kPolygonInPoint])) return fn(a1, a2, a3, a4, a5, a6, a7);
  NoUlmaDgn();
  // 0 also stands for a missing entry; UlmaPolygonInPointOrTell tells the two apart beforehand.
  return 0;
}

void CallRozliczRysunek() {
  BindUlmaDgn();
  if (auto fn = reinterpret_cast<VoidFn>(ulma[kRozlicz])) fn();
  else NoUlmaDgn();
}
