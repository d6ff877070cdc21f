// The library's exported data, its entry work and the register exports.
#include <exception>
#include <string>

#include "vqbind/rsc_binding.h"
#include "vcl/vcl.h"
#include "veduzor_internal.h"
#include "vqbind/zqgraf_binding.h"
#include "vcl/vq_boxes.h"

namespace {

std::uint8_t g_testFlags[20] = {};
constexpr const char* kCaption = "Dravex";

// A fresh register of 8 views named "s", every bit on.
void AddAllViews(rejestr_warstw& reg) {
  for (int i = 0; i < 8; ++i) {
    reg.AddView("s");
    reg.SetAllInView();
  }
}

}  // namespace

// The tables and registers are constant-initialised, so they exist before any entry code runs.
rejestr_warstw* _veduzor = nullptr;
rejestr_warstw* _oper_disp = nullptr;
rejestr_warstw* _operMP_disp = nullptr;
std::uint8_t* _testyP = g_testFlags;
std::int32_t _fdaty = 354256;
std::uint32_t _convRules = 0;
std::uint32_t _convRulesAOL = 0;
constinit std::vector<atr_zas> _vecOfAtd;
constinit std::vector<__zqulma_feature> _vecOfFeature;
constinit std::vector<IndNrW> _vecOfAtdIndex;
constinit std::vector<K1NrW> _vecOfK1NrW;

namespace veduzor {

int VeduzorAttach() {
  try {
    delete _veduzor;
    _veduzor = nullptr;
    _veduzor = new rejestr_warstw(64536);
    for (std::uint32_t n = 999; n <= 65534; ++n) _veduzor->Add(n);
    AddAllViews(*_veduzor);
    _veduzor->SetView(0);
    _veduzor->SetAllAvailable();
    vqbind::DetectDrawingHost("");
    BindLinkageProcedures();
    vqbind::ddlRSC_Init(0, true);
    return 0;
  } catch (const std::exception& e) {
    WarningBox(std::string("Błąd tworzenia drzewa warstw !\n") + e.what(), kCaption, BoxScope::Plain);
  } catch (...) {
    WarningBox("Błąd tworzenia drzewa warstw !\n", kCaption, BoxScope::Plain);
  }
  return 1;
}

void VeduzorDetach() {
  delete _veduzor;
  _veduzor = nullptr;
  delete _oper_disp;
  _oper_disp = nullptr;
  ForgetDefinitions();
  try {
    vqbind::ddlRSC_UnInit(0);
  } catch (const std::exception&) {
    // The dictionary going away with an error changes nothing here.
  }
  // Released and forgotten, so that a later attach in the same process binds afresh.
  vqbind::ResetDrawingHost();
  Linkage() = LinkageProcedures{};
}

}  // namespace veduzor

int _dllw_veduzor_dostepna(unsigned nr) {
  return _veduzor ? _veduzor->IsAvailable(static_cast<std::uint16_t>(nr)) : 0;
}

int _dllw_warstwa(unsigned nr, int mode) {
  return _veduzor ? _veduzor->SetInView(static_cast<std::uint16_t>(nr), mode) : 0;
}

int _dllw_info_warstwaInV(unsigned nr, int view) {
  return _veduzor ? _veduzor->IsOnInView(static_cast<std::uint16_t>(nr), static_cast<std::uint16_t>(view)) : 0;
}

int _dllw_info_warstwa(unsigned nr) { return _veduzor ? _veduzor->IsOn(static_cast<std::uint16_t>(nr)) : 0; }

int _dllw_przygotuj_oper(const std::uint32_t* operats, int count) {
  try {
    if (!operats || count < 0) count = 0;
    delete _oper_disp;
    _oper_disp = nullptr;
    _oper_disp = new rejestr_warstw(count);
    for (int i = 0; i < count; ++i) _oper_disp->Add(operats[i]);
    _oper_disp->SortIfDirty();
    AddAllViews(*_oper_disp);
  } catch (const std::exception&) {
    WarningBox("Błąd tworzenia listy operatów - [okno warstw/przepisywanie]", kCaption, BoxScope::Plain);
  }
  return 0;
}
