// Splitting selected lines, duplicate map objects, shared segments and degenerate lines.
#include <algorithm>
#include <random>
#include <tuple>

#include "tools/cleanup/overlaps.h"
#include "tools/tests/test_cleanup_fixture.h"
#include "tools/plugin/vqtoolhdr.h"

namespace {

using Linear = CleanupTest;

TEST_F(Linear, SplitGivesOneLinePerSegmentOfSelectedLinesOnly) {
    const std::uint32_t one = AddLine({{0, 0}, {1, 0}});
    const std::uint32_t many = AddLine({{0, 5}, {1, 5}, {2, 6}});
    const std::uint32_t unselected = AddLine({{0, 9}, {1, 9}, {2, 9}});
    const std::uint32_t shape = AddLine({{10, 0}, {11, 0}, {11, 1}, {10, 0}}, 500, MBK_SHAPE);
    for (std::uint32_t p : {one, many, shape}) drawing.setSelect(1, p);
    drawing.MarkUndo("select");
    Click("RozbijZaznaczoneTB");
    EXPECT_FALSE(Line(one)->IsDeleted());
    EXPECT_FALSE(Line(unselected)->IsDeleted());
    EXPECT_TRUE(Line(many)->IsDeleted());
    EXPECT_TRUE(Line(shape)->IsDeleted());
    std::vector<std::pair<int, DPoint2dVector>> pieces;
    for (TMBElement* e : Live())
        if (e->GetFpos() > shape) pieces.push_back({e->Gettype(), static_cast<TMBLineElement*>(e)->Points()});
    const std::vector<std::pair<int, DPoint2dVector>> expected = {
        {MBK_LINESTRING, DPoint2dVector{{0, 5}, {1, 5}}}, {MBK_LINESTRING, DPoint2dVector{{1, 5}, {2, 6}}},
        // a shape's segments are open lines
        {MBK_LINE, DPoint2dVector{{10, 0}, {11, 0}}},      {MBK_LINE, DPoint2dVector{{11, 0}, {11, 1}}},
        {MBK_LINE, DPoint2dVector{{11, 1}, {10, 0}}}};
    EXPECT_EQ(pieces, expected);
    for (TMBElement* e : Live())
        if (e->GetFpos() > shape) {
            EXPECT_TRUE(e->IsSelected());
        }
    EXPECT_EQ(drawing.LastUndoCaption(), "Rozbijanie zaznaczonych obiektów liniowych");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Live().size(), 4u);
}

TEST_F(Linear, DuplicatesTable) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ids;  // copies of one line with these object ids, in this order
        bool otherRangeBetween;          // one copy of another range added after the first
        std::vector<bool> kept;          // of the copies
    };
    const Case cases[] = {
        {"three copies, one registered", {0, 55, 0}, false, {false, true, false}},
        {"two registered, one not", {41, 0, 42}, false, {true, false, true}},
        {"two unregistered: the first sorted stays", {0, 0}, false, {true, false}},
        // same checksum (whole millimetres), another range, an id between theirs
        {"a copy of another range between equal copies", {9, 0}, true, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        std::vector<std::uint32_t> pos;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            pos.push_back(AddLine({{0, 0}, {5, 0}, {5, 5}}));
            drawing.UpdateIdentity(pos.back(), {c.ids[i], 0, 51});
            if (i == 0 && c.otherRangeBetween) {
                const std::uint32_t other = AddLine({{0, 0}, {5, 0}, {5, 5.0002}});
                drawing.UpdateIdentity(other, {5, 0, 51});
                ASSERT_EQ(Line(other)->crc, Line(pos[0])->crc);
            }
        }
        drawing.MarkUndo("setup");
        Click("KasujDubleTB");
        int keptCount = 0;
        for (std::size_t i = 0; i < pos.size(); ++i) {
            keptCount += c.kept[i];
            if (c.ids[i] != 0) {
                EXPECT_EQ(!Line(pos[i])->IsDeleted(), c.kept[i]) << i;
            }
        }
        int live = 0;
        for (std::uint32_t p : pos) live += !Line(p)->IsDeleted();
        EXPECT_EQ(live, keptCount);
    }
}

TEST_F(Linear, DuplicatesDifferingInTheLastDecimalStayAndSelectionMarksInstead) {
    AddLine({{0, 0}, {5, 0}});
    AddLine({{0, 0}, {5.000001, 0}});
    Click("KasujDubleTB");
    EXPECT_EQ(Live().size(), 2u);

    drawing.Clear();
    AddLine({{0, 0}, {5, 0}});
    const std::uint32_t b = AddLine({{0, 0}, {5, 0}});
    Check("KasujDubleDoSelekcjiChB", true);
    Click("KasujDubleTB");
    EXPECT_EQ(Live().size(), 2u);
    EXPECT_EQ(Live()[0]->IsSelected() + Live()[1]->IsSelected(), 1);
    (void)b;
    EXPECT_EQ(drawing.LastUndoCaption(), "Kasowanie dubli");
}

// A random drawing with many copies: what goes, and in what order, against the search done the
// slow way over the elements themselves.
TEST_F(Linear, DuplicatesOfARandomDrawingEqualABruteForce) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(0, 6), shapes(0, 39), copies(1, 4), idPick(0, 9), twoWay(0, 1);
    std::vector<DPoint2dVector> shape(40);
    for (DPoint2dVector& s : shape)
        for (int k = 0; k < 3; ++k) s.emplace_back(coord(rng), coord(rng));
    for (int i = 0; i < 150; ++i) {
        const int s = shapes(rng);
        const auto type = static_cast<std::uint16_t>(500 + twoWay(rng));
        const auto rank = static_cast<std::uint8_t>(twoWay(rng));
        for (int c = copies(rng); c > 0; --c) {
            const std::uint32_t p = AddLine(shape[static_cast<std::size_t>(s)], type);
            drawing.getElement(p)->rank = rank;
            if (const int id = idPick(rng); id > 5) drawing.UpdateIdentity(p, {static_cast<std::uint32_t>(id), 0, 51});
        }
    }
    drawing.MarkUndo("setup");
    // Equal copies side by side, ordered as the search orders them, registered ones first.
    using Key = std::tuple<std::uint16_t, std::uint8_t, std::uint32_t, double, double, double, double, double, double>;
    auto keyOf = [](const TMBElement* e) {
        const MBRange& r = e->GetRange();
        return Key(e->Getobiekt_typid(), e->rank, e->crc, r.xlow, r.ylow, r.xhigh, r.yhigh, r.zlow, r.zhigh);
    };
    std::vector<TMBElement*> all = Live();
    std::sort(all.begin(), all.end(), [&](const TMBElement* a, const TMBElement* b) {
        const Key ka = keyOf(a), kb = keyOf(b);
        return ka != kb ? ka > kb : a->obiekt_id.id > b->obiekt_id.id;
    });
    // Of each set of equal copies the first stays (a registered one when there is one); the
    // unregistered rest go, set after set in that order. Which of equal unregistered copies stays
    // is the sort's choice, so copies are compared by key.
    std::vector<Key> expected;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (keyOf(all[i]) == keyOf(all[i - 1]) && all[i]->obiekt_id.id == 0) expected.push_back(keyOf(all[i]));
    ASSERT_GT(expected.size(), 50u);
    std::vector<Key> deleted;
    drawing.DeleteHookBefore = [&](TMBFile& f, filefposTYP p) {
        EXPECT_EQ(f.getElement(p)->obiekt_id.id, 0u);
        deleted.push_back(keyOf(f.getElement(p)));
    };
    Click("KasujDubleTB");
    drawing.DeleteHookBefore = nullptr;
    EXPECT_EQ(deleted, expected);
    for (const TMBElement* e : Live())
        for (const TMBElement* o : Live())
            if (e != o && keyOf(e) == keyOf(o)) {
                EXPECT_TRUE(e->obiekt_id.id != 0 && o->obiekt_id.id != 0);
            }
}

TEST_F(Linear, EmptyDrawingGivesItsBoxes) {
    Click("KasujDubleTB");
    Click("CzKryciaObTB");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Brak elementów w rysunku !");
    EXPECT_EQ(boxes[1].text, "Brak obiektów !");
    EXPECT_EQ(drawing.UndoStepCount(), 0u);
}

TEST_F(Linear, SharedSegmentsAreReportedOnceFromTheLongerLine) {
    const std::uint32_t longer = AddLine({{0, 0}, {1, 0}, {2, 0}, {3, 1}});
    const std::uint32_t shorter = AddLine({{5, 5}, {2, 0}, {1, 0}});  // the segment reversed
    AddLine({{1, 0}, {2, 0}}, 777);                                    // another object type
    Click("CzKryciaObTB");
    ASSERT_EQ(Findings().size(), 1u);
    const FakeFinding& f = Findings()[0];
    EXPECT_EQ(f.code, 2010);
    EXPECT_EQ(f.text, ErrorTextName(2010));
    EXPECT_EQ(f.positions, (std::vector<std::uint32_t>{shorter, longer}));
}

TEST_F(Linear, ContainedTwoPointLinesAndDegenerateLinesGoWhenAsked) {
    const std::uint32_t base = AddLine({{0, 0}, {1, 0}, {2, 0}});
    const std::uint32_t piece = AddLine({{1, 0}, {2, 0}});
    const std::uint32_t point = AddLine({{7, 7}, {7, 7}});
    Click("CzKryciaObTB");
    ASSERT_EQ(Findings().size(), 2u);
    EXPECT_EQ(Findings()[0].code, 2010);
    EXPECT_EQ(Findings()[1].code, 4014);
    EXPECT_EQ(Findings()[1].positions, std::vector<std::uint32_t>{point});

    Findings().clear();
    Check("SprPokrUsunChB", true);
    Check("SprMIMYUsunChB", true);
    Click("CzKryciaObTB");
    EXPECT_TRUE(Findings().empty());  // the deleted piece is no base and is never reported
    EXPECT_TRUE(Line(piece)->IsDeleted());
    EXPECT_TRUE(Line(point)->IsDeleted());
    EXPECT_FALSE(Line(base)->IsDeleted());
    EXPECT_EQ(drawing.LastUndoCaption(), "Kasowanie pokryć");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_FALSE(Line(piece)->IsDeleted());
}

// Only a piece of at most two vertices goes: a longer line sharing one segment stays and is reported,
// also when it is the one found from the other line.
TEST_F(Linear, ALineOfThreeVerticesSharingASegmentIsReportedNotDeleted) {
    const std::uint32_t longer = AddLine({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}});
    const std::uint32_t three = AddLine({{5, 5}, {2, 0}, {1, 0}});
    Check("SprPokrUsunChB", true);
    Click("CzKryciaObTB");
    EXPECT_FALSE(Line(three)->IsDeleted());
    EXPECT_FALSE(Line(longer)->IsDeleted());
    ASSERT_EQ(Findings().size(), 1u);
    EXPECT_EQ(Findings()[0].code, 2010);
}

TEST(CleanupFindSegment, ExactEitherDirection) {
    const DPoint2d pts[] = {{0, 0}, {1, 0}, {2, 0}};
    const DPoint2d fwd[2] = {{1, 0}, {2, 0}};
    const DPoint2d back[2] = {{2, 0}, {1, 0}};
    const DPoint2d off[2] = {{1, 0}, {2, 1e-9}};
    EXPECT_EQ(FindSegment(fwd, pts, 3), 1);
    EXPECT_EQ(FindSegment(back, pts, 3), 2);
    EXPECT_EQ(FindSegment(off, pts, 3), -1);
}

}  // namespace
