// A module for the loader tests. Which exports it has comes from its build; its answers come from
// the environment at call time (MENUTEST_BAZA, MENUTEST_INIT, MENUTEST_THROW, MENUTEST_NAZWA), and
// it tells the test program what it was asked through MenuTestLog when the program has one.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#define MOD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

[[maybe_unused]] QMenuBar* g_bar = nullptr;
[[maybe_unused]] int (*g_callback)(intptr_t) = nullptr;

void Log(const std::string& what) {
    using LogFn = void (*)(const char*);
    if (auto fn = reinterpret_cast<LogFn>(dlsym(RTLD_DEFAULT, "MenuTestLog"))) fn(what.c_str());
}

std::string Env(const char* name, const char* def) {
    const char* v = std::getenv(name);
    return v ? v : def;
}

[[maybe_unused]] int Init(const char* name) {
    Log(std::string("init:") + name);
    if (Env("MENUTEST_THROW", "") == "1") throw std::runtime_error("init threw");
    return std::atoi(Env("MENUTEST_INIT", "0").c_str());
}

}  // namespace

#ifndef MOD_NONE
MOD_EXPORT const char* _ModuleProductVersion() { return "1.0.0.0"; }
#endif

#ifdef MOD_PARAM
MOD_EXPORT int _dllParam(const char* key, char* buffer, int size) {
    std::string v;
    if (std::strcmp(key, "nazwa") == 0) v = Env("MENUTEST_NAZWA", "Testowy");
    if (std::strcmp(key, "baza") == 0) v = Env("MENUTEST_BAZA", "0");
    std::snprintf(buffer, static_cast<size_t>(size), "%s", v.c_str());
    return 0;
}
#endif

#ifdef MOD_INITM
MOD_EXPORT int _dllInitM(const char* name, QMenuBar** menu, void*, int (*callback)(intptr_t)) {
    g_callback = callback;
    const int r = Init(name);
    if (r == 0 && menu) {
        g_bar = new QMenuBar;
        QMenu* tools = g_bar->addMenu(QString::fromUtf8("Narzędzia testu"));
        QAction* a = tools->addAction("Akcja testu");
        a->setObjectName("AkcjaTestu");
        a->setStatusTip("3");
        QObject::connect(a, &QAction::triggered, [] { Log("clicked"); });
        QAction* nogroup = tools->addAction("Bez grupy");
        nogroup->setObjectName("BezGrupy");
        *menu = g_bar;
    }
    return r;
}

// The module asks to be unloaded, as from one of its own buttons.
MOD_EXPORT void MenuTestSelfUnload() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&MenuTestSelfUnload), &info);
    void* self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    dlclose(self);
    g_callback(reinterpret_cast<intptr_t>(self));
    Log("asked");
}
#endif

#ifdef MOD_INIT
MOD_EXPORT int _dllInit(const char* name) { return Init(name); }
#endif

#ifdef MOD_ACTIVATE
MOD_EXPORT int _dllActivate(const char* parameter) {
    Log(std::string("activate:") + parameter);
    return 0;
}
#endif

#ifndef MOD_NONE
MOD_EXPORT int _dllExit(uint8_t) {
    Log("exit");
    delete g_bar;
    g_bar = nullptr;
    return 0;
}
#endif

#ifdef MOD_EDITOR
MOD_EXPORT int _InitDll(const char* text, char* result, int size, int flag) {
    Log(std::string("InitDll:") + text + ":" + std::to_string(flag));
    if (result && size > 2) std::strcpy(result, "ok");
    return 0;
}
MOD_EXPORT void _ExitEdytorDll() { Log("ExitEdytorDll"); }
#endif
