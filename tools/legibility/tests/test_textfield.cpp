// The text-field tool through the host driver (leader, anchor and corner; options; persistent
// highlight; reset) and the parcel texts of the register toolbar with the test exchange library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>

#include "vqad/driver.h"
#include "tools/tests/fake_modules.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_text.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/legibility/parcel_text.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/legibility/poletekstoweopcje.h"
#include "vcl/spin_edit.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/legibility/wstawdymek.h"

namespace {

// Holds the same options window that the tool reads, so a test changes the tool's behaviour
// through opts. A test that deletes the window has to fetch it again, as the old pointer is then
// dead.
class TextFieldTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        opts = PoleTekstoweOpcje();
    }
    // Gives null both for a place without an element and for an element of another type.
    const TMBPoleTekstoweElement* Field(filefposTYP pos) const {
        return dynamic_cast<const TMBPoleTekstoweElement*>(drawing.getElement(pos));
    }
    TPoleTekstoweOpcjeFrm* opts = nullptr;
};

// Runs with the default options: leader on the left, frame, grid, fill and no fixed width. That
// takes three points, and only the third one writes.
TEST_F(TextFieldTest, LeaderAnchorAndCornerPlaceOneFieldAsOneUndoStep) {
    ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
    // The tool enters itself in the window; the window needs this to restart it after a changed
    // option.
    EXPECT_EQ(opts->tool, vqad::driver::currentTool());
    const filefposTYP next = drawing.ElementCount();
    vqad::driver::dataPoint(0, 0);     // leader's end
    vqad::driver::dataPoint(10, 10);   // anchor
    vqad::driver::motion(25, 13);      // the field follows the cursor, nothing written
    EXPECT_EQ(drawing.ElementCount(), next);
    vqad::driver::dataPoint(30, 14);   // corner
    const TMBPoleTekstoweElement* f = Field(next);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->leaderPoint, (DPoint2d{0, 0}));
    EXPECT_EQ(f->lowerLeft, (DPoint2d{10, 10}));
    EXPECT_EQ(f->upperRight, (DPoint2d{30, 14}));
    EXPECT_EQ(f->flags, 16 | 64);  // grid and fill, framed, leader on the left
    EXPECT_DOUBLE_EQ(f->textHeight, 1.0);
    EXPECT_EQ(f->rowCount, 0);
    // The corner at 30 and the anchor at 10 give 20. The box shows the width even though the fixed
    // width is off.
    EXPECT_DOUBLE_EQ(opts->SzerTabSE->value(), 20.0);  // the width shown
    EXPECT_EQ(drawing.LastUndoCaption(), "Wstaw pole tekstowe");
    // Live elements are counted here because an undone one may keep its place in the drawing and
    // still count there.
    const std::size_t live = drawing.LiveCount();
    EXPECT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.LiveCount(), live - 1);
    // The tool starts over: the next point is a leader again.
    vqad::driver::dataPoint(1, 1);
    vqad::driver::dataPoint(2, 2);
    EXPECT_EQ(drawing.LiveCount(), live - 1);
    vqad::driver::dataPoint(3, 3);
    EXPECT_EQ(drawing.LiveCount(), live);
}

// The four rows together give each bit its meaning: 16 for the grid, 64 for the fill, 32 for a
// missing frame and 128 for the leader on the right. A frame with grid and fill is therefore 16 |
// 64, and a bare field with the leader on the right is 32 | 128.
TEST_F(TextFieldTest, OptionsGiveTheFieldsFlagsAndShape) {
    struct Case {
        bool frame, grid, fill, right, leader, fixed;
        std::uint8_t flags;
        int points;  // data points to place
    } cases[] = {
        {true, true, true, false, true, false, 16 | 64, 3},
        {false, false, false, true, true, false, 32 | 128, 3},
        {true, false, true, false, false, false, 64, 2},  // no leader: anchor and corner
        {false, true, false, false, false, true, 32 | 16, 1},  // fixed width: one point
    };
    for (const Case& c : cases) {
        // Every option is set in each pass, so nothing is left over from the case before. The
        // key-in below then starts the tool with the new values.
        opts->RysujObramowanieChB->setChecked(c.frame);
        opts->RysujLinieSiatkiChB->setChecked(c.grid);
        opts->FillChB->setChecked(c.fill);
        (c.right ? opts->OdnPrawyRB : opts->OdnLewyRB)->setChecked(true);
        opts->NaOdnosnikuChB->setChecked(c.leader);
        opts->SzerTabChB->setChecked(c.fixed);
        // Set again each time because placing a field by its corner writes that field's width into
        // this box.
        opts->SzerTabSE->setValue(7.5);
        ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
        const filefposTYP next = drawing.ElementCount();
        for (int i = 0; i < c.points; ++i) {
            // Checked before every point, so a field written one point too early fails here.
            EXPECT_EQ(drawing.ElementCount(), next);
            // The points are (5, 4), (10, 8) and (15, 12). With a leader these are its end, the
            // anchor and the corner; without one the first point is already the anchor.
            vqad::driver::dataPoint(5.0 * (i + 1), 4.0 * (i + 1));
        }
        const TMBPoleTekstoweElement* f = Field(next);
        ASSERT_NE(f, nullptr) << c.points;
        EXPECT_EQ(f->flags, c.flags) << c.points;
        const DPoint2d last{5.0 * c.points, 4.0 * c.points};
        // Without a leader, its point falls together with the anchor.
        if (!c.leader) {
            EXPECT_EQ(f->leaderPoint, f->lowerLeft);
        }
        // With a fixed width the only point is the anchor, so the right edge is 5 + 7.5 = 12.5 and
        // no placed point matches the upper right corner.
        if (c.fixed) {
            EXPECT_DOUBLE_EQ(f->upperRight.x - f->lowerLeft.x, 7.5);
        } else {
            EXPECT_EQ(f->upperRight, last);
        }
    }
}

// The same three points as for a written field, but the result goes to the highlight list of the
// text-field category and the drawing keeps its count.
TEST_F(TextFieldTest, PersistentHighlightWritesNothingAndClears) {
    opts->ElementTymczasowyChB->setChecked(true);
    const filefposTYP before = drawing.ElementCount();
    ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
    for (double v : {0.0, 10.0, 20.0}) vqad::driver::dataPoint(v, v);
    EXPECT_EQ(drawing.ElementCount(), before);
    EXPECT_EQ(drawing.Hilite().Count(kTextFieldHiliteCategory), 1u);
    // click() emits the signal just as a user's click does, so this also covers the connection to
    // the clearing handler.
    opts->CzyscTHTB->click();
    EXPECT_EQ(drawing.Hilite().Count(kTextFieldHiliteCategory), 0u);
}

// Two of the three points are placed before the reset. If they were kept, the point after it would
// be the corner and would write a field.
TEST_F(TextFieldTest, ResetStartsOverWithoutWriting) {
    ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
    const filefposTYP before = drawing.ElementCount();
    vqad::driver::dataPoint(0, 0);
    vqad::driver::dataPoint(10, 10);
    vqad::driver::reset();
    vqad::driver::dataPoint(50, 50);  // a leader again, not a corner
    EXPECT_EQ(drawing.ElementCount(), before);
    EXPECT_EQ(vqad::driver::currentToolName(), "wstaw dymek");
}

TEST_F(TextFieldTest, StoredOptionsAndSpoiltOnes) {
    // The window has to go before the file is written: its destructor saves its own values and
    // would overwrite these if it ran later.
    delete opts;
    {
        // The inner block ends the settings object, which writes the file before the new window
        // reads it.
        QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("PoleTekstoweOpcjeFrm"));
        ini.setValue(QStringLiteral("SzerTabChB.Checked"), QStringLiteral("tak"));
        ini.setValue(QStringLiteral("TxtHeightSE.Value"), QStringLiteral("abc"));
        ini.setValue(QStringLiteral("SzerTabSE.Value"), QStringLiteral("12.5"));
        ini.setValue(QStringLiteral("NaOdnosnikuChB.Checked"), false);
        // The two radio buttons are stored as separate values, so both are written to keep them
        // consistent.
        ini.setValue(QStringLiteral("OdnPrawyRB.Checked"), true);
        ini.setValue(QStringLiteral("OdnLewyRB.Checked"), false);
    }
    opts = PoleTekstoweOpcje();
    EXPECT_FALSE(opts->SzerTabChB->isChecked());  // spoilt: the default
    EXPECT_DOUBLE_EQ(opts->TxtHeightSE->value(), 1.0);
    EXPECT_DOUBLE_EQ(opts->SzerTabSE->value(), 12.5);
    EXPECT_FALSE(opts->NaOdnosnikuChB->isChecked());
    EXPECT_TRUE(opts->OdnPrawyRB->isChecked());
    EXPECT_TRUE(opts->RysujObramowanieChB->isChecked());  // missing: the default
    // Changed options are kept for the next start.
    opts->FillChB->setChecked(false);
    // Saving happens in the destructor, so the window is deleted and made again to play the next
    // start.
    delete opts;
    opts = PoleTekstoweOpcje();
    EXPECT_FALSE(opts->FillChB->isChecked());
}

TEST_F(TextFieldTest, ATextOfABuildingNumberStartsTheLeader) {
    // Without a dictionary database the check list is empty: a pick reports no rows.
    opts->PrzezWskazanieChB->setChecked(true);
    // A text of type 1072 is taken as a building just like a shape. The message below shows that
    // the pick got as far as collecting the rows.
    const filefposTYP number = parcelgrid::AddText(drawing, 1072, {4, 4}, "12");
    ASSERT_EQ(vqad::driver::keyIn("wstaw dymek"), 0);
    // With picking on, the tool begins by asking for an element instead of a leader point.
    EXPECT_EQ(vqad::driver::cursor(), crLocate);
    ASSERT_TRUE(vqad::driver::acceptLocate(number, 0, DPoint3d{4, 4, 0}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak atrybutów do pokazania !");
    // The label is cut to two characters, not two bytes: "Ś" takes two bytes in UTF-8, and still
    // "Śc" comes out. A name of one letter stays as it is.
    EXPECT_EQ(TextFieldRow("Ściany zewnętrzne", "cegła"), "~Śc|cegła");
    EXPECT_EQ(TextFieldRow("K", ""), "~K|");
}

// ---------------------------------------------------------------------------------------------

class ParcelTextTest : public PluginTest {
protected:
    // Sets up one square parcel from (0, 0) to (10, 10) with its number text inside. The module
    // map makes the plug-in load the test library in place of swdeio.dll, so it has to be set
    // before a pick needs the provider.
    void SetUp() override {
        PluginTest::SetUp();
        setenv("VQ_MODULE_MAP", "swdeio.dll=libfakeswdeio.so", 1);
        parcelgrid::AddLine(drawing, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
        numberPos = parcelgrid::AddText(drawing, 1006, {2, 2}, "12_3");
        // Attribute 133 holds the precinct code, the part of the parcel id before the dot.
        drawing.getElement(numberPos)->Createmzatryb()->SetText(133, "0012");
    }
    void TearDown() override {
        // The run is ended while the drawing and the module map are still in place.
        VQadGlobal().StartDefaultCommand(nullptr);  // ends the pick run
        unsetenv("VQ_MODULE_MAP");
        PluginTest::TearDown();
    }
    std::size_t Shown() { return drawing.Hilite().Count(kTextFieldHiliteCategory); }
    // What the exchange library was asked last.
    static std::string Asked() {
        // RTLD_NOLOAD gives a handle only if the library is already in the process. The check
        // therefore never loads it itself, and it reads the same variable that the provider wrote.
        void* lib = dlopen(TestLibPath("libfakeswdeio.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return "(not loaded)";
        auto asked = reinterpret_cast<const char* (*)()>(dlsym(lib, "FakeSwdeioLastAsked"));
        // The text belongs to the library, so it is copied before the handle is closed.
        std::string out = asked ? asked() : "(no export)";
        dlclose(lib);
        return out;
    }
    filefposTYP numberPos = 0;
};

// Follows a pick from the point to the provider: the parcel around the point, its number text, the
// id, and then one highlight for each point.
TEST_F(ParcelTextTest, PickedParcelShowsTheProvidersTextOfItsRegisterKey) {
    const filefposTYP before = drawing.ElementCount();
    StartParcelTextPick(3);
    ASSERT_NE(vqad::driver::temporaryTool(), nullptr);
    vqad::driver::dataPoint(5, 5);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_EQ(Shown(), 1u);
    // The number "12_3" becomes "AR_3.12", and the precinct "0012" goes in front of it. The mode
    // is 3, and this is the first text of the run.
    EXPECT_EQ(Asked(), "0012.AR_3.12 m3 first");
    vqad::driver::dataPoint(6, 6);
    EXPECT_EQ(Shown(), 2u);
    // The second point of the same run asks for the same parcel without the first flag.
    EXPECT_EQ(Asked(), "0012.AR_3.12 m3");
    EXPECT_EQ(drawing.ElementCount(), before);  // highlights only
    std::string id;
    ASSERT_TRUE(ParcelIdOf(*drawing.getElement(numberPos), id));
    EXPECT_EQ(id, "0012.AR_3.12");
    // A reset clears the texts and runs the pick again.
    vqad::driver::reset();
    EXPECT_EQ(Shown(), 0u);
    ASSERT_NE(vqad::driver::temporaryTool(), nullptr);
    vqad::driver::dataPoint(5, 5);
    EXPECT_EQ(Shown(), 1u);
    // The run began anew after the reset, so the flag is set again.
    EXPECT_EQ(Asked(), "0012.AR_3.12 m3 first");
}

// At scale 0.5 the height is 6.0 and the width 5.4, nine tenths of the height. The colour is the
// mode less one: 0, 1 and 2 for modes 1, 2 and 3.
TEST_F(ParcelTextTest, TextTakesTheViewsScaleAndTheModesColour) {
    TMBTextElement text;
    DressParcelText(text, {5, 5}, 3, 0.5);
    EXPECT_EQ(text.origin, (DPoint2d{5, 5}));
    EXPECT_DOUBLE_EQ(text.height, 6.0);
    EXPECT_DOUBLE_EQ(text.width, 5.4);
    EXPECT_EQ(text.color, 2);
    EXPECT_EQ(text.weight, 3);
    for (int mode : {1, 2}) {
        DressParcelText(text, {0, 0}, mode, 1.0);
        EXPECT_EQ(text.color, mode - 1);
    }
}

// The three failures come in the order in which a pick meets them: no parcel, no precinct, no
// provider. After the first two the run goes on, so the next point is taken without a new start.
TEST_F(ParcelTextTest, MissingParcelPrecinctOrProviderShowsABoxAndNothing) {
    StartParcelTextPick(1);
    vqad::driver::dataPoint(50, 50);  // outside every parcel
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start of the message is compared; the rest of it is left open.
    EXPECT_EQ(boxes[0].text.rfind("Błąd poszukiwania poligonu:", 0), 0u);
    EXPECT_EQ(boxes[0].caption, "");

    boxes.clear();
    // Without the precinct code no parcel id can be formed, so the pick stops before it asks the
    // provider.
    drawing.getElement(numberPos)->Getmzatryb()->Remove(133);
    vqad::driver::dataPoint(5, 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Działka nie ma przypisanego gusu obrębu !");

    boxes.clear();
    drawing.getElement(numberPos)->Getmzatryb()->SetText(133, "0012");
    // The map is changed while the run is going, so the test relies on the library being looked up
    // at the pick and not at the start.
    setenv("VQ_MODULE_MAP", "swdeio.dll=libnone.so", 1);
    vqad::driver::dataPoint(5, 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak modułu swdeio.dll !");
    EXPECT_EQ(Shown(), 0u);
    // The missing library ended the run: a further click says nothing more.
    vqad::driver::dataPoint(5, 5);
    EXPECT_EQ(boxes.size(), 1u);
}

// The number is split at its first "_": "12/4_3_1" gives the number "12/4" and the sheet "3_1". An
// empty number is not refused, so "_3" gives "AR_3." with nothing after the dot.
TEST(ParcelRegisterKey, SheetAndNumber) {
    struct Case {
        const char* number;
        bool building;
        const char* key;
    } cases[] = {{"12_3", false, "AR_3.12"}, {"12", false, "12"}, {"12/4_3_1", false, "AR_3_1.12/4"},
                 {"12_3", true, "AR_3.12_BUD"}, {"_3", false, "AR_3."}};
    for (const Case& c : cases) EXPECT_EQ(ParcelRegisterKey(c.number, c.building), c.key) << c.number;
}

}  // namespace
