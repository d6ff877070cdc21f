/*
 * Makes transformation objects from a module found by name and wraps one for its holder. The
 * NewMrdnObject forms and the menu's variant all end in MakeObject, which looks up the exports and
 * checks the version; the menu's variant has a higher limit and keeps its module handle between
 * calls. The wrapper turns a missing object into a result code and a failed point into an
 * exception.
 */
#include "mrdn_binding.h"

#include <algorithm>
#include <cstdio>

#include "win/module.h"

namespace {

constexpr const char* kMeridianModule = "meridian.dll";
constexpr unsigned kRequiredAbove = 0x20000;      // 2.0; 2.1 or later is required
constexpr unsigned kMenuRequiredAbove = 0x50000;  // the menu's copy: 5.1 or later

// Splits the packed number: 0x50001 gives "5.1".
std::string VersionText(unsigned version) {
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFFu);
}

win::HMODULE g_menuModule = nullptr;  // the menu's cached handle

// The object of a found module when its version is above `requiredAbove`.
AbstractMRDN* MakeObject(win::HMODULE module, unsigned requiredAbove) {
    if (!module) return nullptr;
    const auto create = reinterpret_cast<MrdnNewFn>(win::GetProcAddress(module, "mrdn_NewMRDN"));
    if (!create) return nullptr;
    AbstractMRDN* object = create();
    if (!object) return nullptr;

    const auto versionFn = reinterpret_cast<MrdnVersionFn>(win::GetProcAddress(module, "_mrdnWersja"));
    // A module without the version export counts as version 0 and so fails the check below.
    const unsigned version = versionFn ? static_cast<unsigned>(versionFn()) : 0u;
    if (version > requiredAbove) return object;
    // Nobody else holds the object yet, so it has to be deleted before the throw. The message
    // names the lowest accepted version: 0x20000 + 1 reads as 2.1.
    delete object;
    throw EMrdnVersion("Nieprawidłowa wersja meridian.dll (Wymagana " + VersionText(requiredAbove + 1) +
                       " lub wyższa, aktualnie wgrana: " + VersionText(version) + ") !");
}

}  // namespace

AbstractMRDN* NewMrdnObject() { return NewMrdnObject(kMeridianModule); }

AbstractMRDN* NewMrdnObject(const std::string& moduleName) {
    return MakeObject(win::GetModuleHandle(moduleName), kRequiredAbove);
}

AbstractMRDN* NewMrdnObjectMenu(const std::string& moduleName) {
    // A failed lookup leaves null and is repeated on the next call. Once a handle is kept,
    // moduleName has no effect until it is reset or detached.
    if (!g_menuModule) g_menuModule = win::GetModuleHandle(moduleName);
    return MakeObject(g_menuModule, kMenuRequiredAbove);
}

void ResetMeridianModule() { g_menuModule = nullptr; }

void* DetachMeridianModule() {
    void* module = g_menuModule;
    g_menuModule = nullptr;
    return module;
}

// If NewMrdnObject throws, this destructor does not run; MakeObject has already deleted the
// rejected object.
AbstractMRDNS::AbstractMRDNS() : object_(NewMrdnObject()) {}

AbstractMRDNS::AbstractMRDNS(AbstractMRDN* object) : object_(object) {}

AbstractMRDNS::~AbstractMRDNS() { delete object_; }

int AbstractMRDNS::ChooseSystems(int identifier, const char* callerName) {
    if (!object_) return kMrdnMissing;
    return object_->ChooseSystems(identifier, callerName ? callerName : "");
}

int AbstractMRDNS::TransformPoint(double first, double second, double* outFirst, double* outSecond) {
    if (!object_) return kMrdnMissing;
    const int result = object_->TransformPoint(first, second, outFirst, outSecond);
    if (result != 0) {
        // snprintf cuts the text to the buffer, so huge coordinates only shorten the message.
        char point[96];
        std::snprintf(point, sizeof point, "%.3f, %.3f", first, second);
        throw EMrdnTransform("Nie można przetransformować punktu (" + std::string(point) +
                             ") pomiędzy wybranymi układami współrzędnych");
    }
    return 0;
}

int AbstractMRDNS::ChosenSystem(bool target) const {
    int source = 0, chosen = 0;
    if (object_) object_->ChosenSystems(&source, &chosen);
    // A negative code from the object is reported as 0, the same answer as without an object.
    return std::max(0, target ? chosen : source);
}
