// The dictionary binding over stand-in libraries named "resbank.dll".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win/module.h"
#include "win/msgbox.h"
#include "vqbind/rsc_binding.h"

using namespace vqbind;

namespace {

// Redirects the library name and collects the message boxes for one test. The answerer captures
// this object's address, so the object must stay where it was built.
struct Rsc {
    std::vector<win::MessageBoxCall> boxes;
    explicit Rsc(const char* lib) {
        setenv("VQ_MODULE_MAP", (std::string("resbank.dll=") + lib).c_str(), 1);
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return win::IDOK;
        });
    }
    ~Rsc() {
        // The binding's state is global, so it is released here for the next test, while the map
        // and the answerer are still in place.
        ddlRSC_UnInit(0);
        win::SetMessageBoxAnswerer({});
        unsetenv("VQ_MODULE_MAP");
    }
};

}  // namespace

TEST(DictionaryBinding, MissingLibrary) {
    Rsc r("libnotthere.so");
    // Checking the version neither loads the library nor shows a box.
    EXPECT_EQ(CheckRSCVersion(), 999);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(ddlRSC_PolaczZMDB("/*ROZLACZ*/", 0), 1);
    EXPECT_EQ(ddlRSC_Init(0, true), 0);
    // The one box comes from ddlRSC_Init; the call before it failed silently.
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Brak pliku resbank.dll.");
    r.boxes.clear();
    EXPECT_EQ(ddlRSC_AktywnaSkala(), 0);
    EXPECT_EQ(ddlRSC_LoadData(1, "x"), 0);
    ASSERT_EQ(r.boxes.size(), 2u);
    EXPECT_EQ(r.boxes[0].text, "Brak _ddlRSC_AktywnaSkala");
    EXPECT_EQ(r.boxes[1].text, "Brak ddlRSC_LoadData");
}

TEST(DictionaryBinding, LoadedCheckedWrappedAndFreed) {
    Rsc r("libfakersc.so");
    EXPECT_EQ(ddlRSC_Init(2, true), 12);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(RscLoadedByUs());
    EXPECT_EQ(CheckRSCVersion(), 0);
    EXPECT_EQ(ddlRSC_AktywnaSkala(), 500);
    EXPECT_EQ(ddlRSC_PolaczZMDB("/*ROZLACZ*/", 1), 8);
    // The library exports five functions, but the version one is not in the name table.
    EXPECT_EQ(RscProcedureCount(), 4);
    EXPECT_TRUE(ddlRSC_UnInit(0));
    EXPECT_EQ(RscProcedureCount(), 0);
    EXPECT_FALSE(win::GetModuleHandle("resbank.dll"));
    // With nothing bound, freeing again still returns 0.
    EXPECT_EQ(FreeRSC(), 0);
}

TEST(DictionaryBinding, OldLibraryWarnsAndGoesOn) {
    Rsc r("libfakerscold.so");
    // The result 1 + 10 shows that the warning did not stop the call.
    EXPECT_EQ(ddlRSC_Init(1, false), 11);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text,
              "Różnica wersji resbank.dll !\nAktualna:1.00\nWymagana:1.03\nMoże to być przyczyną nieprawidłowości w "
              "działaniu systemu !");
    EXPECT_EQ(r.boxes[0].style, 0x30u);
}
