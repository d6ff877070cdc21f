// The host's interface object for modules that do not link the interface library: found by name
// in the loaded library, which is never loaded here.
#pragma once

#include "win/module.h"

class TVQadInterface;

// Null while the interface library is not loaded.
inline TVQadInterface* LoadedVQadInterface() {
  const win::HMODULE h = win::GetModuleHandle("vqadintf.dll");
  const auto fn = h ? reinterpret_cast<TVQadInterface* (*)()>(win::GetProcAddress(h, "NewTVQadInterface")) : nullptr;
  return fn ? fn() : nullptr;
}
