#pragma once
// What the layers library's units share among themselves (and its tests reach).
#include <cstdint>
#include <string>
#include <string_view>

#include "veduzor.h"

struct OperatLink;
class TRscAbstract;

namespace veduzor {

// Library entry: builds the layer register, detects the drawing host, starts the dictionary.
// 0 done; 1 after the warning box. Never throws.
int VeduzorAttach();
// Frees the registers and tables, stops the dictionary, releases the drawing library.
void VeduzorDetach();

// --- linkage procedures of the drawing library, bound at attach ---
using AppendFn = int (*)(TMBElement*, int, const void*, int, const void*);
using ExtractFn = int (*)(const TMBElement*, int, void*, int, const void*);
using DeleteFn = int (*)(TMBElement*, int, const void*);
using AppendDescrFn = int (*)(TMBElement**, int, const void*, int, const void*);
using DeleteDescrFn = int (*)(TMBElement**, int, const void*);
struct LinkageProcedures {
  AppendFn append = nullptr;
  ExtractFn extract = nullptr;
  DeleteFn remove = nullptr;
  AppendDescrFn appendDescr = nullptr;
  ExtractFn extractDescr = nullptr;
  DeleteDescrFn removeDescr = nullptr;
};
LinkageProcedures& Linkage();
// Takes the procedures from the drawing-library binding (null ones stay null).
void BindLinkageProcedures();

// --- hidden-element test ---
constexpr int kHidden = 0x8000;
int IsElementHidden(TMBElement* element, int view);
// The answer for an element without a layer record.
int UnlinkedHidden();
UserOperatFilter UserFilter(int slot);

// --- layer file ---
// Applies a layer file's text to the register, lines from the last to the first. 0 done; 1 with
// message = the reason and the line (counted from 1). The register's current view is kept.
int ApplyLayerFileText(rejestr_warstw& reg, std::string_view text, std::string& message);

// --- layer definitions ---
std::int32_t ActiveScale();
// Sets the CAD's active parameters from a feature record; a missing drawing-library procedure
// raises vcl::Exception (parameters set before stay).
void ApplyLayerFeature(const __zqulma_feature& feature);
// Index into _vecOfAtd of a loaded layer, or -1.
long FindLayerIndex(std::uint16_t layer);
// Empties the tables.
void ClearDefinitions();
// Empties the tables and forgets the scale, as at load (detach).
void ForgetDefinitions();

// --- dictionary calls, settings, message boxes ---
const void* LinkiGetWarstwa(std::uint16_t layer);
const void* LinkiGetFeature(std::uint16_t layer);
int OperatLinkGet(OperatLink* record, TMBElement* element, int form);
// The dictionary object of resbank.dll (1.35 or newer); null when it is not loaded. Raises
// vcl::Exception when the library is too old or lacks its factory.
TRscAbstract* NewRscAbstract();
TRscAbstract* DictionaryObject();
// Library start: the dictionary object; a failure is shown in a box and leaves it null.
void StartServices();

// Settings for reading operat designations; nothing here reads them.
struct OperatLinkParserUstaw {
  char separators[5] = {'-', '/', '.', ' ', 0};
  int order5[5] = {0, 1, 2, 3, 4};
  int order4[4] = {0, 2, 3, 4};
  char text[2] = {'0', 0};
};
const OperatLinkParserUstaw& OperatLinkParserSettings();

}  // namespace veduzor
