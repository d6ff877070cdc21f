/*
 * Binds the procedures of resbank.dll by name at run time and offers typed calls to some of them.
 * A module handle, an ownership flag and a pointer table parallel to the name list are shared by
 * all the functions. AddRSC loads the library and fills the table, and FreeRSC empties it again.
 * The typed calls look their procedure up in that table and fall back to a fixed result when it is
 * missing. Only ddlRSC_Init loads the library among them, so it comes before the others.
 */
#include "rsc_binding.h"

#include <dlfcn.h>

#include <array>
#include <charconv>

#include "win/module.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace vqbind {
namespace {

// The position of a name is also its slot in g_procs. The array size must match the number of
// names, since a spare slot would hold a null name that the lookup then compares.
constexpr std::array<const char*, 55> kNames = {
    "_ddlRSC_Init", "_ddlRSC_UnInit", "_ddlRSC_LoadRSC", "_ddlRSC_SaveRSC", "_ddlRSC_LoadData",
    "_ddlRSC_LinkiLoadMenu", "_ddlRSC_LinkiIsFeatureAtr", "_ddlRSC_LinkiSetElementAtr",
    "_ddlRSC_LinkiSetElmDescrAtr", "_ddlRSC_LinkiSetLevelAtr", "_ddlRSC_LinkiGetWarstwa", "_ddlRSC_LinkiGetFeature",
    "_ddlRSC_GetNazwaVeduzor", "_ddlRSC_LinkiGetInfo_El", "_ddlRSC_LinkiGetInfo_Fp", "_ddlRSC_LinkiSetInfo_El",
    "_ddlRSC_LinkiGetMZ_El", "_ddlRSC_LinkiSetMZ_El", "_ddlRSC_LinkiGetMZ_fp", "_ddlRSC_LinkiSetMZ_fp",
    "_ddlRSC_LinkiLoadTreeNode", "_ddlRSC_LinkiLoadTreeNodeDlaSkali", "_ddlRSC_crc", "_ddlRSC_LinkiGetId_vect",
    "_ddlRSC_OpenTools", "_ddlRSC_search_elment", "_ddlRSC_search_familia", "_ddlRSC_SearchPoint_all",
    "_ddlRSC_SearchBig_he", "_ddlRSC_floorDPoint3dTab", "_ddlRSC_AktywnaSkala", "_ddlRSC_WyborSkaliOkno",
    "_ddlRSC_WybierzSkale", "_ddlRSC_FindMZStruInRys", "_WybierzOperatLink", "_ddlRSC_OperatLinkGet",
    "_ddlRSC_OperatLinkSet", "_ddlRSC_SygnaturaGet", "_OperatLink2TStrings", "_ddlRSC_GetAktywnyOperat",
    "_ddlRSC_AktywnyOperatWymGet", "_ddlRSC_AktywnyOperatWymSet", "_ddlRSC_ElementOperatWymGet",
    "_ddlRSC_ElementOperatWymSet", "_ddlRSC_SygnaturaOperatWymGet", "_ddlRSC_SygnaturaOperatWymSet",
    "_ddlRSC_AktywnyOperatVisible", "_ddlRSC_AktywnyOperatBlokuj", "_ddlRSC_ElementExtractIdOp",
    "_ddlRSC_MainCaption", "_ddlRSC_GetCzyBAZA", "_ddlRSC_GetDataSet", "_ddlRSC_PolaczZMDB",
    "_ddlRSC_OperatLinkCheck", "_ddlRSC_OperatWymCheck"};

win::HMODULE g_handle = nullptr;
// True only after a successful LoadLibrary here; FreeRSC frees nothing without it.
bool g_ownLoad = false;
std::array<void*, kNames.size()> g_procs{};

std::string CallerFileName() { return win::ModuleFileOfAddress(reinterpret_cast<void*>(&ResolveRSC)); }

// Runs fn; a class-library exception comes back as "Funkcja:<operation> Komunikat:<message>".
template <typename Fn>
auto Wrapped(const char* operation, Fn fn) {
    // Nested operations each add their prefix: a failure while loading from ddlRSC_Init reads
    // "Funkcja:ddlRSC_Init Komunikat:Funkcja:AddRSC Komunikat:...".
    try {
        return fn();
    } catch (const vcl::Exception& e) {
        throw vcl::Exception(std::string("Funkcja:") + operation + " Komunikat:" + e.what());
    }
}

template <typename Fn>
Fn Proc(const char* name) {
    // Nothing checks the cast, so Fn must match the exported signature exactly.
    return reinterpret_cast<Fn>(RscProcedure(name));
}

// A handle remembered for a library someone else has freed since is forgotten.
void ForgetStaleHandle() {
    if (g_handle && !win::GetModuleHandle("resbank.dll")) {
        g_handle = nullptr;
        g_ownLoad = false;
    }
}

}  // namespace

#ifdef VQBIND_LAYERS
// The layers library's copy: one procedure fewer, and clearing reported as its own operation.
constexpr std::string_view kNotLookedUp = "_ddlRSC_SygnaturaOperatWymSet";
constexpr const char* kClearName = "DelRSC";
#else
constexpr std::string_view kNotLookedUp = "";
constexpr const char* kClearName = "ResolveRSC";
#endif

void ResolveRSC() {
    Wrapped(g_handle ? "ResolveRSC" : kClearName, [] {
        // A name the library lacks just leaves a null slot; the callers deal with it.
        for (std::size_t i = 0; i < kNames.size(); ++i)
            g_procs[i] = g_handle && kNames[i] != kNotLookedUp ? win::GetProcAddress(g_handle, kNames[i]) : nullptr;
        return 0;
    });
}

void* AddRSC() {
    return Wrapped("AddRSC", []() -> void* {
        // A handle already held is reused, but its procedures are looked up again.
        if (!g_handle) {
            g_handle = win::LoadLibrary("resbank.dll");
            g_ownLoad = g_handle != nullptr;
        }
        if (g_handle) {
            ResolveRSC();
            return g_handle;
        }
        OkBox("Brak pliku resbank.dll.", "", BoxScope::Plain);
        return nullptr;
    });
}

int FreeRSC() {
    return Wrapped("FreeRSC", [] {
        if (g_ownLoad && g_handle) win::FreeLibrary(g_handle);
        g_handle = nullptr;
        g_ownLoad = false;
        // The handle must be null by now, or the names would be looked up in the freed library
        // instead of being cleared.
        ResolveRSC();
        return 0;
    });
}

int CheckRSCVersion() {
    // Asked for by module name, so a copy loaded by someone else is checked too.
    win::HMODULE lib = win::GetModuleHandle("resbank.dll");
    if (!lib) return 999;
    auto fn = reinterpret_cast<const char* (*)()>(win::GetProcAddress(lib, "_ddlRSC_RESBANKVersion"));
    // A library without the version procedure, or with a null answer, counts as "1.00".
    const std::string version = fn && fn() ? fn() : "1.00";
    // Read with "." whatever the locale.
    double v = 0;
    std::from_chars(version.data(), version.data() + version.size(), v);
    // The margin keeps rounding from making "1.03" look older. Text that does not parse leaves v
    // at 0 and brings the warning.
    if (v >= 1.03 - 1e-9) return 0;
    WarningBox("Różnica wersji resbank.dll !\nAktualna:" + version +
                   "\nWymagana:1.03\nMoże to być przyczyną nieprawidłowości w działaniu systemu !",
               CallerFileName(), BoxScope::Plain);
    return 1;
}

void* RscProcedure(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return g_procs[i];
    return nullptr;
}

int RscProcedureCount() {
    int n = 0;
    for (void* p : g_procs) n += p != nullptr;
    return n;
}

bool RscLoadedByUs() { return g_ownLoad; }

int ddlRSC_Init(int a, bool visible) {
    return Wrapped("ddlRSC_Init", [&] {
        // This comes first, because AddRSC would otherwise keep using a handle to a library
        // already freed.
        ForgetStaleHandle();
        AddRSC();
        auto fn = Proc<int (*)(int, bool)>("_ddlRSC_Init");
        if (!g_handle || !fn) return 0;
        // An old version only warns; the result is ignored and the call goes on.
        CheckRSCVersion();
        return fn(a, visible);
    });
}

bool ddlRSC_UnInit(int a) {
    return Wrapped("ddlRSC_UnInit", [&] {
        if (win::GetModuleHandle("resbank.dll")) {
            // The library's own clean-up has to run while its code is still loaded, before
            // FreeRSC.
            if (auto fn = Proc<int (*)(int)>("_ddlRSC_UnInit")) fn(a);
            FreeRSC();
        }
        ForgetStaleHandle();
        // Clears the pointers also when the library had already gone and FreeRSC was skipped.
        ResolveRSC();
        return true;
    });
}

int ddlRSC_AktywnaSkala() {
    auto fn = Proc<int (*)()>("_ddlRSC_AktywnaSkala");
    if (!fn) {
        OkBox("Brak _ddlRSC_AktywnaSkala", "", BoxScope::Plain);
        return 0;
    }
    return fn();
}

int ddlRSC_LoadData(int a, const std::string& text) {
    auto fn = Proc<int (*)(int, const char*)>("_ddlRSC_LoadData");
    if (!fn) {
        OkBox("Brak ddlRSC_LoadData", "", BoxScope::Plain);
        return 0;
    }
    return fn(a, text.c_str());
}

int ddlRSC_PolaczZMDB(const std::string& text, int a) {
    auto fn = Proc<int (*)(const char*, int)>("_ddlRSC_PolaczZMDB");
    // No message box here: a missing procedure gives 1 silently.
    return fn ? fn(text.c_str(), a) : 1;
}

}  // namespace vqbind
