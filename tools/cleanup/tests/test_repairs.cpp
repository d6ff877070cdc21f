// Contour repairs and the fix-ups by pick and by selection.
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "tools/text/af_setjust.h"
#include "vqad/driver.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using Repairs = CleanupTest;

// A contour curve whose vector is exactly these points (tangent points included).
std::uint32_t AddCurve(TMBFile& d, const std::vector<DPoint2d>& pts, std::uint16_t type = 1840) {
    // No tangents are computed here, unlike in AddSurveyedContour: the first two and last two
    // points passed in take that role.
    TMBCurveElement c;
    for (const DPoint2d& p : pts) c.add(p);
    c.obiekt_typid = type;
    c.Refresh();
    return d.addElement(&c);
}

// 12 points along x, 5 m apart, with a gap of 35 m after index `gap`.
std::vector<DPoint2d> GappedCurve(int gap) {
    std::vector<DPoint2d> pts;
    double x = 0;
    for (int i = 0; i < 12; ++i) {
        // The y values alternate between 0 and 0.5, so the points do not lie on one straight line.
        pts.push_back({x, (i % 2) * 0.5});
        // The step is added after the point is stored, so the gap lies between index gap and gap +
        // 1. For gap 6, point 6 is at x = 30 and point 7 at x = 65.
        x += i == gap ? 35 : 5;
    }
    return pts;
}

TEST_F(Repairs, ContourCutsTable) {
    struct Case {
        int gap;
        std::vector<std::pair<int, int>> pieces;  // ranges of the original vector
    };
    // The surveyed points are 2 .. 9; each piece holds those on its side of the gap.
    const Case cases[] = {{6, {{2, 6}, {7, 9}}}, {3, {{2, 3}, {4, 9}}}, {2, {}}};
    // A gap after index 2 leaves the single surveyed point 2 before it, too few for a piece, so
    // that row expects no cut. The other rows leave at least two points on each side.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        drawing.Clear();
        const std::vector<DPoint2d> pts = GappedCurve(c.gap);
        const std::uint32_t pos = AddCurve(drawing, pts);
        // The original gets an identity so that the check on the pieces can show they did not
        // inherit it.
        drawing.UpdateIdentity(pos, {44, 3, 51});
        drawing.MarkUndo("setup");
        Click("RozetnijWarstwiceTB");
        // The original is deleted exactly when pieces replace it.
        EXPECT_EQ(drawing.getElement(pos)->IsDeleted(), !c.pieces.empty());
        std::vector<TMBElement*> added;
        for (TMBElement* e : Live())
            if (e->GetFpos() != pos) added.push_back(e);
        ASSERT_EQ(added.size(), c.pieces.size());
        for (std::size_t i = 0; i < added.size(); ++i) {
            const auto* piece = static_cast<TMBCurveElement*>(added[i]);
            const auto [from, to] = c.pieces[i];
            const DPoint2dVector& v = piece->Points();
            // The 4 counts two tangent points at each end: the range 2 to 6 gives 5 + 4 = 9
            // points, 7 to 9 gives 7.
            ASSERT_EQ(v.size(), static_cast<std::size_t>(to - from + 1 + 4));
            // The offset 2 skips the leading tangents, so for the piece 7 to 9 the element v[2]
            // must equal pts[7] exactly, with no tolerance.
            for (int k = from; k <= to; ++k) EXPECT_EQ(v[static_cast<std::size_t>(k - from + 2)], pts[static_cast<std::size_t>(k)]);
            EXPECT_EQ(piece->obiekt_id, TMBElementObiektu_id{});
        }
        if (!c.pieces.empty()) {
            EXPECT_EQ(drawing.LastUndoCaption(), "Rozcinanie warstwic");
            ASSERT_TRUE(drawing.Undo());
            // One Undo removes all pieces and brings the original back.
            EXPECT_EQ(Live().size(), 1u);
        }
    }
}

// A contour as a surveyor draws it: the measured points, tangents added by the host.
std::uint32_t AddSurveyedContour(TMBFile& d, const std::vector<DPoint2d>& surveyed) {
    TMBCurveElement c;
    for (const DPoint2d& p : surveyed) c.add(p);
    // Has to follow the last add: a point added later would land behind the end tangents. The type
    // and Refresh come after it, once the vector is complete.
    c.CalcStartEndKierp(true);
    c.obiekt_typid = 1840;
    c.Refresh();
    return d.addElement(&c);
}

// Points 5 m apart along x from (1000, 500), y stepping by 0.5, with a 35 m gap after each index
// of `gaps`.
std::vector<DPoint2d> Surveyed(int count, const std::vector<int>& gaps) {
    std::vector<DPoint2d> pts;
    double x = 1000;
    for (int i = 0; i < count; ++i) {
        pts.push_back({x, 500 + (i % 2) * 0.5});
        // For six points and gaps {1, 3} the x values are 1000, 1005, 1040, 1045, 1080 and 1085,
        // which makes three pairs.
        x += std::find(gaps.begin(), gaps.end(), i) != gaps.end() ? 35 : 5;
    }
    return pts;
}

TEST_F(Repairs, ContourCutKeepsExactlyTheSurveyedPointsOfEachSide) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> gaps;
        std::vector<std::pair<int, int>> pieces;  // ranges of the surveyed points
    };
    // Each side of a gap needs two points. With six points and a gap after index 4, only index 5
    // lies beyond it, so the contour must stay whole.
    const Case cases[] = {
        {"8 points, a gap after the 5th", 8, {4}, {{0, 4}, {5, 7}}},
        {"a piece of two points between two gaps", 6, {1, 3}, {{0, 1}, {2, 3}, {4, 5}}},
        {"one point after the gap: not cut", 6, {4}, {}},
        {"one point before the gap: not cut", 6, {0}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        drawing.Clear();
        const std::vector<DPoint2d> surveyed = Surveyed(k.count, k.gaps);
        const std::uint32_t pos = AddSurveyedContour(drawing, surveyed);
        // A copy taken before the click, to prove that an uncut contour keeps its points, tangents
        // included.
        const DPoint2dVector before = static_cast<TMBCurveElement*>(drawing.getElement(pos))->Points();
        Click("RozetnijWarstwiceTB");
        std::vector<const TMBCurveElement*> pieces;
        for (TMBElement* e : Live())
            if (e->GetFpos() != pos) pieces.push_back(static_cast<const TMBCurveElement*>(e));
        ASSERT_EQ(pieces.size(), k.pieces.size());
        if (k.pieces.empty()) {
            EXPECT_FALSE(drawing.getElement(pos)->IsDeleted());
            EXPECT_EQ(static_cast<TMBCurveElement*>(drawing.getElement(pos))->Points(), before);
            // An uncut contour has no pieces to compare, and its original is expected to live on,
            // unlike below.
            continue;
        }
        EXPECT_TRUE(drawing.getElement(pos)->IsDeleted());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto [from, to] = k.pieces[i];
            // The iterators two in from either end strip the tangents, which leaves a vector that
            // can be compared as a whole.
            const DPoint2dVector& v = pieces[i]->Points();
            // Between its two tangents at each end, the piece holds the measured points and no other.
            const DPoint2dVector inner(v.begin() + 2, v.end() - 2);
            // The end iterator is exclusive, hence the + 1: the range 5 to 7 takes three points.
            EXPECT_EQ(inner, DPoint2dVector(surveyed.begin() + from, surveyed.begin() + to + 1)) << "piece " << i;
            // It is drawn from its first measured point to its last.
            ASSERT_FALSE(pieces[i]->Stroked().empty());
            // The stroked line is checked apart from the vector, since right points with wrong
            // tangents could still draw a line that starts or stops elsewhere.
            EXPECT_EQ(pieces[i]->Stroked().front(), surveyed[static_cast<std::size_t>(from)]) << "piece " << i;
            EXPECT_EQ(pieces[i]->Stroked().back(), surveyed[static_cast<std::size_t>(to)]) << "piece " << i;
        }
    }
}

TEST_F(Repairs, ContourCutOnlySelectsAndRepeatedPointsFilter) {
    // The table test cuts this same curve, so here the unchanged count comes from the option.
    const std::uint32_t pos = AddCurve(drawing, GappedCurve(6));
    Check("RozcWarTylkoSelekcjaChB", true);
    Click("RozetnijWarstwiceTB");
    EXPECT_EQ(Live().size(), 1u);
    EXPECT_TRUE(drawing.getElement(pos)->IsSelected());

    drawing.Clear();
    // The window keeps its options between clicks, so the first one is turned off before the
    // second is tried.
    Check("RozcWarTylkoSelekcjaChB", false);
    Check("RozcWarTylkoPowtPunktyChB", true);
    std::vector<DPoint2d> closed = GappedCurve(6);
    closed[9] = closed[2];  // its only repeated point closes it (index n - 3)
    AddCurve(drawing, closed);
    Click("RozetnijWarstwiceTB");
    // The gap after index 6 is still there. The curve stays whole because the filter asks for
    // repeated points and the one that closes the contour does not count.
    EXPECT_EQ(Live().size(), 1u);
}

TEST_F(Repairs, ArcsAreMarkedAndBecomeCurvesInOneStep) {
    // The chords measure 4 and 4.005 in turn. A difference of 0.005 is still accepted as an arc,
    // while the 0.01 of the next line is not.
    const std::uint32_t arc = AddLine({{0, 0}, {4, 0}, {8.005, 0}, {12.005, 0}, {16.01, 0}, {20.01, 0}}, 1840);
    const std::uint32_t notArc = AddLine({{0, 10}, {4, 10}, {8.01, 10}}, 1840);
    const std::uint32_t two = AddLine({{0, 20}, {2, 22}}, 1841);
    // Equal chords alone are not enough: type 500 is expected to stay unmarked.
    const std::uint32_t other = AddLine({{0, 30}, {4, 30}, {8, 30}}, 500);
    drawing.MarkUndo("setup");
    Click("SetArc2ElmTB");
    EXPECT_EQ(BindVQadObiekty(1)->GetArcKind(Line(arc)), "ARC");
    EXPECT_EQ(BindVQadObiekty(1)->GetArcKind(Line(notArc)), "");
    EXPECT_EQ(BindVQadObiekty(1)->GetArcKind(Line(other)), "");
    // Marking adds no undo step of its own, so the count stays at the one from the set-up.
    EXPECT_EQ(drawing.UndoStepCount(), 1u);

    Check("Odc2CurveChB", true);
    Click("ToolbarButton9712");
    const auto* c = dynamic_cast<TMBCurveElement*>(drawing.getElement(arc));
    ASSERT_NE(c, nullptr);
    const DPoint2dVector& v = c->Points();
    // Two tangents, five points and two tangents. Of the six original points (8.005, 0) is
    // dropped: v[3] is the second point and v[4] already the fourth.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[2], DPoint2d(0, 0));
    EXPECT_EQ(v[3], DPoint2d(4, 0));
    EXPECT_EQ(v[4], DPoint2d(12.005, 0));
    EXPECT_EQ(v[6], DPoint2d(20.01, 0));
    // The arc mark must not survive the conversion.
    EXPECT_EQ(BindVQadObiekty(1)->GetArcKind(c), "");
    const auto* mid = dynamic_cast<TMBCurveElement*>(drawing.getElement(two));
    ASSERT_NE(mid, nullptr);
    // A line of two points gets its midpoint: (0, 20) and (2, 22) give (1, 21), placed right after
    // the start point v[2].
    EXPECT_EQ(mid->Points()[3], DPoint2d(1, 21));
    EXPECT_EQ(drawing.LastUndoCaption(), "Zamień łuki na krzywe");
    ASSERT_TRUE(drawing.Undo());
    // Both lines were converted in one step, so a single Undo restores both types.
    EXPECT_EQ(drawing.getElement(arc)->Gettype(), MBK_LINESTRING);
    EXPECT_EQ(drawing.getElement(two)->Gettype(), MBK_LINESTRING);
}

TEST_F(Repairs, BackgroundClearedByPickWithOrWithoutUndo) {
    const std::uint32_t a = AddLine({{0, 0}, {10, 0}});
    // The flag is set straight in the header, so the set-up does not depend on the tool under
    // test.
    drawing.getElement(a)->hdr6 |= mbhdr::FL_BACKGROUND;
    drawing.MarkUndo("setup");
    Click("ZerujTloTB");
    // The pick hits the middle of the line, away from both ends.
    vqad::driver::dataPoint(5, 0);
    EXPECT_FALSE(drawing.getElement(a)->IsBackground());
    EXPECT_EQ(drawing.LastUndoCaption(), "Zeruj tło");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_TRUE(drawing.getElement(a)->IsBackground());

    // Counted after the Undo above, so the comparison covers the second run alone.
    const std::size_t steps = drawing.UndoStepCount();
    Check("ZerujTloBEZUNDOChB", true);
    Click("ZerujTloTB");
    vqad::driver::dataPoint(5, 0);
    EXPECT_FALSE(drawing.getElement(a)->IsBackground());
    // With the option on, the flag is cleared but the step count stays the same, so Undo cannot
    // bring this background back.
    EXPECT_EQ(drawing.UndoStepCount(), steps);
}

TEST_F(Repairs, ElevationDescriptionsStraightenedUnlessAnchored) {
    const std::uint32_t a = AddLine({{0, 0}, {10, 0}}, 1838);
    // One value with three placements: the first turned by 30 degrees, the second already
    // straight, the third turned by 45 degrees but tied to an anchor.
    TVQAtrybValue* v = Line(a)->Createmzatryb()->SetText(2, "101.5");
    const DPoint2d p1(1, 1), p2(2, 2), p3(3, 3);
    v->AddPlacement(&p1, 30 * 3.14159265358979 / 180, 2);
    v->AddPlacement(&p2, 0, 2);
    v->AddPlacementWithAnchor(&p3, &p1, 1, 45 * 3.14159265358979 / 180);
    drawing.MarkUndo("setup");
    Click("ProstujAtr2TB");
    vqad::driver::dataPoint(5, 0);
    // Read again from the element, because v was obtained before the tool ran.
    const TVQAtrybValue* after = Line(a)->Getmzatryb()->Find(2);
    // Exact equality is right here, as a straightened angle is plain zero and not a rounded
    // result.
    EXPECT_EQ(after->GetPlacement(0)->angle, 0.0f);
    // The anchored placement keeps its turn, so not being straight does not by itself mean there
    // is work to do.
    EXPECT_NE(after->GetPlacement(2)->angle, 0.0f);
    EXPECT_EQ(drawing.LastUndoCaption(), "Prostuj rzędną (1838 i 1847)");

    const std::size_t steps = drawing.UndoStepCount();
    Click("ProstujAtr2TB");
    vqad::driver::dataPoint(5, 0);
    EXPECT_EQ(drawing.UndoStepCount(), steps);  // nothing to straighten: nothing written
}

TEST_F(Repairs, JustificationKeepsTheAnchorOfTextsOnly) {
    TMBTextElement t;
    t.origin = {10, 10};
    t.height = 2;
    t.width = 1;
    t.text = "ABC";
    t.just = 2;
    t.Refresh();
    const std::uint32_t text = drawing.addElement(&t);
    const std::uint32_t line = AddLine({{0, 0}, {1, 0}});
    // Taken before the change: the snap point must stay where it is while the justification and
    // the origin change.
    const DPoint2d anchor = static_cast<TMBTextElement*>(drawing.getElement(text))->snapPoint();
    const auto choose = [](const char* code) {
        // The picker holds control inside Click, so its button press is queued beforehand and runs
        // from the event loop once the picker is open. Calling it after Click would be too late.
        QTimer::singleShot(0, [code] {
            // The null check covers the timer firing while no picker exists.
            if (TxtJustFrm) TxtJustFrm->findChild<QToolButton*>(QString::fromLatin1(code))->click();
        });
    };
    choose("J6");
    Click("ZmJustTekstuTB");  // an empty selection: the box after the picker
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Wybierz teksty do selekcji.");

    drawing.setSelect(1, text);
    // The selected line shows that other kinds of element are passed over without a box or a
    // change.
    drawing.setSelect(1, line);
    drawing.MarkUndo("select");
    choose("J12");
    Click("ZmJustTekstuTB");
    const auto* after = static_cast<TMBTextElement*>(drawing.getElement(text));
    EXPECT_EQ(after->just, 12);
    EXPECT_NEAR(after->snapPoint().x, anchor.x, 1e-9);
    EXPECT_NEAR(after->snapPoint().y, anchor.y, 1e-9);
    // With the snap point fixed, going from justification 2 to 12 has to move the origin.
    EXPECT_NE(after->origin, DPoint2d(10, 10));
    EXPECT_EQ(Line(line)->Points(), DPoint2dVector({{0, 0}, {1, 0}}));
    EXPECT_EQ(drawing.LastUndoCaption(), "Zmiana justyfikacji");
}

TEST_F(Repairs, DigitisedOriginTable) {
    // This entry makes type 600 a network type, whose origin goes to attribute 15. Type 1060 has
    // no entry and uses 16.
    dictionary.networkIndex[600] = 1;
    const std::uint32_t pipe = AddLine({{0, 0}, {1, 0}}, 600);
    const std::uint32_t building = AddLine({{0, 1}, {1, 1}}, 1060);
    const std::uint32_t surveyed = AddLine({{0, 2}, {1, 2}}, 1060);
    // An origin already present is kept by the first run and replaced by 4 only once the overwrite
    // option is on.
    Line(surveyed)->Createmzatryb()->SetText(16, "1");
    for (std::uint32_t p : {pipe, building, surveyed}) drawing.setSelect(1, p);
    drawing.MarkUndo("select");
    Click("zDigitTB");
    EXPECT_EQ(Line(pipe)->Getmzatryb()->Find(15)->text, "4");
    EXPECT_EQ(Line(building)->Getmzatryb()->Find(16)->text, "4");
    EXPECT_EQ(Line(surveyed)->Getmzatryb()->Find(16)->text, "1");
    Check("zDigitNadpiszChB", true);
    Click("zDigitTB");
    EXPECT_EQ(Line(surveyed)->Getmzatryb()->Find(16)->text, "4");
    // Clearing removes the attributes themselves, so Find gives nullptr and not an empty text. The
    // selection made above serves all three runs.
    Click("zDigitKasujTB");
    for (std::uint32_t p : {pipe, building, surveyed}) {
        EXPECT_EQ(Line(p)->Getmzatryb()->Find(15), nullptr);
        EXPECT_EQ(Line(p)->Getmzatryb()->Find(16), nullptr);
    }
    EXPECT_EQ(drawing.LastUndoCaption(), "Zmiana pochodzenia");
}

TEST_F(Repairs, PositionSuffixOnceAndEmptySelectionBoxes) {
    // Nothing is selected yet, so both tools must stop with the same text, each under its own
    // caption.
    Click("ToolbarButton977");
    Click("zDigitKasujTB");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Wybierz obiekty do selekcji.");
    EXPECT_EQ(boxes[0].caption, "Dopisz fpos do zaznaczonych tekstów (unikalność tekstów)");
    EXPECT_EQ(boxes[1].caption, "4. Zeruj pochodzenie w selekcji ");

    TMBTextElement t;
    t.text = "ABC";
    t.Refresh();
    const std::uint32_t pos = drawing.addElement(&t);
    drawing.setSelect(1, pos);
    Click("ToolbarButton977");
    // The second run must recognise its own suffix: a text at position 1 stays ABC_1 and does not
    // become ABC_1_1.
    Click("ToolbarButton977");
    EXPECT_EQ(static_cast<TMBTextElement*>(drawing.getElement(pos))->text, "ABC_" + std::to_string(pos));
}

}  // namespace
