#pragma once
// The drawing library ("zqgraf.dll", "zqgrafV8.dll" under a V8 host) and the host's helpers, bound
// by name. Each library that builds this in keeps its own state, loads the drawing library for
// itself and frees only what it loaded.
#include <string>
#include <string_view>

namespace vqbind {

// --- host helpers ---
// 0 no host, 7 or 8: from the product version of "ustation.dll", else "vqad.dll".
int HostMajorVersion();
void DetectGraphicsVersion();
// The drawing library's name for this host ("zqgraf.dll", "zqgrafV8.dll").
std::string ZqgrafLibraryName();
// Loads the matching drawing library once and binds the helpers.
void LoadZqgrafLibrary();
int UnloadZqgrafLibrary();
void BindDrawingHelpers();
// A bound helper by its export name ("_GlobOrgX"); null when unbound or missing.
void* DrawingHelper(std::string_view name);
// A drawing-library entry ("ZQGrafNewRamka", ...) called with no arguments; null when missing.
void* CreateZqgrafObject(const char* entry, bool loadFirst);

// Checked helpers: "Brak funkcji: <name>" (vcl::Exception) when missing.
double SKALAUORS();
double GlobOrgX();
double GlobOrgY();
void Setsubpermast(int value);
void Setuorpersub(int value);
void SetGlobOrgXYZ(double x, double y, double z);

// --- drawing-library binding ---
struct DrawingHost {
    int hostIsEngine = 0;
    void* engineModule = nullptr;
    int viewerPresent = 0;
    void* zqgrafModule = nullptr;
    void* publicElemDescr = nullptr;
    void* zqgrState = nullptr;
    void* dgnBuffer = nullptr;
    int bound = 0;
};
const DrawingHost& DrawingHostState();
// Decides the host, loads and checks the drawing library and binds its table; 1 (at once when
// bound already).
int DetectDrawingHost(const char* unused = nullptr);
// 999 no drawing library, 1 a version other than "1.03" (after a warning box), 0 fine.
int CheckZqgrafVersion();
void BindZqgrafProcedures();
// A bound procedure of the table by its export name ("_mdlSystem_fileDesign").
void* ZqgrafProcedure(std::string_view name);
// Raises vcl::Exception "Funkcja:" + name + " Komunikat:" + text.
[[noreturn]] void RaiseBindingError(const std::string& name, const std::string& text);
// Forgets the binding (the library's end; tests).
void ResetDrawingHost();

}  // namespace vqbind

// Guarded calls: the procedure's answer, or the binding error "NULL!!!!" when it is not bound.
int _bs_mdlSystem_fileDesign();
int _bs_mdlSystem_unloadMdlProgram(const char* program);
int _bs_mdlElmdscr_freeAll(void** descr);
int _bs_mdlSharedCell_addDefinitionElements(void* a, void* b, void* c);
int _bs_mdlCell_getElmDscr(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9,
                           void* a10);
int _bs_mdlParams_setActive(void* value, int parameter);
int _bs_mdlCell_attachLibrary(char* fullName, const char* library, void* reserved, int flag);
int _bs_mdlCell_existsInLibrary(const char* cell);
int _bs_mdlDialog_synonymsSynch(int a, int synonym, int b);
