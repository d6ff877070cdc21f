/*
 * Turns symbol key-ins into a way of placing with its caption, builds a tool name back from the
 * bar's buttons, and computes where a symbol goes and how it turns for a cursor position. The
 * functions keep nothing between calls: the buttons, the located line and the origin so far come
 * in with each call, and results leave through the return value or a reference parameter.
 */
#include "tools/symbols/symbol_placement.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "vqad/model/mb_line.h"
#include "tools/core/modpmbelement.h"
#include "tools/core/object_codes.h"
#include "numerix/numerix.h"
#include "tools/text/text_placement.h"

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

SymbolKeyIn ParsePlaceSymbolKeyIn(const std::string& keyin) {
    SymbolKeyIn k;
    if (keyin.rfind("ccplace cell", 0) != 0 || Contains(keyin, " text")) return k;
    k.taken = true;
    if (Contains(keyin, " origin")) {
        k.way = SymbolKeyIn::Origin;
        k.caption = "Wstaw symbol";
    } else if (Contains(keyin, " on")) {
        k.way = SymbolKeyIn::On;
        k.caption = "Wstaw symbol na obiekcie";
    } else if (Contains(keyin, " 2pt")) {
        k.way = SymbolKeyIn::TwoPt;
        k.caption = "Wstaw symbol na 2 punkty";
    }
    k.removeNorth = Contains(keyin, " usuń północ");
    return k;
}

SymbolKeyIn ParseModifySymbolKeyIn(const std::string& keyin) {
    SymbolKeyIn k;
    if (keyin.rfind("ccmodify cell", 0) != 0) return k;
    k.taken = true;
    if (keyin == "ccmodify cell origin") {
        k.way = SymbolKeyIn::Origin;
        k.caption = "Modyfikuj symbol";
    } else if (keyin == "ccmodify cell on") {
        k.way = SymbolKeyIn::On;
        k.caption = "Modyfikuj symbol na obiekcie";
    } else if (keyin == "ccmodify cell 2pt") {
        k.way = SymbolKeyIn::TwoPt;
        k.caption = "Modyfikuj symbol na 2 punkty";
    } else if (keyin == "ccmodify cell rzut") {
        k.way = SymbolKeyIn::Rzut;
        k.caption = "Modyfikuj symbol - rzuć na linię";
    }
    return k;
}

std::string SymbolToolName(const std::string& name, const SymbolButtons& b) {
    // 2pt counts only while prosty is down too, so it is tested first; "ccplace cell" with both
    // down gives "ccplace cell 2pt".
    if (b.twoPt && b.prosty) return name + " 2pt";
    if (b.prosty) return name + " origin";
    if (b.na) return name + " on";
    return name;
}

double ComputeSymbolPlacement(DPoint2d& origin, const SymbolPlacementInput& in, const DPoint2d& p) {
    const SymbolButtons& b = in.buttons;
    // With the first point given the origin stays fixed and only the angle follows the cursor:
    // origin (2, 2) and p (2, 7) give atan2(5, 0), a quarter turn.
    if (b.twoPt && in.firstGiven) {
        if (p.x == origin.x && p.y == origin.y) return 0.0;
        return std::atan2(p.y - origin.y, p.x - origin.x);
    }
    double angle = 0.0;
    if (b.prosty) origin = p;
    const auto* line = dynamic_cast<const TMBLineElement*>(in.line);
    if (line && IsLineLikeKind(line->Gettype()) && line->Gettype() != 51 && (b.na || b.rzutuj)) {
        if (!b.rzutuj || b.lock) {
            angle = line->AlignElementOnLine(origin, p, b.lock, 0.0, 0);
        } else {
            const DPoint2dVector& pts = line->Points();
            const int s = in.segment;
            DPoint2d foot;
            // The index checks come first because pts[s + 1] is read right after them; two points
            // allow only s = 0. A foot beyond the segment's ends leaves the symbol at the cursor,
            // unturned.
            if (s < 0 || static_cast<std::size_t>(s) + 1 >= pts.size() || !dpmRzutNaLinie(foot, p, pts[s], pts[s + 1]) ||
                !dpmPointInRange2Points(foot, pts[s], pts[s + 1])) {
                origin = p;
                return 0.0;
            }
            origin = foot;
        }
        roundDPoint2d(origin);
    }
    if (b.rot180) angle += std::numbers::pi;
    return angle;
}

bool IsPointObjectType(std::uint16_t type) {
    return objtype::IsSurveyPointType(type);
}

bool NextPointNumber(const std::string& text, std::string& next) {
    long long n = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, n);
    // from_chars stops at the first character it can't read, so "12a" ends short of the text's
    // end. On false next keeps its old value; leading zeros are lost, "007" giving "8".
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return false;
    next = std::to_string(n + 1);
    return true;
}
