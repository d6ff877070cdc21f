// The host loads the plug-in by its attach protocol, beside stand-ins for its own libraries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vqad/driver.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vqad/intf/vqadintf.h"

namespace {

// Records message boxes and answers them with OK while it lives, so no test waits for a user. The
// answerer holds this object's address, hence the object must stay where it was built and the
// destructor must withdraw the answerer.
struct Boxes {
    std::vector<win::MessageBoxCall> calls;
    Boxes() {
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            calls.push_back(c);
            return win::IDOK;
        });
    }
    ~Boxes() { win::SetMessageBoxAnswerer({}); }
};

// Stands the given libraries in for host modules for one test, loading them as the host had.
class ModuleMap {
public:
    ModuleMap(const std::string& map, const std::vector<std::string>& preload) {
        setenv("VQ_MODULE_MAP", map.c_str(), 1);
        for (const std::string& lib : preload) handles_.push_back(dlopen(LibPath(lib).c_str(), RTLD_NOW));
    }
    ~ModuleMap() {
        unsetenv("VQ_MODULE_MAP");
        for (void* h : handles_)
            if (h) dlclose(h);
    }
    static std::string LibPath(const std::string& lib) {
        char exe[4096] = {};
        // readlink writes no terminating zero, so the string is built from the returned length; a
        // failure gives an empty directory and leaves the bare library name.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir(exe, n > 0 ? static_cast<size_t>(n) : 0);
        return dir.substr(0, dir.find_last_of('/') + 1) + lib;
    }

private:
    std::vector<void*> handles_;
};

// Taken before and after a load, it shows whether a refused plug-in left tools behind.
std::size_t RegisteredCount() { return VQadGlobal().RegisteredTools().size(); }

struct RefusedCase {
    const char* what;
    const char* map;
    const char* preload;  // "" none
    const char* text;
    bool hostCheck;  // true: the box of the host check (caption: the plug-in's file name)
};

const RefusedCase kRefused[] = {
    {"no engine", "vqad.dll=libnotloaded.so", "", "Brak vqad.dll !", true},
    {"engine 7.7020", "vqad.dll=libfakehost7020.so", "libfakehost7020.so",
     "Nieprawidłowa wersja VQad.dll !\nOczekiwana:7.7021\nUżywana:7.7020 w pliku libfakehost7020.so\nModuł nie może "
     "współpracować z VQad.dll.",
     true},
    {"engine 7.7022", "vqad.dll=libfakehost7022.so", "libfakehost7022.so",
     "Nieprawidłowa wersja VQad.dll !\nOczekiwana:7.7021\nUżywana:7.7022 w pliku libfakehost7022.so\nModuł nie może "
     "współpracować z VQad.dll.",
     true},
    {"engine without version", "vqad.dll=libfakehostnover.so", "libfakehostnover.so",
     "Nieprawidłowa wersja VQad.dll !\nOczekiwana:7.7021\nUżywana:0.0000 w pliku libfakehostnover.so\nModuł nie może "
     "współpracować z VQad.dll.",
     true},
    {"incompatible interface", "vqadintf.dll=libfakeintfincompat.so", "libfakeintfincompat.so",
     "Biblioteka niekompatybilna z aplikacją !!!", true},
    {"no interface factory", "vqadintf.dll=libfakeintfnovqi.so", "libfakeintfnovqi.so",
     "Nieprawidłowa wersja vqadintf.dll (brak vqi)", false},
    {"no second interface factory", "vqadintf.dll=libfakeintfnovi.so", "libfakeintfnovi.so",
     "Nieprawidłowa wersja vqadintf.dll (brak vi)", false},
    {"dictionary 1.55", "resbank.dll=libfakersc65591.so", "libfakersc65591.so",
     "Zła wersja TRscAbstract - wymagana:1.56 (lub większa), w pliku resbank.dll:1.55. Nieprawidłowy plik "
     "resbank.dll !!!",
     false},
    {"dictionary without version", "resbank.dll=libfakerscnover.so", "libfakerscnover.so",
     "Zła wersja TRscAbstract - wymagana:1.56 (lub większa), w pliku resbank.dll:1.0. Nieprawidłowy plik "
     "resbank.dll !!!",
     false},
    {"dictionary without factory", "resbank.dll=libfakerscnofactory.so", "libfakerscnofactory.so",
     "Brak wskaźnika na funkcję NewTRscAbstract - wymagana:1.56 (lub większa), w pliku resbank.dll:1.56. "
     "Nieprawidłowy plik resbank.dll !!!",
     false},
    {"no dictionary", "resbank.dll=libnotloaded.so", "", "Brak lub nieprawidłowa wersja resbank.dll\n(brak rscLib)",
     false},
};

TEST(PluginAttach, RefusalsShowTheirBoxRegisterNothingAndUnload) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.what);
        const std::size_t before = RegisteredCount();
        Boxes boxes;
        {
            const ModuleMap map(c.map, *c.preload ? std::vector<std::string>{c.preload} : std::vector<std::string>{});
            // LoadModule returns 1 for a refused module and 0 for a loaded one.
            EXPECT_EQ(NewTVQadInterface()->LoadModule("vqtool.dll"), 1);
        }
        // Has to stop the test on failure, because the lines below index the first box. It also
        // demands that a refusal shows one box and not a chain of them.
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, c.text);
        // The plug-in's own host check uses its file name as caption; the other refusals carry the
        // module name the host asked for.
        EXPECT_EQ(boxes.calls[0].caption, c.hostCheck ? "libvqtool.so" : "vqtool.dll");
        EXPECT_EQ(RegisteredCount(), before);
        // No handle means that the refused library did not stay loaded.
        EXPECT_EQ(win::GetModuleHandle("vqtool.dll"), nullptr);
    }
}

TEST(PluginAttach, VersionBoxUsesTheUsersDecimalSeparator) {
    Boxes boxes;
    vcl::SetDecimalSeparator(',');
    {
        const ModuleMap map("vqad.dll=libfakehost7020.so", {"libfakehost7020.so"});
        EXPECT_EQ(NewTVQadInterface()->LoadModule("vqtool.dll"), 1);
    }
    // The separator is a setting of the whole process, so it is put back before the ASSERT below,
    // which could leave the test early.
    vcl::SetDecimalSeparator('.');
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.find("Oczekiwana:7,7021\nUżywana:7,7020"), std::string::npos) << boxes.calls[0].text;
}

// Names in registration order, so that comparing two lists also catches a changed order.
std::vector<std::string> RegisteredNames() {
    std::vector<std::string> names;
    for (const TMBTool* t : VQadGlobal().RegisteredTools()) names.push_back(t->name);
    return names;
}

TEST(PluginAttach, AcceptedHostRegistersTheToolsInOrderAndUnloadFreesThem) {
    vqtest::TempDir dir;
    // Points the settings file into a temporary directory, so the test neither reads nor changes
    // the user's own.
    setenv("VQAD_INI", (dir / "vqad.ini").c_str(), 1);
    Boxes boxes;
    const std::vector<std::string> before = RegisteredNames();
    ASSERT_EQ(NewTVQadInterface()->LoadModule("vqtool.dll"), 0);
    EXPECT_TRUE(boxes.calls.empty());
    const std::vector<std::string> all = RegisteredNames();
    // New tools are appended to the host's list, so those of the plug-in begin at the old length.
    const std::vector<std::string> added(all.begin() + static_cast<std::ptrdiff_t>(before.size()), all.end());
    std::string list;
    for (const std::string& n : added) list += n + "; ";
    // The digitising window, made first, registers its own pick tool; then the holder's 53 tools
    // in their order and the area-selection tool.
    ASSERT_EQ(added.size(), 55u) << list;
    EXPECT_EQ(added.front(), "wybierz warstwe");
    // Without the digitising window's tool 54 names remain: indexes 0 to 52 are the holder's and
    // 53 is the area selection.
    const std::vector<std::string> holder(added.begin() + 1, added.end());
    EXPECT_EQ(holder.front(), "ccplace curve");
    EXPECT_EQ(holder[1], "delete element");
    EXPECT_EQ(holder[30], "ccplace skarpa icon");
    EXPECT_EQ(holder[52], "wyroznienie");
    EXPECT_EQ(holder[53], "select area");

    // One of the plug-in's tools runs when it goes: the host falls back to its default command.
    EXPECT_EQ(vqad::driver::keyIn("ccplace curve"), 0);
    EXPECT_EQ(vqad::driver::currentToolName(), "ccplace curve");
    // Unloading while "ccplace curve" is running is the point of this step: the host must not keep
    // a current tool whose code is about to leave memory.
    vqad::intf::UnloadModules();
    // The whole list is compared, which shows that the plug-in's tools are gone and that the
    // host's own kept their order.
    EXPECT_EQ(RegisteredNames(), before);
    EXPECT_EQ(vqad::driver::currentTool(), VQadGlobal().DefaultTool());
    EXPECT_EQ(win::GetModuleHandle("vqtool.dll"), nullptr);
    // GEOS stays with the host.
    EXPECT_NE(dlopen("libgeos_c.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    unsetenv("VQAD_INI");
}

TEST(PluginAttach, OldObjectOperationsStillLoad) {
    Boxes boxes;
    {
        // The map is needed for the load only; the module stays loaded after the block and is
        // unloaded below without it.
        const ModuleMap map("vqad.dll=libfakehostold.so", {"libfakehostold.so"});
        ASSERT_EQ(NewTVQadInterface()->LoadModule("vqtool.dll"), 0);
    }
    EXPECT_TRUE(boxes.calls.empty());
    vqad::intf::UnloadModules();
    EXPECT_EQ(win::GetModuleHandle("vqtool.dll"), nullptr);
}

// Other modules find the matcher with its results, and the date helpers, by name.
TEST(PluginExports, MaskMatcherByName) {
  void* lib = dlopen(ModuleMap::LibPath("libvqtool.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Fn = bool (*)(const char*, const char*, bool, bool, std::uint32_t);
  // dlsym knows the name but not the signature, so Fn has to be kept equal to the exported
  // function by hand.
  auto fn = reinterpret_cast<Fn>(dlsym(lib, "SuperMatch"));
  // For a variable dlsym returns its address, so the results of a match are read through these
  // pointers after the call.
  auto chars = static_cast<std::int32_t*>(dlsym(lib, "SM_MATCHED_CHARS"));
  auto pos = static_cast<std::int32_t*>(dlsym(lib, "SM_MATCHED_POSITION"));
  ASSERT_NE(fn, nullptr);
  ASSERT_NE(chars, nullptr);
  ASSERT_NE(pos, nullptr);
  EXPECT_TRUE(fn("xxab", "ab", false, true, 1));
  // Positions count from 1: in "xxab" the match starts at index 2, reported as 3.
  EXPECT_EQ(*pos, 3);
  EXPECT_EQ(*chars, 2);
  // A null text is answered with false and not dereferenced.
  EXPECT_FALSE(fn(nullptr, "a", false, false, 1));
  // The date exports, one of them also under its namespace.
  for (const char* name : {"ZQDecodeDate", "ZQEncodeDate", "packDateTime", "unpackGetDateTime",
                           "_ZN14ZQDecodeDateNS12ZQDecodeDateERKN3vcl9TDateTimeE"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // The criteria form, null until the selection window first shows it.
  auto form = static_cast<void**>(dlsym(lib, "setAtrybFrm"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(*form, nullptr);
  dlclose(lib);
}

}  // namespace
