// The parcel land-use editor: rows checked in order, correction by the dictionary, and edits of a
// parcel label accepted, cancelled or refused by the drawing.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "tools/register/atrybdz.h"
#include "tools/plugin/vqmain.h"
#include "settle_fixture.h"

namespace {

// Checks parcel land use at two levels: the rows on their own, and the window that edits them on a
// drawing element. The row tests post rows to a table built from the dictionary's checks and read
// back each row's message. The window tests place a parcel label, queue their work on a zero-delay
// timer and then open the window, because the opening call returns only after a button closes it.
// A result of 1 stands for OK and 2 for Cancel. What was saved is then read from the drawing:
// attribute texts, land-use records and undo steps.
TEST(AtrybDzRows, FirstFailingTestGivesTheMessage) {
    LandUseDictionary d;
    TKluzRows rows(TLandUseChecks::FromDictionary(&d));
    // The cases walk down the order of the tests. X/Y is wrong in both parts and gets the message
    // about the use. An empty use or class passes its own test, so an empty pair fails only as a
    // combination. R/V has no area either, yet the combination is reported because the area is
    // tested last. An area of 0 counts as given; only a missing one fails.
    const struct {
        TKluzRow row;
        const char* message;
    } cases[] = {
        {{"X", "Y", std::nullopt, {}}, "zły uzytek"},
        {{"R", "Y", std::nullopt, {}}, "zła klasa"},
        {{"", "Y", 5, {}}, "zła klasa"},
        {{"", "", 5, {}}, "zła kombinacja użytku i klasy"},
        {{"R", "V", std::nullopt, {}}, "zła kombinacja użytku i klasy"},
        {{"R", "IV", std::nullopt, {}}, "brak powierzchni"},
        {{"R", "IV", 0, {}}, ""},
        {{"Ps", "", 12, {}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rows.Validate(c.row), c.message) << c.row.uzytek << "/" << c.row.klasa;
        // An index equal to Count() appends. The posted row carries no message, so the one read
        // back must have been set by Post itself.
        rows.Post(rows.Count(), c.row);
        EXPECT_EQ(rows.Row(rows.Count() - 1).blad, c.message) << "a bad row is posted with its message";
    }
    // Bad rows are kept along with good ones, so the eight cases leave eight records.
    EXPECT_EQ(rows.Records().size(), std::size(cases));
}

TEST(AtrybDzRows, CorrectionReadsUseAndClassAgain) {
    LandUseDictionary d;
    TKluzRows rows(TLandUseChecks::FromDictionary(&d));
    // RIV is use and class typed together in the use column. As a use it is unknown, hence the
    // message before the correction; afterwards it is split into R and IV, and with the area of 10
    // nothing is left to report.
    rows.Post(0, {"RIV", "", 10, {}});
    rows.Post(1, {"Ł", "V", std::nullopt, {}});
    rows.Post(2, {"XX", "", 5, {}});
    EXPECT_EQ(rows.Row(0).blad, "zły uzytek");
    // Correct rereads the texts and also renews each message. It neither drops rows nor invents
    // values: Ł/V still lacks its area and XX still has no reading.
    rows.Correct();
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.Row(0).uzytek, "R");
    EXPECT_EQ(rows.Row(0).klasa, "IV");
    EXPECT_EQ(rows.Row(0).blad, "");
    EXPECT_EQ(rows.Row(1).uzytek, "Ł");
    EXPECT_EQ(rows.Row(1).blad, "brak powierzchni") << "a missing area stays missing";
    EXPECT_EQ(rows.Row(2).uzytek, "XX") << "what the dictionary cannot read stays";
    EXPECT_EQ(rows.Row(2).blad, "zły uzytek");
}

class AtrybDz : public SettleTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the window is made, and TearDown runs in the opposite
        // order, so the window never outlives what the base provides.
        SettleTest::SetUp();
        form = std::make_unique<TAtrybDzFrm>(nullptr);
    }
    void TearDown() override {
        form.reset();
        SettleTest::TearDown();
    }
    // Places a parcel label and returns its position. With attributes it gets three texts and two
    // land-use records; without them no attribute set is created, which is how the empty window is
    // tested.
    filefposTYP ParcelLabel(bool attributes) {
        const filefposTYP pos = Label(1006, 5, 5, "12/3");
        if (attributes) {
            TMBElement* e = drawing.getElement(pos);
            TVQAtryb* set = e->Createmzatryb();
            set->SetText(133, "146501_1.0001");
            set->SetText(134, "G12");
            set->SetText(136, "150.4");
            // These records start with the class and then the use, the reverse of TKluzRow: {"IV",
            // "R", 100} appears in the grid as R, IV, 100.
            vqObiekty->ApplyLandUse({{"IV", "R", 100, "", "", 0}, {"V", "Ł", 50, "", "", 0}}, 0, e);
        }
        // Closes the set-up as a step of its own, so an undo in a test takes back only the edit
        // and not the label.
        drawing.MarkUndo("setup");
        return pos;
    }
    template <typename W>
    W* Control(const char* name) {
        // Looks the control up by its object name. A wrong name is recorded as a failure here,
        // with the name in the message.
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget* Grid() { return Control<QTableWidget>("KluzGr"); }
    QString Cell(int r, int c) {
        // A cell without an item reads as empty text. SetCell has no such fallback, so its row
        // must already exist.
        QTableWidgetItem* i = Grid()->item(r, c);
        return i ? i->text() : QString();
    }
    void SetCell(int r, int c, const QString& text) { Grid()->item(r, c)->setText(text); }
    // Runs the edit; the work is done while the window is open, then the button is clicked.
    int Edit(filefposTYP pos, const char* button, std::function<void()> work) {
        // The timer has to be queued before EditElement is called, since that call blocks. It
        // fires once the window's event loop runs; the work is done first, and the click then
        // closes the window and lets EditElement return.
        QTimer::singleShot(0, form.get(), [this, button, work] {
            if (work) work();
            QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
        });
        return form->EditElement(drawing.getElement(pos));
    }
    std::unique_ptr<TAtrybDzFrm> form;
};

TEST_F(AtrybDz, OkWritesTheEditsAsOneChange) {
    const filefposTYP pos = ParcelLabel(true);
    // Counted after the set-up was marked, so the difference at the end belongs to the edit alone.
    const std::size_t steps = drawing.UndoStepCount();
    const int result = Edit(pos, "OkBB", [this] {
        EXPECT_TRUE(form->isVisible());
        // The stored 150.4 is shown as the whole number 150.
        EXPECT_EQ(Control<QLineEdit>("AreaCE")->text(), "150");
        EXPECT_EQ(Control<QComboBox>("JRCmB")->currentText(), "G12");
        EXPECT_EQ(Control<QComboBox>("ObrebCmB")->currentText(), "146501_1.0001");
        ASSERT_EQ(Grid()->rowCount(), 2);
        EXPECT_EQ(Cell(0, 0), "R");
        EXPECT_EQ(Cell(0, 1), "IV");
        EXPECT_EQ(Cell(1, 2), "50");
        Control<QLineEdit>("AreaCE")->setText("200");
        Control<QComboBox>("JRCmB")->setCurrentText("G13");
        SetCell(0, 2, "120");
        // A new row from the last one, first with a wrong class, shown red with its message.
        Grid()->setCurrentCell(1, 0);
        QTest::keyClick(Grid(), Qt::Key_Down);
        ASSERT_EQ(Grid()->rowCount(), 3);
        SetCell(2, 0, "Ps");
        SetCell(2, 1, "IIIa");
        SetCell(2, 2, "30");
        // The message label follows the current row, so the new row must be current before its
        // message can be read.
        Grid()->setCurrentCell(2, 1);
        EXPECT_EQ(Control<QLabel>("DBText1")->text(), "zła kombinacja użytku i klasy");
        // Only the failing row is coloured; row 0 keeps no brush at all.
        EXPECT_EQ(Grid()->item(2, 0)->background().color(), QColor(Qt::red));
        EXPECT_EQ(Grid()->item(0, 0)->background().style(), Qt::NoBrush);
        // Ps needs no class here: with the class cleared and the area of 30 present the row is
        // valid, and the message goes at once.
        SetCell(2, 1, "");
        EXPECT_EQ(Control<QLabel>("DBText1")->text(), "");
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Attr(pos, 136), "200");
    EXPECT_EQ(Attr(pos, 134), "G13");
    EXPECT_EQ(Attr(pos, 133), "146501_1.0001");
    const std::vector<TVQadKlasouz> want{{"IV", "R", 120, "", "", 0}, {"V", "Ł", 50, "", "", 0}, {"", "Ps", 30, "", "", 0}};
    EXPECT_EQ(LandUse(pos), want);
    // Area, unit and land use together make one undo step. The undo brings back 150.4 exactly, not
    // the rounded 150 that the window showed.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Attr(pos, 136), "150.4");
}

TEST_F(AtrybDz, CancelLeavesTheElementAlone) {
    const filefposTYP pos = ParcelLabel(true);
    // The change counter is compared as well as the values, so a write that happened to store the
    // same values would also be caught.
    const auto changes = drawing.ChangeCount();
    const auto before = LandUse(pos);
    EXPECT_EQ(Edit(pos, "CancelBB", [this] {
                  Control<QLineEdit>("AreaCE")->setText("1");
                  SetCell(0, 2, "1");
              }),
              2);
    EXPECT_EQ(drawing.ChangeCount(), changes);
    EXPECT_EQ(Attr(pos, 136), "150.4");
    EXPECT_EQ(LandUse(pos), before);
}

TEST_F(AtrybDz, CorrectAndClearButtons) {
    const filefposTYP pos = ParcelLabel(false);
    EXPECT_EQ(Edit(pos, "OkBB", [this] {
                  EXPECT_EQ(Control<QLineEdit>("AreaCE")->text(), "");
                  EXPECT_EQ(Control<QComboBox>("JRCmB")->currentText(), "");
                  EXPECT_EQ(Grid()->rowCount(), 0) << "no attributes: nothing shown";
                  // An empty grid has no last row to go down from, so the first row comes from
                  // Insert.
                  QTest::keyClick(Grid(), Qt::Key_Insert);
                  SetCell(0, 0, "RIV");
                  SetCell(0, 2, "40");
                  QTest::keyClick(Grid(), Qt::Key_Insert);
                  SetCell(1, 0, "Ł");
                  SetCell(1, 2, "7");
                  // Correction may rebuild the grid. Row 1 is made current so that a jump back to
                  // row 0 would show.
                  Grid()->setCurrentCell(1, 2);
                  QTest::mouseClick(Control<QPushButton>("PoprawTB"), Qt::LeftButton);
                  EXPECT_EQ(Cell(0, 0), "R");
                  EXPECT_EQ(Cell(0, 1), "IV");
                  EXPECT_EQ(Grid()->currentRow(), 1) << "back on the row the user was on";
                  QTest::mouseClick(Control<QPushButton>("CzyscTB"), Qt::LeftButton);
                  EXPECT_EQ(Grid()->rowCount(), 0);
                  // Clearing sets the area to 0 rather than to empty text, and OK later stores
                  // that 0 in attribute 136.
                  EXPECT_EQ(Control<QLineEdit>("AreaCE")->text(), "0");
                  QTest::keyClick(Grid(), Qt::Key_Insert);
                  SetCell(0, 0, "RIV");
                  SetCell(0, 2, "40");
                  // The rows corrected earlier were cleared, so RIV is typed and corrected once
                  // more. This is what makes the saved record IV, R, 40.
                  QTest::mouseClick(Control<QPushButton>("PoprawTB"), Qt::LeftButton);
              }),
              1);
    EXPECT_EQ(LandUse(pos), (std::vector<TVQadKlasouz>{{"IV", "R", 40, "", "", 0}}));
    EXPECT_EQ(Attr(pos, 136), "0");
}

TEST_F(AtrybDz, RefusedUpdateIsReportedAndChangesNothing) {
    const filefposTYP pos = ParcelLabel(true);
    drawing.RefuseNextWrites(1);
    // The result is still 1 although the write fails: it tells which button was pressed, not
    // whether the element was updated. The failure shows only in the message box.
    EXPECT_EQ(Edit(pos, "OkBB", [this] { Control<QLineEdit>("AreaCE")->setText("999"); }), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Aktualizacja elementu nie powiodła się - atrybutów nie zmieniono !");
    EXPECT_EQ(boxes[0].caption, "Błąd");
    EXPECT_EQ(Attr(pos, 136), "150.4");
    // With no element the call returns 2 at once, so no timer is needed to close a window.
    EXPECT_EQ(form->EditElement(nullptr), 2) << "nothing to load";
}

TEST_F(AtrybDz, AttributeToolOpensOneWindowForTheUnloadToFree) {
    const filefposTYP pos = ParcelLabel(true);
    // The fixture's own window goes first, because this test works with the one held in the global
    // pointer.
    form.reset();
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [] {
            // The global is read when the timer fires, not when it is queued, since on the first
            // round the window is made only by the call below.
            auto* w = qobject_cast<TAtrybDzFrm*>(AtrybDzFrm);
            ASSERT_NE(w, nullptr);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CancelBB")), Qt::LeftButton);
        });
        // The pointer is compared only on the second round, when the window from the first must
        // still be there and be used again.
        const QWidget* before = AtrybDzFrm;
        EXPECT_EQ(EditParcelLandUse(drawing.getElement(pos)), 2);
        if (i == 1) {
            EXPECT_EQ(AtrybDzFrm, before) << "made once";
        }
    }
    ASSERT_NE(AtrybDzFrm, nullptr);
    // Detach frees the window and clears the pointer. Attach then restores the attached state
    // before the fixture is torn down.
    Detach();
    EXPECT_EQ(AtrybDzFrm, nullptr);
    Attach();
}

}  // namespace
