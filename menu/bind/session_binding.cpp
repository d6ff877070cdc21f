/*
 * Calls into other libraries through entries found by name, so the menu needs no link-time
 * dependency on them. The session wrappers all go through Session, which yields a typed pointer or
 * null, and each turns null into its own default. The editor part keeps a library handle and two
 * entry pointers in globals that EditorInit fills and EditorExit clears. ModuleBinding holds the
 * same kind of state per module: Bind fills it, Exit calls the entry and then Free, and Free ends
 * by binding again.
 */
#include "session_binding.h"

#include <QApplication>
#include <QObject>
#include <QStandardPaths>

#include <array>
#include <charconv>
#include <exception>

#include "vcl/vq_boxes.h"
#include "win/module.h"
#include "vqbind/zqgraf_binding.h"

namespace zrnmenu {

namespace {

// The cast to Fn is unchecked: the type given by the caller must match the exported function's
// real signature, or the call corrupts its arguments.
template <typename Fn>
Fn Session(const char* name) {
    win::HMODULE h = win::GetModuleHandle("zqsm.dll");
    return h ? reinterpret_cast<Fn>(win::GetProcAddress(h, name)) : nullptr;
}

// The buffer starts zeroed and its size goes with the call, so an entry that writes nothing yields
// an empty string. The result ends at the first NUL, which limits it to 1023 characters.
std::string Text(const char* name) {
    auto fn = Session<void (*)(char*, int)>(name);
    if (!fn) return {};
    std::array<char, 1024> buffer{};
    fn(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

win::HMODULE g_editor = nullptr;
void* g_initDll = nullptr;
void* g_exitEditor = nullptr;

}  // namespace

IniPaths GetPlikiIni() {
    IniPaths out;
    if (auto fn = Session<void (*)(char*, int, char*, int)>("_GetPlikiIni")) {
        std::array<char, 1024> main{}, forms{};
        fn(main.data(), static_cast<int>(main.size()), forms.data(), static_cast<int>(forms.size()));
        out = {main.data(), forms.data()};
    }
    return out;
}

std::string GetKorzenZRN() { return Text("_GetKorzenZRN"); }
std::string MenuDefinitionPath() {
    std::string root = GetKorzenZRN();
    // Without a root from the session library the per-user data folder stands in. It also keeps
    // root non-empty, which back() below requires.
    if (root.empty())
        root = (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zrn/").toStdString();
    // The slash is added only when absent: "/opt/zrn" and "/opt/zrn/" both give
    // "/opt/zrn/data/menu_wyk.mnu".
    if (root.back() != '/') root += '/';
    return root + "data/menu_wyk.mnu";
}

std::string ZqsmWersja() { return Text("_zqsmWersja"); }
std::string GetUlmaHelp() { return Text("_GetUlmaHelp"); }
std::string GetBinPath() { return Text("_GetBinPath"); }

int OpcjeGlobalneShow(const std::string& text) {
    auto fn = Session<int (*)(const char*)>("_OpcjeGlobalneShow");
    return fn ? fn(text.c_str()) : 999;
}

QObject* GetSloModulDMP() {
    auto fn = Session<QObject* (*)()>("GetSloModulDMP");
    return fn ? fn() : nullptr;
}

bool SessionConnected() {
    auto fn = Session<int (*)()>("zqsm_CheckConnection");
    // The data module is tested first, so the connection entry is not called without one. Only the
    // answer 1 counts as connected.
    return GetSloModulDMP() && fn && fn() == 1;
}

void SessionLogFile(const std::string& text, const std::string& file) {
    if (auto fn = Session<void (*)(const char*, const char*)>("logFile")) fn(text.c_str(), file.c_str());
}

void SessionAnalAppl(const std::string& file) {
    if (auto fn = Session<void (*)(const char*)>("AnalAppl")) fn(file.c_str());
}

int SessionLogOut() {
    auto fn = Session<int (*)(const char*, const char*, int, int, int)>("LogujDoBazy");
    // Logging out goes through the LogujDoBazy entry, with "__wyloguj" as the first argument and
    // the rest null or zero.
    return fn ? fn("__wyloguj", nullptr, 0, 0, 0) : 999;
}

void MenuLog(const std::string& text) { SessionLogFile(text, kMenuLog); }

std::string ZqsmFileVersion() {
    const std::string folder = GetBinPath();
    if (folder.empty()) return {};
    // The mapped path of the library is preferred. A name without a slash is appended directly to
    // folder, so GetBinPath has to end with a separator for that case to work.
    std::string lib = win::MappedModule("zqsm.dll");
    if (lib.empty()) lib = win::ModuleFileName("zqsm.dll");
    const std::string version = win::GetFileProductVersion(lib.find('/') == std::string::npos ? folder + lib : lib);
    const std::size_t dot1 = version.find('.');
    if (dot1 == std::string::npos) return {};
    const std::size_t dot2 = version.find('.', dot1 + 1);
    return version.substr(0, dot2);
}

double ZqsmFileVersionNumber() {
    const std::string majorMinor = ZqsmFileVersion();
    double v = 0;
    const auto [end, ec] = std::from_chars(majorMinor.data(), majorMinor.data() + majorMinor.size(), v);
    // The whole text has to be consumed: "7.3" gives 7.3, while "7.3b" stops early and gives 0.
    return !majorMinor.empty() && ec == std::errc() && end == majorMinor.data() + majorMinor.size() ? v : 0;
}

// --- editor ---

void EditorInit(const std::string& text, std::string& result, int flag) {
    try {
        // A failed load leaves g_editor null, so the next call tries again. A library that loads
        // without _InitDll stays loaded, and each call then ends in the box below. In both cases
        // result keeps the caller's value.
        if (!g_editor) {
            g_editor = win::LoadLibrary("editkit.dll");
            g_initDll = g_editor ? win::GetProcAddress(g_editor, "_InitDll") : nullptr;
            g_exitEditor = g_editor ? win::GetProcAddress(g_editor, "_ExitEdytorDll") : nullptr;
        }
        auto init = reinterpret_cast<int (*)(const char*, char*, int, int)>(g_initDll);
        if (!init) {
            MissingModuleBox("Brak bibioteki EDITKIT.DLL", "", "editkit.dll", "uruchomić edytora", BoxScope::Plain);
            return;
        }
        std::array<char, 1024> buffer{};
        init(text.c_str(), buffer.data(), static_cast<int>(buffer.size()), flag);
        result = buffer.data();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "", BoxScope::Plain);
    }
}

void EditorExit() {
    if (!g_editor) return;
    // The exit entry lies inside the library, so it must run before FreeLibrary. Clearing all
    // three globals afterwards lets a later EditorInit load the library afresh.
    if (auto exit = reinterpret_cast<void (*)()>(g_exitEditor)) exit();
    win::FreeLibrary(g_editor);
    g_editor = nullptr;
    g_initDll = g_exitEditor = nullptr;
}

bool EditorLoaded() { return g_editor != nullptr; }

// --- module bindings ---

ModuleBinding::ModuleBinding(const char* module, const char* exitName, bool exitTakesFlag, bool mayHoldHandle)
    : module_(module), exitName_(exitName), exitTakesFlag_(exitTakesFlag), mayHoldHandle_(mayHoldHandle) {}

// A binding without a module name always ends with both pointers null, and Exit then answers 999.
void ModuleBinding::Bind() {
    handle_ = module_ ? win::GetModuleHandle(module_) : nullptr;
    exit_ = handle_ ? win::GetProcAddress(handle_, exitName_) : nullptr;
}

int ModuleBinding::Free() {
    if (!handle_ && !mayHoldHandle_) return 999;
    // Pending Qt events are delivered while the library is still held, since their handlers may
    // lie in its code.
    QApplication::processEvents();
    if (handle_) win::FreeLibrary(handle_);
    handle_ = nullptr;
    // Looks the module up again, so a library still present in the process after the release
    // leaves the binding filled, and one that is gone leaves it null.
    Bind();
    return 0;
}

int ModuleBinding::Exit() {
    if (!exit_) return 999;
    // The answer is taken before Free, because exit_ points into the library being released.
    // exitTakesFlag_ picks the signature, and the flag passed is 0.
    const int r = exitTakesFlag_ ? reinterpret_cast<int (*)(uint8_t)>(exit_)(0) : reinterpret_cast<int (*)()>(exit_)();
    Free();
    return r;
}

// Each of these accessors keeps one static binding, so its state lasts between calls. Construction
// does not bind: with mayHoldHandle false, Free answers 999 until Bind has found the library.
ModuleBinding& ControlNetworkBinding() {
    static ModuleBinding b("ctrlnet.dll", "_Osnowa_Exit", false, false);
    return b;
}
ModuleBinding& RegistryGeneratorBinding() {
    static ModuleBinding b(nullptr, "_UlmaGen_Exit", false, false);
    return b;
}
ModuleBinding& ReportsBinding() {
    static ModuleBinding b(nullptr, "_Raport_Exit", false, true);
    return b;
}
// Here mayHoldHandle is true, so even a first Free with a null handle gets past the check and
// reaches Bind, which may then find the library.
ModuleBinding& WorkRegisterBinding() {
    static ModuleBinding b("zqroboty.dll", "_zqr_Exit", true, true);
    return b;
}
ModuleBinding& InvoicingBinding() {
    static ModuleBinding b("billing.dll", "_zqf_Exit", true, true);
    return b;
}

// --- the cell test ---

void TestCellAction() {
    static const std::array<const char*, 146> kCells = {
        "513", "514", "515", "701", "908", "907", "111", "113", "121", "122", "123", "131", "1B", "1A", "1C",
        "1E", "1G", "1I", "1J", "1K", "1KL", "1M", "1N", "1P", "1T", "1V", "1W", "1X", "1Z", "140", "112",
        "501", "504", "505", "506", "507", "508", "509", "681", "685", "686", "688", "687", "801", "313", "311",
        "324", "325", "358", "360", "362", "368", "366", "335", "333", "335N", "831", "402", "401", "406", "407",
        "408", "409", "510", "430", "473", "410", "411", "412", "472", "905", "922", "926", "930", "943", "935",
        "936", "937", "949", "950", "956", "957", "856", "858", "860", "852", "993", "851", "953", "955", "954",
        "440", "440PR", "958", "960", "961", "909", "911", "913", "915", "918", "947", "945", "946", "917", "201",
        "202", "203", "270", "991", "424", "425", "951", "952", "721", "516", "517", "518", "521", "457", "456",
        "921", "925", "929", "KSO", "941P", "940P", "940", "941", "621", "G7B123", "G7N", "G7A", "W7U", "G7F",
        "G7H", "G7X", "G7D", "K7U", "K7S", "G7U", "G7Z", "K7G", "G7S", "NNN"};
    for (const char* cell : kCells) {
        void* descr = nullptr;
        // A nonzero answer skips the name, so descr is used and freed only after a successful
        // read.
        if (_bs_mdlCell_getElmDscr(&descr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   const_cast<char*>(cell)) != 0)
            continue;
        _bs_mdlSharedCell_addDefinitionElements(descr, nullptr, nullptr);
        _bs_mdlElmdscr_freeAll(&descr);
    }
}

}  // namespace zrnmenu
