/*
 * Reaches the host's scanner factories only while vqad.dll is already in the process; otherwise
 * both functions answer null.
 */
#include "tools/core/scanners.h"

#include "vqad/exports/vqad_exports.h"
#include "win/module.h"
#include "vqad/scan/scanner.h"

namespace {
bool HostLoaded() { return win::GetModuleHandle("vqad.dll") != nullptr; }
}  // namespace

TVQStaticScanner* NewStaticScanner(std::uint8_t reset) { return HostLoaded() ? _NewTVQStaticScanner(reset) : nullptr; }

TVQLokalnyScanner* NewLokalnyScanner() { return HostLoaded() ? _NewTVQLokalnyScanner() : nullptr; }
