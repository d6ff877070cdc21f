#pragma once
// The plug-in attached in the test's own process, with its INI file in a private folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/plugin/narzedzia.h"
#include "resbank/resbank_exports.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqmain.h"
#include "tools/plugin/vqtmain.h"
#include "tools/plugin/vqtoolhdr.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both libraries must be in the process, as in the host.
        ASSERT_NE(NewTVQadInterface(), nullptr);
        ASSERT_EQ(_TRscWersja(), 65592);
        VQadGlobal().SetF(&drawing);
        setenv("VQAD_INI", (dir / "vqad.ini").c_str(), 1);
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            progressBehindBox.push_back(vqad::intf::ProgressActive());
            return win::IDOK;
        });
        Attach();
    }
    void TearDown() override {
        Detach();
        win::SetMessageBoxAnswerer({});
        VQadGlobal().SetF(nullptr);
        unsetenv("VQAD_INI");
    }
    void Attach() {
        ASSERT_TRUE(VqtoolhdrInitialize());
        ASSERT_TRUE(CheckHostVersion(true));
        ASSERT_TRUE(PluginAttach());
    }
    void Detach() {
        PluginDetach();
        VqtoolhdrFinalize();
    }
    vqtest::TempDir dir;
    TMBFile drawing;
    std::vector<win::MessageBoxCall> boxes;
    std::vector<bool> progressBehindBox;  // per box: a progress was still open under it
};
