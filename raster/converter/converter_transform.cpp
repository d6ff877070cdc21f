// Header-only colour transformation: the raster's georeference goes through the coordinate
// library into another system and is written as a GEO file into the target folder; the raster
// itself is not touched.
#include <filesystem>

#include "converter_ops.h"
#include "mrdn/mrdn_binding.h"

namespace {

// The four corners through the library, northing first. False when any point fails.
bool TransformCorners(AbstractMRDNS& mrdns, const double X[4], const double Y[4], double tX[4], double tY[4]) {
    for (int i = 0; i < 4; ++i) {
        double first = 0.0, second = 0.0;
        if (mrdns.TransformPoint(Y[i], X[i], &first, &second) != 0) return false;
        tY[i] = first;
        tX[i] = second;
    }
    return true;
}

}  // namespace

RowImage TransformGeorefOnly(const std::string& path, const std::string& targetFolder,
                             const ConverterReadOptions& opt, AbstractMRDNS& mrdns) {
    try {
        if (targetFolder.empty()) return RowImage::Failed;
        GEOREF_ g;
        gfl::GflFileInfo info;
        if (ConverterFindGeoref(path, opt, g, info) != 0) return RowImage::Failed;
        double X[4], Y[4], tX[4], tY[4];
        ConverterGeorefToCorners(g, X, Y);
        if (!TransformCorners(mrdns, X, Y, tX, tY)) return RowImage::Failed;
        // The corners keep their raster order through the transformation.
        GEOREF_ moved;
        if (ConverterGeorefFromOrderedCorners(tX, tY, moved) != 0) return RowImage::Failed;
        const std::filesystem::path target =
            std::filesystem::path(targetFolder) / std::filesystem::path(ConverterOutputName(path, "GEO")).filename();
        return ConverterWriteGeoFile(moved, target.string()) == 0 ? RowImage::Done : RowImage::Failed;
    } catch (...) {
        // Whatever the library throws fails this row only.
        return RowImage::Failed;
    }
}
