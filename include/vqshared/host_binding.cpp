/*
 * Finds factories by export name in modules already in the process and calls them for the host's
 * objects and the dictionary. Binding before a module is there gives null, and nothing retries it,
 * so the caller has to bind again later. Only vi is stored by its own binder; the other results
 * are for the caller to keep. A dictionary that is present but unsuitable throws instead of giving
 * null.
 */
#include "host_binding.h"

#include <exception>

#include "win/module.h"
#include "vcl/vcl.h"
#include "vqad/intf/vqadintf_bound.h"
#include "vcl/vq_boxes.h"

TVQadInterface* vqi = nullptr;
TVQadIntf* vi = nullptr;
TVQadObiekty* vqObiekty = nullptr;
TRscAbstract* rscLib = nullptr;
TVQadFileObject* vqFileStatic = nullptr;

namespace {

// A procedure of a module already in the process; null when either is missing.
void* Entry(const char* module, const char* name) {
    const win::HMODULE h = win::GetModuleHandle(module);
    return h ? win::GetProcAddress(h, name) : nullptr;
}

// Major in the high word, minor in the low one (1 * 65536 + 56), so a plain integer comparison
// orders versions.
constexpr std::uint32_t kRscRequired = 65592;  // 1.56

}  // namespace

TVQadInterface* BindVQadInterface() { return LoadedVQadInterface(); }

TVQadIntf* BindVQadIntf() {
    const auto fn = reinterpret_cast<TVQadIntf* (*)()>(Entry("vqadintf.dll", "NewTVQadIntf"));
    // Assigned on failure too: a bind that finds no factory clears a pointer stored earlier.
    vi = fn ? fn() : nullptr;
    return vi;
}

TVQadObiekty* BindVQadObiekty(std::uint8_t flag) {
    const auto fn = reinterpret_cast<TVQadObiekty* (*)(std::uint8_t)>(Entry("vqad.dll", "_NewTVQadObiekty"));
    if (!fn) return nullptr;
    // The object's version is read, and an older one is used all the same.
    const auto version = reinterpret_cast<int (*)()>(Entry("vqad.dll", "_TVQadObiektyWersja"));
    [[maybe_unused]] const int v = version ? version() : 0;
    return fn(flag);
}

TVQadFileObject* BindVQadNewFileStatic(int kind, const char* errorCaption) {
    const auto fn = reinterpret_cast<TVQadFileObject* (*)(int)>(Entry("vqad.dll", "VQadNewFileStatic"));
    if (!fn) return nullptr;
    try {
        return fn(kind);
    } catch (const std::exception& e) {
        // The caller gets null as for a missing factory, but only a throwing one shows a box.
        OkBox(e.what(), errorCaption, BoxScope::Plain);
        return nullptr;
    }
}

std::string VersionText(std::uint32_t version) {
    // 65571 gives 1 and 35, "1.35"; the minor part is not padded, so 65541 reads "1.5".
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFF);
}

TRscAbstract* BindResbank() { return BindResbank(kRscRequired); }

TRscAbstract* BindResbank(std::uint32_t leastVersion) {
    const win::HMODULE h = win::GetModuleHandle("resbank.dll");
    if (!h) return nullptr;
    const auto versionFn = reinterpret_cast<int (*)()>(win::GetProcAddress(h, "_TRscWersja"));
    // A library without the version procedure counts as 1.0 and is refused under the default
    // requirement.
    const std::uint32_t version = versionFn ? static_cast<std::uint32_t>(versionFn()) : 0x10000;
    const std::string tail = VersionText(leastVersion) + " (lub większa), w pliku resbank.dll:" + VersionText(version) +
                             ". Nieprawidłowy plik resbank.dll !!!";
    if (version < leastVersion) throw vcl::Exception("Zła wersja TRscAbstract - wymagana:" + tail);
    const auto factory = reinterpret_cast<TRscAbstract* (*)()>(win::GetProcAddress(h, "NewTRscAbstractStaticObiect"));
    if (!factory) throw vcl::Exception("Brak wskaźnika na funkcję NewTRscAbstract - wymagana:" + tail);
    return factory();
}
