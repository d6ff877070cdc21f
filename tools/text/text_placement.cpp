/*
 * Turns key-ins and tool bar state into a way of placing a text, and works out the text's geometry
 * for a cursor position. A key-in is matched against a table of suffixes, whose entry names the
 * button to press and the caption to show; the buttons in turn decide the tool's name and the
 * branch taken when the text is placed. No state is kept here: the caller holds the anchors
 * between the first and the second point and passes them in again.
 */
#include "tools/text/text_placement.h"

#include <cmath>
#include <numbers>

#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "tools/core/modpmbelement.h"
#include "tools/core/object_codes.h"
#include "numerix/numerix.h"

namespace {

// Order matters: ParseTextKeyIn takes the first entry found. The leading space makes a suffix
// start a word.
constexpr TextWay kWays[] = {
    {" origin", "opisProsty", "Wstaw tekst"},
    {" on", "opisNa", "Wstaw tekst na elemencie"},
    {" above", "opisWzdluz", "Wstaw tekst ponad"},
    {" along", "opisWzdluz", "Wstaw tekst wzdłuż"},
    {" 2pt", "opis2pt", "Wstaw tekst z obrotem"},
    {" odn auto", "odnAuto", "Wstaw tekst z na odnośniku automatyczny"},
    {" odn left", "odnLeft", "Wstaw tekst z na odnośniku lewy"},
    {" odn right", "odnRight", "Wstaw tekst z na odnośniku prawy"},
};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Middle when the cursor is within half a text height of the anchor; else bottom when the cursor
// lies in the text's direction, top otherwise.
int AutoRow(const DPoint2d& anchor, const DPoint2d& cursor, double angle, double height) {
    // Also keeps a cursor lying on the anchor away from the angle below, which needs two distinct
    // points.
    if (std::hypot(cursor.x - anchor.x, cursor.y - anchor.y) < height / 2) return 1;
    const TDirVector d = DirVector(angle);
    const DPoint2d p{anchor.x + height * d.cosA, anchor.y + height * d.sinA};
    const double between = dpmNormujKat(dpmAngleBeetw2Lines(anchor, p, anchor, cursor));
    // Once normalised, a direction slightly below the text's comes out near 2 pi, so both ends of
    // the range count as along it.
    return rownedoubleeps(between, 0.0, 0.1) || rownedoubleeps(between, 2 * std::numbers::pi, 0.1) ? 2 : 0;
}

}  // namespace

int MirrorJust(int just) {
    // Codes off the grid, such as 15 for none or 4 (row 4), come back unchanged. On it, 1 gives 6
    // x 2 + 1 = 13 and 7 gives itself.
    if (just < 0 || just > 14 || just % 6 > 2) return just;
    return 6 * (2 - just / 6) + (2 - just % 6);
}

TDirVector DirVector(double angle) {
    if (angle == 0.0) return {};
    return {std::cos(angle), std::sin(angle), angle};
}

std::span<const TextWay> TextWays() { return kWays; }

TextKeyIn ParseTextKeyIn(const std::string& keyin) {
    TextKeyIn k;
    for (const TextWay& w : kWays)
        if (Contains(keyin, w.suffix)) {
            k.way = &w;
            break;
        }
    k.noDialog = Contains(keyin, " nodialog");
    if (const auto at = keyin.find(" set text "); at != std::string::npos) {
        k.setText = true;
        // 10 is the length of " set text ". The text runs to the end of the key-in, spaces
        // included.
        k.text = keyin.substr(at + 10);
    }
    k.address = Contains(keyin, " adr");
    return k;
}

std::string TextToolName(const std::string& name, const TextButtons& b) {
    if (b.prosty) return name + " origin";
    if (b.na) return name + " on";
    if (b.wzdluz) return name + " above";
    if (b.twoPt) return name + " 2pt";
    if (b.referenceSide == 1) return name + " odn left";
    if (b.referenceSide == 2) return name + " odn right";
    return name + " odn auto";
}

bool IsContourType(int type) { return objtype::IsContourLine(type); }

double ComputeTextPlacement(TMBTextElement& el, TextAnchors& a, const TextPlacementInput& in, const DPoint2d& cursor,
                            bool second) {
    const TextButtons& b = in.buttons;
    double angle = 0.0;
    if (b.mode != 0) {
        if (b.mode == 1) {
            a.anchor = a.leaderPoint = cursor;
            roundDPoint2d(a.anchor);
            roundDPoint2d(a.leaderPoint);
        } else if (second) {
            a.leaderPoint = cursor;
        } else {
            a.anchor = cursor;
        }
        // Bit 0 marks a leader and the side sits above it: left gives 1 | 2 = 3, right 1 | 4 = 5.
        el.leader = static_cast<std::uint8_t>(1 | ((b.referenceSide & 0x3F) << 1));
        el.origin = a.anchor;
        DPoint2d leader = second ? a.leaderPoint : a.anchor;
        roundDPoint2d(leader);
        el.odnosnik = leader;
        el.SetAngle(0.0);
        return 0.0;
    }
    el.leader = static_cast<std::uint8_t>(el.leader & ~1);
    // Starts again from the active code, so a row chosen for an earlier cursor position does not
    // linger.
    el.just = static_cast<std::uint8_t>(in.activeJust);
    if (b.twoPt) {
        if (!second) {
            a.anchor = cursor;
        } else if (cursor.x != a.anchor.x || cursor.y != a.anchor.y) {
            // A second point on top of the first has no direction and does not get here; the angle
            // then stays 0.
            angle = std::atan2(cursor.y - a.anchor.y, cursor.x - a.anchor.x);
            // Texts never read upside down, numbers keep their direction.
            if (!in.numberMode && (angle < -std::numbers::pi / 2 || angle > std::numbers::pi / 2))
                angle += std::numbers::pi;
        }
    } else if (b.prosty) {
        a.anchor = cursor;
    } else if (const auto* line = dynamic_cast<const TMBLineElement*>(in.line);
               line && IsLineOrCurveKind(line->Gettype())) {
        if (b.na) {
            const int align = in.numberMode ? 1 : IsContourType(line->Getobiekt_typid()) ? 2 : 0;
            angle = line->AlignElementOnLine(a.anchor, cursor, b.lock, in.lineOffset, align, -1, el.height);
            if (align == 0) {
                const int row = AutoRow(a.anchor, cursor, angle, el.height);
                // Dividing and multiplying by 6 keeps the column: 13 with row 0 becomes 12.
                el.just = static_cast<std::uint8_t>(el.just / 6 * 6 + row);
            }
        } else if (b.wzdluz) {
            a.anchor = cursor;
            angle = in.lineAngle;
        }
    }
    roundDPoint2d(a.anchor);
    if (in.fixedJust >= 0) el.just = static_cast<std::uint8_t>(in.fixedJust);
    int just = el.just;
    if (b.rot180) {
        // Turning by pi about the anchor would throw the text to the other side of it; snapping by
        // the opposite corner keeps it in the same place.
        just = MirrorJust(just);
        angle += std::numbers::pi;
    }
    el.SetAngle(angle);
    // Needs the angle set just before, as the origin depends on how the text is turned.
    el.snapPoint2Origin(a.anchor, just);
    roundDPoint2d(el.origin);
    return round4mnoz(angle, 10000, 0.0001);
}
