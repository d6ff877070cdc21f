#pragma once
// The plug-in attached in the test's own process, with its INI file in a private folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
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
#include "vqad/views/vfrm.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both libraries must be in the process, as in the host.
        ASSERT_NE(NewTVQadInterface(), nullptr);
        ASSERT_EQ(_TRscWersja(), 65592);
        for (int i = 0; i < 8; ++i)
            if (TVFrm* v = VQadGlobal().FindView(i)) viewsBefore_.push_back({i, v->GetWidoczny()});
        activeBefore_ = VQadGlobal().GetFACTIVEVIEW();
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
        PutViewsBack();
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

private:
    // The host's views outlive a test: the next one finds them as this one did, the views made
    // meanwhile closed, the others showing what they showed, the same one active.
    void PutViewsBack() {
        for (int i = 0; i < 8; ++i) {
            const auto before = std::find_if(viewsBefore_.begin(), viewsBefore_.end(),
                                             [i](const std::pair<int, MBRange>& v) { return v.first == i; });
            if (before == viewsBefore_.end())
                VQadGlobal().CloseView(i);
            else if (TVFrm* v = VQadGlobal().FindView(i))
                v->SetWidoczny(before->second);
        }
        VQadGlobal().SetActiveView(activeBefore_);
    }
    std::vector<std::pair<int, MBRange>> viewsBefore_;
    TVFrm* activeBefore_ = nullptr;
};
