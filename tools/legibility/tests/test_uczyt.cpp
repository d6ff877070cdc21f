// The legibility toolbar: its stored side-symbol choice, the colour, symbology, side-symbol and
// print-area commands, tool starts through the tools window's actions, and the two tools whose
// changes the redaction hook refuses (nothing is written).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QSettings>

#include "vqad/driver.h"
#include "vqad/exports/vqad_domain_work.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "tools/legibility/uczyt_tools.h"
#include "tools/legibility/uczytfrm.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Drives the toolbar as a user would: buttons are clicked by object name, message boxes get
// scripted answers, and the outcome is read back from the drawing, its undo captions and the
// settings file. The members drawing, dir and boxes are inherited from PluginTest.
class UczytTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_NE(UczytFrm, nullptr);
    }
    void TearDown() override {
        // The answerer set by Answer captures this fixture, so it is removed before the fixture
        // goes away. Left in place, a later box would call into a destroyed object.
        win::SetMessageBoxAnswerer({});
        PluginTest::TearDown();
    }
    // A failed ASSERT here leaves just this helper; the calling test runs on, so a wrong name
    // shows up as the first failure of several.
    static void Press(const char* name) {
        vcl::TToolbarButton97* b = UczytFrm->ButtonOf(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Boxes answered in turn with the given buttons; every box is kept.
    void Answer(std::vector<int> answers) {
        // The index i lives inside the lambda and starts at 0 for each new script, while boxes
        // keeps growing from one script to the next. When the script runs out a box gets IDOK, so
        // Answer({}) suits steps that should ask nothing.
        win::SetMessageBoxAnswerer([this, answers, i = std::size_t{0}](const win::MessageBoxCall& c) mutable {
            boxes.push_back(c);
            return i < answers.size() ? answers[i++] : win::IDOK;
        });
    }
    // Adds a horizontal line from (x, 0) to (x + 5, 0) and returns its file position. The
    // own-symbology flag is set on purpose: the symbology test watches whether the command clears
    // it.
    filefposTYP AddLine(std::uint16_t type, std::uint8_t colour, double x) {
        TMBLineElement l(MBK_LINESTRING);
        l.add({x, 0});
        l.add({x + 5, 0});
        l.obiekt_typid = type;
        l.Setcolor(colour);
        l.hdr3 |= mbhdr::SEL_OWN_SYMB;
        return drawing.addElement(&l);
    }
    std::vector<int> Colours(const std::vector<filefposTYP>& positions) const {
        std::vector<int> out;
        for (filefposTYP p : positions) out.push_back(drawing.getElement(p)->Getcolor());
        return out;
    }
    // The old window goes first because its destructor saves its own checks under the same key and
    // would overwrite the text stored here. sync() writes the value out before the new window's
    // constructor reads it.
    void Recreate(const char* stored) {
        delete UczytFrm;
        QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("UczytFrm/SymbPobChLB_Checked"), QString::fromLatin1(stored));
        ini.sync();
        UczytFrm = new TUczytFrm(nullptr);
    }
    // The checks in list order, so "1011111" means that the second row alone is off.
    static std::string Checks() {
        std::string out;
        for (int i = 0; i < UczytFrm->SymbPobChLB->count(); ++i)
            out += UczytFrm->SymbPobChLB->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return out;
    }
};

// A short text is filled up with ones: "10" becomes "101111111", whose first seven characters are
// "1011111". A long text is cut after seven. One character other than 0 or 1 discards the whole
// text, so "1x0" gives seven ones and its zero is lost.
TEST(SideSymbolChecks, StoredTextsAndSpoiltOnes) {
    struct Case {
        const char* stored;
        const char* checks;
    } cases[] = {{"10", "1011111"},        {"", "1111111"},     {"0000000", "0000000"},
                 {"0101010101", "0101010"}, {"1x0", "1111111"}, {"11 0", "1111111"}};
    for (const Case& c : cases) {
        std::string got;
        for (bool b : SideSymbolChecks(c.stored)) got += b ? '1' : '0';
        EXPECT_EQ(got, c.checks) << '"' << c.stored << '"';
    }
}

TEST_F(UczytTest, SideSymbolChoiceIsRestoredSavedAndHandedToTheHost) {
    Recreate("10");
    EXPECT_EQ(Checks(), "1011111");
    // Row 6 is the last of the seven, so the checks go from "1011111" to "1011110", which is what
    // the host call below has to receive.
    UczytFrm->SymbPobChLB->item(6)->setCheckState(Qt::Unchecked);
    vqad::SideSymbolCalls().clear();
    Press("ToolbarButton9711");
    ASSERT_EQ(vqad::SideSymbolCalls().size(), 1u);
    const vqad::SideSymbolCall& call = vqad::SideSymbolCalls()[0];
    EXPECT_EQ(std::vector<bool>(call.flags, call.flags + 7), (std::vector<bool>{1, 0, 1, 1, 1, 1, 0}));
    EXPECT_DOUBLE_EQ(call.tolerance, 0.01);
    // Deleting the previous window saves "1011110", then "junk" replaces it in the file. The new
    // window must fall back to all ones and not to the earlier choice.
    Recreate("junk");
    EXPECT_EQ(Checks(), "1111111");  // the window before it kept "1011110"
    // The destructor writes the current checks, so the stored "junk" is replaced by "1111111".
    delete UczytFrm;
    QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("UczytFrm/SymbPobChLB_Checked")).toString(), QStringLiteral("1111111"));
    // The destructor has set the global to null, so a new window is put in its place before the
    // fixture is torn down.
    UczytFrm = new TUczytFrm(nullptr);
}

TEST_F(UczytTest, ColourToBlackWithCancelNoAndYes) {
    const std::vector<filefposTYP> all{AddLine(1001, 3, 0), AddLine(1060, 4, 10), AddLine(1030, 5, 20)};
    // Only the second line is selected, which lets the answers be told apart: No changes three
    // colours, Yes changes one.
    drawing.setSelect(1, all[1]);
    // Closes the setup as a step of its own, so that the later Undo takes back the command and not
    // the added lines.
    drawing.MarkUndo("setup");

    Answer({win::IDCANCEL});
    Press("Kol2CzbTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Czy chcesz użyć selekcji ?");
    EXPECT_EQ(boxes[0].caption, "Zmiana koloru na czarny");
    EXPECT_EQ(Colours(all), (std::vector<int>{3, 4, 5}));

    Answer({win::IDNO});
    Press("Kol2CzbTB");
    EXPECT_EQ(Colours(all), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(drawing.LastUndoCaption(), "Ustawienie koloru na czarny");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Colours(all), (std::vector<int>{3, 4, 5}));

    // The selection has outlived the No run and its Undo. Yes therefore reaches the second line
    // alone: 4 becomes 0 while 3 and 5 stay.
    Answer({win::IDYES});
    Press("Kol2CzbTB");
    EXPECT_EQ(Colours(all), (std::vector<int>{3, 0, 5}));

    // Without a selection no question.
    drawing.setSelect(0);
    // Answer does not empty boxes, so the earlier questions are dropped here before checking that
    // none is asked.
    boxes.clear();
    Answer({});
    Press("Kol2CzbTB");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Colours(all), (std::vector<int>{0, 0, 0}));
}

// Types 1896 and 1895 are passed over whatever their colour, type 1001 just while its colour is
// not 0. Of the two 1001 lines, the one with colour 2 keeps its own symbology and the one with
// colour 0 loses it; the 1060 line loses it despite its colour 6.
TEST_F(UczytTest, SymbologyFromTheLayerSparesRedLinesStudyAreasAndColouredParcels) {
    const filefposTYP red = AddLine(1896, 3, 0), study = AddLine(1895, 4, 10), parcel = AddLine(1001, 2, 20),
                      blackParcel = AddLine(1001, 0, 30), building = AddLine(1060, 6, 40);
    const std::vector<filefposTYP> all{red, study, parcel, blackParcel, building};
    for (filefposTYP p : all) drawing.setSelect(1, p);
    drawing.MarkUndo("setup");
    Answer({win::IDCANCEL});
    Press("War2KolTB");
    for (filefposTYP p : all) EXPECT_TRUE(drawing.getElement(p)->hdr3 & mbhdr::SEL_OWN_SYMB) << p;

    Answer({win::IDYES});
    Press("War2KolTB");
    // Fetches the element again on each call, because an update or an Undo changes what stands at
    // the position.
    auto own = [&](filefposTYP p) { return (drawing.getElement(p)->hdr3 & mbhdr::SEL_OWN_SYMB) != 0; };
    EXPECT_TRUE(own(red));
    EXPECT_TRUE(own(study));
    EXPECT_TRUE(own(parcel));
    EXPECT_FALSE(own(blackParcel));
    EXPECT_FALSE(own(building));
    std::vector<filefposTYP> selected;
    EXPECT_FALSE(drawing.getSelect(selected));  // the selection is cleared
    EXPECT_EQ(drawing.LastUndoCaption(), "Wyciągnięcie symbologi z veduzor obiektu");
    // Besides proving the undo step, this gives the building and the black parcel their flag back,
    // which the pick below starts from.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_TRUE(own(building));

    // No selection: a pick, and the picked element only.
    Answer({});
    Press("War2KolTB");
    ASSERT_NE(vqad::driver::temporaryTool(), nullptr);
    // The point lies on the building, which runs from x = 40 to 45. The black parcel would qualify
    // too, but it was not picked and keeps its flag. The temporary tool ends after this one pick.
    vqad::driver::dataPoint(42, 0);
    EXPECT_FALSE(own(building));
    EXPECT_TRUE(own(blackParcel));
    EXPECT_EQ(vqad::driver::temporaryTool(), nullptr);
}

TEST_F(UczytTest, PrintAreaFromTheFence) {
    // The count doubles as the position of the next element, which is how the new area is fetched
    // further down.
    const filefposTYP before = drawing.ElementCount();
    Press("ToolbarButton9712");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nie wstawiono płotu !");
    EXPECT_EQ(boxes[0].caption, "Wstawienie obszaru wydruku npdst. płotu");
    EXPECT_EQ(drawing.ElementCount(), before);

    // The first and last points are equal, so the fence becomes a closed shape and keeps its five
    // points.
    drawing.SetFence({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
    Press("ToolbarButton9712");
    ASSERT_EQ(drawing.ElementCount(), before + 1);
    const auto* area = dynamic_cast<const TMBLineElement*>(drawing.getElement(before));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Getobiekt_typid(), 1895);
    EXPECT_TRUE(area->IsClosed());
    EXPECT_EQ(area->Points().size(), 5u);
    EXPECT_EQ(drawing.LastUndoCaption(), "Utworzenie obszaru wydruku npdst. płotu");
    ASSERT_TRUE(drawing.Undo());
    // An undone addition may leave no element at the position or one marked as deleted; both count
    // as gone.
    EXPECT_TRUE(drawing.getElement(before) == nullptr || drawing.getElement(before)->IsDeleted());
}

TEST_F(UczytTest, ButtonsStartTheirToolsAndFollowTheirActions) {
    Press("ToolbarButton977");
    EXPECT_EQ(vqad::driver::currentToolName(), "delete uczyt");
    Press("ToolbarButton971");
    EXPECT_EQ(vqad::driver::currentToolName(), "atryb opisz");
    // The precinct label: name or number, then the precinct tool's action.
    UczytFrm->ObrNumerMI->trigger();
    // The tag carries the choice: 1 for the number, 0 for the name.
    EXPECT_EQ(UczytFrm->ButtonOf("UczytObrTB")->Tag(), 1);
    UczytFrm->NazwaMI->trigger();
    EXPECT_EQ(UczytFrm->ButtonOf("UczytObrTB")->Tag(), 0);
    // "1" shows only with the database button, which stays hidden.
    EXPECT_TRUE(UczytFrm->ButtonOf("JedenTB")->isHidden());
    // The pressed state comes from the button table and holds although the button is hidden.
    EXPECT_TRUE(UczytFrm->ButtonOf("JedenTB")->Down());
    // The return value tells whether the notice was handled. The database notice is, yet "1" stays
    // hidden because it follows the hidden database button; the fence notice is left to others.
    EXPECT_TRUE(UczytFrm->WndProc(THostNotice(kNoticeDatabaseChanged, 0)));
    EXPECT_FALSE(UczytFrm->WndProc(THostNotice(kNoticeFenceChanged, 0)));
    EXPECT_TRUE(UczytFrm->ButtonOf("JedenTB")->isHidden());
    // The tools window hides the legibility actions on notice 4, and their buttons with them.
    vqtmainFrm->WndProc(THostNotice(kNoticeDatabaseChanged, 0));
    EXPECT_TRUE(UczytFrm->ButtonOf("ToolbarButton977")->isHidden());
    // Hiding the bar hides the side-symbol options; the drop-down toggles them.
    UczytFrm->UczytTW->show();
    // Called directly instead of opening the menu, as the toggle hangs on the menu's aboutToShow
    // signal.
    UczytFrm->PopupMenu1Popup();
    EXPECT_FALSE(UczytFrm->SymbPobTW->isHidden());
    // The options window is not touched here; it goes because the form's event filter sees the bar
    // being hidden.
    UczytFrm->UczytTW->hide();
    EXPECT_TRUE(UczytFrm->SymbPobTW->isHidden());
}

TEST_F(UczytTest, DeleteUczytOffersTheElementAndDeletesNothing) {
    const filefposTYP line = AddLine(1060, 1, 0);
    drawing.MarkUndo("setup");
    const filefposTYP before = drawing.ElementCount();
    ASSERT_EQ(vqad::driver::keyIn("delete uczyt"), 0);
    EXPECT_EQ(vqad::driver::cursor(), crDelete);
    // The pick reaches the hook, which refuses, so neither the deletion nor the undo mark behind
    // it runs.
    ASSERT_TRUE(vqad::driver::acceptLocate(line, 0, DPoint3d{2, 0, 0}));
    vqad::driver::dataPoint(3, 0);
    ASSERT_NE(drawing.getElement(line), nullptr);
    EXPECT_FALSE(drawing.getElement(line)->IsDeleted());
    EXPECT_EQ(drawing.ElementCount(), before);
    // The tool restarts itself after each pick, refused or not, and so stays current until the
    // reset below starts the default command.
    EXPECT_EQ(vqad::driver::currentToolName(), "delete uczyt");  // restarted
    vqad::driver::reset();
    EXPECT_NE(vqad::driver::currentToolName(), "delete uczyt");
    EXPECT_EQ(drawing.LastUndoCaption(), "setup");  // no step of its own
}

TEST_F(UczytTest, AtrybOpiszPlacesThePointNumberAndWritesNothing) {
    TMBPunktElement point;
    point.origin = {10, 10};
    point.obiekt_typid = 1002;
    // Attribute 103 is the point number. It needs a placement besides its text, since the tool
    // moves an existing placement and does not create one.
    point.Createmzatryb()->SetText(103, "77")->AddPlacementAt({11, 11}, 0.0, 15);
    const filefposTYP pos = drawing.addElement(&point);
    TMBPunktElement bare;
    bare.origin = {30, 30};
    const filefposTYP plain = drawing.addElement(&bare);
    drawing.MarkUndo("setup");
    const filefposTYP before = drawing.ElementCount();

    ASSERT_EQ(vqad::driver::keyIn("atryb opisz"), 0);
    auto* tool = dynamic_cast<TMBUczytAtrybOpisz*>(vqad::driver::currentTool());
    ASSERT_NE(tool, nullptr);
    // The bare point has the right element type but no attributes, so it shows that the type alone
    // is not enough.
    EXPECT_FALSE(tool->AcceptElement(drawing.getElement(plain), 0, 0, true));  // no number
    EXPECT_TRUE(tool->AcceptElement(drawing.getElement(pos), 0, 0, true));
    ASSERT_TRUE(vqad::driver::acceptLocate(pos, 0, DPoint3d{10, 10, 0}));
    EXPECT_EQ(tool->symbol, drawing.getElement(pos));
    EXPECT_EQ(tool->text, "77");
    EXPECT_EQ(tool->element.obiekt_id.id, drawing.getElement(pos)->obiekt_id.id);
    // The data point leads to AcceptText, which moves the placement to (20, 20) on a copy. As the
    // hook refuses, the copy is dropped and the drawing still holds (11, 11).
    vqad::driver::dataPoint(20, 20);
    EXPECT_EQ(drawing.ElementCount(), before);  // no text of its own
    const TVQAtrybXYElement* kept = drawing.getElement(pos)->Getmzatryb()->Find(103)->GetPlacement(0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->point, (DPoint2d{11, 11}));  // the hook refused the move
    EXPECT_EQ(tool->symbol, nullptr);             // restarted for the next point
    EXPECT_TRUE(tool->locateActive);
    EXPECT_EQ(drawing.LastUndoCaption(), "setup");
}

}  // namespace
