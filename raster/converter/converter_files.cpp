// The converter's GEO and TFW writers and its georeference lookup. Both writers go through a
// temporary file and a rename, so a failed write leaves an existing file whole.
#include "converter_files.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "win/files.h"
#include "raster/core/folder_listing.h"
#include "raster/core/georef_readers_util.h"
#include "raster/core/pixel_world.h"
#include "vcl/text_file.h"
#include "vcl/vcl.h"
#include "raster/export/world_file_writer.h"

namespace {

constexpr int kWriteFailed = -100;
constexpr int kNotFound = -1;

// Both GEO forms test their corners with this before writing, so infinity or NaN never ends up as
// text in a file.
bool AllFinite(const double* v, int n) {
    return std::all_of(v, v + n, [](double d) { return std::isfinite(d); });
}

// "X Y" of one corner with the user's decimal separator.
std::string GeoLine(double x, double y) { return vcl::FormatFloat("0.000", x) + " " + vcl::FormatFloat("0.000", y); }

// The companion beside the raster in any letter case, or nothing; a batch lists the folder once.
std::optional<std::filesystem::path> Companion(const std::string& rasterPath, const char* upperExt) {
    const std::filesystem::path wanted(ConverterOutputName(rasterPath, upperExt));
    // A path without a file name has nothing to look for and counts as having no companion.
    if (wanted.filename().empty()) return std::nullopt;
    const auto found = FolderListing(wanted.parent_path())->Find(wanted.filename().string());
    if (!found) return std::nullopt;
    // A raster given without a folder gets a bare companion name back, so the result stays
    // relative just as the caller's path was.
    return wanted.has_parent_path() ? *found : std::filesystem::path(found->filename());
}

// Only an exact zero fails; a negative width or height still counts as an extent.
bool HasExtent(const GEOREF_& g) { return g.Width != 0.0 && g.Height != 0.0; }

}  // namespace

std::string ConverterOutputName(const std::string& rasterPath, const std::string& upperExt) {
    // The raster's extension is replaced, not added to: "plan.tif" with "GEO" gives "plan.GEO".
    return ChangeFileExtension(rasterPath, "." + upperExt);
}

std::string ConverterCompanionTarget(const std::string& rasterPath, const std::string& upperExt) {
    // An existing companion keeps its own spelling. If "plan.geo" is there it is the target, so no
    // second "plan.GEO" appears on a file system that tells letter case apart.
    const auto found = Companion(rasterPath, upperExt.c_str());
    return found ? found->string() : ConverterOutputName(rasterPath, upperExt);
}

void ConverterGeorefToCorners(const GEOREF_& g, double X[4], double Y[4]) { GeorefToCornersXY(g, X, Y, nullptr); }

int ConverterWriteGeoFile(const GEOREF_& g, const std::string& path) {
    try {
        double X[4], Y[4];
        ConverterGeorefToCorners(g, X, Y);
        // Without rotation two opposite corners are enough. A box at (0, 0), 20 wide and 10 high,
        // gives one line for (0, 0) and one for (20, 10). Any angle other than exactly zero takes
        // the four-line form.
        if (g.AngleW == 0.0 && g.AngleH == 0.0) {
            if (!AllFinite(X, 4) || !AllFinite(Y, 4)) return kWriteFailed;
            return vcl::WriteTextLines(path, {GeoLine(X[0], Y[0]), GeoLine(X[2], Y[2])}, false) ? 0 : kWriteFailed;
        }
        return ConverterWriteGeoCorners(X, Y, path);
    } catch (const std::exception&) {
        return kWriteFailed;
    }
}

int ConverterWriteGeoCorners(const double X[4], const double Y[4], const std::string& path) {
    try {
        // The check comes before the file is touched, so refused corners leave an existing GEO as
        // it was.
        if (!AllFinite(X, 4) || !AllFinite(Y, 4)) return kWriteFailed;
        const std::vector<std::string> lines = {GeoLine(X[0], Y[0]), GeoLine(X[1], Y[1]), GeoLine(X[2], Y[2]),
                                                GeoLine(X[3], Y[3])};
        return vcl::WriteTextLines(path, lines, false) ? 0 : kWriteFailed;
    } catch (const std::exception&) {
        return kWriteFailed;
    }
}

int ConverterWriteWorldFile(const GEOREF_& g, const std::string& path, const gfl::GflFileInfo& info) {
    try {
        double X[4], Y[4];
        ConverterGeorefToCorners(g, X, Y);
        WorldFileTerms t;
        // The georeference goes through its corners, because the terms are per pixel and need the
        // image size from info. Terms that cannot be formed end as a failed write.
        if (!WorldFileTermsFromCorners(X, Y, info.Width, info.Height, t)) return kWriteFailed;
        return ConverterWriteWorldTerms(t, path);
    } catch (const std::exception&) {
        return kWriteFailed;
    }
}

// Takes finished terms so that a caller holding only corners can write a TFW without first
// squeezing them into a georeference.
int ConverterWriteWorldTerms(const WorldFileTerms& t, const std::string& path) {
    try {
        return vcl::WriteTextLines(path, WorldFileLines(t), false) ? 0 : kWriteFailed;
    } catch (const std::exception&) {
        return kWriteFailed;
    }
}

// Sources are tried in a fixed order until one returns 0. The caller's g and info are assigned
// only on success, so after a failure they still hold their earlier values.
int ConverterFindGeoref(const std::string& path, const ConverterReadOptions& opt, GEOREF_& g,
                        gfl::GflFileInfo& info, HeaderReadNotes* notes) {
    try {
        gfl::GflFileInfo fi;
        georef_io::TifTags tags;
        bool haveTags = false;
        if (georef_io::ReadInfoAndTifTags(path, fi, tags, haveTags) != gfl::kNoError) return kNotFound;
        // GEO, (JGW of a JPEG), TFW, DAN beside the raster, then its header; a companion that cannot be read
        // hands over to the next source. The readers leave `found` alone when they refuse.
        GEOREF_ found;
        // Starting as not found lets the chain run when no companion exists; each later step is
        // skipped once a reader has returned 0.
        int result = kNotFound;
        if (const auto geo = Companion(path, "GEO")) result = ConverterReadGeoFile(geo->string(), found, fi, opt);
        // A JPEG takes its own JGW before a TIFF's TFW of the same name.
        if (const std::string own = OwnWorldFileExtension(path, fi); result != 0 && !own.empty())
            if (const auto world = Companion(path, own.c_str()))
                result = ConverterReadWorldFile(world->string(), found, fi, opt);
        if (result != 0)
            if (const auto tfw = Companion(path, "TFW"))
                result = ConverterReadWorldFile(tfw->string(), found, fi, opt);
        if (result != 0)
            if (const auto dan = Companion(path, "DAN")) result = ConverterReadDanFile(dan->string(), found, opt);
        // The header comes last, so a companion file that reads well overrides what the raster
        // says about itself. The tags read at the start are reused here.
        if (result != 0) {
            double matrix[16] = {};
            result =
                ConverterReadHeaderGeoref(path, fi, found, matrix, opt, nullptr, haveTags ? &tags : nullptr, notes);
        }
        // The turning companion is looked up only when no usable georeference came out and the
        // caller passed notes to receive it.
        if ((result != 0 || !HasExtent(found)) && notes) notes->TurningCompanion = CompanionTurningMonoRaster(path, fi);
        // Callers get either 0 or a negative number: a reader's 2 becomes -1, while its -100 is
        // passed on.
        if (result != 0) return result < 0 ? result : kNotFound;
        // A source that was read but has zero width or height ends the lookup as not found; the
        // sources after it are not tried.
        if (!HasExtent(found)) return kNotFound;
        g = found;
        info = fi;
        return 0;
    } catch (const std::exception&) {
        return kNotFound;
    }
}

int FindGeorefAndCorners(const std::string& path, const ConverterReadOptions& opt, GEOREF_& g, double X[4],
                         double Y[4]) {
    gfl::GflFileInfo info;
    const int result = ConverterFindGeoref(path, opt, g, info);
    // The corners are filled only on success, so X and Y must not be read after any other result.
    if (result == 0) ConverterGeorefToCorners(g, X, Y);
    return result;
}
