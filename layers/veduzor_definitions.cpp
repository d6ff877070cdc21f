// Layer definitions of a map scale: copied from the dictionary for layers 900-9999, looked up by
// number, and turned into the CAD's active drawing parameters.
#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "vqbind/rsc_binding.h"
#include "vcl/vcl.h"
#include "veduzor_internal.h"
#include "vcl/vq_boxes.h"
#include "zqgraf/zqgr_state.h"
#include "vqbind/zqgraf_binding.h"

namespace veduzor {
namespace {

// Keeps the layer definitions of one map scale in memory and sets the CAD's active parameters from
// them. _LoadATD fills four tables from the dictionary and records the scale in g_activeScale.
// _vecOfAtd and _vecOfFeature run in parallel, and _vecOfAtdIndex maps a layer number to their
// common position. The exports that take a layer number go through FindLayerIndex, so they answer
// 1 until a load has brought that layer. ApplyLayerFeature pushes one feature record into the
// drawing host, where g_activeScale also picks the cell library.
std::int32_t g_activeScale = 0;

constexpr std::uint16_t kFirstLayer = 900;
constexpr std::uint16_t kLastLayer = 9999;

struct K1Key {
  std::uint16_t k1, g1, g2, g3;
  auto operator<=>(const K1Key&) const = default;
};

// Splits the packed code words so that sorting goes by k1, then g1, g2 and g3; bits 11-15 of word0
// take no part. For example word1 = 1603 (0x643) gives g1 = 3, g2 = 2 and g3 = 3, since 3 + 2*32 +
// 3*512 = 1603.
K1Key KeyOf(const K1NrW& e) {
  return {static_cast<std::uint16_t>(e.word0 & 0x7FF), static_cast<std::uint16_t>(e.word1 & 0x1F),
          static_cast<std::uint16_t>((e.word1 >> 5) & 0xF), static_cast<std::uint16_t>(e.word1 >> 9)};
}

// The record as the tables keep it: everything but the two padding bytes at 182.
atr_zas CopyOfAtd(const void* from) {
  atr_zas atd;
  std::memcpy(atd.bytes, from, atr_zas::kSize);
  atd.bytes[182] = atd.bytes[183] = 0;
  return atd;
}

// Integer parameters travel in the pointer argument itself, while doubles and strings are passed
// by address. Going through intptr_t keeps the sign of a negative value when pointers are wider
// than 32 bits.
void* ByValue(std::int32_t v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }

// In the record -1 means "not set": the CAD's current value is then left alone.
void SetInt(const __zqulma_feature& f, std::size_t offset, int parameter) {
  const auto v = f.At<std::int32_t>(offset);
  if (v != -1) _bs_mdlParams_setActive(ByValue(v), parameter);
}

ZqGrState* State() {
  auto* state = static_cast<ZqGrState*>(vqbind::DrawingHostState().zqgrState);
  if (!state) vqbind::RaiseBindingError("zqgrNewZqGrTCB", "NULL!!!!");
  return state;
}

std::string AttachedLibrary() {
  // The directory is cut off because ApplyCell compares with a bare file name: "/cells/zq1000.cel"
  // becomes "zq1000.cel".
  const char* name = State()->CellLibraryName();
  return name ? std::filesystem::path(name).filename().string() : std::string();
}

void ApplyCell(const __zqulma_feature& f) {
  char cell[145] = {};
  std::memcpy(cell, f.bytes + 112, 144);  // always terminated, however the record ends
  if (!cell[0]) return;
  // One cell library per scale: with scale 1000 active the name is "zq1000.cel". It is attached
  // only if another library, or none, is attached now.
  const std::string library = "zq" + std::to_string(static_cast<std::uint32_t>(g_activeScale)) + ".cel";
  if (AttachedLibrary() != library) {
    char fullName[ZqGrState::kFileNameMax] = {};
    _bs_mdlCell_attachLibrary(fullName, library.c_str(), nullptr, 1);
  }
  // The attached name is read again because the attach call's result is not looked at; the cell
  // becomes active only if the expected library is there and contains it.
  if (AttachedLibrary() == library && _bs_mdlCell_existsInLibrary(cell) != 0) _bs_mdlParams_setActive(cell, 15);
}

}  // namespace

std::int32_t ActiveScale() { return g_activeScale; }

// The four tables are emptied together, since index entries are positions in _vecOfAtd and would
// point at nothing, or at another layer, if they outlived it.
void ClearDefinitions() {
  _vecOfAtd.clear();
  _vecOfFeature.clear();
  _vecOfAtdIndex.clear();
  _vecOfK1NrW.clear();
}

void ForgetDefinitions() {
  ClearDefinitions();
  // The scale has to go as well: _LoadATD returns at once for the scale already active, so keeping
  // it would leave the emptied tables unfilled.
  g_activeScale = 0;
}

// Binary search, which relies on _vecOfAtdIndex being sorted by layer. With layers 900 and 905
// loaded, 905 gives position 1, while 903 lands on the entry of 905, fails the equality test and
// gives -1.
long FindLayerIndex(std::uint16_t layer) {
  const auto it = std::lower_bound(_vecOfAtdIndex.begin(), _vecOfAtdIndex.end(), layer,
                                   [](const IndNrW& e, std::uint32_t n) { return e.layer < n; });
  if (it == _vecOfAtdIndex.end() || it->layer != layer || it->index >= _vecOfAtd.size()) return -1;
  return static_cast<long>(it->index);
}

// Each kind of field has its own "leave as it is" value: -1 for the integers, -999.99999 for the
// angle, -99999 for the scale, 0 for height and width, 999 for the double at 296 and 2 for the
// mode bits. The comparisons are exact, so a record must hold precisely these values.
void ApplyLayerFeature(const __zqulma_feature& f) {
  SetInt(f, 4, 1);
  const auto style = f.At<std::int32_t>(8);
  if (style != -1) {
    _bs_mdlParams_setActive(ByValue(style), 3);
    if (style == 99) _bs_mdlParams_setActive(const_cast<std::uint8_t*>(f.bytes + 24), 44);
  }
  SetInt(f, 12, 4);
  SetInt(f, 0, 5);
  double angle = f.At<double>(96);
  if (angle != -999.99999) _bs_mdlParams_setActive(&angle, 6);
  SetInt(f, 272, 7);
  const double scale = f.At<double>(104);
  if (scale != -99999) {
    double xyz[3] = {scale, scale, scale};
    _bs_mdlParams_setActive(xyz, 38);
  }
  // Height and width are multiplied by this factor before they are handed over; a stored 0 stays 0
  // and so still means "not set".
  const double uors = vqbind::SKALAUORS();
  double height = f.At<double>(264) * uors;
  if (height != 0) _bs_mdlParams_setActive(&height, 10);
  double width = f.At<double>(256) * uors;
  if (width != 0) _bs_mdlParams_setActive(&width, 11);
  SetInt(f, 276, 13);
  const double d = f.At<double>(296);
  if (d != 999) {
    // This value and the mode below are written straight into the host's state instead of through
    // _bs_mdlParams_setActive, so each is followed by its own synonymsSynch call.
    State()->SetDoubleParam(d);
    _bs_mdlDialog_synonymsSynch(0, -6310, 0);
  }
  // The mode sits in bits 4-5 of the byte: 0x10 gives 1 and is set, 0x20 gives 2 and is skipped.
  const int mode = (f.bytes[328] >> 4) & 3;
  if (mode != 2) {
    State()->SetModeParam(mode);
    _bs_mdlDialog_synonymsSynch(0, -6312, 0);
  }
  ApplyCell(f);
  const auto cls = f.At<std::int16_t>(92);
  if (cls != -1) _bs_mdlParams_setActive(ByValue(cls), 33);
  SetInt(f, 20, 37);
  SetInt(f, 16, 46);
}

}  // namespace veduzor

using veduzor::FindLayerIndex;
using veduzor::g_activeScale;

int _LoadATD(int scale) {
  if (scale == -1) return g_activeScale;
  if (scale == g_activeScale) return 0;
  if (scale == 0) {
    ErrorBox("Nie mogę określić skali!", "Ładowanie definicji warstw", BoxScope::Plain);
    return 1;
  }
  try {
    vqbind::ddlRSC_Init(0, false);
    vqbind::ddlRSC_LoadData(scale, "");
    // Cleared only after the dictionary calls have succeeded: an exception from them leaves the
    // earlier tables and scale in use.
    veduzor::ClearDefinitions();
    // Without either procedure every number would bring its box: one of each tells it.
    if (!vqbind::RscProcedure("_ddlRSC_LinkiGetWarstwa") || !vqbind::RscProcedure("_ddlRSC_LinkiGetFeature")) {
      veduzor::LinkiGetWarstwa(veduzor::kFirstLayer);
      veduzor::LinkiGetFeature(veduzor::kFirstLayer);
    } else {
      for (std::uint32_t n = veduzor::kFirstLayer; n <= veduzor::kLastLayer; ++n) {
        const auto nr = static_cast<std::uint16_t>(n);
        const void* atd = veduzor::LinkiGetWarstwa(nr);
        if (!atd) continue;
        const void* feature = veduzor::LinkiGetFeature(nr);
        if (!feature) continue;
        // Taken before the push, so it is the position both records are about to get. A layer
        // lacking either record was skipped above, which keeps the two tables in step.
        const auto index = static_cast<std::uint32_t>(_vecOfAtd.size());
        atr_zas copy = veduzor::CopyOfAtd(atd);
        _vecOfK1NrW.push_back({copy.Word(0), copy.Word(1), n});
        _vecOfAtd.push_back(copy);
        __zqulma_feature f;
        std::memcpy(f.bytes, feature, __zqulma_feature::kSize);
        _vecOfFeature.push_back(f);
        _vecOfAtdIndex.push_back({index, n});
      }
    }
    std::stable_sort(_vecOfAtdIndex.begin(), _vecOfAtdIndex.end(),
                     [](const IndNrW& a, const IndNrW& b) { return a.layer < b.layer; });
    // The sort is stable and entries were added by rising number, so layers that share a code stay
    // in ascending order.
    std::stable_sort(_vecOfK1NrW.begin(), _vecOfK1NrW.end(), [](const K1NrW& a, const K1NrW& b) {
      return veduzor::KeyOf(a) < veduzor::KeyOf(b);
    });
    g_activeScale = scale;
    return 0;
  } catch (const std::exception& e) {
    ErrorBox(e.what(), "Błąd tworzenia drzewa warstw !", BoxScope::Plain);
    return 1;
  }
}

std::int16_t _AktywnaSkala() { return static_cast<std::int16_t>(g_activeScale); }

// Copies exactly 352 bytes, so the caller's buffer must hold that many; when 1 is returned it has
// not been written.
int _LinkiLoadFeatureNrw(unsigned layer, void* out352) {
  const long i = FindLayerIndex(static_cast<std::uint16_t>(layer));
  if (i < 0 || !out352 || static_cast<std::size_t>(i) >= _vecOfFeature.size()) return 1;
  std::memcpy(out352, _vecOfFeature[static_cast<std::size_t>(i)].bytes, __zqulma_feature::kSize);
  return 0;
}

int _LinkiLoadFeature(const std::uint16_t* layer, void* out352) {
  return layer ? _LinkiLoadFeatureNrw(*layer, out352) : 1;
}

int _LinkiLoadATD(unsigned layer, void* out244) {
  const long i = FindLayerIndex(static_cast<std::uint16_t>(layer));
  if (i < 0 || !out244) return 1;
  std::memcpy(out244, _vecOfAtd[static_cast<std::size_t>(i)].bytes, atr_zas::kSize);
  return 0;
}

// Unpacks the codes with the same bit split as KeyOf. Null outputs are skipped, so a caller can
// ask for just the parts it needs.
int _zq2k1gesut(int layer, std::int16_t* k1, std::int16_t* gesut1, std::int16_t* gesut2, std::int16_t* gesut3) {
  const long i = FindLayerIndex(static_cast<std::uint16_t>(layer));
  if (i < 0) return 1;
  const atr_zas& atd = _vecOfAtd[static_cast<std::size_t>(i)];
  const std::uint16_t w0 = atd.Word(0), w1 = atd.Word(1);
  if (k1) *k1 = static_cast<std::int16_t>(w0 & 0x7FF);
  if (gesut1) *gesut1 = static_cast<std::int16_t>(w1 & 0x1F);
  if (gesut2) *gesut2 = static_cast<std::int16_t>((w1 >> 5) & 0xF);
  if (gesut3) *gesut3 = static_cast<std::int16_t>(w1 >> 9);
  return 0;
}

int _LinkiUstawParamVeduzorNrw(int layer) {
  const long i = FindLayerIndex(static_cast<std::uint16_t>(layer));
  if (i < 0 || static_cast<std::size_t>(i) >= _vecOfFeature.size()) return 1;
  try {
    veduzor::ApplyLayerFeature(_vecOfFeature[static_cast<std::size_t>(i)]);
    return 0;
  } catch (const std::exception& e) {
    ErrorBox(e.what(), "Dravex", BoxScope::Plain);
    return 1;
  }
}

int _LinkiUstawParamVeduzor(const std::uint16_t* layer) { return layer ? _LinkiUstawParamVeduzorNrw(*layer) : 1; }
