/*
 * Passes GDAL's DGN messages on to a caller's sink, mostly reworded in Polish, and converts what a
 * design file stores about units and cell names. While a ScopedDgnErrors lives, Forward is GDAL's
 * error handler and finds the sink through the pointer to target_. Debug messages are dropped,
 * element texts may be kept back by the element callback, and the rest pass through Words. The
 * unit and name functions share no state with this, but ReadUnits moves the handle's read
 * position.
 */
#include "dgn_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include <cpl_conv.h>
#include <cpl_error.h>

namespace vqdgn {

namespace {

// GDAL's texts for faults of the file itself, by a part of their wording.
struct OurWords {
  const char* gdal;
  const char* ours;
};
constexpr OurWords kOurWords[] = {
    {"does not have expected DGN header", "to nie jest plik DGN V7: nie ma nagłówka pliku DGN"},
    {"unable to find TCB", "w pliku DGN nie ma bloku ustawień rysunku"},
};

}  // namespace

std::string ScopedDgnErrors::Words(const std::string& file, const std::string& gdalText) {
  const std::string named = file.empty() ? std::string() : file + ": ";
  for (const OurWords& w : kOurWords)
    if (gdalText.find(w.gdal) != std::string::npos) return named + w.ours;
  return named + "błąd biblioteki DGN (GDAL): " + gdalText;
}

bool ScopedDgnErrors::IsFileFault(const std::string& gdalText) {
  for (const OurWords& w : kOurWords)
    if (gdalText.find(w.gdal) != std::string::npos) return true;
  return false;
}

DgnElementFault ElementFault(const std::string& gdalText) {
  std::string text = gdalText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  int read = 0, claimed = 0, bytes = 0;
  // Both numbers must be read: "to 3 from 10" gives read = 3 and claimed = 10, reported as 3 of 10
  // vertices loaded.
  if (std::sscanf(text.c_str(), "Trimming multipoint vertices to %d from %d", &read, &claimed) == 2)
    return {"element jest za krótki na liczbę wierzchołków, którą podaje (" + std::to_string(claimed) + ")",
            "wczytano " + std::to_string(read) + " z " + std::to_string(claimed) + " wierzchołków"};
  if (std::sscanf(text.c_str(), "Computed %d bytes for attribute info", &bytes) == 1)
    return {"początek danych dodatkowych elementu (linkage) leży poza elementem", "bez danych dodatkowych"};
  // the library's checks of counts, by the condition it names
  const struct {
    const char* condition;
    const char* ours;
  } kChecks[] = {
      {"count < 2", "linia ma mniej niż dwa wierzchołki"},
      {"numverts <= 0", "element nie ma wierzchołków"},
      {"numelems < 1", "element złożony nie ma elementów składowych"},
      {"nDataOffset >=", "dane elementu wychodzą poza jego długość"},
      {"Zero primary or secondary axis", "łuk ma oś długości 0"},
  };
  for (const auto& c : kChecks)
    if (text.find(c.condition) != std::string::npos) return {c.ours, {}};
  return {"nierozpoznany błąd biblioteki DGN (GDAL: \"" + text + "\")", {}};
}

namespace {

void CPL_STDCALL Forward(CPLErr level, CPLErrorNum, const char* msg) {
  const auto* target = static_cast<const ScopedDgnErrors::Target*>(CPLGetErrorHandlerUserData());
  if (level == CE_Debug || !target || !target->sink) return;
  std::string text = msg ? msg : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // A file fault skips the element handler; any other text reaches the sink only if there is no
  // handler or it answers false.
  if (target->element && !ScopedDgnErrors::IsFileFault(text) && target->element(text)) return;
  target->sink(ScopedDgnErrors::Words(target->file, text));
}

}  // namespace

ScopedDgnErrors::ScopedDgnErrors(std::function<void(const std::string&)> sink, std::string file,
                                 std::function<bool(const std::string&)> element)
    : target_{std::move(sink), std::move(file), std::move(element)} {
  CPLPushErrorHandlerEx(Forward, &target_);
}

// Pops the handler on top of the calling thread's stack, so nested scopes must end in reverse
// order, on the thread that began them.
ScopedDgnErrors::~ScopedDgnErrors() { CPLPopErrorHandler(); }

DgnUnits ReadUnits(DGNHandle dgn) {
  DgnUnits u;
  DGNRewind(dgn);
  DgnElement first = ReadElement(dgn);
  if (first && first->stype == DGNST_TCB) {
    const auto* tcb = first.as<DGNElemTCB>();
    u.found = true;
    u.dimension = tcb->dimension;
    // Multiplied as doubles, so large counts cannot overflow a long: 10 units per sub-unit and
    // 1000 sub-units per master give 10000. A product of zero or less leaves the default 1.0.
    const double upm = static_cast<double>(tcb->uor_per_subunit) * static_cast<double>(tcb->subunits_per_master);
    if (upm > 0) u.uorPerMaster = upm;
    u.originX = tcb->origin_x;
    u.originY = tcb->origin_y;
    u.originZ = tcb->origin_z;
    // The three-char array may be full with no terminator, so the length is bounded by its size.
    u.masterName.assign(tcb->master_units, strnlen(tcb->master_units, sizeof tcb->master_units));
    u.subName.assign(tcb->sub_units, strnlen(tcb->sub_units, sizeof tcb->sub_units));
  }
  first.reset();
  DGNRewind(dgn);
  return u;
}

std::optional<double> UnitMetres(const std::string& name) {
  static const std::pair<const char*, double> kUnits[] = {
      {"m", 1.0},     {"km", 1000.0}, {"dm", 0.1},    {"cm", 0.01},    {"mm", 0.001},
      {"ft", 0.3048}, {"in", 0.0254}, {"yd", 0.9144}, {"mi", 1609.344}};
  std::string n;
  // Blanks go wherever they stand: " M M" is looked up as "mm". The cast keeps negative chars away
  // from tolower.
  for (char c : name)
    if (c != ' ' && c != '\0') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [unit, metres] : kUnits)
    if (n == unit) return metres;
  return std::nullopt;
}

std::string Rad50Name(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (out.size() == 6) break;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '$' || u == '.';
    // One space for each unsupported byte keeps the others in place: "ab-1" becomes "AB 1" plus
    // two spaces of padding.
    out += ok ? u : ' ';
  }
  out.resize(6, ' ');
  return out;
}

void Rad50Encode(const std::string& name, std::uint16_t words[2]) {
  const std::string n = Rad50Name(name);
  // Codes run from 0 (space) to 39 with 29 unused, so three of them in base 40 reach at most 63999
  // and fit 16 bits.
  auto code = [](char c) -> std::uint16_t {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c - 'A' + 1);
    if (c == '$') return 27;
    if (c == '.') return 28;
    if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c - '0' + 30);
    return 0;
  };
  // "AB" gives 1 * 1600 + 2 * 40 + 0 = 1680 in the first word and 0 in the second.
  for (int w = 0; w < 2; ++w)
    words[w] = static_cast<std::uint16_t>(code(n[w * 3]) * 1600 + code(n[w * 3 + 1]) * 40 + code(n[w * 3 + 2]));
}

std::string SeedFile2d() {
  const char* f = CPLFindFile("gdal", "seed_2d.dgn");
  return f ? f : "";
}

}  // namespace vqdgn
