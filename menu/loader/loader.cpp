/*
 * Loads module libraries, initialises them through their exports and unloads them, keeping the
 * host window's items and menu bar in step. LoadModuleDll takes one file and, while a static menu
 * exists, hands over to LoadNamedModules, which takes a ";" list and merges no menus. A loaded
 * module is represented by a window item whose tag is the library handle and whose hint is the
 * file's base name; the callback and the unload rely on these. The name of a file not found passes
 * from the load to the ForCommand variants through file-level strings, which they clear first.
 */
#include "loader.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <array>
#include <exception>

#include "vcl/vq_boxes.h"
#include "menumerge.h"
#include "module_host.h"
#include "win/module.h"
#include "menu/bind/session_binding.h"
#include "vqshared/host_binding.h"
#include "vqad/intf/vqadintf.h"

namespace zrnmenu {
namespace {

// Not owned; whoever sets it must reset it to null before the window goes, as PostModuleCommand
// uses it directly.
ModuleHost* g_window = nullptr;
int g_loadingId = -1;
// The module file the last load did not find (empty when it was found or refused).
std::string g_missing;
// Valid only while g_missing is not empty, which is why it is not cleared along with it.
std::string g_missingWhy;

const char* const kLoadCaption = "Ładowanie modułu";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of non-ASCII names can be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string BaseName(const std::string& file) {
    const std::size_t slash = file.find_last_of("\\/");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Gives null when the export is missing, so callers test the result before calling it.
template <typename Fn>
Fn Proc(win::HMODULE h, const char* name) {
    return reinterpret_cast<Fn>(win::GetProcAddress(h, name));
}

// _dllParam: 999 when missing; the value keeps its start when the module writes nothing.
int CallDllParam(win::HMODULE h, const char* key, std::string& value) {
    auto fn = Proc<DllParamFn>(h, "_dllParam");
    if (!fn) return 999;
    std::array<char, 1024> buf{};
    // At most 1023 characters go in, so the zero-filled buffer stays terminated and the module
    // sees the start value.
    value.copy(buf.data(), buf.size() - 1);
    const int r = fn(key, buf.data(), static_cast<int>(buf.size()));
    // A module may fill the whole buffer; this ends the string before it is read back.
    buf.back() = '\0';
    value = buf.data();
    return r;
}

int CallDllExit(win::HMODULE h) {
    auto fn = Proc<DllExitFn>(h, "_dllExit");
    return fn ? fn(0) : 999;
}

int CallDllActivate(win::HMODULE h, const std::string& parameter) {
    auto fn = Proc<DllActivateFn>(h, "_dllActivate");
    return fn ? fn(parameter.c_str()) : 999;
}

// Codes other than 1 and 2 are folded into 0 here, whereas CallDllInitM passes unknown codes on. A
// missing export gives 998, after its own message.
int CallDllInit(win::HMODULE h, const std::string& name) {
    auto fn = Proc<DllInitFn>(h, "_dllInit");
    if (!fn) {
        ErrorBox("Nie mogę załadować modułu (brak procedury I)" + win::GetModuleFileName(h) +
                     " !\nByć może należy go wybrać z menu 'Włącz' lub nie jest on przystosowany do współpracy z "
                     "systemem !",
                 kLoadCaption, BoxScope::Plain);
        return 998;
    }
    const int r = fn(name.c_str());
    if (r == 1) return 1;
    if (r == 2) {
        ErrorBox("Błąd ładowania modułu (init):\n" + name, kLoadCaption, BoxScope::Plain);
        return 2;
    }
    return 0;
}

// Prefers _dllInitM and falls back to _dllInit, in which case *menu stays as the caller set it.
// Code 4 becomes 2 without a message box, and 3 is passed through for the callers to treat as
// success without keeping the module.
int CallDllInitM(win::HMODULE h, const std::string& name, QMenuBar** menu) {
    auto fn = Proc<DllInitMFn>(h, "_dllInitM");
    if (!fn) return CallDllInit(h, name);
    const std::string caption = "Ładowanie modułu '" + name + "'";
    const int r = fn(name.c_str(), menu, nullptr, &PostModuleCommand);
    if (r == 1) {
        ErrorBox("Moduł wymaga zalogowania do bazy !", caption, BoxScope::Plain);
        return 1;
    }
    if (r == 2) {
        ErrorBox("Błąd ładowania modułu (init):\n" + name, caption, BoxScope::Plain);
        return 2;
    }
    if (r == 4) return 2;
    return r;
}

// Pending events are run while the library is still loaded, since their handlers may lie in its
// code. Other code can therefore run inside this call, so callers must have their own state in
// order first.
void FreeModule(win::HMODULE h) {
    QCoreApplication::processEvents();
    win::FreeLibrary(h);
}

// The module's exit and unload after a failed or thrown initialisation.
void Discard(win::HMODULE h) {
    CallDllExit(h);
    FreeModule(h);
}

// The comparison is by base name, so files of the same name in different folders count as one
// module. The name must already be in lower case, as the hint was stored that way.
QAction* LoadedItemOf(ModuleHost& window, const std::string& base) {
    for (QAction* a : window.ModuleItems())
        if (a->statusTip().toStdString() == base) return a;
    return nullptr;
}

// A module file the loader refused (outside the module folders, or others may change it) is told;
// a missing one is only noted, for the command that asked to say (the start-up lists stay quiet).
void TellRefusal(const std::string& file) {
    if (win::LastLoadRefused()) {
        ErrorBox("Odmowa załadowania modułu:\n" + win::LastLoadError(), kLoadCaption, BoxScope::Plain);
        return;
    }
    g_missing = BaseName(file);
    g_missingWhy = win::LastLoadError();
}

void ReportStatus(const std::string& name, int result) {
    if (TVQadInterface* host = BindVQadInterface())
        host->ShowStatusText(result != 0 ? "Błąd ładowania modułu " + name + " !"
                                         : "Moduł " + name + " załadowany poprawnie.");
}

}  // namespace

ModuleHost* MenuWindow() { return g_window; }
void SetMenuWindow(ModuleHost* window) { g_window = window; }

// Runs in fixed steps: activate if already listed, load, ask "nazwa" and "baza", log in if wanted,
// initialise, merge the menu, add the item. A failure after the library was loaded ends in
// Discard, so no item is left pointing to a freed handle.
int LoadModuleDll(ModuleHost& window, const std::string& fileIn, const std::string& parameter) {
    g_missing.clear();
    if (!window.StaticMenuText().empty()) return LoadNamedModules(window, fileIn, parameter);
    const std::string file = Lower(fileIn);
    const std::string base = BaseName(file);
    // The destructor refits the width on each return from here on, early ones included; the
    // static-menu branch above does not reach it.
    struct FitAfter {
        ModuleHost& w;
        ~FitAfter() { w.FitWidth(); }
    } fit{window};
    if (QAction* item = LoadedItemOf(window, base)) {
        auto h = reinterpret_cast<win::HMODULE>(static_cast<intptr_t>(ModuleHost::Tag(item)));
        // Loading a listed module again means activating it. Without that export the result is
        // 999, but g_missing stays empty, so TellMissing adds no second message.
        if (!Proc<DllActivateFn>(h, "_dllActivate")) {
            ErrorBox("Moduł " + file + " został już załadowany !", kLoadCaption, BoxScope::Plain);
            return 999;
        }
        CallDllActivate(h, parameter);
        return 0;
    }
    win::HMODULE h = win::LoadLibrary(file);
    if (!h) {
        TellRefusal(file);
        return 999;
    }
    if (IsModuleMenuMerged(*window.ModuleMenuBar(), QString::fromStdString(base))) {
        win::FreeLibrary(h);  // merged already: this load's reference is not kept
        return 0;
    }
    int result = 0;
    try {
        // Starting from parameter means a module that writes no name leaves the caller's text in
        // place.
        std::string display = parameter;
        CallDllParam(h, "nazwa", display);
        std::string baza;
        CallDllParam(h, "baza", baza);
        // "1" asks for a log-in and "0" needs none. Any other answer, including the empty text
        // left when _dllParam is missing, gives 999 and the module is discarded without being
        // initialised.
        if (baza == "1")
            result = window.LoginOperator() == 1 ? 1 : 0;
        else if (baza != "0")
            result = 999;
        QMenuBar* menu = nullptr;
        const std::string name = parameter.empty() ? display : parameter;
        if (result == 0) result = CallDllInitM(h, name, &menu);
        if (result != 0) {
            Discard(h);
        } else {
            // Asked again because the log-in and the module's initialisation have run since the
            // check at the top. The menu is merged under the same base name that the item gets as
            // its hint, so UnloadModuleOfItem can take it out by that hint.
            if (menu && window.StaticMenuText().empty())
                MergeModuleMenu(*window.ModuleMenuBar(), *menu, QString::fromStdString(base));
            window.AddModuleItem(QString::fromStdString(name.empty() ? base : name), reinterpret_cast<intptr_t>(h),
                                 QString::fromStdString(base));
        }
    } catch (const std::exception& e) {
        // An exception from any step above still unloads the library and reports 2.
        ErrorBox(std::string("Błąd ładowania modułu (excpt):\n") + e.what(), kLoadCaption, BoxScope::Plain);
        Discard(h);
        result = 2;
    }
    // With code 3 the module was discarded above and has no item, yet the caller is told 0.
    return result == 3 ? 0 : result;
}

namespace {

// Says nothing when no file was noted, so other failures are not reported as a missing module.
// Clearing the name keeps one miss from being told twice.
void TellMissing(const std::string& command) {
    if (g_missing.empty()) return;
    MissingModuleBox("Brak modułu " + g_missing + " - polecenie nie zostało wykonane.", kLoadCaption, g_missing,
                     command.empty() ? "wykonać tego polecenia" : "wykonać polecenia \"" + command + "\"",
                     BoxScope::Plain, g_missingWhy);
    g_missing.clear();
}

}  // namespace

int LoadModuleForCommand(ModuleHost& window, const std::string& file, const std::string& parameter,
                         const std::string& command) {
    g_missing.clear();
    const int result = LoadModuleDll(window, file, parameter);
    if (result == 999) TellMissing(command);
    return result;
}

int LoadNamedModulesForCommand(ModuleHost& window, const std::string& list, const std::string& parameter,
                               const std::string& command) {
    g_missing.clear();
    const int result = LoadNamedModules(window, list, parameter);
    // The list result combines several codes, so any failure leads here; TellMissing then decides
    // by g_missing. If several files were missing, the last one is named.
    if (result != 0) TellMissing(command);
    return result;
}

// Goes through the list in order and carries on after a failure. Short names from the table stand
// for files that are not loaded here: they succeed only if their handle is already among the
// window's.
int LoadNamedModules(ModuleHost& window, const std::string& list, const std::string& parameter) {
    static const std::array<std::pair<const char*, const char*>, 5> kShort = {{{"yq_raporty", "yq_raporty.dll"},
                                                                               {"ulma", "ulmagen.dll"},
                                                                               {"zqroboty", "zqroboty.dll"},
                                                                               {"billing", "billing.dll"},
                                                                               {"ctrlnet", "ctrlnet.dll"}}};
    std::string names = list;
    // Compared before lower-casing, so only this exact spelling is shortened.
    if (window.HostedByEngine() && names == "Yq_Raporty;ulma") names = "ulma";
    int result = 0;
    std::size_t i = 0;
    // Runs of ";" and those at either end are skipped: ";;a.dll;b.dll;" gives "a.dll" and "b.dll".
    while (i < names.size()) {
        while (i < names.size() && names[i] == ';') ++i;
        if (i >= names.size()) break;
        std::size_t j = names.find(';', i);
        if (j == std::string::npos) j = names.size();
        std::string name = Lower(names.substr(i, j - i));
        i = j;
        bool isShort = false;
        for (const auto& [s, f] : kShort)
            if (name == s) {
                name = f;
                isShort = true;
            }
        int r = 0;
        win::HMODULE loaded = win::GetModuleHandle(name);
        auto& handles = window.LoadedHandles();
        // A library present in the process but not in the window's handles does not count as
        // loaded by this menu, and goes on to the branches below.
        if (loaded && std::find(handles.begin(), handles.end(), reinterpret_cast<intptr_t>(loaded)) != handles.end()) {
            if (!isShort && !Proc<DllActivateFn>(loaded, "_dllActivate"))
                ErrorBox("Moduł " + name + " został już załadowany !", kLoadCaption, BoxScope::Plain);
            else if (!isShort)
                CallDllActivate(loaded, parameter);
        } else if (isShort) {
            // A short name whose module is not among the handles is a failure, with no attempt to
            // load it.
            r = 1;
        } else if (win::HMODULE h = win::LoadLibrary(name); !h) {
            TellRefusal(name);
            r = 999;
        } else {
            try {
                std::string display;
                CallDllParam(h, "nazwa", display);
                const std::string passed = parameter.empty() ? display : parameter;
                QMenuBar* menu = nullptr;
                r = CallDllInitM(h, passed, &menu);
                if (r != 0 && r != 3) {
                    Discard(h);
                } else if (r == 3) {
                    // Code 3 means done without staying loaded: the module is released and counted
                    // as a success, with no handle or item added.
                    Discard(h);
                    r = 0;
                } else {
                    handles.push_back(reinterpret_cast<intptr_t>(h));
                    const std::string base = BaseName(name);
                    window.AddModuleItem(QString::fromStdString(passed.empty() ? base : passed),
                                         reinterpret_cast<intptr_t>(h), QString::fromStdString(base));
                }
            } catch (const std::exception& e) {
                ErrorBox(std::string("Błąd ładowania modułu (excpt):\n") + e.what(), kLoadCaption, BoxScope::Plain);
                Discard(h);
                r = 2;
            }
        }
        ReportStatus(name, r);
        // Codes are combined bit by bit: 0 remains only if all modules succeeded, while 1 and 2
        // together give 3.
        result |= r;
    }
    return result;
}

// Takes out everything that refers to the module before the library is freed. The merged menu goes
// first, while the item still has the hint that identifies it.
void UnloadModuleOfItem(ModuleHost& window, QAction* item) {
    const intptr_t handle = static_cast<intptr_t>(ModuleHost::Tag(item));
    if (handle == 0) return;
    try {
        if (window.StaticMenuText().empty()) RemoveModuleMenu(*window.ModuleMenuBar(), item->statusTip());
        auto& handles = window.LoadedHandles();
        handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
        // The item goes first, so a module asking again during its exit finds nothing to unload.
        if (QAction* koniec = window.Item("Koniec2")) koniec->menu()->removeAction(item);
        // Deletion is deferred because the item's tag is still written below.
        item->deleteLater();
        window.MainMenu1Change();
        // With the tag at 0, a second request for this item returns at the top, even if it arrives
        // from the module's exit or from the events run in FreeModule.
        ModuleHost::SetTag(item, 0);
        Discard(reinterpret_cast<win::HMODULE>(handle));
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "Likwidacja menu załadowanego modułu", BoxScope::Plain);
    }
}

// Returns 1 when the unload was queued, not when it is done, and 0 when there is no window or no
// item has this handle. The newest items are searched first.
extern "C" int PostModuleCommand(intptr_t handle) {
    ModuleHost* window = g_window;
    if (!window) return 0;
    const std::vector<QAction*> items = window->ModuleItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (ModuleHost::Tag(*it) != static_cast<qint64>(handle)) continue;
        // The item may be deleted before the queued call runs; the guarded pointer is then null
        // and the call does nothing.
        QPointer<QAction> item = *it;
        // Queued: the module is freed only after its own call has returned.
        // The item is the window's child: it is the context the call is posted to.
        return QMetaObject::invokeMethod(
                   item, [window, item] { if (item) window->Moduy1Click(item); }, Qt::QueuedConnection)
                   ? 1
                   : 0;
    }
    return 0;
}

uint8_t LoadBuiltInModule(ModuleHost&, int id) {
    // No built-in module is loadable in this system.
    if (id == g_loadingId) return 1;
    return 1;
}

// Returns 0 for unloaded and 1 for not. The override cursor is a stack in Qt, so each way out must
// restore it exactly once, the early return for unknown ids included.
uint8_t UnloadBuiltInModule(ModuleHost& window, int id) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string name;
    uint8_t result = 1;
    try {
        // An Exit result of 999 counts as failure; any other is success. Only success sets name,
        // which later triggers the menu removal.
        const auto viaExit = [&](std::initializer_list<const char*> lines, ModuleBinding& binding, const char* module) {
            for (const char* line : lines) MenuLog(line);
            if (binding.Exit() == 999) return uint8_t{1};
            name = module;
            return uint8_t{0};
        };
        switch (id) {
            case 10:
                result = viaExit({"Próba odłączenia modułu UlmaGen_Exit...", "odłączenie dll ulmagen ..."},
                                 RegistryGeneratorBinding(), "ulma");
                if (result == 0) {
                    SessionAnalAppl(kMenuLog);
                    // Id 10 also unloads 14, and the nested result decides: if 14 fails, the call
                    // returns 1 and "ulma" is not removed from the menu, although its own exit has
                    // succeeded.
                    result = UnloadBuiltInModule(window, 14);
                } else {
                    name.clear();
                }
                break;
            case 11: result = viaExit({"Próba odłączenia modułu robót geodezyjnych..."}, WorkRegisterBinding(), "ZqRoboty"); break;
            case 14: result = viaExit({"Próba odłączenia modułu raportów..."}, ReportsBinding(), "Yq_Raporty"); break;
            case 16: result = viaExit({"Próba odłączenia modułu osnowy..."}, ControlNetworkBinding(), "ctrlnet"); break;
            case 17: result = viaExit({"Próba odłączenia modułu faktur..."}, InvoicingBinding(), "billing"); break;
            case 50:
            case 51:
                if (win::HMODULE h = win::GetModuleHandle(id == 50 ? "rir.dll" : "yqloader.dll")) win::FreeLibrary(h);
                // These two count as unloaded even if the library was not there. The name stays
                // empty, so no menu is touched.
                result = 0;
                break;
            default:
                // Nothing to unload: no analysis in the log either ("Wyłącz wszystko" asks for 254 ids).
                QApplication::restoreOverrideCursor();
                return result;
        }
        if (result == 0 && !name.empty() && window.StaticMenuText().empty())
            RemoveModuleMenu(*window.ModuleMenuBar(), QString::fromStdString(name));
        SessionAnalAppl(kMenuLog);
        window.FitWidth();
    } catch (const std::exception& e) {
        // Exceptions go to the log, not to a message box, and turn into the failure code.
        MenuLog(std::string("Wyjątek:\n") + e.what());
        result = 1;
    }
    QApplication::restoreOverrideCursor();
    return result;
}

}  // namespace zrnmenu
