// Rasters cut by a world rectangle and the pixel edits inside it.
#include "raster_fence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "raster/forms/imgf_vqrast.h"
#include "raster/core/mono_pixels.h"
#include "raster/core/pixel_world.h"
#include "vcl/vq_boxes.h"

namespace {

// Erasing on a colour bitmap paints kWhite and filling paints kBlack. CopyColourPart also starts
// from kWhite, so parts of a copy outside the raster look like erased background.
const gfl::GflColor kWhite{255, 255, 255, 0};
const gfl::GflColor kBlack{0, 0, 0, 0};

// Columns x0 .. x1 - 1 of one bitmap row: single pixels up to a byte edge, then whole bytes.
void ChangeMonoRun(gfl::GflBitmap& b, int row, int x0, int x1, FenceEdit edit) {
    // Rows outside the bitmap are dropped here, so callers may pass a rectangle that sticks out
    // above or below. Columns are not checked here; the callers limit x0 and x1.
    if (row < 0 || row >= b.Height) return;
    // On 1-bit data a set bit is background, so erasing sets bits and filling clears them.
    const bool erase = edit == FenceEdit::Erase;
    const auto pixel = [&](int col) {
        if (erase) SetMonoPixelChecked(&b, row, col);
        else ClearMonoPixelChecked(&b, row, col);
    };
    if (x1 - x0 <= 16) {
        for (int c = x0; c < x1; ++c) pixel(c);
        return;
    }
    // Rounds x0 up to the next multiple of 8. For x0 = 5 and x1 = 30, head is 8 and tail is 24:
    // pixels 5 to 7, the bytes at 8 and 16, then pixels 24 to 29.
    const int head = std::min(x1, (x0 + 7) / 8 * 8);
    for (int c = x0; c < head; ++c) pixel(c);
    const int tail = x1 / 8 * 8;
    for (int c = head; c < tail; c += 8) {
        if (erase) SetMonoByte(&b, row, c);
        else ClearMonoByte(&b, row, c);
    }
    for (int c = std::max(head, tail); c < x1; ++c) pixel(c);
}

// The pixel grid of a turned raster: world point of a pixel position (column u, row v from the
// lower edge, both in pixels) and back.
struct TurnedGrid {
    double x0, y0, cx, sx, cy, sy;  // world = origin + u * (cx, sx) + v * (-sy, cy)
    double cosA, sinA, du, dv;

    // pw and ph must not be zero, and neither may g.Height, because Row divides by dv. The callers
    // of ForEachTurnedSpan check this before a grid is built.
    TurnedGrid(const GEOREF_& g, int pw, int ph) : x0(g.X), y0(g.Y) {
        const double a = g.AngleW * kPi / 180.0;
        cosA = std::cos(a);
        sinA = std::sin(a);
        du = g.Width / pw;
        dv = g.Height / ph;
        cx = cosA * du;
        sx = sinA * du;
        cy = cosA * dv;
        sy = sinA * dv;
    }
    double X(double u, double v) const { return x0 + u * cx - v * sy; }
    double Y(double u, double v) const { return y0 + u * sx + v * cy; }
    // Projects the offset from the origin onto the raster's own upward axis, which undoes the
    // turn; dividing by dv then gives pixel rows, with fractions.
    double Row(double x, double y) const { return (-sinA * (x - x0) + cosA * (y - y0)) / dv; }
};

// The columns c with lo <= a * c + b <= hi narrow [first, last]; a == 0 keeps all or none.
void NarrowColumns(double a, double b, double lo, double hi, double& first, double& last) {
    if (a == 0.0) {
        // An empty range stays empty through later calls, since they can only raise first or lower
        // last.
        if (b < lo || b > hi) last = first - 1.0;
        return;
    }
    double c0 = (lo - b) / a, c1 = (hi - b) / a;
    // A negative a reverses the limits. With a = -2, b = 10, lo = 3 and hi = 7 the quotients are
    // 3.5 and 1.5; swapped and rounded inwards they leave columns 2 to 3.
    if (c0 > c1) std::swap(c0, c1);
    first = std::max(first, std::ceil(c0));
    last = std::min(last, std::floor(c1));
}

}  // namespace

// On -100 part is not filled, though cut may already hold values, so callers must test the result
// before using either.
int IntersectRasterWithFence(const GFLIMG& raster, double x1, double y1, double x2, double y2, bool show,
                             MessageList* messages, GEOREF_& part, CutRect& cut) {
    const Point2 fence[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    Point2 corners[4];
    GeorefToCornerPoints(raster.Georef, corners, messages);
    const int pw = raster.PixelWidth, ph = raster.PixelHeight;
    Point2 grid[4];
    if (raster.Georef.AngleW == 0.0 && raster.Georef.AngleH == 0.0) {
        Point2 box[4];
        if (!QuadIntersectionRange(corners, fence, box)) {
            if (show)
                WarningBox("Zaznaczony raster o obrocie=0 oraz płot nie mają części wspólnej!", "VADuravo",
                           BoxScope::Plain);
            return -100;
        }
        int row[4], col[4];
        for (int k = 0; k < 4; ++k) {
            // Going to whole pixels and back moves the corners onto the pixel grid, so that part
            // describes exactly the pixels in cut and not the fence as drawn.
            WorldToPixel(raster.Georef, pw, ph, box[k].x, box[k].y, row[k], col[k]);
            PixelToWorld(raster.Georef, pw, ph, row[k], col[k], grid[k].x, grid[k].y);
        }
        cut.x = col[0];
        // Rows count from the lower edge, but a monochrome cut counts from the upper one. With ph
        // = 100 and rows 20 to 50, h is 30 and y is 50 for monochrome, 20 for colour.
        cut.y = raster.IsMonochrome() ? ph - row[1] : row[0];
        cut.w = col[2] - col[1];
        cut.h = row[1] - row[0];
        // An overlap that rounds to less than one pixel also counts as no common part, but no box
        // is shown for it, whatever show says.
        if (cut.w < 1 || cut.h < 1) return -100;
        GeorefFromCornerPoints(grid, part, messages, cut.w, cut.h, 1);
        return 0;
    }
    std::vector<Point2> points;
    int count = 0;
    if (!QuadIntersectionPolygon(corners, fence, points, count) || count < 1) {
        if (show)
            WarningBox("Zaznaczony raster o obrocie!=0 oraz płot nie mają części wspólnej!", "VADuravo",
                       BoxScope::Plain);
        return -100;
    }
    std::vector<int> rows, cols;
    for (int k = 0; k < count && k < static_cast<int>(points.size()); ++k) {
        int r = 0, c = 0;
        WorldToPixelRotated(raster.Georef, pw, ph, points[static_cast<size_t>(k)].x, points[static_cast<size_t>(k)].y, r, c);
        rows.push_back(r);
        cols.push_back(c);
    }
    // The cut of a turned raster is the bounding rectangle, in the raster's own rows and columns,
    // of the common polygon. It can hold pixels outside the fence, which is why
    // ChangeRasterInFence works from the world box for such rasters.
    const auto [rmin, rmax] = std::minmax_element(rows.begin(), rows.end());
    const auto [cmin, cmax] = std::minmax_element(cols.begin(), cols.end());
    // These corners run along the lower row first and come back along the upper one, while in the
    // unturned branch the step from corner 0 to corner 1 goes up the rows.
    const int rc[4][2] = {{*rmin, *cmin}, {*rmin, *cmax}, {*rmax, *cmax}, {*rmax, *cmin}};
    for (int k = 0; k < 4; ++k) PixelToWorldRotated(raster.Georef, pw, ph, rc[k][0], rc[k][1], grid[k].x, grid[k].y);
    cut = {*cmin, raster.IsMonochrome() ? ph - *rmax : *rmin, *cmax - *cmin, *rmax - *rmin};
    if (cut.w < 1 || cut.h < 1) return -100;
    GeorefFromCornerPoints(grid, part, messages, cut.w, cut.h, 2);
    return 0;
}

// Counts the edges met by a ray running from the point towards larger x; an odd count means
// inside. An empty polygon has no crossings and contains nothing.
bool PointInPolygon(const std::vector<HostPoint>& polygon, double x, double y) {
    const size_t n = polygon.size();
    int crossings = 0;
    for (size_t i = 1; i <= n && n > 0; ++i) {
        const HostPoint& a = polygon[i - 1];
        const HostPoint& b = polygon[i % n];
        // The lower end of an edge is excluded and the upper end included, so a ray through a
        // vertex joining two rising edges counts it once. Horizontal edges are skipped, which also
        // keeps the division below from dividing by zero.
        if (!(std::min(a.Y, b.Y) < y && y <= std::max(a.Y, b.Y) && x <= std::max(a.X, b.X) && a.Y != b.Y)) continue;
        if (a.X == b.X || x <= a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) ++crossings;
    }
    return crossings % 2 == 1;
}

void ChangeMonoRectangle(gfl::GflBitmap& b, const CutRect& cut, FenceEdit edit) {
    const int x0 = std::max(0, cut.x), x1 = std::min(cut.x + cut.w, b.Width);
    // cut.y counts from the upper edge and bitmap rows from the lower one. With Height = 100, y =
    // 50 and h = 30 the runs go from row 49 down to row 20.
    for (int i = 0; i < cut.h; ++i) ChangeMonoRun(b, b.Height - 1 - cut.y - i, x0, x1, edit);
}

int ChangeColourRectangle(gfl::GflBitmap& b, const CutRect& cut, FenceEdit edit) {
    // A colour cut already counts y from the lower edge, so it is passed on without the flip that
    // the monochrome version needs.
    return gfl::FillRect(&b, gfl::GflRect{cut.x, cut.y, cut.w, cut.h}, edit == FenceEdit::Erase ? kWhite : kBlack);
}

namespace {

// Calls span(row, c0, c1) for every level-0 row of a turned raster with the columns c0 .. c1 whose
// centres lie inside the box; stops at the first non-zero answer and gives it.
template <typename Span>
int ForEachTurnedSpan(const GFLIMG& raster, const gfl::GflBitmap& b, const double box[4], Span span) {
    const TurnedGrid grid(raster.Georef, b.Width, b.Height);
    const auto inside = [&](int row, int col) {
        const double x = grid.X(col + 0.5, row + 0.5), y = grid.Y(col + 0.5, row + 0.5);
        return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
    };
    // Rows the box can reach (one more each side against rounding), then one span a row.
    double rlo = grid.Row(box[0], box[1]), rhi = rlo;
    // Row is linear in x and y, so its extremes over the box lie at the four corners; the first
    // corner is already in rlo and rhi.
    for (const auto& [x, y] : {std::pair{box[0], box[3]}, std::pair{box[2], box[1]}, std::pair{box[2], box[3]}}) {
        rlo = std::min(rlo, grid.Row(x, y));
        rhi = std::max(rhi, grid.Row(x, y));
    }
    // Clamping comes before the conversion to int, so a distant box cannot overflow it. A box
    // wholly above or below the raster still leaves an edge row to try, which the column tests
    // then reject.
    const int firstRow = TruncToInt(std::clamp(std::floor(rlo) - 1.0, 0.0, b.Height - 1.0));
    const int lastRow = TruncToInt(std::clamp(std::ceil(rhi) + 1.0, 0.0, b.Height - 1.0));
    const int lastCol = b.Width - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        // Centre of column c: (X(0.5, v), Y(0.5, v)) + c * (cx, sx).
        const double v = row + 0.5;
        // The x and y conditions each allow one unbroken run of columns, so what they share is a
        // single span too.
        double first = 0.0, last = lastCol;
        NarrowColumns(grid.cx, grid.X(0.5, v), box[0], box[2], first, last);
        NarrowColumns(grid.sx, grid.Y(0.5, v), box[1], box[3], first, last);
        // Past this test both ends lie within 0 to lastCol, so they convert to int without
        // overflow.
        if (first > last) continue;
        // The ends are settled by the centre test itself, so rounding in the division cannot
        // add or drop a pixel on the edge.
        int c0 = TruncToInt(first), c1 = TruncToInt(last);
        while (c0 <= c1 && !inside(row, c0)) ++c0;
        while (c1 >= c0 && !inside(row, c1)) --c1;
        if (c0 > c1) continue;
        while (c0 > 0 && inside(row, c0 - 1)) --c0;
        while (c1 < lastCol && inside(row, c1 + 1)) ++c1;
        if (const int code = span(grid, row, c0, c1); code != 0) return code;
    }
    return 0;
}

bool Turned(const GFLIMG& raster) { return raster.Georef.AngleW != 0.0 || raster.Georef.AngleH != 0.0; }

}  // namespace

int ChangeTurnedRaster(GFLIMG& raster, const double box[4], FenceEdit edit) {
    gfl::GflBitmap* b = raster.Bitmaps.empty() ? nullptr : raster.Bitmaps[0].get();
    // A raster without pixels or without a world size has nothing to edit and would cause
    // divisions by zero in the grid; it counts as success.
    if (!b || b->Width < 1 || b->Height < 1 || raster.Georef.Width == 0.0 || raster.Georef.Height == 0.0) return 0;
    const bool mono = raster.IsMonochrome();
    return ForEachTurnedSpan(raster, *b, box, [&](const TurnedGrid&, int row, int c0, int c1) {
        if (mono) {
            // Spans include c1 but ChangeMonoRun stops before its end column, hence the + 1.
            // Columns 3 to 7 become the run 3 to 8, or a rectangle 5 wide in the colour case
            // below.
            ChangeMonoRun(*b, row, c0, c1 + 1, edit);
            return 0;
        }
        return gfl::FillRect(b, gfl::GflRect{c0, row, c1 - c0 + 1, 1}, edit == FenceEdit::Erase ? kWhite : kBlack);
    });
}

// Turned rasters use only box and unturned ones only cut, so both must describe the same fence.
int ChangeRasterInFence(GFLIMG& raster, const double box[4], const CutRect& cut, FenceEdit edit) {
    if (raster.Bitmaps.empty() || !raster.Bitmaps[0]) return 0;
    if (Turned(raster)) return ChangeTurnedRaster(raster, box, edit);
    if (raster.IsMonochrome()) {
        ChangeMonoRectangle(*raster.Bitmaps[0], cut, edit);
        return 0;
    }
    return ChangeColourRectangle(*raster.Bitmaps[0], cut, edit);
}

void EraseMonoPolygon(GFLIMG& raster, const CutRect& cut, const std::vector<HostPoint>& polygon) {
    gfl::GflBitmap* b = raster.Bitmaps.empty() ? nullptr : raster.Bitmaps[0].get();
    if (!b) return;
    if (Turned(raster)) {
        // The pixels of the turned grid whose centres lie in the polygon: the polygon's box gives
        // the candidates a row, the polygon itself the answer.
        double box[4] = {0, 0, 0, 0};
        if (polygon.empty() || b->Width < 1 || b->Height < 1 || raster.Georef.Width == 0.0 ||
            raster.Georef.Height == 0.0)
            return;
        // The box starts at the first vertex and not at the zeros above, which would stretch it to
        // the world origin.
        box[0] = box[2] = polygon[0].X;
        box[1] = box[3] = polygon[0].Y;
        for (const HostPoint& p : polygon) {
            box[0] = std::min(box[0], p.X);
            box[1] = std::min(box[1], p.Y);
            box[2] = std::max(box[2], p.X);
            box[3] = std::max(box[3], p.Y);
        }
        ForEachTurnedSpan(raster, *b, box, [&](const TurnedGrid& grid, int row, int c0, int c1) {
            for (int c = c0; c <= c1; ++c)
                if (PointInPolygon(polygon, grid.X(c + 0.5, row + 0.5), grid.Y(c + 0.5, row + 0.5)))
                    SetMonoPixelChecked(b, row, c);
            return 0;
        });
        return;
    }
    for (int k = 0; k < cut.h; ++k) {
        for (int l = 0; l < cut.w; ++l) {
            double x = 0, y = 0;
            PixelToWorld(raster.Georef, b->Width, b->Height, b->Height - cut.y - k, cut.x + l, x, y);
            if (PointInPolygon(polygon, x, y)) SetMonoPixelChecked(b, b->Height - cut.y - k - 1, cut.x + l);
        }
    }
}

// Works backwards: each pixel of the new bitmap looks up the raster pixel under its centre, so a
// turned raster leaves no gaps. whole must have the raster's pixel size, because positions are
// scaled by PixelWidth and PixelHeight but read from whole.
gfl::BitmapPtr CopyColourPart(const GFLIMG& raster, const gfl::GflBitmap& whole, const double range[4],
                              GEOREF_& part, MessageList* messages) {
    const GEOREF_& g = raster.Georef;
    const int pw = raster.PixelWidth, ph = raster.PixelHeight;
    // Raster pixel coordinates of a world point, not limited to the raster.
    const double e = -g.AngleW * kPi / 180.0, ce = std::cos(e), se = std::sin(e);
    const auto at = [&](double x, double y, double& col, double& row) {
        col = (ce * (x - g.X) - se * (y - g.Y)) / g.Width * pw;
        row = (se * (x - g.X) + ce * (y - g.Y)) / g.Height * ph;
    };
    double c0 = 0, r0 = 0, c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    at(range[0], range[1], c0, r0);
    at(range[0], range[3], c1, r1);
    at(range[2], range[1], c2, r2);
    // Both edges are rounded before subtracting, so columns 10.4 to 20.6 give 21 - 10 = 11.
    const int w = TruncToInt(std::floor(c2 + 0.5) - std::floor(c0 + 0.5));
    const int h = TruncToInt(std::floor(r1 + 0.5) - std::floor(r0 + 0.5));
    if (w < 1 || h < 1 || g.Width == 0.0 || g.Height == 0.0) {
        ReportMessages({"E Nie udało się cofnąć rastra z macierzy 2!"}, messages);
        return nullptr;
    }
    // The copy lies straight in the world even when the raster is turned, so both angles are zero.
    part = GEOREF_{range[0], range[1], range[2] - range[0], range[3] - range[1], 0.0, 0.0};
    gfl::BitmapPtr out(gfl::AllocBitmap(whole.Type, w, h, 4, &kWhite));
    if (!out) return nullptr;
    out->Origin = whole.Origin;
    for (int j = 0; j < h; ++j) {
        for (int k = 0; k < w; ++k) {
            // The centre of the part's pixel; beyond the raster on any side the copy stays white.
            double col = 0, row = 0;
            at(part.X + (k + 0.5) * part.Width / w, part.Y + (j + 0.5) * part.Height / h, col, row);
            // floor matters left of and below the raster: -0.3 becomes -1 and is rejected, while
            // plain truncation would give 0 and smear the edge pixels outwards.
            const double fc = std::floor(col), fr = std::floor(row);
            if (fc < 0 || fr < 0 || fc >= whole.Width || fr >= whole.Height) continue;
            gfl::GflColor colour;
            if (gfl::GetColorAt(&whole, TruncToInt(fc), TruncToInt(fr), &colour) == 0)
                gfl::SetColorAt(out.get(), k, j, colour);
        }
        // The cast avoids integer division, which would give 0 for every row. With h = 4 the steps
        // are 0, 25, 50 and 75.
        HostProgressStep(TruncToInt(static_cast<double>(j) / h * 100.0), 1);
    }
    return out;
}

gfl::BitmapPtr CopyMonoPart(const GFLIMG& raster, const CutRect& cut, MessageList* messages) {
    if (raster.Bitmaps.empty() || !raster.Bitmaps[0]) {
        ReportMessages({"E Nie udało się cofnąć rastra z macierzy 1!"}, messages);
        return nullptr;
    }
    // The crop works in place, so it is done on a clone and the raster's own level 0 stays as it
    // was.
    gfl::BitmapPtr b(gfl::CloneBitmap(raster.Bitmaps[0].get()));
    if (!b) return nullptr;
    // The cut counts rows from the upper edge, the bitmap's rows from the lower one.
    const int code = gfl::Crop(b.get(), gfl::GflRect{cut.x, b->Height - cut.y - cut.h, cut.w, cut.h});
    if (code != 0) {
        ReportMessages({std::string("E Nie udało się wyciąć rastra, ERROR: ") + gfl::GetErrorString(code)}, messages);
        return nullptr;
    }
    return b;
}
