// The selection window: the fence rule, the four modes of applying candidates, the criteria, the
// count, the area tool driven through the host and the view fitted to the selection.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include "vqad/driver.h"
#include "tools/selection/fence_rule.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_elements.h"
#include "tools/pickers/paletakolorow.h"
#include "tools/tests/plugin_fixture.h"
#include "resbank/rsc_dictionary.h"
#include "tools/selection/sel_apply.h"
#include "vcl/toolbar97.h"
#include "vqad/views/vfrm.h"
#include "tools/selection/vqsel.h"

namespace {

// A dictionary that answers the layer chooser and the layer records from the test.
class SelDictionary : public rsc::TRscDictionary {
public:
    // What the layer chooser answers; 0 stands for a cancelled choice.
    std::uint16_t chosen = 0;
    // The layer handed to the chooser as the current one, call by call, so a test can see what the
    // window remembered.
    std::vector<std::uint16_t> offered;
    std::map<std::uint16_t, RscLayerParams> layers;
    std::uint16_t ChooseLayer(std::uint16_t current) override {
        offered.push_back(current);
        return chosen;
    }
    const RscLayerParams* GetObjectTypeRecord(std::uint16_t type) override {
        auto it = layers.find(type);
        // A type without an entry has no record and gives null. The pointer leads into the map and
        // holds as long as the entry is there.
        return it == layers.end() ? nullptr : &it->second;
    }
    bool ChooseDocuments(OperatLink&) override { return false; }
};

class Selection : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        view = VQadGlobal().View(0);
        // Candidates of a type that is not shown are dropped, so every type is switched on before
        // a test hides one on purpose.
        view->SetAllObjectTypesShown(true);
        view->SetWidoczny(MBRange(-500, -500, 1500, 1500));
        // rscLib is a global and the replacement is a member of this fixture, so the old pointer
        // is kept and must be put back before the fixture goes.
        savedRsc = rscLib;
        rscLib = &dictionary;
        ASSERT_NE(vqselFrm, nullptr);
        // Starts from the mode that replaces the selection, whatever mode the window came up with.
        Mode(0);
    }
    void TearDown() override {
        rscLib = savedRsc;
        // The answerer may hold references to local variables of the test that set it, which are
        // gone by now, so it must not stay installed.
        vcl::SetInputBoxAnswerer({});
        PluginTest::TearDown();
    }
    std::uint32_t Add(TMBElement* el) { return drawing.addElement(el, nullptr, false); }
    std::uint32_t Line(std::initializer_list<DPoint2d> pts, int kind = MBK_LINESTRING, std::uint16_t type = 0) {
        auto* l = new TMBLineElement(static_cast<std::uint8_t>(kind));
        for (const DPoint2d& p : pts) l->add(p);
        l->obiekt_typid = type;
        l->Refresh();
        return Add(l);
    }
    std::uint32_t Text(const DPoint2d& at, const std::string& text, double height = 1.0) {
        auto* t = new TMBTextElement;
        t->origin = at;
        t->text = text;
        t->height = t->width = height;
        t->Refresh();
        return Add(t);
    }
    std::vector<filefposTYP> Selected(bool main = true, bool ref = false) {
        std::vector<filefposTYP> s;
        // Lists positions in the main drawing, in the references, or in both, as the two switches
        // say.
        drawing.getSelect(s, 1, main, ref);
        return s;
    }
    void Select(std::initializer_list<filefposTYP> positions) {
        // Without a position, setSelect acts on the whole drawing, so this clears it before the
        // given elements are selected. MarkUndo then closes the step, and a later Undo comes back
        // to exactly this selection.
        drawing.setSelect(0);
        for (filefposTYP p : positions) drawing.setSelect(1, p);
        drawing.MarkUndo("test");
    }
    // Goes by the order of the radio buttons in the window: 0 replaces the selection, 1 adds, 2
    // keeps the common part, 3 subtracts. Another radio button placed among them would shift these
    // numbers.
    static void Mode(int m) { vqselFrm->findChildren<QRadioButton*>()[m]->setChecked(true); }
    static QCheckBox* Check(const char* name) { return vqselFrm->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    static QLineEdit* Edit(const char* name) { return vqselFrm->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static void Press(const char* name) {
        vcl::TToolbarButton97* b = vqselFrm->Button(name);
        // A failed assertion leaves only this function, and the test that called it goes on.
        ASSERT_NE(b, nullptr) << name;
        // Calls the button's handler directly, so no mouse event is involved.
        b->OnClick(b);
    }
    TVFrm* view = nullptr;
    SelDictionary dictionary;
    TRscAbstract* savedRsc = nullptr;
};

// --- the fence rule -------------------------------------------------------------------------

struct FenceCase {
    const char* what;
    std::vector<DPoint2d> line;  // line-like when more than one vertex
    bool taken;
};

TEST(FenceRule, LinesByVertexOrCrossingPointsByTheirPlace) {
    // A U-shaped fence: the notch x 40..60, y 40..100 lies outside.
    const vqsel::FenceShape u(DPoint2dVector{{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 40}, {40, 40}, {40, 100},
                                             {0, 100}});
    ASSERT_FALSE(u.Empty());
    const FenceCase cases[] = {
        {"vertex inside", {{10, 10}, {-50, -50}}, true},
        {"crosses without a vertex inside", {{-10, 20}, {200, 20}}, true},
        {"crosses the notch only", {{50, 200}, {50, 50}}, false},
        {"spans the notch", {{30, 60}, {70, 60}}, true},
        {"touches a corner", {{100, 100}, {150, 150}}, true},
        {"outside", {{200, 200}, {300, 200}}, false},
        {"along the notch inside it", {{45, 50}, {55, 50}, {55, 90}}, false},
        {"point inside", {{20, 20}}, true},
        {"point in the notch", {{50, 70}}, false},
        {"point on the boundary", {{60, 70}}, true},
        {"point on a vertex", {{0, 0}}, true},
    };
    // A case with one vertex asks Contains, the others TakesLine. For example, the vertical at x =
    // 50 from y = 200 to 50 stays above the notch's floor at y = 40 and is not taken, while the
    // one from x = 30 to 70 at y = 60 has its ends in both arms and is.
    for (const FenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.line.size() == 1)
            EXPECT_EQ(u.Contains(c.line[0]), c.taken);
        else
            EXPECT_EQ(u.TakesLine(c.line.data(), c.line.size()), c.taken);
    }
    // Under three distinct vertices there is no shape.
    EXPECT_TRUE(vqsel::FenceShape(DPoint2dVector{{0, 0}, {10, 10}, {0, 0}}).Empty());
    // Three points are given but only two differ, so even the fence's own vertex is not contained,
    // whereas the U-shaped fence takes its vertex at (0, 0).
    EXPECT_FALSE(vqsel::FenceShape(DPoint2dVector{{0, 0}, {10, 10}, {0, 0}}).Contains({0, 0}));
}

TEST_F(Selection, FenceTakesElementsByKind) {
    drawing.SetFence({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const std::uint32_t crossing = Line({{-10, 50}, {110, 50}}, MBK_LINE);
    const std::uint32_t outside = Line({{200, 0}, {300, 0}});
    // Encloses the fence completely: its edges run at -50 and 150, so none crosses the square and
    // no vertex lies inside it. Surrounding the fence is not enough to be taken.
    const std::uint32_t shapeAround = Line({{-50, -50}, {150, -50}, {150, 150}, {-50, 150}, {-50, -50}}, MBK_SHAPE);
    const std::uint32_t textIn = Text({50, 50}, "w");
    const std::uint32_t textOut = Text({-5, 50}, "szeroki tekst poza", 20.0);  // its extent reaches in
    auto* arc = new TMBEllipseElement;
    arc->centre = {90, 90};
    // With the centre at 90 and a radius of 30 the circle reaches 120, so it lies partly outside
    // the fence and is still taken.
    arc->primary = arc->secondary = 30;
    arc->Refresh();
    const std::uint32_t circle = Add(arc);
    // A curve goes by its vertices: none inside, but its string crosses the fence.
    const std::uint32_t curve = Line({{-10, 20}, {20, -10}, {80, -10}, {110, 20}}, MBK_CURVE);
    Press("selWewnPlotu");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{crossing, textIn, circle, curve}));
    (void)outside;
    (void)shapeAround;
    (void)textOut;
}

TEST_F(Selection, FenceUnderThreePointsIsRefused) {
    const std::uint32_t a = Line({{10, 10}, {20, 20}});
    Select({a});
    const std::size_t steps = drawing.UndoStepCount();
    // Tries no fence at all and one of two points; both must give the same message.
    for (const DPoint2dVector& fence : {DPoint2dVector{}, DPoint2dVector{{0, 0}, {100, 100}}}) {
        if (fence.empty())
            drawing.ClearFence();
        else
            drawing.SetFence(fence);
        boxes.clear();
        Press("selWewnPlotu");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Brak lub niewłasciwy płot !");
        EXPECT_EQ(boxes[0].caption, "");
    }
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{a});
    // A refusal must not leave an empty step that the user would have to undo.
    EXPECT_EQ(drawing.UndoStepCount(), steps);
}

// --- the four modes -------------------------------------------------------------------------

struct ModeCase {
    const char* what;
    int mode;
    // The state of the "selMASTERFILE" switch for the case.
    bool main;
    std::vector<int> selectedBefore;  // indexes into the elements
    std::vector<int> candidates;
    std::vector<int> selectedAfter;
    // What ApplyCandidates returns: 1 when the candidates were applied. The answer 0 is tested
    // separately, where nothing is left to apply.
    int result;
};

TEST_F(Selection, ModesApplyCandidates) {
    std::vector<std::uint32_t> e;
    for (int i = 0; i < 5; ++i) e.push_back(Line({{i * 10.0, 0}, {i * 10.0 + 5, 5}}));
    // Each row can be worked out by hand: the common part of {0, 1, 2} and {1, 2, 3} is {1, 2},
    // and subtracting {1, 4} from {0, 1, 2} leaves {0, 2}, as 4 was not selected anyway. With the
    // main drawing switched off, mode 0 does not clear its selection, so {2, 3} joins {0, 1}.
    const ModeCase cases[] = {
        {"new", 0, true, {0, 1}, {2, 3}, {2, 3}, 1},
        {"new without the main drawing keeps its selection", 0, false, {0, 1}, {2, 3}, {0, 1, 2, 3}, 1},
        {"add", 1, true, {0}, {3, 4}, {0, 3, 4}, 1},
        {"common part exactly", 2, true, {0, 1, 2}, {1, 2, 3}, {1, 2}, 1},
        {"common part, none common", 2, true, {0}, {4}, {}, 1},
        {"subtract", 3, true, {0, 1, 2}, {1, 4}, {0, 2}, 1},
        {"repeats collapse", 3, true, {0, 1}, {1, 1, 1}, {0}, 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        drawing.setSelect(0);
        for (int i : c.selectedBefore) drawing.setSelect(1, e[i]);
        // Closes the preparation as a step of its own. Without it the Undo below could take back
        // the starting selection together with the applied candidates.
        drawing.MarkUndo("test");
        Mode(c.mode);
        Check("selMASTERFILE")->setChecked(c.main);
        vqselFrm->Candidates.clear();
        for (int i : c.candidates) vqselFrm->Candidates.push_back(e[i]);
        const std::size_t steps = drawing.UndoStepCount();
        EXPECT_EQ(vqselFrm->ApplyCandidates(), c.result);
        std::vector<filefposTYP> expected;
        for (int i : c.selectedAfter) expected.push_back(e[i]);
        EXPECT_EQ(Selected(), expected);
        // One step, which undo takes back.
        EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
        ASSERT_TRUE(drawing.Undo());
        std::vector<filefposTYP> before;
        for (int i : c.selectedBefore) before.push_back(e[i]);
        EXPECT_EQ(Selected(), before);
    }
    Check("selMASTERFILE")->setChecked(true);
}

TEST_F(Selection, NothingFoundOrAllDroppedChangesNothing) {
    const std::uint32_t a = Line({{0, 0}, {5, 5}});
    const std::uint32_t b = Line({{10, 0}, {15, 5}}, MBK_LINESTRING, 1060);
    TMBFile ref;
    auto* r = new TMBLineElement(MBK_LINE);
    r->Assignp(DPoint2dVector{{0, 0}, {1, 1}});
    ref.addElement(r, nullptr, false);
    ASSERT_TRUE(drawing.AttachReference(3, &ref));
    // A position in a reference carries the number of the reference, here 3, above kRefShift and
    // the element's own position, here 1, below it.
    const filefposTYP refPos = (3u << TMBFile::kRefShift) | 1u;
    view->SetObjectTypeShown(1060, false);  // b is not shown
    // Fitting is switched on for the whole loop, so that an unchanged view proves something: a
    // call that applies nothing must not fit.
    Check("WpasujWidokChB")->setChecked(true);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        Mode(mode);
        Select({a});
        const MBRange shown = view->GetWidoczny();
        const std::size_t steps = drawing.UndoStepCount();
        vqselFrm->Candidates.clear();
        // Even the mode that replaces the selection must leave it alone here, so the old selection
        // may be cleared only once it is known that some candidate remains.
        EXPECT_EQ(vqselFrm->ApplyCandidates(), 0);
        // Each of the three falls out for its own reason: b has a type that is not shown, the
        // reference switch is off, and 0 is not the position of an element. The result equals that
        // of an empty list, and the list itself is emptied.
        vqselFrm->Candidates = {b, refPos, 0};
        EXPECT_EQ(vqselFrm->ApplyCandidates(), 0);
        EXPECT_TRUE(vqselFrm->Candidates.empty());
        EXPECT_EQ(Selected(true, true), std::vector<filefposTYP>{a});
        EXPECT_EQ(drawing.UndoStepCount(), steps);
        EXPECT_TRUE(view->GetWidoczny() == shown) << "the view is not fitted";
    }
    // With the reference switch its element takes part.
    Mode(1);
    Check("selREF")->setChecked(true);
    vqselFrm->Candidates = {refPos};
    EXPECT_EQ(vqselFrm->ApplyCandidates(), 1);
    // Element a is still selected from the last round of the loop, and mode 1 adds the reference's
    // element to it.
    EXPECT_EQ(Selected(true, true), (std::vector<filefposTYP>{a, refPos}));
    Check("selREF")->setChecked(false);
    Check("WpasujWidokChB")->setChecked(false);
    // The reference is a local variable, so it has to be detached before the test ends and
    // destroys it.
    drawing.DetachReference(3);
    view->SetObjectTypeShown(1060, true);
}

TEST(SelectionFit, RangeGrowsByAFifthEachSide) {
    // The margin is a fifth of each dimension: a width of 100 adds 20 on the left and right, a
    // height of 50 adds 10 below and above.
    const MBRange r = vqsel::FitRange(MBRange(100, 200, 200, 250));
    EXPECT_DOUBLE_EQ(r.xlow, 80);
    EXPECT_DOUBLE_EQ(r.xhigh, 220);
    EXPECT_DOUBLE_EQ(r.ylow, 190);
    EXPECT_DOUBLE_EQ(r.yhigh, 260);
}

TEST_F(Selection, ViewFitsTheSelection) {
    Line({{100, 200}, {150, 230}});
    const std::uint32_t b = Line({{180, 210}, {200, 250}});
    Check("WpasujWidokChB")->setChecked(true);
    // Position 1 is the first line added above, as the drawing starts out empty.
    drawing.setSelect(1, 1u);
    vqselFrm->Candidates = {b};
    Mode(1);
    // Starts from a view centred far away and much too large, so that the checks below cannot hold
    // without a fit.
    view->SetWidoczny(MBRange(100, 100, 6000, 6000));
    ASSERT_EQ(vqselFrm->ApplyCandidates(), 1);
    // The fit covers both selected lines, the one selected before and the one added.
    const MBRange shown = view->GetWidoczny();
    // The two lines together span x 100 to 200 and y 200 to 250, which puts the centre at (150,
    // 225).
    EXPECT_NEAR(shown.center().x, 150, 1e-9);
    EXPECT_NEAR(shown.center().y, 225, 1e-9);
    // Only the covering of the fitted range is required, because the view may show more than was
    // asked for.
    EXPECT_LE(shown.xlow, 80 + 1e-9);
    EXPECT_GE(shown.xhigh, 220 - 1e-9);
    EXPECT_LE(shown.ylow, 190 + 1e-9);
    EXPECT_GE(shown.yhigh, 260 - 1e-9);
    // A lone point has no size: the view keeps its size and centres on it.
    auto* tie = new TMBLacznyPunktElement;
    tie->mapPoint = {400, 300};
    tie->Refresh();
    const std::uint32_t text = Add(tie);
    view->SetWidoczny(MBRange(0, 0, 1000, 1000));
    const double width = view->GetWidoczny().width();
    Mode(0);
    vqselFrm->Candidates = {text};
    ASSERT_EQ(vqselFrm->ApplyCandidates(), 1);
    // A fifth of nothing is nothing, so fitting by range would ask for a view of zero size; the
    // width must instead be the one from before.
    EXPECT_DOUBLE_EQ(view->GetWidoczny().width(), width);
    EXPECT_NEAR(view->GetWidoczny().center().x, 400, 1e-9);
    EXPECT_NEAR(view->GetWidoczny().center().y, 300, 1e-9);
    Check("WpasujWidokChB")->setChecked(false);
}

// --- criteria -------------------------------------------------------------------------------

TEST_F(Selection, TextCriterionAsksForTheMask) {
    const std::uint32_t polna = Text({1, 1}, "ul. Polna");
    Text({2, 2}, "ul. Leśna");
    const std::uint32_t plac = Text({3, 3}, "pl. Polny");
    Line({{0, 0}, {1, 1}});
    std::vector<std::string> presets;
    std::optional<std::string> answer = "*Pol*";
    // Stands in for the input box: the text is the answer and nullopt a cancel. It reads the
    // answer by reference, so changing the variable between two presses is enough to change the
    // reply.
    vcl::SetInputBoxAnswerer([&](const vcl::InputBoxCall& c) -> std::optional<std::string> {
        EXPECT_EQ(c.caption, "Wyszukiwanie");
        EXPECT_EQ(c.prompt, "Podaj tekst do wyszukiwania");
        presets.push_back(c.value);
        return answer;
    });
    Press("TxtTB");
    // "*Pol*" occurs in "ul. Polna" and "pl. Polny" but not in "ul. Leśna", and the line has no
    // text to compare.
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{polna, plac}));
    // The last mask comes back; an empty answer and a cancel end without a change.
    answer = "";
    Press("TxtTB");
    answer = std::nullopt;
    Press("TxtTB");
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{polna, plac}));
    // The box was shown at each of the three presses, so the empty answer and the cancel did reach
    // it.
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[1], "*Pol*");
}

TEST_F(Selection, LayerCriterionRemembersTheLayer) {
    drawing.SetAktywnaWarstwa(1001);
    const std::uint32_t building = Line({{0, 0}, {5, 5}}, MBK_SHAPE, 1060);
    Line({{0, 0}, {5, 5}}, MBK_SHAPE, 1001);
    dictionary.chosen = 0;
    Press("WarTB");  // cancelled
    EXPECT_TRUE(Selected().empty());
    dictionary.chosen = 1060;
    Press("WarTB");
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{building});
    Press("WarTB");
    // The first offer is the active layer. The cancelled choice stores nothing, so 1001 is offered
    // again; after 1060 was chosen, that is what the third press offers.
    EXPECT_EQ(dictionary.offered, (std::vector<std::uint16_t>{1001, 1001, 1060}));
}

TEST_F(Selection, HeaderCriteria) {
    // Kinds, object types, colours, flags and database identities of a few elements.
    auto line = [&](std::uint16_t type, std::uint8_t colour, std::uint8_t kind, std::uint32_t id, bool background) {
        auto* l = new TMBLineElement(MBK_LINE);
        l->Assignp(DPoint2dVector{{0, 0}, {1, 1}});
        l->obiekt_typid = type;
        l->color = colour;
        l->obiekt_id = {id, 0, kind};
        if (background) l->hdr6 |= mbhdr::FL_BACKGROUND;
        l->Refresh();
        return Add(l);
    };
    // The four elements overlap on purpose: building and parcel share the colour 3 and the id 700
    // but differ in type and kind, so a criterion looking at the wrong field gives a different
    // list.
    const std::uint32_t building = line(1060, 3, 51, 700, false);
    const std::uint32_t terrace = line(1093, 1, 0, 0, true);
    const std::uint32_t parcel = line(1001, 3, 8, 700, false);
    const std::uint32_t plain = line(2000, 1, 0, 0, false);
    // Only these two types have a layer record. "linnasymbTB" is to find the line whose type has
    // lines switched off, and not those of types 1093 and 2000, which have no record at all.
    dictionary.layers[1001].lines = true;
    dictionary.layers[1060].lines = false;
    auto* kolor = vqselFrm->findChild<TPaletaKolorow*>(QStringLiteral("KolorPK"));
    kolor->SetKolor(3);
    struct Case {
        const char* button;
        std::vector<filefposTYP> expected;
    } cases[] = {
        {"BudNieWMZTB", {building}},
        {"DodNieWMZTB", {terrace}},
        {"KolorTB", {building, parcel}},
        {"ObiektyTlaTB", {terrace}},
        {"WygenZBazyTB", {building, parcel}},
        {"linnasymbTB", {building}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A criterion that finds nothing leaves the selection as it was, so without this clearing
        // the result of the previous button could pass for that of the current one.
        drawing.setSelect(0);
        Press(c.button);
        EXPECT_EQ(Selected(), c.expected);
    }
    // The database id criterion: kind and id when given; both empty take every element.
    struct IdCase {
        // Kind 51 alone singles out the building, id 700 alone gives two elements, and only kind 8
        // together with id 700 singles out the parcel.
        const char* kind;
        const char* id;
        std::vector<filefposTYP> expected;
    } ids[] = {{"51", "", {building}}, {"", "700", {building, parcel}}, {"8", "700", {parcel}},
               {"", "", {building, terrace, parcel, plain}}};
    for (const IdCase& c : ids) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.id);
        drawing.setSelect(0);
        Edit("otypED")->setText(QString::fromLatin1(c.kind));
        Edit("oidED")->setText(QString::fromLatin1(c.id));
        Press("oidTB");
        EXPECT_EQ(Selected(), c.expected);
    }
}

TEST_F(Selection, PositionCriterion) {
    const std::uint32_t a = Line({{0, 0}, {1, 1}});
    const std::uint32_t b = Line({{0, 0}, {1, 1}});
    Select({a});
    // Position 0 ends quietly: after both presses there is just one message, the one for 999, and
    // the selection is unchanged.
    Edit("fposED")->setText(QStringLiteral("0"));
    Press("fposTB");
    Edit("fposED")->setText(QStringLiteral("999"));
    Press("fposTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Wartość fpos - pozycji w pliku jest za duża !");
    EXPECT_EQ(boxes[0].caption, "Wyszukiwanie przez fpos");
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{a});
    Edit("fposED")->setText(QString::number(b));
    Press("fposTB");
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{b});
}

TEST_F(Selection, DocumentCriterionEndsWhenNoneIsChosen) {
    const std::uint32_t a = Line({{0, 0}, {1, 1}});
    Select({a});
    // The dictionary of this fixture answers false when asked for documents, which is the case of
    // none being chosen.
    Press("KrgTB");
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{a});
}

TEST_F(Selection, AllNoneToggleAndTheCount) {
    const std::uint32_t a = Line({{0, 0}, {1, 1}});
    const std::uint32_t b = Line({{0, 0}, {2, 1}});
    const std::uint32_t c = Line({{0, 0}, {3, 1}});
    auto action = [](const char* name) {
        for (QAction* act : vqselFrm->actions())
            if (act->objectName() == QLatin1String(name)) act->trigger();
    };
    // The window shows the count: after its own commands at once, after the select tool's while shown.
    auto* count = vqselFrm->findChild<QLabel*>(QStringLiteral("selIloscL"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 0"));
    action("allA");
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{a, b, c}));
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 3"));
    // Changes the drawing behind the window's back, from 3 selected to 2. No command of the window
    // runs, so the label can follow only through the window's own reading while it is shown.
    drawing.setSelect(0, b);
    vqselFrm->show();
    // Lets the event loop run long enough for the shown window to read the count again.
    QTest::qWait(700);
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 2"));
    // Elements a and c are selected at this point, so toggling leaves only b.
    action("toggleA");
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{b});
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 1"));
    boxes.clear();
    action("SelInfoA");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ilość wybranych obiektów:\tplik główny: 1\tpliki referencyjne: 0");
    EXPECT_EQ(boxes[0].caption, "Wybór obiektów");
    action("noneA");
    EXPECT_TRUE(Selected().empty());
}

// The count read while the window is shown waits while its paints are held (a long run), and
// comes when they are let go.
TEST_F(Selection, TheCountWaitsWhileTheWindowsPaintsAreHeld) {
    const std::uint32_t a = Line({{0, 0}, {1, 1}});
    Line({{0, 0}, {2, 1}});
    auto* count = vqselFrm->findChild<QLabel*>(QStringLiteral("selIloscL"));
    ASSERT_NE(count, nullptr);
    vqselFrm->show();
    QTest::qWait(700);
    // Shows that the label has settled before the paints are held, so that the later 0 can be
    // compared with it.
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 0"));
    vqselFrm->setUpdatesEnabled(false);
    drawing.setSelect(1, a);
    // The same wait that is long enough for an update elsewhere in this test; the label staying at
    // 0 is therefore due to the held paints and not to a wait that is too short.
    QTest::qWait(700);
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 0"));
    vqselFrm->setUpdatesEnabled(true);
    QTest::qWait(700);
    EXPECT_EQ(count->text(), QStringLiteral("Wybrane obiekty: 1"));
    drawing.setSelect(0, a);
}

// "Zaznacz wszystko", "Przełącz zaznaczenie" and "Odznacz wszystko" are buttons of the window's
// bar, each showing its image and doing what its action does.
TEST_F(Selection, TheSelectAllButtonsOfTheBar) {
    const std::uint32_t a = Line({{0, 0}, {1, 1}});
    const std::uint32_t b = Line({{0, 0}, {2, 1}});
    const std::uint32_t c = Line({{0, 0}, {3, 1}});
    vqselFrm->show();
    // The steps build on each other: the toggle follows a full selection and so empties it, and
    // "allTB" has to select everything anew before "noneTB" has something to clear.
    const struct {
        const char* button;
        const char* hint;
        std::vector<filefposTYP> selected;
    } steps[] = {{"allTB", "Zaznacz wszystko", {a, b, c}},
                 {"toggleTB", "Przełącz zaznaczenie", {}},
                 {"allTB", "Zaznacz wszystko", {a, b, c}},
                 {"noneTB", "Odznacz wszystko", {}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        vcl::TToolbarButton97* button = vqselFrm->Button(s.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(s.hint));
        EXPECT_FALSE(button->Image().isNull());
        Press(s.button);
        EXPECT_EQ(Selected(), s.selected);
    }
    // A partial selection tells toggling apart from clearing: with b selected, the result must be
    // a and c.
    drawing.setSelect(1, b);
    Press("toggleTB");
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{a, c}));
}

// No blank button: the deleting one shows its image, the two criteria letters have their hints.
TEST_F(Selection, ButtonsShowWhatTheyDo) {
    EXPECT_FALSE(vqselFrm->Button("selDelTB")->Image().isNull());
    EXPECT_EQ(vqselFrm->Button("selWewnPlotu")->toolTip(), QStringLiteral("Wybór obiektów wewnątrz płotu"));
    EXPECT_EQ(vqselFrm->Button("selAtrybuty")->toolTip(), QStringLiteral("Wybór po atrybutach"));
    // An image or a caption is enough, since the criteria buttons may carry only a letter.
    for (const auto* b : vqselFrm->findChildren<vcl::TToolbarButton97*>())
        EXPECT_FALSE(b->Image().isNull() && b->Caption().isEmpty()) << b->objectName().toStdString();
}

TEST_F(Selection, ActionsStartTheAreaAndDeletionTools) {
    for (QAction* act : vqselFrm->actions())
        if (act->objectName() == QLatin1String("SelZakresA")) act->trigger();
    // The name comes from the host, so it shows that the tool was really started and not just that
    // the action ran.
    EXPECT_EQ(vqad::driver::currentToolName(), "select area");
    // The deletion of the selection, with nothing selected, says so.
    boxes.clear();
    Press("selDelTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak wybranych obiektów !");
}

TEST_F(Selection, StoredSettingsComeBack) {
    Mode(3);
    Check("selREF")->setChecked(true);
    Edit("otypED")->setText(QStringLiteral("8"));
    // The values must survive in the stored settings, because Attach builds a new window. Mode,
    // Check and Edit look up vqselFrm at each call and so reach the new window by themselves.
    Detach();
    Attach();
    ASSERT_NE(vqselFrm, nullptr);
    EXPECT_TRUE(vqselFrm->findChildren<QRadioButton*>()[3]->isChecked());
    EXPECT_TRUE(Check("selREF")->isChecked());
    EXPECT_EQ(Edit("otypED")->text(), QStringLiteral("8"));
    Check("selREF")->setChecked(false);
}

// --- the area tool --------------------------------------------------------------------------

TEST_F(Selection, AreaToolSelectsBetweenTwoDataPoints) {
    const std::uint32_t in = Line({{10, 10}, {20, 20}});
    // Starts inside the rectangle of 0 to 50 and ends at 80, so it checks that an element need not
    // lie wholly within the area.
    const std::uint32_t crossing = Line({{40, 40}, {80, 80}});
    const std::uint32_t out = Line({{200, 200}, {300, 300}});
    // Compared again while the rubber band is visible, since any element added to the drawing
    // would raise it.
    const std::uint64_t changes = drawing.ChangeCount();
    ASSERT_EQ(vqad::driver::keyIn("select area"), 0);
    EXPECT_EQ(vqad::driver::currentToolName(), "select area");
    vqad::driver::dataPoint(50, 50);
    EXPECT_EQ(vqselFrm->SelObszarTool()->GetState(), TMBToolSelObszar::State::SecondCorner);
    vqad::driver::motion(0, 0);
    const TMBLineElement* band = vqselFrm->SelObszarTool()->RubberBand();
    ASSERT_NE(band, nullptr);
    // The second corner lies below and to the left of the first, and the range still comes out
    // with its low values first.
    EXPECT_TRUE(band->GetRange() == MBRange(0, 0, 50, 50));
    EXPECT_EQ(drawing.ChangeCount(), changes) << "the rubber band stays out of the drawing";
    EXPECT_TRUE(Selected().empty());
    // The second data point applies the selection; until then, as checked just before, nothing is
    // selected.
    vqad::driver::dataPoint(0, 0);
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{in, crossing}));
    (void)out;
    // Back to the first corner; a reset ends the tool.
    EXPECT_EQ(vqselFrm->SelObszarTool()->GetState(), TMBToolSelObszar::State::FirstCorner);
    EXPECT_EQ(vqselFrm->SelObszarTool()->RubberBand(), nullptr);
    vqad::driver::reset();
    EXPECT_NE(vqad::driver::currentToolName(), "select area");
}

TEST_F(Selection, AreaToolSubtractsWithTheSameRectangle) {
    const std::uint32_t in = Line({{10, 10}, {20, 20}});
    const std::uint32_t out = Line({{200, 200}, {300, 300}});
    Select({in, out});
    Mode(3);
    ASSERT_EQ(vqad::driver::keyIn("select area"), 0);
    vqad::driver::dataPoint(0, 0);
    vqad::driver::dataPoint(50, 50);
    // The rectangle holds only the first line, so subtracting takes that one away and leaves the
    // other.
    EXPECT_EQ(Selected(), std::vector<filefposTYP>{out});
    ASSERT_TRUE(drawing.Undo());
    // Undo brings back both lines because Select closed its own step before the tool ran.
    EXPECT_EQ(Selected(), (std::vector<filefposTYP>{in, out}));
    Mode(0);
}

}  // namespace
