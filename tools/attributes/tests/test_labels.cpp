// Labels beside utility lines and contours turned into the lines' attributes by the labels window.
#include "labels_fixture.h"
#include "vqad/model/mb_file.h"
#include "vcl/vcl.h"

namespace {

constexpr const char* kNoLabel = "Brak opisu przewodu: przy przewodzie nie znaleziono jego etykiety";

// Three utility lines and six texts: one touching the first line, one halfway between the two
// first lines, one whose outline only comes near, one askew, one turned half a turn touching the
// second line, and one of an object type no line describes with; the third line has no labels.
class LabelRun : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        l1 = AddLine({{0, 0}, {100, 0}}, 1700);
        l2 = AddLine({{0, 1.5}, {100, 1.5}}, 1700);
        l3 = AddLine({{200, 0}, {300, 0}}, 1750);
        touching = AddText("PE", {10, 0.005}, 0);
        between = AddText("X", {20, 0.75}, 0);
        outlineOnly = AddText("w110", {30, -3.0}, 0, 2230, 2.4);
        askew = AddText("Y", {40, -0.5}, 10);
        turned = AddText("dn100", {50, 1.505}, 180);
        otherType = AddText("Z", {60, 1.4}, 0, 9999);
        drawing.MarkUndo("rysunek");
    }
    std::uint32_t l1 = 0, l2 = 0, l3 = 0, touching = 0, between = 0, outlineOnly = 0, askew = 0, turned = 0,
                  otherType = 0;
};

TEST_F(LabelRun, EachLineTakesItsOwnLabels) {
    Click("PrzewodyTB");
    EXPECT_EQ(AttrText(l1, 1), "PE w110");
    ASSERT_NE(Attr(l1, 1), nullptr);
    EXPECT_EQ(Attr(l1, 1)->PlacementCount(), 2u);
    EXPECT_EQ(AttrText(l2, 1), "dn100");
    EXPECT_EQ(AttrText(l3, 1), "<none>");  // passed to the parser with no labels, nothing made
    for (std::uint32_t gone : {touching, outlineOnly, turned}) EXPECT_TRUE(Deleted(gone)) << gone;
    for (std::uint32_t kept : {between, askew, otherType}) EXPECT_FALSE(Deleted(kept)) << kept;
    // The third line, without a label and without a description, is listed at its middle.
    ASSERT_EQ(Findings().size(), 1u);
    EXPECT_EQ(Findings()[0].code, 3518);
    EXPECT_EQ(Findings()[0].text, kNoLabel);
    EXPECT_EQ(Findings()[0].positions, std::vector<std::uint32_t>{l3});
    ASSERT_EQ(Findings()[0].points.size(), 1u);
    EXPECT_DOUBLE_EQ(Findings()[0].points[0].x, drawing.ToUors(DPoint3d{300, 0, 0}).x);
    EXPECT_TRUE(HasProgress("end Etykiety zamienione. Lista błędów: 1 błąd."));
    EXPECT_EQ(drawing.LastUndoCaption(), "ETYK -> ATRYB");

    ASSERT_TRUE(drawing.Undo());
    for (std::uint32_t back : {touching, outlineOnly, turned}) EXPECT_FALSE(Deleted(back));
    EXPECT_EQ(Attr(l1, 1), nullptr);
    EXPECT_EQ(Attr(l2, 1), nullptr);
}

TEST_F(LabelRun, AnAmbiguousTextStaysOutEvenWhereAThirdLineWouldTakeIt) {
    // A third line below the first: "X" is already ambiguous when it comes to it.
    const std::uint32_t l4 = AddLine({{19, 0.74}, {21, 0.74}}, 1700);
    Click("PrzewodyTB");
    EXPECT_FALSE(Deleted(between));
    EXPECT_EQ(AttrText(l4, 1), "<none>");
}

TEST_F(LabelRun, TolerancesComeFromTheWindowInUnitsAndDegrees) {
    Type("TolerOdl", "0.5");
    Type("TolerKat", "12");
    Click("PrzewodyTB");
    // 12 degrees takes the askew label; at 0.5 "X" is no longer near the first line, and its outline
    // crosses the second one.
    EXPECT_TRUE(Deleted(askew));
    EXPECT_TRUE(Deleted(between));
    EXPECT_FALSE(Deleted(outlineOnly));  // its outline is 0.6 away
    EXPECT_EQ(AttrText(l1, 1), "PE Y");
    EXPECT_EQ(AttrText(l2, 1), "X dn100");
}

TEST_F(LabelRun, ARefusedDescriptionGoesToTheAuditorAtItsLabels) {
    dictionary.codes = {{"PE w110", 4504}, {"dn100", 5000}};
    Click("PrzewodyTB");
    ASSERT_EQ(Findings().size(), 3u);
    EXPECT_EQ(Findings()[2].positions, std::vector<std::uint32_t>{l3});
    const DPoint3d at = drawing.ToUors(DPoint3d{10, 0.005, 0});
    EXPECT_EQ(Findings()[0].code, 3518);
    EXPECT_EQ(Findings()[0].flag, 1);  // 4504 is flagged
    EXPECT_EQ(Findings()[0].positions, std::vector<std::uint32_t>{l1});
    ASSERT_EQ(Findings()[0].points.size(), 2u);  // no token quoted: every label is at fault
    EXPECT_DOUBLE_EQ(Findings()[0].points[0].x, at.x);
    EXPECT_EQ(Findings()[0].text, "Nieznany opis \"PE w110\"");
    EXPECT_EQ(Findings()[1].flag, 0);
    EXPECT_EQ(Findings()[1].positions, std::vector<std::uint32_t>{l2});
    for (std::uint32_t kept : {touching, outlineOnly, turned}) EXPECT_FALSE(Deleted(kept));
    EXPECT_EQ(Attr(l1, 1), nullptr);
}

TEST_F(LabelRun, ARefusedWriteLeavesLineAndLabels) {
    drawing.RefuseNextWrites(1);
    Click("PrzewodyTB");
    EXPECT_EQ(Attr(l1, 1), nullptr);
    EXPECT_FALSE(Deleted(touching));
    EXPECT_EQ(AttrText(l2, 1), "dn100");
    EXPECT_TRUE(Deleted(turned));
}

TEST_F(LabelRun, ALineWithoutDescriptionLayerIsReportedAtItsMiddle) {
    const std::uint32_t bare = AddLine({{0, 10}, {4, 10}, {8, 10}}, 1760);
    Click("PrzewodyTB");
    ASSERT_EQ(Findings().size(), 2u) << "once for its layer, not again for its missing label; and the third line";
    EXPECT_EQ(Findings()[1].positions, std::vector<std::uint32_t>{l3});
    EXPECT_EQ(Findings()[0].code, 3518);
    EXPECT_EQ(Findings()[0].text, "Nie znaleziono veduzor opisu dla obiektu ! Obiekt na niewłaściwej warstwie !");
    EXPECT_EQ(Findings()[0].positions, std::vector<std::uint32_t>{bare});
    ASSERT_EQ(Findings()[0].points.size(), 1u);
    const DPoint3d mid = drawing.ToUors(DPoint3d{4, 10, 0});
    EXPECT_DOUBLE_EQ(Findings()[0].points[0].x, mid.x);
    EXPECT_EQ(AttrText(l1, 1), "PE w110");  // the run went on
}

// Cancel while matching: nothing written, no step, no final message. Cancel while converting:
// what is done stays, without the step's caption and the final message.
TEST_F(LabelRun, CancelPerPhase) {
    struct Case {
        const char* phase;
        int at;
        bool firstConverted;
    } cases[] = {{"Wyszukiwanie opisów do obiektów ...", 2, false}, {"Generowanie atrybutów obiektów ...", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        const std::size_t steps = drawing.UndoStepCount();
        vqad::driver::clearRecords();
        CancelDuring(c.phase, c.at);
        Click("PrzewodyTB");
        EXPECT_EQ(Attr(l1, 1) != nullptr, c.firstConverted);
        EXPECT_EQ(Deleted(touching), c.firstConverted);
        EXPECT_EQ(Attr(l2, 1), nullptr);
        EXPECT_FALSE(HasProgress("end Etykiety zamienione."));
        EXPECT_EQ(drawing.UndoStepCount(), steps);
        if (drawing.HasOpenUndo()) drawing.Undo();
        EXPECT_EQ(Attr(l1, 1), nullptr);
    }
}

TEST_F(LabelRun, ARepeatedRunFindsNothingMoreToTake) {
    Click("PrzewodyTB");
    const TVQAtryb first(*El(l1)->Getmzatryb());
    Click("PrzewodyTB");
    EXPECT_TRUE(*El(l1)->Getmzatryb() == first);
    EXPECT_FALSE(Deleted(between));
}

TEST_F(LabelTest, ContourLabelsCountByTheirCentre) {
    const std::uint32_t contour = AddLine({{0, 50}, {100, 50}}, 1840);
    // Height texts across the contour (90 degrees): centres 0.3 and 0.6 from it, width 1.
    const std::uint32_t near = AddText("150.5", {60.5, 47.8}, 90, 2250);
    const std::uint32_t far = AddText("150.5", {70.5, 48.1}, 90, 2250);
    Click("ToolbarButton971");
    EXPECT_TRUE(Deleted(near));
    EXPECT_FALSE(Deleted(far));
    EXPECT_EQ(AttrText(contour, 2), "150.5");
    EXPECT_EQ(drawing.LastUndoCaption(), "ETYK -> ATRYB");
}

// Pipes with a label beyond the distance, a label at 45 degrees, none at all, and a label the
// grammar refuses: each pipe is listed once.
TEST_F(LabelTest, EachPipeLeftWithoutItsDescriptionIsListed) {
    const std::uint32_t far = AddLine({{0, 0}, {100, 0}}, 1700);
    AddText("PE", {50, 5}, 0);
    const std::uint32_t turned = AddLine({{0, 20}, {100, 20}}, 1700);
    AddText("PE", {50, 20.005}, 45);
    const std::uint32_t bare = AddLine({{0, 40}, {100, 40}}, 1700);
    const std::uint32_t refused = AddLine({{0, 60}, {100, 60}}, 1700);
    AddText("ZZ", {50, 60.005}, 0);
    dictionary.codes = {{"ZZ", 5000}};
    Click("PrzewodyTB");
    std::vector<std::pair<std::uint32_t, std::string>> listed;
    for (const FakeFinding& f : Findings()) {
        EXPECT_EQ(f.code, 3518);
        ASSERT_EQ(f.positions.size(), 1u);
        listed.emplace_back(f.positions[0], f.text);
    }
    EXPECT_EQ(listed, (std::vector<std::pair<std::uint32_t, std::string>>{
                          {far, kNoLabel}, {turned, kNoLabel}, {bare, kNoLabel}, {refused, "Nieznany opis \"ZZ\""}}));
}

TEST_F(LabelTest, NoQualifyingLinesSaysSoAndNothingElse) {
    AddLine({{0, 0}, {10, 0}}, 1001);
    drawing.MarkUndo("rysunek");
    for (const char* button : {"PrzewodyTB", "ToolbarButton971", "a255PrzewodTB", "SprPrzyleganieOpisowTB",
                               "OddzielOpisyOdPrzewodowTB", "GenEtykietyTB"}) {
        SCOPED_TRACE(button);
        boxes.clear();
        Click(button);
        ASSERT_EQ(boxes.size(), 1u);
        // The contour run names what it looked for.
        EXPECT_EQ(boxes[0].text, std::string(button) == "ToolbarButton971" ? "Brak warstwic w rysunku !"
                                                                             : "Brak przewodów w rysunku !");
        EXPECT_EQ(boxes[0].caption, "");
    }
    EXPECT_FALSE(drawing.HasOpenUndo());
    EXPECT_TRUE(Findings().empty());
}

TEST_F(LabelTest, TheWindowKeepsItsTolerancesAndFirstSignatureFlag) {
    Type("TolerOdl", "3.5");
    Type("TolerKat", "4");
    QLineEdit* kat = Open()->findChild<QLineEdit*>(QStringLiteral("TolerKat"));
    emit kat->editingFinished();
    EXPECT_EQ(kat->text().toStdString(), vcl::FormatFloat("#.00", 4.0));
    Check("dokumentPocz", true);
    Check("dokumentKon", true);
    delete Etyk2AtrybFrm.data();
    EXPECT_TRUE(Etyk2AtrybFrm.isNull());
    TEtyk2AtrybFrm* again = Open();
    EXPECT_EQ(again->TolerOdl->text(), QStringLiteral("3.5"));
    EXPECT_NEAR(again->AngleTolerance(), 4 * M_PI / 180, 1e-12);
    EXPECT_TRUE(again->dokumentPocz->isChecked());
    EXPECT_FALSE(again->dokumentKon->isChecked());  // not a stored property
}

}  // namespace
