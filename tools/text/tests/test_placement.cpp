// Where the text and symbol tools put things, without a window: key-ins, names and placements.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vqad/model/mb_elements.h"
#include "tools/symbols/symbol_placement.h"
#include "tools/text/text_placement.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(TextKeyIns, SuffixesPickTheWayAndTheRestStays) {
    struct Case {
        const char* keyin;
        const char* button;  // null: no way
        const char* caption;
    } cases[] = {
        {"ccplace text origin", "opisProsty", "Wstaw tekst"},
        {"ccplace text on", "opisNa", "Wstaw tekst na elemencie"},
        {"ccplace text above", "opisWzdluz", "Wstaw tekst ponad"},
        {"ccplace text along", "opisWzdluz", "Wstaw tekst wzdłuż"},
        {"ccplace text 2pt", "opis2pt", "Wstaw tekst z obrotem"},
        {"ccplace text odn auto", "odnAuto", "Wstaw tekst z na odnośniku automatyczny"},
        {"ccplace text odn left", "odnLeft", "Wstaw tekst z na odnośniku lewy"},
        {"ccplace text odn right", "odnRight", "Wstaw tekst z na odnośniku prawy"},
        {"ccplace text 2pt origin", "opisProsty", "Wstaw tekst"},  // the table's order decides
        {"ccplace text", nullptr, nullptr},
        {"ccplace text whatever", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const TextKeyIn k = ParseTextKeyIn(c.keyin);
        // These key-ins end in no known way, so way must be null and there is no button or caption
        // to compare.
        if (!c.button) {
            EXPECT_EQ(k.way, nullptr) << c.keyin;
            continue;
        }
        // An assertion that stops the test, because way is dereferenced right after it.
        ASSERT_NE(k.way, nullptr) << c.keyin;
        EXPECT_STREQ(k.way->button, c.button) << c.keyin;
        EXPECT_STREQ(k.way->caption, c.caption) << c.keyin;
    }
    // Words ahead of "set text" are switches; everything behind it is the text, spaces included.
    const TextKeyIn k = ParseTextKeyIn("ccplace text nodialog adr set text ul. Długa 5");
    EXPECT_TRUE(k.noDialog);
    EXPECT_TRUE(k.address);
    EXPECT_TRUE(k.setText);
    EXPECT_EQ(k.text, "ul. Długa 5");
}

TEST(TextKeyIns, NamesFollowTheBar) {
    TextButtons b;
    EXPECT_EQ(TextToolName("ccplace text", b), "ccplace text origin");
    b.prosty = false;
    b.wzdluz = true;
    // "above" and "along" press the same button, so the name built back from the bar can only be
    // one of them, "above".
    EXPECT_EQ(TextToolName("ccplace text", b), "ccplace text above");
    b.wzdluz = false;
    b.mode = 1;  // fraction: no reference side down
    EXPECT_EQ(TextToolName("ccplace text", b), "ccplace text odn auto");
    b.referenceSide = 2;
    // The prefix is passed through unchanged, so the placing and the modifying tool share this
    // naming.
    EXPECT_EQ(TextToolName("ccmodify text", b), "ccmodify text odn right");
}

TEST(TextPlacement, MirroredJustification) {
    // Codes 0 to 2 are the left column, 6 to 8 the centre and 12 to 14 the right, each from top to
    // bottom. Mirroring gives 14 - j, so left top (0) becomes right bottom (14) and centre middle
    // (7) stays. The -1 entries are codes this test leaves unchecked.
    const int expected[15] = {14, 13, 12, -1, -1, -1, 8, 7, 6, -1, -1, -1, 2, 1, 0};
    for (int j = 0; j < 15; ++j) {
        if (expected[j] >= 0) {
            EXPECT_EQ(MirrorJust(j), expected[j]) << j;
        }
    }
    // 14 - j would give -1 here; a code past the table comes back unchanged.
    EXPECT_EQ(MirrorJust(15), 15);
}

// Four characters of width 1 make an outline 4 wide and 2 high, the numbers behind the expected
// origins below. Justification 2 is left bottom, where origin and snap point coincide.
struct TextFixture {
    TMBTextElement el;
    TextAnchors a;
    TextPlacementInput in;
    TextFixture() {
        el.text = "ABCD";
        el.height = 2;
        el.width = 1;
        in.activeJust = 2;
    }
};

TEST(TextPlacement, TwoPointTextsNeverReadUpsideDownButNumbersDo) {
    TextFixture f;
    f.in.buttons.prosty = false;
    f.in.buttons.twoPt = true;
    // The call with second false fixes the first point in the anchors; the next call measures the
    // direction from there.
    ComputeTextPlacement(f.el, f.a, f.in, {10, 10}, false);
    EXPECT_EQ(f.a.anchor, (DPoint2d{10, 10}));
    // From (10, 10) to (0, 10) the direction is pi, which would read upside down, so another pi is
    // added and the result is 2 pi, not 0.
    const double turned = ComputeTextPlacement(f.el, f.a, f.in, {0, 10}, true);
    EXPECT_NEAR(turned, 2 * kPi, 1e-4);
    EXPECT_NEAR(f.el.cosA, 1.0, 1e-12);
    EXPECT_EQ(f.el.origin, (DPoint2d{10, 10})) << "left bottom stays on the first point";
    f.in.numberMode = true;
    // Number mode leaves out the extra half turn, so the bare direction pi remains.
    EXPECT_NEAR(ComputeTextPlacement(f.el, f.a, f.in, {0, 10}, true), kPi, 1e-4);
    // Two equal points have no direction; the angle falls back to 0 and the sine is reset with it.
    EXPECT_EQ(ComputeTextPlacement(f.el, f.a, f.in, {10, 10}, true), 0.0) << "the first point again";
    EXPECT_EQ(f.el.sinA, 0.0);
}

TEST(TextPlacement, TurnedBy180IsPlacedByTheMirroredCode) {
    TextFixture f;
    // Left top (0) is swapped for its mirror, right bottom (14), only to find the position; the
    // stored code stays 0.
    f.in.activeJust = 0;
    f.in.buttons.rot180 = true;
    const double angle = ComputeTextPlacement(f.el, f.a, f.in, {10, 10}, false);
    EXPECT_NEAR(angle, kPi, 1e-4);
    EXPECT_EQ(f.el.just, 0) << "keeps its code";
    // Right bottom (14) of the turned text on the point: the outline runs back to the right.
    EXPECT_NEAR(f.el.snapPoint(14).x, 10, 1e-9);
    EXPECT_NEAR(f.el.snapPoint(14).y, 10, 1e-9);
    // Turned by 180 degrees the text runs left from its origin, so with its right end at x = 10
    // and a width of 4 the origin lies at 14.
    EXPECT_NEAR(f.el.origin.x, 14, 1e-9);
    EXPECT_NEAR(f.el.origin.y, 10, 1e-9);
}

TEST(TextPlacement, OnALineTheRowFollowsTheCursor) {
    TMBLineElement line(MBK_LINESTRING);
    line.add({0, 0});
    line.add({10, 0});
    line.Refresh();
    // The centre column is kept and only the row changes. With height 2 the limit is 1: a cursor
    // 0.5 off the line gives the middle (7), one 3 off gives the top (6) on either side. At (13,
    // 0) the lock holds the anchor at the end (10, 0), which leaves the cursor 3 ahead and gives
    // the bottom (8).
    struct Case {
        DPoint2d cursor;
        bool lock;
        int just;  // from active 6 (centre top)
        DPoint2d anchor;
    } cases[] = {
        {{5, 0.5}, true, 7, {5, 0}},   // within half a height: middle
        {{5, 3}, true, 6, {5, 0}},     // beside the line: top
        {{5, -3}, true, 6, {5, 0}},
        {{13, 0}, true, 8, {10, 0}},   // held at the end, the cursor ahead: bottom
        {{13, 0}, false, 7, {13, 0}},  // free to run on: on the cursor
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, because the call writes the justification and the anchors
        // back.
        TextFixture f;
        f.in.activeJust = 6;
        f.in.buttons.prosty = false;
        f.in.buttons.na = true;
        f.in.buttons.lock = c.lock;
        f.in.line = &line;
        EXPECT_EQ(ComputeTextPlacement(f.el, f.a, f.in, c.cursor, false), 0.0);
        EXPECT_EQ(f.el.just, c.just) << c.cursor.x << " " << c.cursor.y;
        EXPECT_EQ(f.a.anchor, c.anchor) << c.cursor.x << " " << c.cursor.y;
        // Without an argument snapPoint uses the element's own justification, so this also proves
        // that the origin was worked out with the new row.
        EXPECT_EQ(f.el.snapPoint(), c.anchor);
    }
}

TEST(TextPlacement, NumbersStandCentredOnTheirPoint) {
    TextFixture f;
    // The fixed justification beats the active one (2): centre bottom puts the origin half the
    // width to the left, 5 - 2 = 3.
    f.in.fixedJust = 8;
    ComputeTextPlacement(f.el, f.a, f.in, {5, 5}, false);
    EXPECT_EQ(f.el.just, 8);
    EXPECT_EQ(f.el.origin, (DPoint2d{3, 5}));
    EXPECT_EQ(f.el.snapPoint(), (DPoint2d{5, 5}));
}

TEST(TextPlacement, LeaderAndFraction) {
    TextFixture f;
    f.in.buttons.prosty = false;
    f.in.buttons.mode = 2;
    f.in.buttons.referenceSide = 2;
    // The first point sets both the text and the leader end, but only the leader end is rounded:
    // 1.00049 becomes 1 there and stays 1.00049 in the origin, as the check after the second point
    // shows.
    ComputeTextPlacement(f.el, f.a, f.in, {1.00049, 2}, false);
    EXPECT_TRUE(f.el.HasLeader());
    EXPECT_EQ(f.el.LeaderSide(), 2);
    EXPECT_EQ(f.el.Getodnosnik(), (DPoint2d{1, 2}));
    // The second point moves the leader end alone; the text stays where the first point put it.
    ComputeTextPlacement(f.el, f.a, f.in, {5, 6}, true);
    EXPECT_EQ(f.el.origin, (DPoint2d{1.00049, 2}));
    EXPECT_EQ(f.el.Getodnosnik(), (DPoint2d{5, 6}));
    f.in.buttons.mode = 1;
    // A fraction is settled by a single point, and here the origin itself is rounded, 3.0004 to 3.
    ComputeTextPlacement(f.el, f.a, f.in, {3.0004, 4}, false);
    EXPECT_EQ(f.el.origin, (DPoint2d{3, 4}));
    EXPECT_EQ(f.el.angle, 0.0);
}

// Two answers are kept apart: taken says whether the key-in belongs to the tool, way says which
// placement it asks for. A bare "ccplace cell" is taken without a way, and its caption is null.
TEST(SymbolKeyIns, PlaceAndModify) {
    EXPECT_FALSE(ParsePlaceSymbolKeyIn("ccplace cell text").taken) << "the fitting texts' tool";
    EXPECT_FALSE(ParsePlaceSymbolKeyIn("ccmodify cell").taken);
    SymbolKeyIn k = ParsePlaceSymbolKeyIn("ccplace cell on");
    EXPECT_TRUE(k.taken);
    EXPECT_EQ(k.way, SymbolKeyIn::On);
    EXPECT_STREQ(k.caption, "Wstaw symbol na obiekcie");
    // Words behind the way are still read, here as the request to remove the north symbol.
    k = ParsePlaceSymbolKeyIn("ccplace cell origin usuń północ");
    EXPECT_EQ(k.way, SymbolKeyIn::Origin);
    EXPECT_TRUE(k.removeNorth);
    k = ParsePlaceSymbolKeyIn("ccplace cell");
    EXPECT_TRUE(k.taken);
    EXPECT_EQ(k.way, SymbolKeyIn::None);
    EXPECT_EQ(k.caption, nullptr);

    EXPECT_EQ(ParseModifySymbolKeyIn("ccmodify cell rzut").way, SymbolKeyIn::Rzut);
    EXPECT_STREQ(ParseModifySymbolKeyIn("ccmodify cell rzut").caption, "Modyfikuj symbol - rzuć na linię");
    // Modifying compares the whole key-in, so one extra word loses the way, while placing accepts
    // a longer tail.
    k = ParseModifySymbolKeyIn("ccmodify cell rzut now");  // whole key-ins only, yet taken
    EXPECT_TRUE(k.taken);
    EXPECT_EQ(k.way, SymbolKeyIn::None);
    EXPECT_EQ(ParseModifySymbolKeyIn("ccmodify cell 2pt").way, SymbolKeyIn::TwoPt);

    SymbolButtons b;
    b.twoPt = true;
    // prosty is still on from the defaults, so the two-point button outranks it in the name.
    EXPECT_EQ(SymbolToolName("ccplace cell", b), "ccplace cell 2pt");
    b.prosty = false;
    b.na = true;
    // twoPt is still set as well, so "on" outranks the two-point name.
    EXPECT_EQ(SymbolToolName("ccplace cell", b), "ccplace cell on");
}

TEST(SymbolPlacement, FreeOnLineProjectedAndTwoPoint) {
    TMBLineElement line(MBK_LINESTRING);
    line.add({0, 0});
    line.add({10, 0});
    line.Refresh();
    struct Case {
        SymbolButtons b;
        DPoint2d start, p;
        double angle;
        DPoint2d origin;
    };
    SymbolButtons free, freeTurned, on, rzut, rzutLock;
    freeTurned.rot180 = true;
    on.prosty = false;
    on.na = true;
    rzut.prosty = false;
    rzut.rzutuj = true;
    // The lock is on by default, which the "on" case relies on, so the free projection has to
    // switch it off.
    rzut.lock = false;
    rzutLock = rzut;
    rzutLock.lock = true;
    // Projecting (12, 3) gives a foot at x = 12, past the end at 10: without the lock the symbol
    // stays at the cursor, with it the foot is held at (10, 0).
    const Case cases[] = {
        {free, {}, {3, 4}, 0.0, {3, 4}},
        {freeTurned, {}, {3, 4}, kPi, {3, 4}},
        {on, {}, {14, 2}, 0.0, {10, 0}},           // held within the ends by the lock
        {rzut, {0, 0}, {5.0004, 3}, 0.0, {5, 0}},  // projected and rounded
        {rzut, {0, 0}, {12, 3}, 0.0, {12, 3}},     // outside the segment: left at the cursor
        {rzutLock, {0, 0}, {12, 3}, 0.0, {10, 0}},
    };
    for (const Case& c : cases) {
        SymbolPlacementInput in;
        in.buttons = c.b;
        in.line = &line;
        in.segment = 0;
        // origin goes in as the symbol's starting position and comes back as the placed one.
        DPoint2d origin = c.start;
        EXPECT_NEAR(ComputeSymbolPlacement(origin, in, c.p), c.angle, 1e-12) << c.p.x;
        EXPECT_EQ(origin, c.origin) << c.p.x;
    }
    SymbolPlacementInput two;
    two.buttons.twoPt = true;
    two.buttons.rot180 = true;
    // With the first point given, origin is that point and the cursor only turns the symbol.
    two.firstGiven = true;
    DPoint2d origin{1, 1};
    EXPECT_EQ(ComputeSymbolPlacement(origin, two, {1, 1}), 0.0) << "same point, no turn by 180";
    // From (1, 1) to (1, 5) is straight up, pi / 2; rot180 is on but adds nothing to a two-point
    // angle.
    EXPECT_NEAR(ComputeSymbolPlacement(origin, two, {1, 5}), kPi / 2, 1e-12);
    EXPECT_EQ(origin, (DPoint2d{1, 1}));
}

TEST(SymbolPlacement, PointNumbersStepOnlyWhenWhole) {
    std::string next;
    EXPECT_TRUE(NextPointNumber("12", next));
    EXPECT_EQ(next, "13");
    // Reading only the leading digits would give 13 here too, so trailing characters have to be
    // refused, as does an empty string.
    EXPECT_FALSE(NextPointNumber("12a", next));
    EXPECT_FALSE(NextPointNumber("", next));
    EXPECT_TRUE(IsPointObjectType(1002));
    EXPECT_FALSE(IsPointObjectType(1897));
}

}  // namespace
