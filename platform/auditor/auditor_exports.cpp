// The error list's C entries, in the order its callers bind them, and the menu loader's protocol.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "auditor/catalogue/error_catalogue.h"
#include "findings.h"
#include "globbledy_frm.h"
#include "host_port.h"
#include "numerix/dpoint.h"

#define AUDITOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using auditor::Findings;

// Appends a finding; its place is its first point in drawing coordinates.
void Report(int code, std::uint8_t flag, const char* text, const DPoint3d* points, std::size_t pointCount,
            const std::uint32_t* positions, std::size_t positionCount) {
  // The window must exist before the first row, so that it opens at the first finding.
  auditor::GlobBledyFrm();
  DPoint2d place;
  if (pointCount) place = auditor::FromUors(points[0]);
  Findings().Add(code, flag, text ? text : "", points, pointCount, positions, positionCount,
                 pointCount ? &place : nullptr);
}

int CopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
  return static_cast<int>(text.size());
}

struct CatalogueLife {
  CatalogueLife() { LoadErrorCatalogue(); }
  ~CatalogueLife() { UnloadErrorCatalogue(); }
} g_catalogue;

}  // namespace

AUDITOR_EXPORT void _GlobBledy_addPoint(const DPoint3d* point, const char* text, int code, std::uint8_t flag) {
  Report(code, flag, text, point, point ? 1 : 0, nullptr, 0);
}

AUDITOR_EXPORT void _GlobBledy_add(std::vector<DPoint3d>* points, int, std::vector<std::uint32_t>* positions, int,
                                   const char* text, int code, std::uint8_t flag) {
  Report(code, flag, text, points ? points->data() : nullptr, points ? points->size() : 0,
         positions ? positions->data() : nullptr, positions ? positions->size() : 0);
}

// A finding without a place.
AUDITOR_EXPORT void _GlobBledy_addBlad(const char* text, int code, std::uint8_t flag) {
  _GlobBledy_add(nullptr, 0, nullptr, 0, text, code, flag);
}

// How many findings the list holds.
AUDITOR_EXPORT int _GlobBledy_GetInfo() { return static_cast<int>(Findings().Count()); }

// A check run starts: the list empties and its window shows.
AUDITOR_EXPORT void _GlobBledy_clear() { auditor::GlobBledyFrm()->StartRun(); }

// Removes the finding of that row (0 the first); false when there is none.
AUDITOR_EXPORT int _GlobBledy_del(int index) { return index >= 0 && Findings().Remove(static_cast<std::size_t>(index)); }

AUDITOR_EXPORT void _GlobBledy_showFirst() {
  auditor::TGlobBledyFrm* form = auditor::GlobBledyFrm();
  form->Reveal();
  form->SetCurrentRow(0);
  form->GoToCurrent();
}

AUDITOR_EXPORT void _GlobBledy_showAll() { auditor::GlobBledyFrm()->Reveal(); }

// Whether the window opens by itself at the first finding after a clear.
AUDITOR_EXPORT void _GlobBledy_showAuto(int on) { auditor::GlobBledyFrm()->SetShowAuto(on != 0); }

AUDITOR_EXPORT void* _GlobBledy_getForm() { return auditor::GlobBledyFrm(); }

// The row shown as current (0 the first), -1 when none.
AUDITOR_EXPORT int _GlobBledy_getChecked() { return auditor::GlobBledyFrm()->CurrentRow(); }

// The building information the list does not keep: nothing done, 0 answered.
AUDITOR_EXPORT int _AktualizujInformacjeOBudynkach() { return 0; }
AUDITOR_EXPORT int _PokazFormularz_InformacjeOBudynkach() { return 0; }

// A name for a code the catalogue lacks (or a better one for a code it has).
AUDITOR_EXPORT void _GlobBledy_rejestrujTypBledu(int code, const char* name) {
  Findings().RegisterName(code, name ? name : "");
}

// The name of a code into the buffer; its length.
AUDITOR_EXPORT int _GlobBledy_GetTextBledu(int code, char* buffer, int size) {
  return CopyOut(Findings().NameOf(code), buffer, size);
}

// --- the module protocol of the menu library and the host ---

AUDITOR_EXPORT const char* _ModuleProductVersion() { return "1.0.0.0"; }

AUDITOR_EXPORT int _dllParam(const char* key, char* buffer, int size) {
  if (!key) return 999;
  if (std::strcmp(key, "nazwa") == 0) return CopyOut("Lista błędów", buffer, size), 0;
  if (std::strcmp(key, "baza") == 0) return CopyOut("0", buffer, size), 0;
  return 999;
}

AUDITOR_EXPORT int _dllInit(const char*) {
  auditor::AttachToHost();
  return 0;
}

AUDITOR_EXPORT int _dllActivate(const char*) {
  auditor::GlobBledyFrm()->Reveal();
  return 0;
}

AUDITOR_EXPORT int _dllExit(int) {
  auditor::DetachFromHost();
  auditor::DropGlobBledyFrm();
  return 0;
}

// The host's plug-in protocol: loaded at start, the list joins the host's docks.
AUDITOR_EXPORT int VQadPluginAttach() {
  auditor::AttachToHost();
  return 1;
}

AUDITOR_EXPORT void VQadPluginDetach() { _dllExit(0); }
