#pragma once
// The session library ("zqsm.dll"), the editor ("editkit.dll") and the module libraries whose
// exit procedures the built-in module ids use, bound by name. The session library is looked up
// on every call and never loaded here; a missing library or entry gives the default.
#include <cstdint>
#include <string>

class QObject;

namespace zrnmenu {

struct IniPaths {
    std::string main, forms;
};
IniPaths GetPlikiIni();  // both empty when missing
std::string GetKorzenZRN();
// The menu definition file: the suite's root folder + "/data/menu_wyk.mnu".
std::string MenuDefinitionPath();
std::string ZqsmWersja();
std::string GetUlmaHelp();
std::string GetBinPath();
int OpcjeGlobalneShow(const std::string& text);  // 999 when missing
QObject* GetSloModulDMP();                       // null when missing
bool SessionConnected();                         // the data module's "hostSess" is connected
void SessionLogFile(const std::string& text, const std::string& file);
void SessionAnalAppl(const std::string& file);
int SessionLogOut();  // "__wyloguj"; 999 when missing
// The session library's file version, "major.minor"; empty when it cannot be read.
std::string ZqsmFileVersion();
// The same as "major.minor" read with "." whatever the locale; 0 unknown.
double ZqsmFileVersionNumber();

// The menu's own log ("zrnmenu.log" through the session library).
inline constexpr const char* kMenuLog = "zrnmenu.log";
void MenuLog(const std::string& text);

// The editor library: loaded on first use, freed at the library's end.
void EditorInit(const std::string& text, std::string& result, int flag);
void EditorExit();
bool EditorLoaded();

// One module binding: its library (looked up by name, never loaded here) and its exit procedure.
// Filled only by Free, after the library has gone, so while the menu runs Exit answers 999.
class ModuleBinding {
public:
    ModuleBinding(const char* module, const char* exitName, bool exitTakesFlag, bool mayHoldHandle);
    void Bind();
    int Free();
    int Exit();

private:
    const char* module_;
    const char* exitName_;
    bool exitTakesFlag_;
    bool mayHoldHandle_;
    void* handle_ = nullptr;
    void* exit_ = nullptr;
};
ModuleBinding& ControlNetworkBinding();  // "ctrlnet", _Osnowa_Exit
ModuleBinding& RegistryGeneratorBinding();  // _UlmaGen_Exit (never a handle)
ModuleBinding& ReportsBinding();  // _Raport_Exit (never a handle)
ModuleBinding& WorkRegisterBinding();  // "zqroboty.dll", _zqr_Exit (0)
ModuleBinding& InvoicingBinding();  // "billing.dll", _zqf_Exit (0)

// The hidden "test" item: every cell of the list as a shared-cell definition.
void TestCellAction();

}  // namespace zrnmenu
