// The point-attribute menus of the digitising window and the document window's works list against
// what the database's own client lists from the seed tables, on both back ends.
#include <QComboBox>
#include <QMenu>
#include <sstream>

#include "zqsm/tests/dbtest_support.h"
#include "tools/digitising/digitalfrm.h"
#include "doa/doa_settings.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/objects/atroperat.h"
#include "vcl/toolbar97.h"

namespace {

// Runs each test against a test database of the back end given as the parameter, with the plugin
// initialised on that database's settings.
class DigitMenusPeer : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    // The settings are written to vqad.ini before _ddlRSC_Init is called, and the window the tests
    // drive has to exist once that call has succeeded.
    void SetUp() override {
        PluginTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        // Set only after the initialisation has passed its assertion, so TearDown does not
        // uninitialise a plugin whose start failed or was never reached.
        initialised = true;
        ASSERT_NE(DigitalFrm, nullptr);
    }
    void TearDown() override {
        PluginTest::TearDown();
        if (initialised) _ddlRSC_UnInit(0);
    }
    // Splits at newlines; a final newline adds no empty element, so the result compares directly
    // with a list of rows.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Lives until the fixture is destroyed, which is after TearDown, so the database object is
    // still there while the plugin uninitialises.
    std::unique_ptr<dbtest::TestDatabase> db;
    bool initialised = false;
};

// Each query joins abbreviation and name with a dash and sorts by the abbreviation, so comparing
// whole lists checks the captions and their order together.
TEST_P(DigitMenusPeer, MenusEqualTheClientsRows) {
    struct Case {
        char letter;
        const char* menu;
        const char* sql;
    } cases[] = {
        {'S', "SP", "SELECT skrot || '-' || nazwa FROM ULMA4.SLO_PKT_STAB ORDER BY skrot"},
        {'Z', "ZP", "SELECT skrot || '-' || nazwa FROM ULMA4.SLO_PKT_POCH ORDER BY skrot"},
        {'B', "BP", "SELECT skrot || '-' || blad FROM ULMA4.SLO_PKT_BLAD ORDER BY skrot"},
        {'C', "CP", "SELECT skrot || '-' || nazwa FROM ULMA4.SLO_PKT_CECHA ORDER BY skrot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        DigitalFrm->FillPointMenu(c.letter);
        auto* menu = DigitalFrm->findChild<QMenu*>(QString::fromLatin1(c.menu));
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> shown;
        for (QAction* a : menu->actions()) shown.push_back(a->text().toStdString());
        const std::vector<std::string> expected = Lines(dbtest::PeerQuery(*db, c.sql));
        // Without this, an empty table would make two empty lists compare equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(shown, expected);
        DigitalFrm->FillPointMenu(c.letter);  // filled once
        EXPECT_EQ(menu->actions().size(), static_cast<qsizetype>(expected.size()));
    }
}

// Choosing a feature is expected to bring in the origin, stabilisation and error of its row as
// well, both in the button captions and in the shared point defaults.
TEST_P(DigitMenusPeer, FeatureSetsItsDefaults) {
    DigitalFrm->SetPointAttribute('C', 2);  // seed: origin 1, stabilisation 9, error 1, abbreviation 2
    const auto caption = [](const char* name) {
        return DigitalFrm->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name))->Caption().toStdString();
    };
    EXPECT_EQ(caption("CB"), "C-2");
    EXPECT_EQ(caption("ZB"), "Z-1");
    EXPECT_EQ(caption("SB"), "S-9");
    EXPECT_EQ(caption("BB"), "B-1");
    EXPECT_EQ(vqObiekty->GetPointDefaults().stabilisation, 9);
    DigitalFrm->SetPointAttribute('C', 99);  // no row: the plain caption
    EXPECT_EQ(caption("CB"), "C-99");
}

TEST_P(DigitMenusPeer, WorksListEqualsTheClientsRows) {
    TAtrOperatFrm window(nullptr);
    window.LoadWorksDictionary();
    auto* list = window.findChild<QComboBox*>(QStringLiteral("OpracLCmB"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    // Joins the hidden item data and the visible text with a bar, the form the query below
    // returns, so a right name with a wrong id fails too.
    for (int i = 0; i < list->count(); ++i)
        shown.push_back(list->itemData(i).toString().toStdString() + "|" + list->itemText(i).toStdString());
    const std::vector<std::string> expected =
        Lines(dbtest::PeerQuery(*db, "SELECT robota_id || '|' || nazwa FROM ULMA4.SLO_ROBOT WHERE typ = 1 ORDER BY skrot"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shown, expected);
}

VQ_BOTH_BACKENDS(DigitMenusPeer);

}  // namespace
