/*
 * Sets parameters of the host's active drawing and attaches the cell library that later cell
 * lookups search. One static State joins the calls: attaching fills its library pointer and name,
 * the existence check reads the pointer, and parameter ids without a setting of their own land in
 * its map. A cell can be found only after a library has been attached.
 */
#include "zqgraf_params.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "vqad/exports/vqad_exports.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "zqgr_state.h"

namespace {

class State final : public ZqGrState {
 public:
  // Points into the stored string, so a caller must not hold it across another attach or a reset.
  const char* CellLibraryName() override { return cellLibrary.c_str(); }
  void SetDoubleParam(double value) override { doubleParam = value; }
  void SetModeParam(int value) override { modeParam = value; }
  double GetDoubleParam() const override { return doubleParam; }
  int GetModeParam() const override { return modeParam; }

  std::string cellLibrary;
  TMBFile* library = nullptr;
  double doubleParam = 0;
  int modeParam = 0;
  std::map<int, std::vector<std::uint8_t>> kept;
};

State& TheState() {
  static State state;
  return state;
}

// Bytes a parameter given by address carries.
std::size_t AddressedSize(int parameter) {
  switch (parameter) {
    case 6: return sizeof(double);
    case 38: return 3 * sizeof(double);
    case 44: return 68;
    // Zero tells the caller that the parameter comes by value and its pointer must not be read
    // through.
    default: return 0;
  }
}

}  // namespace

extern "C" {

double __SKALAUORS_() {
  const TMBFile* f = VQadGlobal().GetF();
  return f ? f->uorPerMaster : 1000.0;
}

int _mdlParams_setActive(void* value, int parameter) {
  TMBFile* f = VQadGlobal().GetF();
  if (!f) return 1;
  TMBActiveSettings& a = f->Active();
  // Parameters given by value travel in the pointer argument itself, so its bits are taken back as
  // a number.
  const auto v = reinterpret_cast<std::intptr_t>(value);
  switch (parameter) {
    case 1: a.feature.color = static_cast<std::uint8_t>(v); return 0;
    case 3: a.feature.style = static_cast<std::uint16_t>(v); return 0;
    case 4: a.feature.weight = static_cast<std::uint8_t>(v); return 0;
    case 5: a.feature.level = static_cast<std::uint16_t>(v); return 0;
    case 7: a.font = static_cast<std::uint8_t>(v); return 0;
    case 13: a.just = static_cast<std::uint8_t>(v); return 0;
    case 10:
    case 11: {
      if (!value) return 1;
      double uors = 0;
      std::memcpy(&uors, value, sizeof uors);
      // With 1000 units per master unit, 2500 becomes 2.5. A zero scale leaves the value as it
      // came, which avoids a division by zero.
      const double master = f->uorPerMaster != 0 ? uors / f->uorPerMaster : uors;
      (parameter == 10 ? a.textHeight : a.textWidth) = master;
      return 0;
    }
    case 15:
      if (!value) return 1;
      a.cell = static_cast<const char*>(value);
      return 0;
    default: break;
  }
  std::vector<std::uint8_t> bytes;
  if (const std::size_t n = AddressedSize(parameter)) {
    if (!value) return 1;
    bytes.assign(static_cast<const std::uint8_t*>(value), static_cast<const std::uint8_t*>(value) + n);
  } else {
    // The whole pointer-sized integer is kept, 8 bytes on a 64-bit platform, whatever integer type
    // the caller had.
    bytes.resize(sizeof v);
    std::memcpy(bytes.data(), &v, sizeof v);
  }
  TheState().kept[parameter] = std::move(bytes);
  return 0;
}

int _mdlCell_attachLibrary(char* fullName, const char* library, void*, int) {
  if (!library || !*library) return 1;
  std::string path = library;
  // The folder and the name are joined without a separator, so the resolved folder has to end in
  // one.
  if (path.find('/') == std::string::npos) path = VQadGlobal().ResolveFileName("$(_main_dir_)") + path;
  TMBFile* lib = VQadAttachCellLibrary(path.c_str());
  if (!lib) return 1;
  State& s = TheState();
  // Reached only after a successful attach, so a refused library leaves the earlier name and
  // pointer in use.
  s.cellLibrary = path;
  s.library = lib;
  VQadGlobal().SetDefaultCellLibrary(VQadGlobal().GetScaleIndex(), lib);
  if (fullName) {
    // At most 1023 bytes are copied, which leaves room for the closing zero.
    const std::size_t n = std::min(path.size(), ZqGrState::kFileNameMax - 1);
    std::memcpy(fullName, path.data(), n);
    fullName[n] = 0;
  }
  return 0;
}

int _mdlCell_existsInLibrary(const char* cell) {
  const State& s = TheState();
  if (!cell || !*cell || !s.library) return 0;
  return VQadGlobal().CellLibs().getCellInLibraryFile(cell, nullptr, s.library) ? 1 : 0;
}

int _mdlDialog_synonymsSynch(int, int, int) { return 0; }

ZqGrState* zqgrNewZqGrTCB() { return &TheState(); }
}

const std::map<int, std::vector<std::uint8_t>>& ZqgrKeptParameters() { return TheState().kept; }

// Assigns in place, so a pointer obtained from zqgrNewZqGrTCB stays valid and sees the defaults
// again.
void ZqgrResetState() { TheState() = State(); }
