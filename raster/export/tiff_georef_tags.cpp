#include "tiff_georef_tags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "raster/core/pixel_world.h"

namespace {

constexpr uint16_t kModelTypeKey = 1024;   // GTModelTypeGeoKey
constexpr uint16_t kRasterTypeKey = 1025;  // GTRasterTypeGeoKey
constexpr uint16_t kProjectedCsKey = 3072; // ProjectedCSTypeGeoKey
constexpr uint16_t kModelTypeProjected = 1;
constexpr uint16_t kPixelIsArea = 1;
constexpr int kUserDefined = 32767;

void ClearPlace(gfl::GflTiffGeoTags& t) {
    t.TiePoints.clear();
    t.PixelScale.clear();
    t.Transformation.clear();
    t.IntergraphMatrix.clear();
}

// The model place of georef: pixel (0, 0) is the raster's upper-left corner. False when the
// georeference has no extent.
bool SetPlace(const GEOREF_& g, int width, int height, gfl::GflTiffGeoTags& t) {
    if (width < 1 || height < 1 || !(std::fabs(g.Width) > 0.0) || !(std::fabs(g.Height) > 0.0)) return false;
    double X[4], Y[4];  // lower-left, upper-left, upper-right, lower-right
    GeorefToCornersXY(g, X, Y, nullptr);
    const double x0 = X[1], y0 = Y[1];
    const double a = (X[2] - X[1]) / width, d = (Y[2] - Y[1]) / width;     // one column on
    const double b = (X[0] - X[1]) / height, e = (Y[0] - Y[1]) / height;  // one row down
    for (double v : {x0, y0, a, b, d, e})
        if (!std::isfinite(v)) return false;
    ClearPlace(t);
    if (b == 0.0 && d == 0.0 && a > 0.0 && e < 0.0) {
        t.TiePoints = {0, 0, 0, x0, y0, 0};
        t.PixelScale = {a, -e, 0};
    } else {
        t.Transformation = {a, b, 0, x0, d, e, 0, y0, 0, 0, 0, 0, 0, 0, 0, 1};
    }
    return true;
}

// The key directory with its raster type set to pixel-is-area (the place is that of the pixels'
// outer corners) and a model type: a place written in world units says it is projected, so that
// no reader takes it for design-file units. epsg, when not 0, is written as the projected system.
// The file's other keys stay; the keys are kept in ascending order.
std::vector<uint16_t> AreaKeys(const std::vector<uint16_t>& keys, int epsg = 0) {
    std::vector<std::array<uint16_t, 4>> list;
    if (keys.size() >= 4) {
        const size_t count = std::min<size_t>(keys[3], (keys.size() - 4) / 4);
        for (size_t k = 0; k < count; ++k)
            list.push_back({keys[4 + 4 * k], keys[5 + 4 * k], keys[6 + 4 * k], keys[7 + 4 * k]});
    }
    const auto set = [&](uint16_t id, uint16_t value, bool replace) {
        for (auto& key : list)
            if (key[0] == id) {
                if (replace || key[1] != 0) key = {id, 0, 1, value};
                return;
            }
        list.push_back({id, 0, 1, value});
    };
    set(kModelTypeKey, kModelTypeProjected, false);
    set(kRasterTypeKey, kPixelIsArea, true);
    if (epsg > 0 && epsg < kUserDefined) set(kProjectedCsKey, static_cast<uint16_t>(epsg), true);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    std::vector<uint16_t> out{1, 1, 0, static_cast<uint16_t>(list.size())};
    if (keys.size() >= 4) std::copy(keys.begin(), keys.begin() + 3, out.begin());
    for (const auto& key : list) out.insert(out.end(), key.begin(), key.end());
    return out;
}

void SetFileResolution(const GFLIMG& raster, gfl::GflTiffGeoTags& t) {
    if (t.XResolution > 0.0f || raster.FileInfo.Xdpi <= 0 || raster.FileInfo.Ydpi <= 0) return;
    t.XResolution = static_cast<float>(raster.FileInfo.Xdpi);
    t.YResolution = static_cast<float>(raster.FileInfo.Ydpi);
    t.ResolutionUnit = 2;  // inch
}

}  // namespace

gfl::GflTiffGeoTags RasterTiffGeoTags(const GFLIMG& raster) {
    gfl::GflTiffGeoTags t = raster.FileTags.Tags;
    const bool sameSize = raster.FileTags.Width == raster.PixelWidth && raster.FileTags.Height == raster.PixelHeight;
    const bool atHeaderPlace =
        raster.VariantPresent[kGeorefHeader] && raster.Georef == raster.Variants[kGeorefHeader].Proportional;
    if (!(t.HasPlace() && sameSize && atHeaderPlace)) {
        // The file's coordinate-system keys and resolution stay; its place gives way.
        if (SetPlace(raster.Georef, raster.PixelWidth, raster.PixelHeight, t))
            t.KeyDirectory = AreaKeys(t.KeyDirectory);
        else if (!sameSize)
            ClearPlace(t);
    }
    // A raster moved into another system: the file's keys give way to that system's code.
    if (raster.MovedToSystem != 0 && t.HasPlace()) {
        t.KeyDirectory = AreaKeys({}, std::max(0, raster.MovedToSystem));
        t.DoubleParams.clear();
        t.AsciiParams.clear();
    }
    SetFileResolution(raster, t);
    return t;
}

gfl::GflTiffGeoTags PartTiffGeoTags(const GEOREF_& georef, int width, int height, int epsg,
                                    const gfl::GflTiffGeoTags* system) {
    gfl::GflTiffGeoTags t;
    if (!SetPlace(georef, width, height, t)) return t;
    if (epsg > 0 || !system || system->KeyDirectory.empty()) {
        t.KeyDirectory = AreaKeys({}, epsg);
        return t;
    }
    // The source's keys point into its parameter tags: they go together.
    t.KeyDirectory = AreaKeys(system->KeyDirectory);
    t.DoubleParams = system->DoubleParams;
    t.AsciiParams = system->AsciiParams;
    return t;
}
