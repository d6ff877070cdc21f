#pragma once
// The plug-in attached with its dictionary on a fresh test database of either back end.
#include "zqsm/tests/dbtest_support.h"
#include "doa/doa_settings.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/selection/setatryb.h"
#include "tools/selection/vqsel.h"

class SetAtrybDb : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        initialised = true;
        form = vqselFrm->ShowCriteriaForm();
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override {
        PluginTest::TearDown();  // the form goes with the selection window
        if (initialised) _ddlRSC_UnInit(0);
    }
    std::unique_ptr<dbtest::TestDatabase> db;
    bool initialised = false;
    TsetAtrybFrm* form = nullptr;
};
