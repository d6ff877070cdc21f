// The menu's copy of the coordinate-library binding: 5.1 required, the found module kept until reset.
#include <gtest/gtest.h>

#include <memory>

#include "win/module.h"
#include "mrdn/mrdn_binding.h"

namespace {

TEST(MrdnMenuBinding, RequiresFivePointOneAndKeepsTheModuleUntilReset) {
    ASSERT_NE(win::LoadLibrary("mrdnv50.dll"), nullptr);
    ASSERT_NE(win::LoadLibrary("mrdnv51.dll"), nullptr);
    ResetMeridianModule();
    try {
        NewMrdnObjectMenu("mrdnv50.dll");
        ADD_FAILURE() << "no exception";
    } catch (const EMrdnVersion& e) {
        EXPECT_STREQ(e.what(), "Nieprawidłowa wersja meridian.dll (Wymagana 5.1 lub wyższa, aktualnie wgrana: 5.0) !");
    }
    ResetMeridianModule();
    std::unique_ptr<AbstractMRDN> object(NewMrdnObjectMenu("mrdnv51.dll"));
    EXPECT_NE(object, nullptr);
    // The module found first is used until the reset, whatever name comes next.
    std::unique_ptr<AbstractMRDN> again(NewMrdnObjectMenu("mrdnv50.dll"));
    EXPECT_NE(again, nullptr);
    ResetMeridianModule();
    EXPECT_THROW(NewMrdnObjectMenu("mrdnv50.dll"), EMrdnVersion);
    ResetMeridianModule();
}

}  // namespace
