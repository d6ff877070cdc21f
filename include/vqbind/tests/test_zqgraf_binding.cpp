// The drawing-library binding over stand-in libraries named for the host's modules.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win/msgbox.h"
#include "vcl/vcl.h"
#include "vqbind/zqgraf_binding.h"

using namespace vqbind;

namespace {

// Builds a path in the running program's own directory. readlink adds no terminator, so its result
// is used as the length; if it fails, the bare library name is returned.
std::string BesideProgram(const std::string& lib) {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir(exe, n > 0 ? static_cast<size_t>(n) : 0);
    return dir.substr(0, dir.find_last_of('/') + 1) + lib;
}

// Stands libraries in for host modules and loads the host's own ones, as the host had.
class Modules {
public:
    Modules(const std::string& map, const std::vector<std::string>& preload) {
        // The map has to be set before the first module lookup of the test.
        setenv("VQ_MODULE_MAP", map.c_str(), 1);
        // The handles keep the host modules loaded for the whole test, as the binding only asks
        // for those and does not load them.
        for (const std::string& lib : preload) handles_.push_back(dlopen(BesideProgram(lib).c_str(), RTLD_NOW));
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return win::IDOK;
        });
        // A binding left over from an earlier test would make DetectDrawingHost return at once.
        ResetDrawingHost();
    }
    ~Modules() {
        // The drawing library goes first, while the map and the host modules are still there.
        ResetDrawingHost();
        win::SetMessageBoxAnswerer({});
        unsetenv("VQ_MODULE_MAP");
        for (void* h : handles_)
            if (h) dlclose(h);
    }
    std::vector<win::MessageBoxCall> boxes;

private:
    std::vector<void*> handles_;
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. An empty
// result means that no vcl::Exception was thrown.
std::string ErrorOf(void (*fn)()) {
    try {
        fn();
    } catch (const vcl::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(DrawingBinding, NoHostBindsNothingAndGuardsRaise) {
    Modules m("vqad.dll=libnotthere.so;ustation.dll=libnotthere.so", {});
    // Detection reports 1 even when there is no host; the major version of 0 tells the difference.
    EXPECT_EQ(DetectDrawingHost(), 1);
    EXPECT_EQ(HostMajorVersion(), 0);
    EXPECT_EQ(DrawingHostState().hostIsEngine, 0);
    EXPECT_FALSE(DrawingHelper("_GlobOrgX"));
    EXPECT_EQ(CheckZqgrafVersion(), 999);
    EXPECT_TRUE(m.boxes.empty());
    EXPECT_EQ(ErrorOf([] { GlobOrgX(); }), "Brak funkcji: GlobOrgX");
    // The message shows the name given for display, which has one underscore fewer than the name
    // looked up.
    EXPECT_EQ(ErrorOf([] { SKALAUORS(); }), "Brak funkcji: _SKALAUORS_");
    EXPECT_EQ(ErrorOf([] { SetGlobOrgXYZ(1, 2, 3); }), "Brak funkcji: SetGlobOrgXYZ");
    // These wrappers use the other message form, built by RaiseBindingError.
    EXPECT_EQ(ErrorOf([] { _bs_mdlParams_setActive(nullptr, 1); }),
              "Funkcja:_bs_mdlParams_setActive Komunikat:NULL!!!!");
    EXPECT_EQ(ErrorOf([] { _bs_mdlSystem_fileDesign(); }), "Funkcja:_bs_mdlSystem_fileDesign Komunikat:NULL!!!!");
    EXPECT_FALSE(CreateZqgrafObject("ZQGrafNewRamka", true));
}

TEST(DrawingBinding, EngineHostWithTheMatchingLibrary) {
    // Leaving ustation.dll unloaded is what makes the engine count as the host.
    Modules m("vqad.dll=libfakeengine7.so;zqgraf.dll=libfakezqgraf.so;ustation.dll=libnotthere.so",
              {"libfakeengine7.so"});
    EXPECT_EQ(DetectDrawingHost(), 1);
    EXPECT_EQ(HostMajorVersion(), 7);
    const DrawingHost& h = DrawingHostState();
    EXPECT_EQ(h.hostIsEngine, 1);
    EXPECT_TRUE(h.zqgrafModule);
    EXPECT_TRUE(h.dgnBuffer);
    EXPECT_TRUE(m.boxes.empty());
    // The range procedures come from the engine, though the drawing library has them too.
    EXPECT_EQ(reinterpret_cast<int (*)()>(DrawingHelper("_xlowOfElem"))(), 2);
    // The engine's 20 comes back, not the 10 of the drawing library's prefixed constructor.
    EXPECT_EQ(reinterpret_cast<int (*)()>(ZqgrafProcedure("_CreateMSElement"))(), 20);
    EXPECT_DOUBLE_EQ(SKALAUORS(), 1000.0);
    SetGlobOrgXYZ(5.5, 6.5, 0);
    EXPECT_DOUBLE_EQ(GlobOrgX(), 5.5);
    EXPECT_DOUBLE_EQ(GlobOrgY(), 6.5);
    EXPECT_EQ(_bs_mdlSystem_fileDesign(), 42);
    // The library is loaded but lacks this export, so the helper slot is null and the call raises.
    EXPECT_EQ(ErrorOf([] { Setsubpermast(10); }), "Brak funkcji: Setsubpermast");
    // Once bound, a second call changes nothing.
    EXPECT_EQ(DetectDrawingHost(), 1);
    EXPECT_EQ(DrawingHostState().zqgrafModule, h.zqgrafModule);
    ResetDrawingHost();
    // RTLD_NOLOAD yields a handle only for a library still in memory, so null shows that the reset
    // released it.
    EXPECT_FALSE(dlopen(BesideProgram("libfakezqgraf.so").c_str(), RTLD_NOW | RTLD_NOLOAD));  // freed again
}

TEST(DrawingBinding, OtherHostAndOldLibrary) {
    // A V8 host under the other engine: the V8 library, which has no version: "1.00" and a warning.
    Modules m("ustation.dll=libfakeengine8.so;vqad.dll=libfakeengine7.so;zqgrafv8.dll=libfakezqgrafold.so",
              {"libfakeengine8.so", "libfakeengine7.so"});
    EXPECT_EQ(DetectDrawingHost(), 1);
    EXPECT_EQ(HostMajorVersion(), 8);
    // The engine is loaded as well, but ustation.dll is looked for first.
    EXPECT_EQ(DrawingHostState().hostIsEngine, 0);
    ASSERT_EQ(m.boxes.size(), 1u);
    EXPECT_EQ(m.boxes[0].text,
              "Różnica wersji zqgraf.dll !\nAktualna:1.00\nWymagana:1.03\nMoże to być przyczyną nieprawidłowości w "
              "działaniu systemu !");
    EXPECT_EQ(m.boxes[0].style, 0x30u);
    // Element constructors from the drawing library (which lacks them here), not the engine.
    EXPECT_FALSE(ZqgrafProcedure("_CreateMSElement"));
    // The old library still exports this one, so the version warning does not block the call.
    EXPECT_DOUBLE_EQ(SKALAUORS(), 1000.0);
}
