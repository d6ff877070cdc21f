// The rule editor's K1 origin list against what the database's own client lists from the seed
// dictionary, on both back ends.
#include <sstream>

#include <QComboBox>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa_settings.h"
#include "vqad/model/mb_line.h"
#include "tools/conversion/obiektpar.h"
#include "tools/tests/plugin_fixture.h"

namespace {

class ConvK1Peer : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        initialised = true;
    }
    void TearDown() override {
        delete ObiektParFrm.data();
        PluginTest::TearDown();
        if (initialised) _ddlRSC_UnInit(0);
    }
    std::unique_ptr<dbtest::TestDatabase> db;
    bool initialised = false;
};

TEST_P(ConvK1Peer, K1ListEqualsTheClientsRows) {
    auto* l = new TMBLineElement();
    l->add({0, 0});
    l->add({1, 1});
    ASSERT_NE(drawing.addElement(l, nullptr, false), 0u);  // the lists are filled from a drawing with elements
    auto* ed = new TObiektParFrm(nullptr);
    ObiektParFrm = ed;
    ed->FillLists();
    std::vector<std::string> shown;
    for (int i = 0; i < ed->PochK1CmB->count(); ++i) shown.push_back(ed->PochK1CmB->itemText(i).toStdString());
    const std::string rows = dbtest::PeerQuery(
        *db, "SELECT ID || ' ' || SKROT || ' - ' || NAZWA FROM ULMA4.MZ_SLO_ATRYBUTY_SLO "
             "WHERE MZATRYBUT_ID = 15 AND ID BETWEEN 0 AND 14 ORDER BY ID");
    std::vector<std::string> expected;
    std::istringstream in(rows);
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shown, expected);
    // The item's own code is what a rule stores.
    ed->PochK1CmB->setCurrentIndex(int(expected.size()) - 1);
    ed->StoreControls();
    EXPECT_EQ(std::to_string(ed->copy.pochK1), expected.back().substr(0, expected.back().find(' ')));
}

VQ_BOTH_BACKENDS(ConvK1Peer);

}  // namespace
