/*
 * Finds the host program, loads the drawing library that suits its major version and fills two
 * tables of function pointers by name. DetectDrawingHost drives the sequence: find the host, load
 * the library and bind the helpers, check the version, then bind the procedures. The outcome stays
 * in file-wide state that ResetDrawingHost clears. Helper calls go through Checked, which loads
 * the library when needed. The _bs_ wrappers go through Guarded, which does not, so they work only
 * after detection.
 */
#include "zqgraf_binding.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>

#include "win/module.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace vqbind {
namespace {

// Each name shares its index with g_helpers and is looked up exactly as spelled, prefix characters
// included. The size must equal the number of names, because DrawingHelper compares every slot and
// cannot take a null one.
constexpr std::array<const char*, 92> kHelpers = {
    "_ToUors", "_FromUors", "_isGraphicsElm", "_xlowOfElem", "_xhighOfElem", "_ylowOfElem", "_yhighOfElem",
    "_zlowOfElem", "_zhighOfElem", "_setrangeOfElem", "_getPropertiesOfElem", "_setPropertiesOfElem",
    "__SKALAUORS_", "__SKALAUORS_KW_", "_GlobOrg", "_GlobOrgX", "_GlobOrgY", "_GlobOrgZ", "_Setsubpermast",
    "_Setuorpersub", "_Getsubpermast", "_Getuorpersub", "_SetGlobOrg", "_SetGlobOrgXYZ", "_LinkageHeaderGetWords",
    "_LinkageHeaderSetWords", "_SettxtUnderline", "_GettxtUnderline", "_SettextUnderlineSpace",
    "_GettextUnderlineSpace", "_SettxtSlant", "_GettxtSlant", "_Settxtactfont", "_Gettxtactfont", "_Settxtjust",
    "_Gettxtjust", "_Setnodespace", "_Getnodespace", "_Setchheight", "_Getchheight", "_Setchwidth", "_Getchwidth",
    "_Setgg", "_Getgg", "_isdesign3d", "_tcb_maxRefs", "_getMASTERFILE", "_RefGetFileNoByName",
    "_RefGetNameByFileNo", "_RefGetFileNames", "_tcb_current_command", "_curefl", "_tcb_fence", "_tcb_fenpts",
    "_Getdgnfilenm", "_Getcelfilenm", "_FindEndOfDgn", "_zqgenDelClip", "_zqgenRobClip", "ZQGrafNewZRNElemDescr",
    "_zqgr_appendAttr", "_zqgr_appendAttrDescr", "_zqgr_extractAttr", "_zqgr_extractAttrDescr", "_zqgr_deleteAttr",
    "_zqgr_deleteAttrDescr", "_zqgr_GetInfoHeader", "_zqgr_SaveInfoEl", "_zqgr_DelAppHeader", "_zqgr_MSElCopy",
    "_zqgrMSElementIsComplex", "_zqgrMSElementGetClass", "_SetMSElementFeature", "_SetElmdscrFeature", "_SprawdzGO",
    "_zqgrLocNaTxtVisible", "_zqgrLocNaTxtSet", "_zqgrLocNaTxtGet", "_zqgrLocNaTxtSetPoint",
    "_zqgrLocNaTxtJustDoing", "@zqgrAktualTrasfStart", "@zqgrAktualTrasfStop", "@zqgrAktualTrasfElDesc",
    "@zqgrAktualTrasfElementPojed", "@zqgrAktualTrasfGet", "_zqgrAktualTrasfPunkt", "@zqgrAktualTrasfGetParametry",
    "_ExtractAtrybBudG5", "_AppendAtrybBudG5", "_VerifyAtrybBudG5", "_ExtractUlicaString", "_AppendUlicaString"};
// From the engine when it is loaded.
constexpr std::array<std::string_view, 9> kFromEngine = {
    "_xlowOfElem", "_xhighOfElem", "_ylowOfElem", "_yhighOfElem", "_zlowOfElem", "_zhighOfElem",
    "_setrangeOfElem", "_getPropertiesOfElem", "_setPropertiesOfElem"};

// The names the suite's own code calls; the element constructors come first.
constexpr std::array<const char*, 12> kProcedures = {
    "_CreateMSElement", "_DeleteMSElement", "_CopyMSElement", "_mdlParams_setActive", "_mdlCell_attachLibrary",
    "_mdlCell_existsInLibrary", "_mdlDialog_synonymsSynch", "_mdlCell_getElmDscr", "_mdlElmdscr_freeAll",
    "_mdlSharedCell_addDefinitionElements", "_mdlSystem_fileDesign", "_mdlSystem_unloadMdlProgram"};

// Stays 0 without a host and is otherwise 7 or 8.
int g_major = 0;
win::HMODULE g_zqgraf = nullptr;
// Set only when LoadLibrary was called here and succeeded; a library taken over from elsewhere is
// not freed.
bool g_ownLoad = false;
std::array<void*, kHelpers.size()> g_helpers{};
std::array<void*, kProcedures.size()> g_procedures{};
DrawingHost g_host;

// Gives the handle of the module that contains this code, for comparison only. RTLD_NOLOAD avoids
// loading anything, and the reference it adds is given back at once.
win::HMODULE Self() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&HostMajorVersion), &info) || !info.dli_fname) return nullptr;
    void* h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h;
}

std::string SelfFileName() { return win::ModuleFileOfAddress(reinterpret_cast<void*>(&HostMajorVersion)); }

template <typename Fn>
Fn Helper(const char* name) {
    return reinterpret_cast<Fn>(DrawingHelper(name));
}

// The helper, the library loaded first when it is not bound; "Brak funkcji: " + shown when missing.
template <typename Fn>
Fn Checked(const char* name, const char* shown) {
    // Without a host the handle stays null, so each later call tries to load again.
    if (!g_zqgraf) LoadZqgrafLibrary();
    auto fn = Helper<Fn>(name);
    if (!fn) throw vcl::Exception(std::string("Brak funkcji: ") + shown);
    return fn;
}

template <typename Fn>
Fn Guarded(const char* name, const char* guardName) {
    // Before DetectDrawingHost has run the table is empty, and the call raises even if the library
    // could be loaded.
    auto fn = reinterpret_cast<Fn>(ZqgrafProcedure(name));
    if (!fn) RaiseBindingError(guardName, "NULL!!!!");
    return fn;
}

}  // namespace

int HostMajorVersion() { return g_major; }

void DetectGraphicsVersion() {
    g_major = 0;
    win::HMODULE host = win::GetModuleHandle("ustation.dll");
    // Only consulted when ustation.dll is absent, so ustation.dll decides when both are loaded.
    if (!host) host = win::GetModuleHandle("vqad.dll");
    if (!host) return;
    const std::string version = win::GetFileProductVersion(win::GetModuleFileName(host).substr(0, 300));
    const std::size_t dot = version.find('.');
    // Stays -1 when no major number can be read from the version text.
    int major = -1;
    if (dot != std::string::npos && dot > 0) {
        char* end = nullptr;
        const long v = std::strtol(version.c_str(), &end, 10);
        // The number must end exactly at the first dot: "8.11" gives 8, while "v8.1" gives
        // nothing.
        if (end == version.c_str() + dot) major = static_cast<int>(v);
    }
    // Every readable number other than 8 is treated as 7.
    if (major >= 0)
        g_major = major == 8 ? 8 : 7;
    else
        g_major = win::GetModuleHandle("dgnfileio.dll") ? 8 : 7;
}

std::string ZqgrafLibraryName() { return g_major == 8 ? "zqgrafV8.dll" : "zqgraf.dll"; }

void LoadZqgrafLibrary() {
    // Both the library and the bound helpers are kept until UnloadZqgrafLibrary.
    if (g_zqgraf) return;
    DetectGraphicsVersion();
    if (g_major != 0) {
        const std::string name = ZqgrafLibraryName();
        win::HMODULE loaded = win::GetModuleHandle(name);
        // This code may itself be part of the drawing library. Its handle is then used without
        // another load, and g_ownLoad stays false so that it does not free itself.
        if (loaded && loaded == Self()) {
            g_zqgraf = loaded;
        } else {
            g_zqgraf = win::LoadLibrary(name);
            g_ownLoad = g_zqgraf != nullptr;
        }
    }
    // Runs also when nothing was loaded, which sets every helper to null.
    BindDrawingHelpers();
}

int UnloadZqgrafLibrary() {
    // The tables are cleared below because their pointers lead into the library freed here. g_host
    // is not touched; ResetDrawingHost takes care of that.
    if (g_zqgraf && g_ownLoad) win::FreeLibrary(g_zqgraf);
    g_zqgraf = nullptr;
    g_ownLoad = false;
    g_helpers.fill(nullptr);
    g_procedures.fill(nullptr);
    return 0;
}

void BindDrawingHelpers() {
    // The engine supplies its helpers whenever it is loaded, even under ustation.dll as the host.
    win::HMODULE engine = win::GetModuleHandle("vqad.dll");
    for (std::size_t i = 0; i < kHelpers.size(); ++i) {
        if (!g_zqgraf) {
            g_helpers[i] = nullptr;
            continue;
        }
        bool fromEngine = false;
        for (std::string_view n : kFromEngine) fromEngine = fromEngine || n == kHelpers[i];
        // A name missing in the engine is not looked for in the drawing library; its slot stays
        // null.
        g_helpers[i] = win::GetProcAddress(fromEngine && engine ? engine : g_zqgraf, kHelpers[i]);
    }
}

void* DrawingHelper(std::string_view name) {
    for (std::size_t i = 0; i < kHelpers.size(); ++i)
        if (kHelpers[i] == name) return g_helpers[i];
    // An unknown name and an unbound helper look the same to the caller.
    return nullptr;
}

void* CreateZqgrafObject(const char* entry, bool loadFirst) {
    if (loadFirst) LoadZqgrafLibrary();
    if (!g_zqgraf) return nullptr;
    // The entry is looked up on every call instead of being kept in a table. Null means that there
    // is no library, no such entry, or that the entry itself returned null.
    auto fn = reinterpret_cast<void* (*)()>(win::GetProcAddress(g_zqgraf, entry));
    return fn ? fn() : nullptr;
}

// The first name is the export; the second appears only in the error text.
double SKALAUORS() { return Checked<double (*)()>("__SKALAUORS_", "_SKALAUORS_")(); }
double GlobOrgX() { return Checked<double (*)()>("_GlobOrgX", "GlobOrgX")(); }
double GlobOrgY() { return Checked<double (*)()>("_GlobOrgY", "GlobOrgY")(); }
void Setsubpermast(int value) { Checked<void (*)(int)>("_Setsubpermast", "Setsubpermast")(value); }
void Setuorpersub(int value) { Checked<void (*)(int)>("_Setuorpersub", "Setuorpersub")(value); }
void SetGlobOrgXYZ(double x, double y, double z) {
    Checked<void (*)(double, double, double)>("_SetGlobOrgXYZ", "SetGlobOrgXYZ")(x, y, z);
}

const DrawingHost& DrawingHostState() { return g_host; }

int CheckZqgrafVersion() {
    // Either library name will do, and the module need not have been loaded by this code.
    win::HMODULE lib = win::GetModuleHandle("zqgraf.dll");
    if (!lib) lib = win::GetModuleHandle("zqgrafV8.dll");
    if (!lib) return 999;
    auto versionFn = reinterpret_cast<const char* (*)()>(win::GetProcAddress(lib, "_zqgrBSFunLibVersion"));
    const std::string current = versionFn && versionFn() ? versionFn() : "1.00";
    // Compared as text, so anything but exactly "1.03" brings the warning and returns 1.
    if (current == "1.03") return 0;
    WarningBox("Różnica wersji zqgraf.dll !\nAktualna:" + current +
                   "\nWymagana:1.03\nMoże to być przyczyną nieprawidłowości w działaniu systemu !",
               SelfFileName(), BoxScope::Plain);
    return 1;
}

// Reads the modules and the engine flag from g_host, so these must be set beforehand.
void BindZqgrafProcedures() {
    for (std::size_t i = 0; i < kProcedures.size(); ++i) {
        std::string name = kProcedures[i];
        win::HMODULE from = g_host.zqgrafModule;
        // The first three names are the element functions. Under the engine they come from it
        // unchanged; otherwise "_CreateMSElement" becomes "_zqgrCreateMSElement" in the drawing
        // library. Callers ask for the plain name in both cases, so the order of the name list
        // matters.
        if (i < 3) {
            if (g_host.hostIsEngine)
                from = g_host.engineModule;
            else
                name = "_zqgr" + name.substr(1);
        }
        g_procedures[i] = from ? win::GetProcAddress(from, name) : nullptr;
    }
}

void* ZqgrafProcedure(std::string_view name) {
    for (std::size_t i = 0; i < kProcedures.size(); ++i)
        if (kProcedures[i] == name) return g_procedures[i];
    return nullptr;
}

void RaiseBindingError(const std::string& name, const std::string& text) {
    // DetectDrawingHost recognises errors already in this form by their "Funkcja:" start.
    throw vcl::Exception("Funkcja:" + name + " Komunikat:" + text);
}

int DetectDrawingHost(const char*) {
    if (g_host.bound) return 1;
    try {
        // An earlier attempt may have thrown halfway, so these fields are set afresh.
        g_host.hostIsEngine = 0;
        g_host.engineModule = nullptr;
        win::HMODULE ustation = win::GetModuleHandle("ustation.dll");
        if (!ustation) {
            g_host.engineModule = win::GetModuleHandle("vqad.dll");
            g_host.hostIsEngine = g_host.engineModule ? 1 : 0;
        }
        g_host.viewerPresent = win::GetModuleHandle("BentleyView.exe") ? 1 : 0;
        LoadZqgrafLibrary();
        // The result is dropped: a wrong version warns but does not stop the binding.
        CheckZqgrafVersion();
        g_host.zqgrafModule = g_zqgraf;
        if (g_zqgraf) {
            // This entry and the next are optional; without them the fields keep their earlier
            // values.
            if (auto fn = reinterpret_cast<void* (*)()>(win::GetProcAddress(g_zqgraf, "ZQGrafGetPublicElemDescrU")))
                g_host.publicElemDescr = fn();
            if (auto fn = reinterpret_cast<void* (*)()>(win::GetProcAddress(g_zqgraf, "zqgrNewZqGrTCB")))
                g_host.zqgrState = fn();
        }
        try {
            BindZqgrafProcedures();
        } catch (const vcl::Exception& e) {
            // Names the failing step; the outer handler then lets the message through unchanged.
            RaiseBindingError("GetFunction", e.what());
        }
        win::HMODULE hostModule = ustation ? ustation : g_host.engineModule;
        void* buffer = hostModule ? win::GetProcAddress(hostModule, "dgnBufP") : nullptr;
        // The buffer may be exported with or without a leading underscore, and both are tried.
        if (!buffer && hostModule) buffer = win::GetProcAddress(hostModule, "_dgnBufP");
        g_host.dgnBuffer = buffer;
        // Set last, so that after an exception the next call runs the whole detection again.
        g_host.bound = 1;
        return 1;
    } catch (const vcl::Exception& e) {
        // Rethrown as it is, to avoid a second prefix around a finished message.
        if (std::string(e.what()).rfind("Funkcja:", 0) == 0) throw;
        RaiseBindingError("", e.what());
    }
}

void ResetDrawingHost() {
    // Must come before the state is cleared, as the unload depends on the handle and the ownership
    // flag.
    UnloadZqgrafLibrary();
    g_host = DrawingHost{};
    g_major = 0;
}

}  // namespace vqbind

using vqbind::Guarded;

// Guarded yields the pointer or throws, so a null procedure is never called. The other wrappers
// below rely on the same rule.
int _bs_mdlSystem_fileDesign() { return Guarded<int (*)()>("_mdlSystem_fileDesign", "_bs_mdlSystem_fileDesign")(); }
int _bs_mdlSystem_unloadMdlProgram(const char* program) {
    return Guarded<int (*)(const char*)>("_mdlSystem_unloadMdlProgram", "_bs_mdlSystem_unloadMdlProgram")(program);
}
int _bs_mdlElmdscr_freeAll(void** descr) {
    return Guarded<int (*)(void**)>("_mdlElmdscr_freeAll", "_bs_mdlElmdscr_freeAll")(descr);
}
int _bs_mdlSharedCell_addDefinitionElements(void* a, void* b, void* c) {
    return Guarded<int (*)(void*, void*, void*)>("_mdlSharedCell_addDefinitionElements",
                                                 "_bs_mdlSharedCell_addDefinitionElements")(a, b, c);
}
int _bs_mdlCell_getElmDscr(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9,
                           void* a10) {
    using Fn = int (*)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);
    // The ten arguments go on in the order given, with no check here.
    return Guarded<Fn>("_mdlCell_getElmDscr", "_bs_mdlCell_getElmDscr")(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
int _bs_mdlParams_setActive(void* value, int parameter) {
    return Guarded<int (*)(void*, int)>("_mdlParams_setActive", "_bs_mdlParams_setActive")(value, parameter);
}
int _bs_mdlCell_attachLibrary(char* fullName, const char* library, void* reserved, int flag) {
    return Guarded<int (*)(char*, const char*, void*, int)>("_mdlCell_attachLibrary", "_bs_mdlCell_attachLibrary")(
        fullName, library, reserved, flag);
}
int _bs_mdlCell_existsInLibrary(const char* cell) {
    // Looked up outside the try block, so the message about a missing procedure is not wrapped a
    // second time.
    auto fn = Guarded<int (*)(const char*)>("_mdlCell_existsInLibrary", "_bs_mdlCell_existsInLibrary");
    try {
        return fn(cell);
    } catch (const vcl::Exception& e) {
        // Failures of the call itself are reported under the name without "_bs_".
        // RaiseBindingError always throws, so the function cannot end here without a value.
        vqbind::RaiseBindingError("mdlCell_existsInLibrary", e.what());
    }
}
int _bs_mdlDialog_synonymsSynch(int a, int synonym, int b) {
    return Guarded<int (*)(int, int, int)>("_mdlDialog_synonymsSynch", "_bs_mdlDialog_synonymsSynch")(a, synonym, b);
}
