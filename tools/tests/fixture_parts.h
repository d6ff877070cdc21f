#pragma once
// Parts the tool fixtures share: the test auditor library, the test's dictionary in place of the
// plug-in's (and of the host's domain port) for one test, a dictionary answering object types from
// tables, and the live elements of a drawing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "vqad/exports/vqad_dictionary_port.h"
#include "fake_modules.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_dictionary.h"
#include "resbank/rsc_domain_port.h"

// The test auditor library, reached as "auditor" (the menu library by its stand-in) while loaded.
class WithTestAuditor {
public:
    std::vector<FakeFinding>& Findings() {
        return *static_cast<std::vector<FakeFinding>*>(dlsym(auditor, "fake_findings"));
    }
    int AuditorClears() { return *static_cast<int*>(dlsym(auditor, "fake_clears")); }

protected:
    // Before the plug-in attaches: the module map set and the library loaded, its findings emptied.
    void LoadAuditor() {
        setenv("VQ_MODULE_MAP", "auditor=libfakeauditor.so;zrnmenu.dll=libfakezrnmenu.so", 1);
        auditor = dlopen(TestLibPath("libfakeauditor.so").c_str(), RTLD_NOW);
        ASSERT_NE(auditor, nullptr) << dlerror();
        Findings().clear();
    }
    // After the plug-in detached.
    void UnloadAuditor() {
        if (auditor) dlclose(auditor);
        auditor = nullptr;
        unsetenv("VQ_MODULE_MAP");
    }
    void* auditor = nullptr;
};

// The test's dictionary as the plug-in's, optionally also as the host's domain port, until restored.
class WithTestDictionary {
protected:
    void UseDictionary(TRscAbstract& d) {
        savedRsc = rscLib;
        rscLib = &d;
    }
    void UseDomainPort(rsc::TRscDictionary& d) {
        savedPort = VQadDomainPort();
        portTaken = true;
        rsc::InstallDomainPort(&d);
    }
    void RestoreDictionary() {
        if (portTaken) VQadDomainPort() = savedPort;
        portTaken = false;
        rscLib = savedRsc;
    }
    TRscAbstract* savedRsc = nullptr;
    HostDomainPort savedPort;
    bool portTaken = false;
};

// Object types known by their layer parameters and features in the test's tables.
class TypeTableDictionary : public rsc::TRscDictionary {
public:
    std::map<std::uint16_t, RscLayerParams> layers;
    std::map<std::uint16_t, RscFeature> features;

    const RscLayerParams* GetLayerParams(std::uint16_t t) override {
        auto it = layers.find(t);
        return it == layers.end() ? nullptr : &it->second;
    }
    const RscFeature* GetFeature(std::uint16_t t) override {
        auto it = features.find(t);
        return it == features.end() ? nullptr : &it->second;
    }
    std::string GetObjectTypeName(std::uint16_t t) override {
        auto it = layers.find(t);
        return it == layers.end() ? std::string() : it->second.name;
    }
};

// The drawing's elements that are not deleted, in file order.
inline std::vector<TMBElement*> LiveElements(const TMBFile& f) {
    std::vector<TMBElement*> out;
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
        if (TMBElement* e = f.getElement(p); e && !e->IsDeleted()) out.push_back(e);
    return out;
}
