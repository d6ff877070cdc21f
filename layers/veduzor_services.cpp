// Guarded dictionary calls, the dictionary object and operat-link settings made at start, and the
// library's message boxes.
#include <exception>
#include <string>

#include "vqshared/host_binding.h"
#include "vqbind/rsc_binding.h"
#include "veduzor_internal.h"
#include "vcl/vq_boxes.h"

namespace veduzor {
namespace {

TRscAbstract* g_dictionary = nullptr;
constexpr OperatLinkParserUstaw kParserSettings{};
constexpr std::uint32_t kLeastRscVersion = 65571;  // 1.35

void MissingBox(const char* text) { OkBox(text, "", BoxScope::Plain); }

}  // namespace

namespace {

// A record of the layer from the dictionary's procedure; null and the box when it is missing.
const void* LayerRecord(const char* procedure, const char* missingBox, std::uint16_t layer) {
  auto fn = reinterpret_cast<const void* (*)(std::uint16_t)>(vqbind::RscProcedure(procedure));
  if (!fn) {
    MissingBox(missingBox);
    return nullptr;
  }
  return fn(layer);
}

}  // namespace

const void* LinkiGetWarstwa(std::uint16_t layer) {
  return LayerRecord("_ddlRSC_LinkiGetWarstwa", "Brak ddlRSC_LinkiGetWarstwa", layer);
}

const void* LinkiGetFeature(std::uint16_t layer) {
  return LayerRecord("_ddlRSC_LinkiGetFeature", "Brak ddlRSC_LinkiGetFeature", layer);
}

int OperatLinkGet(OperatLink* record, TMBElement* element, int form) {
  auto fn = reinterpret_cast<int (*)(OperatLink*, TMBElement*, int)>(vqbind::RscProcedure("_ddlRSC_OperatLinkGet"));
  if (!fn) {
    MissingBox("Brak ddlRSC_OperatLinkGet");
    return 0;
  }
  return fn(record, element, form);
}

TRscAbstract* NewRscAbstract() { return BindResbank(kLeastRscVersion); }

TRscAbstract* DictionaryObject() { return g_dictionary; }

void StartServices() {
  try {
    g_dictionary = NewRscAbstract();
  } catch (const std::exception& e) {
    g_dictionary = nullptr;
    WarningBox(e.what(), "Dravex", BoxScope::Plain);
  }
}

const OperatLinkParserUstaw& OperatLinkParserSettings() { return kParserSettings; }

}  // namespace veduzor
