#include "mrdn_binding.h"

#include <cstdio>

#include "module.h"

namespace {

constexpr const char* kMeridianModule = "meridian.dll";
constexpr unsigned kRequiredAbove = 0x20000;  // 2.0; 2.1 or later is required

std::string VersionText(unsigned version) {
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFFu);
}

}  // namespace

AbstractMRDN* NewMrdnObject() { return NewMrdnObject(kMeridianModule); }

AbstractMRDN* NewMrdnObject(const std::string& moduleName) {
    const win::HMODULE module = win::GetModuleHandle(moduleName);
    if (!module) return nullptr;
    const auto create = reinterpret_cast<MrdnNewFn>(win::GetProcAddress(module, "mrdn_NewMRDN"));
    if (!create) return nullptr;
    AbstractMRDN* object = create();
    if (!object) return nullptr;

    const auto versionFn = reinterpret_cast<MrdnVersionFn>(win::GetProcAddress(module, "_mrdnWersja"));
    const unsigned version = versionFn ? static_cast<unsigned>(versionFn()) : 0u;
    if (version > kRequiredAbove) return object;
    delete object;
    throw EMrdnVersion("Nieprawidłowa wersja meridian.dll (Wymagana 2.1 lub wyższa, aktualnie wgrana: " +
                       VersionText(version) + ") !");
}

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
        char point[96];
        std::snprintf(point, sizeof point, "%.3f, %.3f", first, second);
        throw EMrdnTransform("Nie można przetransformować punktu (" + std::string(point) +
                             ") pomiędzy wybranymi układami współrzędnych");
    }
    return 0;
}
