// Layer file of the layers library, applied to a register of every layer in 8 views.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "layers/veduzor_internal.h"

namespace {

rejestr_warstw& Register() {
  static rejestr_warstw* reg = [] {
    auto* r = new rejestr_warstw(64536);
    for (std::uint32_t n = 999; n <= 65534; ++n) r->Add(n);
    for (int v = 0; v < 8; ++v) {
      r->AddView("s");
      r->SetAllInView();
    }
    r->SetView(2);
    return r;
  }();
  return *reg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rejestr_warstw& reg = Register();
  std::string message;
  const int answer =
      veduzor::ApplyLayerFileText(reg, std::string_view(reinterpret_cast<const char*>(data), size), message);
  // The reader keeps the current view and tells why it stopped.
  if (reg.current != 2 || (answer != 0 && message.find("(linia:") == std::string::npos)) std::abort();
  return 0;
}
