/*
 * Creates the host's objects through factory functions exported by modules already present in the
 * process, and keeps them in three global pointers. InitVQadBindings fills the pointers and passes
 * two of them to BindHostObjects. A pointer is null when its module or entry is not found.
 */
#include "vqad_bindings.h"

#include <exception>

#include "exports/vqad_obiekty.h"
#include "host_binding.h"
#include "message_boxes.h"
#include "module.h"
#include "msgbox.h"
#include "vqadintf.h"

TVQadObiekty* HostObiekty = nullptr;
TVQadInterface* HostInterface = nullptr;
TVQadFileObject* HostFileStatic = nullptr;

namespace {

void* Entry(const char* module, const char* name) {
    const win::HMODULE h = win::GetModuleHandle(module);
    return h ? win::GetProcAddress(h, name) : nullptr;
}

}  // namespace

TVQadObiekty* BindVQadObiekty(std::uint8_t kind) {
    using Fn = TVQadObiekty* (*)(std::uint8_t);
    const auto fn = reinterpret_cast<Fn>(Entry("vqad.dll", "_NewTVQadObiekty"));
    return fn ? fn(kind) : nullptr;
}

TVQadInterface* BindVQadInterface() {
    using Fn = TVQadInterface* (*)();
    const auto fn = reinterpret_cast<Fn>(Entry("vqadintf.dll", "NewTVQadInterface"));
    return fn ? fn() : nullptr;
}

TVQadFileObject* BindVQadNewFileStatic(int kind) {
    using Fn = TVQadFileObject* (*)(int);
    const auto fn = reinterpret_cast<Fn>(Entry("vqad.dll", "VQadNewFileStatic"));
    if (!fn) return nullptr;
    // An exception here ends in a message box and a null result, so it does not reach the handler
    // in InitVQadBindings.
    try {
        return fn(kind);
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), "", win::MB_OK);
        return nullptr;
    }
}

void InitVQadBindings() {
    // A throw skips the assignments after it, and those pointers keep their earlier values, null
    // on a first run.
    try {
        HostObiekty = BindVQadObiekty(1);
        HostInterface = BindVQadInterface();
        HostFileStatic = BindVQadNewFileStatic(6);
    } catch (const std::exception& e) {
        ErrorBoxCaption(e.what(), "vqLibElementsLib - initvqliblib");
    }
    // Runs after a failure too, so either argument may be null.
    BindHostObjects(HostInterface, HostObiekty);
}
