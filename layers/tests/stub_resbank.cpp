// A dictionary of three layers (900, 1203, 9999) standing in for resbank.dll (built also bare,
// without its layer and operat-link procedures): it counts the calls
// it answers, and the test sets its version and its operat-link answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::uint8_t g_atd[3][244];
std::uint8_t g_feature[3][352];
int g_object = 0;

[[maybe_unused]] int Slot(std::uint16_t layer) {
  switch (layer) {
    case 900: return 0;
    case 1203: return 1;
    case 9999: return 2;
    default: return -1;
  }
}

void Fill() {
  for (int i = 0; i < 3; ++i) {
    for (int b = 0; b < 244; ++b) g_atd[i][b] = static_cast<std::uint8_t>(b + i);
    for (int b = 0; b < 352; ++b) g_feature[i][b] = static_cast<std::uint8_t>(3 * b + i);
  }
  // Layer 1203: K1 code 5 (high bits set beside it), gesut 20 / 1 / 9.
  const std::uint16_t w0 = 0xF805, w1 = 0x1234;
  std::memcpy(g_atd[1], &w0, 2);
  std::memcpy(g_atd[1] + 2, &w1, 2);
  // Layer 900 sorts after 9999 by code: K1 7 against 6.
  const std::uint16_t k900 = 7, k9999 = 6, g = 0;
  std::memcpy(g_atd[0], &k900, 2);
  std::memcpy(g_atd[0] + 2, &g, 2);
  std::memcpy(g_atd[2], &k9999, 2);
  std::memcpy(g_atd[2] + 2, &g, 2);
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int stub_rsc_version = 65571;
__attribute__((visibility("default"))) int stub_rsc_operat_answer = 1;
__attribute__((visibility("default"))) int stub_rsc_layer_calls = 0;
__attribute__((visibility("default"))) int stub_rsc_load_calls = 0;
__attribute__((visibility("default"))) int stub_rsc_load_answer = 1;
__attribute__((visibility("default"))) int stub_rsc_init_calls = 0;
__attribute__((visibility("default"))) int stub_rsc_uninit_calls = 0;
// Where the test puts a feature record of its own (null: the built-in ones).
__attribute__((visibility("default"))) const std::uint8_t* stub_rsc_feature_override = nullptr;
}

STUB_EXPORT int _TRscWersja() { return stub_rsc_version; }
STUB_EXPORT void* NewTRscAbstractStaticObiect() { return &g_object; }
STUB_EXPORT const char* _ddlRSC_RESBANKVersion() { return "1.03"; }
STUB_EXPORT int _ddlRSC_Init(int, bool) {
  if (std::getenv("STUB_RSC_INIT_FAILS")) throw std::runtime_error("słownik nie wstał");
  ++stub_rsc_init_calls;
  Fill();
  return 1;
}
STUB_EXPORT int _ddlRSC_UnInit(int) {
  ++stub_rsc_uninit_calls;
  return 1;
}
STUB_EXPORT int _ddlRSC_SygnaturaOperatWymGet() { return 0; }
STUB_EXPORT int _ddlRSC_SygnaturaOperatWymSet() { return 0; }
STUB_EXPORT int _ddlRSC_LoadData(int, const char*) {
  ++stub_rsc_load_calls;
  return stub_rsc_load_answer;
}
#ifndef STUB_BARE
STUB_EXPORT const void* _ddlRSC_LinkiGetWarstwa(std::uint16_t layer) {
  ++stub_rsc_layer_calls;
  const int s = Slot(layer);
  return s < 0 ? nullptr : g_atd[s];
}
STUB_EXPORT const void* _ddlRSC_LinkiGetFeature(std::uint16_t layer) {
  const int s = Slot(layer);
  if (s < 0) return nullptr;
  return stub_rsc_feature_override ? stub_rsc_feature_override : g_feature[s];
}
#endif
// Fills the record with a document when the answer is non-zero (year 2001, number 7).
#ifndef STUB_BARE
STUB_EXPORT int _ddlRSC_OperatLinkGet(void* record, const void*, int) {
  if (stub_rsc_operat_answer && record) {
    const std::int16_t year = 2001, number = 7;
    std::memcpy(record, &year, 2);
    std::memcpy(static_cast<char*>(record) + 2, &number, 2);
  }
  return stub_rsc_operat_answer;
}
#endif
