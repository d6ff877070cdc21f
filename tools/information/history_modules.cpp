/*
 * Maps an object kind to an external module and fetches the object that module exports.
 * HasObjectInfoModule only reads the table, whereas FindObjectInfoSource loads modules and may
 * show error boxes. The returned object lives in the module, so callers must not delete it.
 */
#include "tools/information/history_modules.h"

#include "tools/information/history_source.h"
#include "vqshared/host_binding.h"
#include "win/module.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"

// The row with kind 0 stops both lookup loops and must stay last; kind 0 itself therefore never
// has a module.
const TObjectInfoModule ObjectInfoModules[] = {
    {51, "zqgen.dll", ""},
    {0, "", ""},
};

namespace {
constexpr const char* kCaption = "Informacja o obiekcie";
}

ObjectInfoSource* LoadObjectInfoFactory(const std::string& module, std::string exportName) {
    // The row for kind 51 has an empty export name and so uses this default.
    if (exportName.empty()) exportName = "NewObiektInfoAbstract";
    TVQadInterface* intf = BindVQadInterface();
    if (!intf || intf->LoadModule(module) != 0) {
        ErrorBoxCaption("Nie udało się załadować modułu " + module + " !", kCaption);
        return nullptr;
    }
    // Exported as data: the address is the object itself.
    auto* source = static_cast<ObjectInfoSource*>(win::GetProcAddress(win::GetModuleHandle(module), exportName));
    if (!source) {
        ErrorBoxCaption("Nie znaleziono funkcji " + exportName + " w module " + module + " !", kCaption);
        return nullptr;
    }
    source->moduleName = module;
    source->exportName = exportName;
    return source;
}

bool HasObjectInfoModule(std::uint8_t kind) {
    for (const TObjectInfoModule* m = ObjectInfoModules; m->kind != 0; ++m)
        if (m->kind == kind) return true;
    return false;
}

ObjectInfoSource* FindObjectInfoSource(std::uint8_t kind) {
    for (const TObjectInfoModule* m = ObjectInfoModules; m->kind != 0; ++m) {
        if (m->kind != kind) continue;
        // A row that fails to load does not end the search: a later row of the same kind is tried
        // next.
        if (ObjectInfoSource* s = LoadObjectInfoFactory(m->module, m->exportName)) return s;
    }
    return nullptr;
}
