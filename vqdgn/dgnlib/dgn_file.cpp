#include "dgn_file.h"

#include <cctype>
#include <cstring>

#include <cpl_conv.h>
#include <cpl_error.h>

namespace vqdgn {

namespace {

void CPL_STDCALL Forward(CPLErr level, CPLErrorNum, const char* msg) {
  auto* sink = static_cast<std::function<void(const std::string&)>*>(CPLGetErrorHandlerUserData());
  if (level == CE_Debug || !sink || !*sink) return;
  (*sink)(std::string("GDAL DGN: ") + (msg ? msg : ""));
}

}  // namespace

ScopedDgnErrors::ScopedDgnErrors(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {
  CPLPushErrorHandlerEx(Forward, &sink_);
}

ScopedDgnErrors::~ScopedDgnErrors() { CPLPopErrorHandler(); }

DgnUnits ReadUnits(DGNHandle dgn) {
  DgnUnits u;
  DGNRewind(dgn);
  DgnElement first = ReadElement(dgn);
  if (first && first->stype == DGNST_TCB) {
    const auto* tcb = first.as<DGNElemTCB>();
    u.found = true;
    u.dimension = tcb->dimension;
    const double upm = static_cast<double>(tcb->uor_per_subunit) * static_cast<double>(tcb->subunits_per_master);
    if (upm > 0) u.uorPerMaster = upm;
    u.originX = tcb->origin_x;
    u.originY = tcb->origin_y;
    u.originZ = tcb->origin_z;
    u.masterName.assign(tcb->master_units, strnlen(tcb->master_units, sizeof tcb->master_units));
    u.subName.assign(tcb->sub_units, strnlen(tcb->sub_units, sizeof tcb->sub_units));
  }
  first.reset();
  DGNRewind(dgn);
  return u;
}

std::string Rad50Name(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (out.size() == 6) break;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '$' || u == '.';
    out += ok ? u : ' ';
  }
  out.resize(6, ' ');
  return out;
}

void Rad50Encode(const std::string& name, std::uint16_t words[2]) {
  const std::string n = Rad50Name(name);
  auto code = [](char c) -> std::uint16_t {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c - 'A' + 1);
    if (c == '$') return 27;
    if (c == '.') return 28;
    if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c - '0' + 30);
    return 0;
  };
  for (int w = 0; w < 2; ++w)
    words[w] = static_cast<std::uint16_t>(code(n[w * 3]) * 1600 + code(n[w * 3 + 1]) * 40 + code(n[w * 3 + 2]));
}

std::string SeedFile2d() {
  const char* f = CPLFindFile("gdal", "seed_2d.dgn");
  return f ? f : "";
}

}  // namespace vqdgn
