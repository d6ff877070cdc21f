/*
 * Converts between map sheet names and sheet rectangles for three numbering schemes, each with its
 * own tables or formulas. Point-to-name functions find the zone or grid cell, then narrow corner
 * and size step by step while appending characters to the name; name-to-corner functions read the
 * characters in the same order and apply the same moves. The 2000 functions calculate with north
 * as the first coordinate, and thin wrappers swap axes for drawing callers. The OfName entry
 * points clean typed names before parsing. Nothing is kept between calls, and results are written
 * only after the whole conversion has succeeded.
 */
#include "sheet_schemes.h"

#include <cmath>

#include "sheet_text.h"
#include "vcl/vcl.h"

namespace {

// ---------------------------------------------------------------- 1965 zones

struct Zone1965 {
    // The box (xFrom to yBelow, upper limits exclusive) decides which points belong to the zone,
    // while the origin is where its 640000 x 400000 sheet grid starts. They are separate because a
    // box need not have the grid's shape, as the last zone shows.
    double xFrom, xBelow, yFrom, yBelow, originX, originY;
};
// Order matters twice: the zone's digit in a name is its index plus one, and where boxes overlap
// the first match wins. A point at x 4400000, y 5650000 lies in the boxes of zones 1 and 2 and is
// named in zone 1.
constexpr Zone1965 kZones1965[] = {
    {4352000, 4992000, 5280000, 5680000, 4352000, 5280000}, {4352000, 4992000, 5600000, 6000000, 4352000, 5600000},
    {3264000, 3904000, 5760000, 6160000, 3264000, 5760000}, {3520000, 4160000, 5400000, 5800000, 3520000, 5400000},
    {128000, 528000, 600000, 1240000, 128000, 600000}};

// A scale, the scale of its parent sheet and the parent's division (0: the zone itself).
struct Level1965 {
    int scale, parent, division;
};
// Each nonzero parent must itself be listed as a scale, since the climb to the zone looks every
// parent up here. Scale 2000 climbs through 10000, 25000, 50000 and 100000 to 1000000, collecting
// divisions 5, 2, 2, 2, 10.
constexpr Level1965 kLevels1965[] = {{1000000, 0, 0}, {100000, 1000000, 10}, {50000, 100000, 2}, {25000, 50000, 2},
                                     {10000, 25000, 2},   {5000, 10000, 2},      {2500, 5000, 2},     {2000, 10000, 5},
                                     {1000, 2000, 2},     {500, 1000, 2},        {250, 500, 2},       {200, 1000, 5},
                                     {100, 200, 2},       {50, 100, 2},          {25, 50, 2}};

const Level1965* Find1965(int scale) {
    for (const Level1965& l : kLevels1965)
        if (l.scale == scale) return &l;
    return nullptr;
}

// Keeps only the last two decimal digits of a non-negative number, so 7 gives "07".
std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// Column (or row) of the cell of n that holds v: the first whose far edge lies past v; -1 none.
int CellIndex(double from, double cell, int n, double v) {
    // The caller must ensure v is not below from, because a smaller v would also give cell 0. A
    // value on a shared edge belongs to the higher cell: with from 0, cell 10 and n 2, the value
    // 10 gives 1 and 20 gives -1.
    for (int i = 0; i < n; ++i)
        if (from + i * cell + cell > v) return i;
    return -1;
}

// Each output is optional; a null pointer means the caller does not want that value.
void Put(DPoint3d* corner, DPoint3d* size, int* scale, const DPoint3d& c, const DPoint3d& s, int sc) {
    if (corner) *corner = c;
    if (size) *size = s;
    if (scale) *scale = sc;
}

// Moves a corner to quadrant q (1 NW, 2 NE, 3 SW, 4 SE) of a sheet cut into w x h quarters.
void Quadrant(DPoint3d& c, int q, double w, double h) {
    // Odd quadrants stay in the west column and even ones move east by w. Quadrants 1 and 2 move
    // north by h because the corner is the lower-left one and y grows northwards.
    c.x += ((q - 1) % 2) * w;
    c.y += (1 - (q - 1) / 2) * h;
}

// Moves a corner to cell n (1-25, rows from the north) of a 5 x 5 division into w x h cells.
void Cell25(DPoint3d& c, int n, double w, double h) {
    c.x += ((n - 1) % 5) * w;
    // Cell 7 is the second column of the second row from the north, so the corner moves by w and
    // by 3 h.
    c.y += (4 - (n - 1) / 5) * h;
}

// The quarter (1 NW, 2 NE, 3 SW, 4 SE) of w x h of the sheet at c that holds p; the corner moves
// to it and the size becomes w x h. 0 when p lies in none.
int QuarterOfPoint(DPoint3d& c, DPoint3d& s, const DPoint3d& p, double w, double h) {
    const int i = CellIndex(c.x, w, 2, p.x);
    const int j = CellIndex(c.y, h, 2, p.y);
    if (i < 0 || j < 0) return 0;
    // Corner and size are both updated, so a second call with halved dimensions continues inside
    // the quarter just found.
    c.x += i * w;
    c.y += j * h;
    s = {w, h, 0.0};
    return i - 2 * j + 3;
}

// Zero serves as the failure value because no quadrant has that number.
int QuadDigit(char c) { return c >= '1' && c <= '4' ? c - '0' : 0; }

// Reads a two-digit cell number from "01" to "25"; anything else, "00" and "26" included, gives 0.
// Callers check the length first so that both characters exist.
int Pair25(const std::string& s, std::size_t at) {
    if (!sheets::IsDigit(s[at]) || !sheets::IsDigit(s[at + 1])) return 0;
    const int n = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return n >= 1 && n <= 25 ? n : 0;
}

// ---------------------------------------------------------------- 2000 zones

constexpr double kRow0 = 4920000.0;
// Column 00 starts this far into the zone's own million of easting, just as row 000 starts at
// kRow0 in northing.
constexpr double kColumn0 = 332000.0;

struct Size2000 {
    int scale;
    double north, east;
};
constexpr Size2000 kSizes2000[] = {{10000, 5000, 8000}, {5000, 2500, 4000}, {2000, 1000, 1600}, {1000, 500, 800},
                                   {500, 250, 400}};

const Size2000* Find2000(int scale) {
    for (const Size2000& s : kSizes2000)
        if (s.scale == scale) return &s;
    return nullptr;
}

// Quadrant of a geodetic corner (first coordinate north): 1 north-west ... 4 south-east.
void Quadrant2000(DPoint3d& c, int q, double north, double east) {
    // The axes are exchanged compared with Quadrant: the first coordinate is north, so quadrants 1
    // and 2 raise x, and 2 and 4 raise y.
    if (q == 1 || q == 2) c.x += north;
    if (q == 2 || q == 4) c.y += east;
}

// Suffix of the quadrant (i north, j east) of a geodetic sheet, and the corner moved to it.
const char* QuadrantSuffix2000(DPoint3d& c, const DPoint3d& p, double north, double east) {
    // The point must lie inside the sheet at c, whose sides are twice north and east, so each
    // quotient truncates to 0 or 1. The first index of the suffix table is north, hence row 1
    // holds ".1" and ".2".
    const int i = static_cast<int>(std::trunc((p.x - c.x) / north));
    const int j = static_cast<int>(std::trunc((p.y - c.y) / east));
    c.x += i * north;
    c.y += j * east;
    static const char* const kSuffix[2][2] = {{".3", ".4"}, {".1", ".2"}};
    return kSuffix[i ? 1 : 0][j ? 1 : 0];
}

// Exchanging twice restores the order, so the same helper serves for input points and for
// resulting corners and sizes. The z value is reset to 0.
DPoint3d Swap(const DPoint3d& p) { return {p.y, p.x, 0.0}; }

// ---------------------------------------------------------------- local system

constexpr double kLocalX0 = -305600, kLocalX1 = -273600, kLocalY0 = 20000, kLocalY1 = 40000;

}  // namespace

// ---------------------------------------------------------------- 1965

int SheetName1965(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner, DPoint3d* size) {
    // The scale is checked before the position, so an unlisted scale gives -2 even for a point
    // outside the zones.
    const Level1965* level = Find1965(scale);
    if (!level) return -2;
    const Zone1965* zone = nullptr;
    for (const Zone1965& z : kZones1965) {
        if (point.x >= z.xFrom && point.x < z.xBelow && point.y >= z.yFrom && point.y < z.yBelow) {
            zone = &z;
            break;
        }
    }
    if (!zone) return -1;
    // The divisions from the zone down to the scale (at most eight steps).
    int chain[16];
    int steps = 0;
    // The climb collects divisions from the finest level upwards and ends at 1000000, whose
    // division is 0. The naming loop therefore reads the chain backwards, from the zone down.
    for (const Level1965* l = level; l && l->division; l = Find1965(l->parent)) chain[steps++] = l->division;

    std::string n(1, static_cast<char>('1' + (zone - kZones1965)));
    DPoint3d c(zone->originX, zone->originY, 0.0);
    // At scale 1000000 the naming loop has no steps to reject a point, so the grid limits must be
    // tested before it. Zone 5's grid ends at y 1000000 although its box reaches 1240000.
    DPoint3d s(640000.0, 400000.0, 0.0);
    // Zone 5's box reaches north of its sheet grid: those points have no sheet.
    if (point.y >= c.y + s.y || point.x >= c.x + s.x) return -1;
    // Each pass picks the cell holding the point and makes it the sheet for the next pass. For x
    // 4500000, y 5500000 at scale 100000, column 2 and row 5 are found in zone 1, giving "142"
    // with corner 4480000, 5480000.
    for (int k = steps - 1; k >= 0; --k) {
        const int d = chain[k];
        const DPoint3d cell(s.x / d, s.y / d, 0.0);
        const int i = CellIndex(c.x, cell.x, d, point.x);
        const int j = CellIndex(c.y, cell.y, d, point.y);
        if (i < 0 || j < 0) return -1;
        c.x += i * cell.x;
        c.y += j * cell.y;
        s = cell;
        if (d == 10) {
            // The row digit comes first and counts from the north, while j counts from the south,
            // hence 9 - j.
            n += static_cast<char>('0' + 9 - j);
            n += static_cast<char>('0' + i);
        } else if (d == 2) {
            // With i east and j north this gives 1 for the north-west quarter (0, 1) and 4 for the
            // south-east one (1, 0).
            n += static_cast<char>('0' + i - 2 * j + 3);
        } else {
            // Cells run from 01 in the north-west (i 0, j 4) to 25 in the south-east (i 4, j 0).
            n += TwoDigits(i - 5 * j + 21);
        }
    }
    if (name) *name = n;
    if (corner) *corner = c;
    if (size) *size = s;
    return 0;
}

int SheetCorners1965(const std::string& s, DPoint3d* corner, DPoint3d* size, int* scale) {
    const std::size_t L = s.size();
    // Two characters cannot form a name, because the row and column digits of the 1:100000 sheet
    // come as a pair.
    if (L == 0 || L == 2 || L > 13 || s[0] < '1' || s[0] > '5') return kSheetNameError;
    const Zone1965& zone = kZones1965[s[0] - '1'];
    DPoint3d c(zone.originX, zone.originY, 0.0);
    DPoint3d sz(640000.0, 400000.0, 0.0);
    int sc = 1000000;
    if (L >= 3) {
        if (!sheets::IsDigit(s[1]) || !sheets::IsDigit(s[2])) return kSheetNameError;
        c.x += (s[2] - '0') * 64000.0;
        c.y += (9 - (s[1] - '0')) * 40000.0;
        sz = {64000.0, 40000.0, 0.0};
        sc = 100000;
    }
    // One step down: the quadrant digit or the 5 x 5 cell pair at a position, into w x h sheets.
    const auto quad = [&](std::size_t at, double w, double h, int nextScale) {
        // A failed step returns false before the corner, size or scale changes.
        const int q = QuadDigit(s[at]);
        if (!q) return false;
        Quadrant(c, q, w, h);
        sz = {w, h, 0.0};
        sc = nextScale;
        return true;
    };
    const auto cell = [&](std::size_t at, double w, double h, int nextScale) {
        const int n = Pair25(s, at);
        if (!n) return false;
        Cell25(c, n, w, h);
        sz = {w, h, 0.0};
        sc = nextScale;
        return true;
    };
    // Quadrants of 1:50000, 1:25000, 1:10000 and, with seven characters, 1:5000.
    const int quadScales[] = {50000, 25000, 10000, 5000};
    // The seventh character has two meanings: in a seven-character name it is the 1:5000 quadrant,
    // in a longer one it starts the 1:2000 cell pair. The quadrant loop must therefore stop after
    // six characters for longer names.
    const std::size_t quads = L == 7 ? 7 : std::min<std::size_t>(L, 6);
    for (std::size_t k = 3; k < quads; ++k)
        if (!quad(k, sz.x / 2, sz.y / 2, quadScales[k - 3])) return kSheetNameError;
    // A fifth of the 8000 x 5000 sheet at 1:10000. For "14241307" the quadrants lead to 4512000,
    // 5490000, and cell 07 adds 1600 and 3000, giving 4513600, 5493000.
    if (L >= 8 && !cell(6, 1600.0, 1000.0, 2000)) return kSheetNameError;
    if (L >= 9 && !quad(8, 800.0, 500.0, 1000)) return kSheetNameError;
    if (L == 10 && !quad(9, 400.0, 250.0, 500)) return kSheetNameError;
    // From eleven characters on, the tenth and eleventh form a cell pair inside the 1:1000 sheet,
    // a fifth of 800 x 500 on each side.
    if (L >= 11 && !cell(9, 160.0, 100.0, 200)) return kSheetNameError;
    // Characters twelve and thirteen each halve the sheet and the scale, from 200 to 100 and then
    // 50.
    for (std::size_t k = 11; k < L; ++k)
        if (!quad(k, sz.x / 2, sz.y / 2, sc / 2)) return kSheetNameError;
    Put(corner, size, scale, c, sz, sc);
    return 0;
}

int SheetCornersOfName1965(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale) {
    std::string s;
    NormaliseSheetName(s, name, ".", NormaliseMode::Drop);
    // The cut to 20 characters cannot turn an overlong name into a valid one, since the parser
    // refuses more than 13.
    s = vcl::Trim(s).substr(0, 20);
    DPoint3d c, sz;
    int sc = 0;
    const int code = SheetCorners1965(s, &c, &sz, &sc);
    if (code == 0) Put(corner, size, scale, c, sz, sc);
    return code;
}

// ---------------------------------------------------------------- 2000

int SheetCorners2000(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale) {
    if (name.size() < 6) return 1;
    std::string d;
    // Only separators are dropped; letters stay, so they fail the digit test with code 3 instead
    // of vanishing.
    NormaliseSheetName(d, name, "!@#$%^&*()-_+=|\\{}[]:;\"'<>,.?/ \t", NormaliseMode::Drop);
    if (d.size() < 6 || d.size() > 10) return 2;
    for (char ch : d)
        if (!sheets::IsDigit(ch)) return 3;
    const int zone = d[0] - '0';
    if (zone < 5 || zone > 8) return 4;
    const std::size_t L = d.size();
    int q5 = 0, pair = 0, q1 = 0, q05 = 0;
    // The seventh digit is a 1:5000 quadrant only when the name ends there; otherwise digits seven
    // and eight are the 1:2000 cell. The separate codes tell which part was refused, and the zeros
    // left in unused parts skip their steps below.
    if (L == 7 && !(q5 = QuadDigit(d[6]))) return 5;
    if (L >= 8 && !(pair = Pair25(d, 6))) return 6;
    if (L >= 9 && !(q1 = QuadDigit(d[8]))) return 7;
    if (L == 10 && !(q05 = QuadDigit(d[9]))) return 8;

    // All characters are known to be digits here, so the conversions cannot throw.
    const int rrr = std::stoi(d.substr(1, 3));
    const int cc = std::stoi(d.substr(4, 2));
    // "6.179.22" gives north 179 * 5000 + 4920000 = 5815000 and east 22 * 8000 + 332000 + 6000000
    // = 6508000.
    DPoint3d c(rrr * 5000.0 + kRow0, cc * 8000.0 + kColumn0 + zone * 1000000.0, 0.0);
    int sc = 10000;
    if (q5) {
        Quadrant2000(c, q5, 2500, 4000);
        sc = 5000;
    }
    if (pair) {
        c.x += 1000.0 * (4 - (pair - 1) / 5);
        c.y += 1600.0 * ((pair - 1) % 5);
        sc = 2000;
    }
    if (q1) {
        Quadrant2000(c, q1, 500, 800);
        sc = 1000;
    }
    if (q05) {
        Quadrant2000(c, q05, 250, 400);
        sc = 500;
    }
    // The lookup cannot fail, because sc holds one of the five listed scales.
    const Size2000* s = Find2000(sc);
    Put(corner, size, scale, c, DPoint3d(s->north, s->east, 0.0), sc);
    return 0;
}

int SheetCornersOfName2000(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale) {
    DPoint3d c, s;
    int sc = 0;
    const int code = SheetCorners2000(name, &c, &s, &sc);
    // The size is swapped together with the corner, so callers get width before height.
    if (code == 0) Put(corner, size, scale, Swap(c), Swap(s), sc);
    return code;
}

int SheetName2000(const DPoint3d& p, int scale, std::string* name, DPoint3d* corner, DPoint3d* size) {
    // Written as a negated range so that a NaN coordinate is refused too. The limits also keep the
    // zone digit within 5 to 8.
    if (!(p.y >= 5000000.0 && p.y <= 8999999.0)) return 1;
    if (!(p.x >= 5000000.0 && p.x <= 7000000.0)) return 2;
    const Size2000* sz = Find2000(scale);
    if (!sz) return 3;
    const int zone = static_cast<int>(std::trunc(p.y / 1000000.0));
    // West of a zone's first column there is no sheet (the column number would be negative).
    if (p.y - zone * 1000000.0 < kColumn0) return 1;
    // For north 5816200, east 6510000, row 179 and column 22 result, so the name starts "6.179.22"
    // at corner 5815000, 6508000.
    const int rrr = static_cast<int>(std::trunc((p.x - kRow0) / 5000.0));
    const int cc = static_cast<int>(std::trunc((p.y - zone * 1000000.0 - kColumn0) / 8000.0));
    DPoint3d c(rrr * 5000.0 + kRow0, cc * 8000.0 + kColumn0 + zone * 1000000.0, 0.0);
    // "Z.RRR.CC", zero-padded (RRR is 16 to 416 and CC 0 to 83 here).
    std::string n = {static_cast<char>('0' + zone), '.', static_cast<char>('0' + rrr / 100 % 10),
                     static_cast<char>('0' + rrr / 10 % 10), static_cast<char>('0' + rrr % 10), '.',
                     static_cast<char>('0' + cc / 10 % 10), static_cast<char>('0' + cc % 10)};
    if (scale == 5000) {
        n += QuadrantSuffix2000(c, p, 2500, 4000);
    } else if (scale <= 2000) {
        // Continuing that point at scale 500: i and j are both 1, giving cell 17, then come
        // quadrants 3 and 4, so the name is "6.179.22.17.3.4".
        const int i = static_cast<int>(std::trunc((p.x - c.x) / 1000.0));
        const int j = static_cast<int>(std::trunc((p.y - c.y) / 1600.0));
        c.x += i * 1000.0;
        c.y += j * 1600.0;
        n += '.';
        n += TwoDigits((4 - i) * 5 + j + 1);
        // This call moves c to the 1:1000 corner, and the 1:500 step measures from there, so the
        // two must keep this order.
        if (scale <= 1000) n += QuadrantSuffix2000(c, p, 500, 800);
        if (scale == 500) n += QuadrantSuffix2000(c, p, 250, 400);
    }
    if (name) *name = n;
    if (corner) *corner = c;
    if (size) *size = DPoint3d(sz->north, sz->east, 0.0);
    return 0;
}

int SheetNameOfPoint2000(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner, DPoint3d* size) {
    DPoint3d c, s;
    std::string n;
    const int code = SheetName2000(Swap(point), scale, &n, &c, &s);
    if (code == 0) {
        if (name) *name = n;
        Put(corner, size, nullptr, Swap(c), Swap(s), 0);
    }
    return code;
}

// ---------------------------------------------------------------- local system

int SheetNameLocal(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner, DPoint3d* size) {
    if (scale != 500 && scale != 1000 && scale != 2000) return -2;
    if (!(point.x >= kLocalX0 && point.x < kLocalX1 && point.y >= kLocalY0 && point.y < kLocalY1)) return -1;
    // The box is 32000 x 20000, exactly 20 columns of 1600 and 20 rows of 1000.
    const int i = CellIndex(kLocalX0, 1600.0, 20, point.x);
    const int j = CellIndex(kLocalY0, 1000.0, 20, point.y);
    if (i < 0 || j < 0) return -1;
    DPoint3d c(kLocalX0 + i * 1600.0, kLocalY0 + j * 1000.0, 0.0);
    DPoint3d s(1600.0, 1000.0, 0.0);
    // Numbers grow by 1 eastwards and fall by 50 per row northwards: the south row is 1615 to
    // 1634, the north row 665 to 684.
    std::string n = std::to_string(1615 - 50 * j + i);
    if (scale <= 1000) {
        const int q = QuarterOfPoint(c, s, point, 800.0, 500.0);
        if (!q) return -1;
        n += static_cast<char>('A' + q - 1);
    }
    if (scale == 500) {
        const int q = QuarterOfPoint(c, s, point, 400.0, 250.0);
        if (!q) return -1;
        n += "-" + std::to_string(q);
    }
    if (name) *name = n;
    if (corner) *corner = c;
    if (size) *size = s;
    return 0;
}

int SheetCornersLocal(const std::string& s, DPoint3d* corner, DPoint3d* size, int* scale) {
    if (s.size() < 3 || !sheets::IsDigit(s[0]) || !sheets::IsDigit(s[1]) || !sheets::IsDigit(s[2]))
        return kSheetNameError;
    // Rows further north have three-digit numbers, so the fourth character counts as part of the
    // number only if it is a digit.
    const std::size_t digits = s.size() >= 4 && sheets::IsDigit(s[3]) ? 4 : 3;
    const int n = std::stoi(s.substr(0, digits));
    // Columns lie at n mod 50 = 15 .. 34; other numbers in the range name no sheet of the box.
    if (n < 665 || n > 1634 || n % 50 < 15 || n % 50 > 34) return kSheetNameError;
    // Inverts 1615 - 50 * j + i. Number 1566 gives x (16 - 206) * 1600 = -304000 and y (52 - 31) *
    // 1000 = 21000, which is column 1, row 1.
    DPoint3d c((n % 50 - 206) * 1600.0, (52 - n / 50) * 1000.0, 0.0);
    DPoint3d sz(1600.0, 1000.0, 0.0);
    int sc = 2000;
    std::size_t at = digits;
    if (at < s.size()) {
        const char q = s[at++];
        if (q < 'A' || q > 'D') return kSheetNameError;
        Quadrant(c, q - 'A' + 1, 800.0, 500.0);
        sz = {800.0, 500.0, 0.0};
        sc = 1000;
    }
    if (at < s.size()) {
        const int q = QuadDigit(s[at++]);
        // Nothing may follow the quadrant digit. The hyphen that SheetNameLocal writes before it
        // is not accepted here and has to be filtered out first.
        if (!q || at != s.size()) return kSheetNameError;
        Quadrant(c, q, 400.0, 250.0);
        sz = {400.0, 250.0, 0.0};
        sc = 500;
    }
    Put(corner, size, scale, c, sz, sc);
    return 0;
}

int SheetCornersOfNameLocal(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale) {
    std::string upper;
    // Capitals are needed before filtering, because the kept set has no small letters: "1566a-2"
    // becomes "1566A2", whereas without this step the quarter letter would be lost.
    for (char ch : name) upper += sheets::UpperAscii(ch);
    std::string s;
    NormaliseSheetName(s, upper, "0123456789ABCD", NormaliseMode::Keep);
    return SheetCornersLocal(s.substr(0, 20), corner, size, scale);
}

// ---------------------------------------------------------------- texts

void NormaliseSheetName(std::string& out, const std::string& source, const std::string& set, NormaliseMode mode) {
    // Appends to out without clearing it, so callers start with an empty string.
    for (char ch : source) {
        const bool inSet = set.find(ch) != std::string::npos;
        if (inSet == (mode == NormaliseMode::Keep)) out += ch;
    }
}

void GroupDigitsByThree(std::string& out, const std::string& source) {
    // The source must be a different string from out, or this would empty it before it is read.
    out.clear();
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (i && i % 3 == 0) out += '.';
        out += source[i];
    }
}
