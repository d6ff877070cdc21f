#include "vqad_bindings.h"

#include <exception>

#include "exports/vqad_obiekty.h"
#include "host_services.h"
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

// The raster windows' host services over the host's objects.
class BoundHost final : public HostServices {
public:
    void ZoomToRange(double x1, double y1, double x2, double y2, int, int redraw, int factor) override {
        if (HostObiekty) HostObiekty->ZoomToRange(x1, y1, x2, y2, nullptr, redraw, factor);
    }
    void AddBuiltElement(int32_t element, int mode) override {
        if (HostObiekty) HostObiekty->AddBuiltElement(element, mode);
    }
    void EndBuild() override {
        if (HostObiekty) HostObiekty->EndBuild();
    }
    void StartProgress(int minimum, int maximum, int cancel, int position) override {
        if (HostInterface) HostInterface->StartProgress(minimum, maximum, cancel != 0, position);
    }
    bool SetProgress(int percent) override { return HostInterface && HostInterface->SetProgress(percent); }
    void SetProgressText(const std::string& text) override {
        if (HostInterface) HostInterface->SetProgressText(text);
    }
    void EndProgress(const std::string& text) override {
        if (HostInterface) HostInterface->EndProgress(text);
    }
    void RunCommand(const std::string& command) override {
        if (HostInterface) HostInterface->RunCommand(command);
    }
    void SetStatusText(const std::string& text) override {
        if (HostInterface) HostInterface->ShowStatusText(text);
    }
};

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
    try {
        return fn(kind);
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), "", win::MB_OK);
        return nullptr;
    }
}

void InitVQadBindings() {
    try {
        HostObiekty = BindVQadObiekty(1);
        HostInterface = BindVQadInterface();
        HostFileStatic = BindVQadNewFileStatic(6);
    } catch (const std::exception& e) {
        ErrorBoxCaption(e.what(), "vqLibElementsLib - initvqliblib");
    }
    static BoundHost host;
    if (HostObiekty || HostInterface) SetHost(&host);
}
