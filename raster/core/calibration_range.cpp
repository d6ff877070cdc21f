// The output range of a calibrated raster: from its four transformed corners, or from its
// transformed perimeter pixels.
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration_detail.h"

using namespace calibration_detail;

namespace {

const char kRangeFailed[] = "E Nastąpił wyjątek przy obliczaniu zakresów skalibrowanego rastra: ";

void ReportRangeException(const GFLIMG& raster, const std::exception& e, MessageList* messages) {
    ReportException(kRangeFailed + raster.Name + ", ERROR: ", e, messages);
}

void PixelSize(const gfl::GflBitmap* copy, const GFLIMG& raster, int& w, int& h) {
    w = copy ? copy->Width : raster.PixelWidth;
    h = copy ? copy->Height : raster.PixelHeight;
    if (w < 1 || h < 1) throw std::invalid_argument("zerowe wymiary rastra");
}

// A range the fill can divide by: finite, with a width and a height.
void CheckRange(const GEOREF_& r) {
    const double v[6] = {r.X, r.Y, r.Width, r.Height, r.AngleW, r.AngleH};
    for (double d : v)
        if (!std::isfinite(d)) throw std::domain_error("Niepoprawna operacja zmiennoprzecinkowa");
    if (!(r.Width > 0.0) || !(r.Height > 0.0)) throw std::domain_error("Dzielenie zmiennoprzecinkowe przez zero");
}

Point2 Apply(ApplyFunction apply, const TRF_& t, double x, double y) {
    Point2 p;
    apply(x, y, t, p.x, p.y);
    return p;
}

GEOREF_ BoundingRange(const std::vector<Point2>& points) {
    double xmin = points[0].x, xmax = xmin, ymin = points[0].y, ymax = ymin;
    for (const Point2& p : points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    GEOREF_ r;
    r.X = xmin;
    r.Y = ymin;
    r.Width = xmax - xmin;
    r.Height = ymax - ymin;
    return r;
}

// The rectangle along the image of the bottom edge that holds the transformed corners.
void EdgeRectangle(const Point2 quad[4], Point2 rect[4], MessageList* messages) {
    if (CalibRangeEdgeStep(quad, rect, messages) != 0) throw std::domain_error("Dzielenie zmiennoprzecinkowe przez zero");
}

// A rectangle as a range: 0, or -6 when the corners give no georeference (its line reported).
int RangeOfRectangle(const Point2 rect[4], GEOREF_& range, MessageList* messages, int w, int h) {
    double X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        X[i] = rect[i].x;
        Y[i] = rect[i].y;
    }
    GEOREF_ r;
    if (GeorefFromCorners(X, Y, r, messages, w, h, 0) != 0) return -6;
    CheckRange(r);
    range = r;
    return 0;
}

}  // namespace

namespace calibration_detail {

ApplyFunction BindApplyFunction(const TRF_& t) {
    const ApplyFunction apply = SelectApplyFunction(t);
    // Every type outside the table is applied as Helmert, which reads two coefficients.
    const int need = UnknownCount(t.Type) > 0 ? UnknownCount(t.Type) : 2;
    if (!apply || t.CoefX.size() < static_cast<size_t>(need) || t.CoefY.size() < static_cast<size_t>(need))
        throw std::invalid_argument("za mało współczynników transformacji");
    return apply;
}

}  // namespace calibration_detail

int RangeFromCorners(const gfl::GflBitmap* copy, const GFLIMG& raster, const TRF_& trf, MessageList* messages,
                     const Point2 corners[4], GEOREF_& range, const CalibrationOptions& opt) {
    try {
        int w = 0, h = 0;
        PixelSize(copy, raster, w, h);
        const ApplyFunction apply = BindApplyFunction(trf);
        Point2 quad[4];
        for (int i = 0; i < 4; ++i) quad[i] = Apply(apply, trf, corners[i].x, corners[i].y);
        // An image placed without rotation needs an axis-parallel range to be drawn as placed.
        if (raster.IsMonochrome() || opt.Placement == 0) {
            const GEOREF_ r = BoundingRange(std::vector<Point2>(quad, quad + 4));
            CheckRange(r);
            range = r;
            return 0;
        }
        Point2 rect[4];
        EdgeRectangle(quad, rect, messages);
        return RangeOfRectangle(rect, range, messages, w, h);
    } catch (const std::exception& e) {
        ReportRangeException(raster, e, messages);
        return -6;
    }
}

int RangeFromPerimeter(const gfl::GflBitmap* copy, const GFLIMG& raster, int /*runCount*/, int /*runIndex*/,
                       const TRF_& trf, MessageList* messages, const Point2 corners[4], GEOREF_& range,
                       const CalibrationOptions& opt) {
    try {
        int w = 0, h = 0;
        PixelSize(copy, raster, w, h);
        const ApplyFunction apply = BindApplyFunction(trf);
        const SourceGrid grid(raster.Georef, w, h);
        // The outer corners of the edge pixels: the far column and row reach to w and h, so the
        // range holds the whole raster and an identity keeps it.
        std::vector<Point2> perimeter;
        perimeter.reserve(2 * (static_cast<size_t>(w) + 1) + 2 * (static_cast<size_t>(h) + 1));
        const auto add = [&](int row, int col) {
            double x = 0.0, y = 0.0;
            grid.World(row, col, x, y);
            perimeter.push_back(Apply(apply, trf, x, y));
        };
        for (int col = 0; col <= w; ++col) {
            add(0, col);
            add(h, col);
        }
        for (int row = 0; row <= h; ++row) {
            add(row, 0);
            add(row, w);
        }

        if (!raster.IsMonochrome() && opt.Placement != 0) {
            Point2 quad[4], rect[4];
            for (int i = 0; i < 4; ++i) quad[i] = Apply(apply, trf, corners[i].x, corners[i].y);
            EdgeRectangle(quad, rect, messages);
            // Every edge point more than a pixel diagonal outside widens the rectangle to it: the
            // area test's tolerance would let a bent edge's bulge of a few pixels go (a strip cut).
            const double step = std::pow(std::pow(grid.PixW, 2.0) + std::pow(grid.PixH, 2.0), 0.5);
            for (const Point2& p : perimeter) CalibRangeExtendEdges(rect, p, step * step);
            return RangeOfRectangle(rect, range, messages, w, h);
        }
        const GEOREF_ r = BoundingRange(perimeter);
        CheckRange(r);
        range = r;
        return 0;
    } catch (const std::exception& e) {
        ReportRangeException(raster, e, messages);
        return -6;
    }
}
