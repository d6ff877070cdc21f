#pragma once
// The plug-in with its dictionary on a fresh test database of either back end, that database also
// connected as the register with two precincts, their register units, parcels and a building.
#include <memory>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa.h"
#include "doa/doa_settings.h"
#include "vqshared/host_binding.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/tests/plugin_fixture.h"
#include "resbank/rsc_abstract.h"
#include "vqad/vqmodel/vqatryb.h"

class SettleDb : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        setenv("VQAD_MAIN_DIR", dir.path().c_str(), 1);
        PluginTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Rejestr");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        initialised = true;
        ASSERT_EQ(_ddlRSC_PolaczZMDB("", 0), 0) << rscLib->GetLastMessage();
    }
    void TearDown() override {
        PluginTest::TearDown();
        if (initialised) _ddlRSC_UnInit(0);
        unsetenv("VQAD_MAIN_DIR");
    }
    void Run(const std::string& sql) {
        std::unique_ptr<TOracleDataSet> ds(rscLib->GetRegisterDataSet(1, 0, 0));
        ASSERT_NE(ds, nullptr);
        ds->SQL = sql;
        ds->ExecSQL();
    }
    // Two precincts; 0001 has units G12 and B7, parcels 4, 5/2 and 3 of sheet 5 in G12, building
    // 4.1 in B7; a lookalike precinct whose "_" is another character has a unit of its own.
    void Seed() {
        Run("INSERT INTO G5OBR (G5NRO, G5NAZ) VALUES ('146501_1.0002', 'Zalesie'), ('146501_1.0001', 'Centrum')");
        Run("INSERT INTO G5JDR (ID_R, G5IJR) VALUES (1, '146501_1.0001.G12'), (2, '146501_1.0001.B7'), "
            "(3, '146501_1.0002.G3'), (4, '146501X1.0001.Z9')");
        Run("INSERT INTO G5DZE (G5IDD, G5RJDR) VALUES ('146501_1.0001.5/2', 1), ('146501_1.0001.4', 1), "
            "('146501_1.0001.AR_5.3', 1), ('146501_1.0002.9', 3), ('146501X1.0001.8', 4)");
        Run("INSERT INTO G5BUD (G5IDB, G5RJDR) VALUES ('146501_1.0001.4.1_BUD', 2)");
    }
    std::string Attr(filefposTYP pos, std::uint16_t id) const {
        const TMBElement* e = drawing.getElement(pos);
        const TVQAtrybValue* v = e && e->Getmzatryb() ? e->Getmzatryb()->Find(id) : nullptr;
        return v ? v->text : "<none>";
    }

    std::unique_ptr<dbtest::TestDatabase> db;
    bool initialised = false;
};
