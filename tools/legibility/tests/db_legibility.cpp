// Text fields on a test database of either back end: the options window's attribute list of
// buildings, its stored choice, and a field built from a picked building's chosen attributes.
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QSettings>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa_settings.h"
#include "vqad/driver.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_line.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/legibility/poletekstoweopcje.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "tools/legibility/uczytfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Runs each test against a fresh database of the back end given as parameter. The plug-in finds
// that database through vqad.ini in the test's directory, which is also where the options window
// keeps its choice.
class TextFieldDb : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    // The order matters: the database has to exist before its settings can be written, and the
    // settings have to be in the INI file before the dictionary library starts.
    void SetUp() override {
        PluginTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        initialised = true;
        // Building numbers take the building group's attributes.
        std::unique_ptr<TOracleSession> s = db->Connect();
        // The window's query joins this table and keeps only the rows of the list's layer, so this
        // link is what brings the BUDYNEK attributes to layer 1072.
        TOracleQuery q;
        q.Session = s.get();
        q.SQL = "INSERT INTO ULMA4.MZ_ATRYB_GRUPY_DO_WARSTW (NR_W, GRUPA) VALUES (:NR_W, :GRUPA)";
        q.SetVariable("NR_W", 1072);
        q.SetVariable("GRUPA", "BUDYNEK");
        q.Execute();
        // The dictionary library works through its own connection, which sees the row only once it
        // is committed.
        s->Commit();
    }
    void TearDown() override {
        PluginTest::TearDown();  // the options window goes with the plug-in
        // The flag is set right after a successful start, so a SetUp that stopped earlier does not
        // shut down a library that never started.
        if (initialised) _ddlRSC_UnInit(0);
    }
    // Writes the key the window itself uses, with the window's name as group. It has to run before
    // the window is built, because the constructor reads the choice. The settings object writes to
    // disk when it goes out of scope.
    void Store(const char* value) {
        QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("PoleTekstoweOpcjeFrm/WybraneAtrybuty_1072"), QString::fromUtf8(value));
    }
    // A missing key and an empty choice both come back as an empty string. The window saves in its
    // destructor, so delete it before looking for a new choice.
    QString Stored() const {
        QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
        return ini.value(QStringLiteral("PoleTekstoweOpcjeFrm/WybraneAtrybuty_1072")).toString();
    }
    // Item texts, with "*" before the checked ones.
    static std::vector<std::string> Items(const TPoleTekstoweOpcjeFrm& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.AtrBudChLB->count(); ++i)
            out.push_back((w.AtrBudChLB->item(i)->checkState() == Qt::Checked ? "*" : "") +
                          w.AtrBudChLB->item(i)->text().toStdString());
        return out;
    }
    std::unique_ptr<dbtest::TestDatabase> db;
    bool initialised = false;
};

// With no stored key the default applies, which is every id loaded. The labels also show the join
// and the sort order of the group.
TEST_P(TextFieldDb, FirstUseChecksEveryAttributeOfTheBuildingGroupInGroupOrder) {
    ASSERT_TRUE(Stored().isEmpty());
    auto* w = PoleTekstoweOpcje();
    EXPECT_EQ(Items(*w), (std::vector<std::string>{"*[ms] Materiał ścian", "*[fb] Funkcja budynku",
                                                   "*[kn] Kondygnacje nadziemne", "*[kp] Kondygnacje podziemne",
                                                   "*[rb] Rok budowy", "*[op] Opis", "*[et] Etykieta",
                                                   "*[uw] Uwagi"}));
    // The choice is kept on the way out and read back in.
    w->AtrBudChLB->item(0)->setCheckState(Qt::Unchecked);
    // Rows 0 and 3 are ids 116 and 119, so 117, 118, 120, 1, 17 and 18 remain, in list order and
    // not sorted by number.
    w->AtrBudChLB->item(3)->setCheckState(Qt::Unchecked);
    // The delete saves the choice and clears the shared pointer, so the call below builds a new
    // window from the INI file.
    delete w;
    EXPECT_EQ(Stored(), QStringLiteral("117,118,120,1,17,18"));
    EXPECT_EQ(PoleTekstoweOpcje()->ChosenAttributes(), (std::vector<std::uint16_t>{117, 118, 120, 1, 17, 18}));
}

// Separates an empty choice, which is kept as it is, from an unreadable one, which falls back to
// the full list.
TEST_P(TextFieldDb, StoredChoiceAndSpoiltValues) {
    struct Case {
        const char* stored;
        std::vector<std::uint16_t> chosen;
    } cases[] = {
        {"120,117", {117, 120}},          // list order, whatever the stored order
        {"", {}},                         // everything unchecked on purpose
        {"117;9999", {117}},              // an id the list lacks is passed over
        {"dach,117", {116, 117, 118, 119, 120, 1, 17, 18}},  // spoilt: every attribute
    };
    for (const Case& c : cases) {
        // The window of the previous pass saved its own choice when it went out of scope, so the
        // value has to be stored anew in each pass.
        Store(c.stored);
        TPoleTekstoweOpcjeFrm w(nullptr);
        EXPECT_EQ(w.ChosenAttributes(), c.chosen) << c.stored;
    }
}

// With a picked object, no leader and a fixed width, two points make a field: one picks the
// building, the other places the lower left corner.
TEST_P(TextFieldDb, PickedBuildingWithFixedWidthOfTen) {
    Store("118,120");
    auto* w = PoleTekstoweOpcje();
    // The options are set before the tool starts, since setChecked emits no click and so would not
    // restart a running tool.
    w->PrzezWskazanieChB->setChecked(true);
    w->NaOdnosnikuChB->setChecked(false);
    w->SzerTabChB->setChecked(true);
    w->SzerTabSE->setValue(10.0);
    w->TxtHeightSE->setValue(2.0);

    TMBLineElement building(MBK_SHAPE);
    for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{8, 0}, DPoint2d{8, 6}, DPoint2d{0, 6}, DPoint2d{0, 0}}) building.add(p);
    building.obiekt_typid = 1072;
    building.Createmzatryb()->SetText(118, "3");
    building.Createmzatryb()->SetText(120, "1975");
    const filefposTYP pos = drawing.addElement(&building);
    const filefposTYP before = drawing.ElementCount();

    ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
    // This point only picks the building; the count below shows that nothing is written yet.
    vqad::driver::dataPoint(8, 3);  // on the building's edge
    EXPECT_EQ(drawing.ElementCount(), before);
    vqad::driver::dataPoint(100, 50);
    ASSERT_EQ(drawing.ElementCount(), before + 1);
    const auto* field = dynamic_cast<const TMBPoleTekstoweElement*>(drawing.getElement(before));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->table, "~Ko|3.00~Ro|1975");  // the dictionary's display format
    EXPECT_EQ(field->rowCount, 2);
    EXPECT_EQ(field->columnWidths, (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(field->flags & (4 | 8), 4 | 8);
    EXPECT_EQ(field->lowerLeft, (DPoint2d{100, 50}));
    EXPECT_EQ(field->leaderPoint, (DPoint2d{100, 50}));  // no leader: the anchor
    // The anchor's x of 100 plus the fixed width of 10.
    EXPECT_DOUBLE_EQ(field->upperRight.x, 110.0);
    // Two rows of height 3.0 put the top at 50 + 6 = 56.
    EXPECT_DOUBLE_EQ(field->upperRight.y, 50.0 + 2 * field->Getrowheight());
    EXPECT_DOUBLE_EQ(field->Getrowheight(), 3.0);
    EXPECT_EQ(drawing.LastUndoCaption(), "Wstaw pole tekstowe");
    EXPECT_TRUE(drawing.Undo());
    // An undone element may be gone from its place or stay there marked as deleted; both count as
    // undone.
    EXPECT_TRUE(drawing.getElement(before) == nullptr || drawing.getElement(before)->IsDeleted());
    EXPECT_NE(drawing.getElement(pos), nullptr);

    // A building with none of the chosen values still gets its rows, empty.
    drawing.getElement(pos)->Getmzatryb()->Clear();
    boxes.clear();
    // No new key-in is needed: after a field the tool waits for the next building.
    vqad::driver::dataPoint(8, 3);
    vqad::driver::dataPoint(200, 50);
    ASSERT_TRUE(boxes.empty());
    const auto* empty = dynamic_cast<const TMBPoleTekstoweElement*>(drawing.getElement(drawing.ElementCount() - 1));
    ASSERT_NE(empty, nullptr);
    // Each chosen attribute keeps its row with the short name, and the part after "|" stays empty.
    EXPECT_EQ(empty->table, "~Ko|~Ro|");
}

// Two ways to get no field: an object of a type the tool does not take, and a building while no
// attribute is checked. Each has its own message.
TEST_P(TextFieldDb, NoChosenAttributeOrNoBuildingWritesNothing) {
    Store("");
    auto* w = PoleTekstoweOpcje();
    w->PrzezWskazanieChB->setChecked(true);
    TMBLineElement shape(MBK_SHAPE);
    for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{8, 0}, DPoint2d{8, 6}, DPoint2d{0, 0}}) shape.add(p);
    shape.obiekt_typid = 1072;
    const filefposTYP building = drawing.addElement(&shape);
    shape.obiekt_typid = 1001;
    const filefposTYP parcel = drawing.addElement(&shape);
    const filefposTYP before = drawing.ElementCount();
    ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
    struct Case {
        filefposTYP pos;
        const char* box;
    } cases[] = {{parcel, "Wskazany obiekt nie jest obsługiwany !"}, {building, "Brak atrybutów do pokazania !"}};
    for (const Case& c : cases) {
        boxes.clear();
        // Both shapes have the same outline, so a data point could not tell them apart. The pick
        // names the element by its position instead.
        ASSERT_TRUE(vqad::driver::acceptLocate(c.pos, 0, DPoint3d{8, 3, 0}));
        ASSERT_EQ(boxes.size(), 1u) << c.box;
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "wstaw dymek");
        vqad::driver::dataPoint(50, 50);  // the tool picks again: no field
        EXPECT_EQ(drawing.ElementCount(), before);
    }
}

// Checks the menu of additional texts and the toolbar buttons by the layer that each makes active.
TEST_P(TextFieldDb, LegibilityCommandsMakeTheirTypesActive) {
    ASSERT_NE(UczytFrm, nullptr);
    // The handler that prepares the menu is called directly, before its entries are read.
    UczytFrm->dodatkTekstPPPopup();
    std::vector<std::string> items;
    for (QAction* a : UczytFrm->dodatkTekstPP->actions())
        items.push_back(a->isSeparator() ? "-" : a->objectName().toStdString() + " " + a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"dodatkTekstMI1904 Tekst dodatkowy", "dodatkTekstMI1905 Tekst objaśniający",
                                               "-", "dodatkTekstMI1008 Tekst dodatkowy działki",
                                               "dodatkTekstMI1037 Tekst dodatkowy budynku",
                                               "dodatkTekstMI1040 Tekst dodatkowy adresu"}));
    // The separator counts as an entry, so index 3 is the 1008 item: 1904, 1905, separator, 1008.
    UczytFrm->dodatkTekstPP->actions()[3]->trigger();
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1008);
    UczytFrm->ButtonOf("ObszOpracTB")->click();
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1895);
    UczytFrm->ButtonOf("czerwonaLiniaTB")->click();
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1896);
    // A result of 0 from rfind with start 0 means that the name begins with this text; whatever
    // follows it is left open.
    EXPECT_EQ(vqad::driver::currentToolName().rfind("ccplace curve", 0), 0u);
    EXPECT_EQ(drawing.Active().feature.color, 3);
    EXPECT_EQ(drawing.Active().feature.weight, 1);
    UczytFrm->ButtonOf("WstawPolnocTB")->click();
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1897);
}

// Parameterised tests run only when they are instantiated.
VQ_BOTH_BACKENDS(TextFieldDb);

}  // namespace
