// The registry design-file library's C entries as the digitising window binds them, and the menu
// loader's protocol. Of its work this library does the area at a point; the rest says so.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "area_at_point.h"
#include "win/msgbox.h"
#include "numerix/dpoint.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"

#define ULMADGN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kCaption = "Pomiar powierzchni";

int CopyOut(const char* text, char* buffer, int size) {
  if (buffer && size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
  return 0;
}

}  // namespace

// a1: the point in storage units (DPoint3d*); a3: the caller's polygon record, left as it is;
// a4: the area mode. 1 when an area was found and shown.
ULMADGN_EXPORT int _GetCPolygonVQadInPoint(std::intptr_t a1, std::intptr_t, std::intptr_t, std::intptr_t a4,
                                           std::intptr_t, std::intptr_t, std::intptr_t) {
  const auto* uors = reinterpret_cast<const DPoint3d*>(a1);
  TMBFile* f = VQadGlobal().GetF();
  if (!uors || !f) {
    WarningBox("Brak aktywnego rysunku.", kCaption, BoxScope::Plain);
    return 0;
  }
  const ulmadgn::TAreaAtPoint a = ulmadgn::FindAreaAtPoint(f, f->FromUors(*uors), static_cast<int>(a4));
  if (a.found)
    InfoBox(ulmadgn::AreaText(a), kCaption, BoxScope::Plain);
  else
    WarningBox(ulmadgn::AreaText(a), kCaption, BoxScope::Plain);
  return a.found ? 1 : 0;
}

// The drawing settlement needs the register's database module, which this library is not.
ULMADGN_EXPORT int _RozliczRysunek() {
  WarningBox("Rozliczenie rysunku nie zostało wykonane: ta biblioteka ulmadgn nie rozlicza rysunków.",
             "Rozliczenie rysunku", BoxScope::Plain);
  return 0;
}

ULMADGN_EXPORT int _CzyPaleta() { return 0; }
ULMADGN_EXPORT int _PaletaShow() { return 0; }
ULMADGN_EXPORT void _ClosePaleta() {}
ULMADGN_EXPORT int _CoModyfkujemy() { return 0; }
ULMADGN_EXPORT void _UlmaDGN_Exit() {}

ULMADGN_EXPORT const char* _ModuleProductVersion() { return "1.0.0.0"; }

ULMADGN_EXPORT int _dllParam(const char* key, char* buffer, int size) {
  if (!key) return 999;
  if (std::strcmp(key, "nazwa") == 0) return CopyOut("Powierzchnie ewidencyjne", buffer, size);
  if (std::strcmp(key, "baza") == 0) return CopyOut("0", buffer, size);
  return 999;
}

ULMADGN_EXPORT int _dllInit(const char*) { return 0; }
ULMADGN_EXPORT int _dllExit(int) { return 0; }
