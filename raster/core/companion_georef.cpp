// Finding a raster's companion georeference file (any letter case) and choosing the reader by
// its extension.

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "folder_listing.h"
#include "georef_readers.h"
#include "win/files.h"
#include "pixel_world.h"
#include "vcl/vcl.h"

const char* const kCompanionExtensions[5] = {".GEO", ".TFW", ".JGW", ".DAN", ".TAF"};

namespace {

constexpr int kKindCount = 5;
constexpr int kTafKind = 4;

using KindOrder = std::array<int, kKindCount>;

// GEO first; then the world file of the raster's own kind (JGW for a JPEG), then the rest.
KindOrder SearchOrder(const std::string& rasterPath, const gfl::GflFileInfo& info) {
    if ("." + OwnWorldFileExtension(rasterPath, info) == kCompanionExtensions[2]) return {0, 2, 1, 3, 4};
    return {0, 1, 2, 3, 4};
}

// Text outputs of the readers; a null pointer is an output nobody keeps.
struct CompanionTexts {
    GeoTexts* Geo = nullptr;
    DanTexts* Dan = nullptr;
    TafTexts* Taf = nullptr;
};

int ReadCompanionKind(int kind, const std::string& file, MessageList* messages, const CompanionTexts& texts, GEOREF_& g,
                      bool checkProportions, const gfl::GflFileInfo& info, const CompanionReadOptions& opt) {
    switch (kind) {
        case 0:
            return ReadGeoFile(file, messages, texts.Geo, g, checkProportions, info, opt);
        case 1:
        case 2:
            return ReadWorldFile(file, messages, g, checkProportions, info, opt);
        case 3:
            return ReadDanFile(file, messages, texts.Dan, g, opt);
        case kTafKind: {
            TafTexts scratch;
            return ReadTafFile(file, messages, texts.Taf ? *texts.Taf : scratch, g);
        }
        default:
            return -100;
    }
}

bool Usable(int result, const GEOREF_& g) { return result == 0 && g.Width != 0.0 && g.Height != 0.0; }

// Name of the raster's companion of a kind, in the raster's folder.
std::string CompanionName(const std::string& rasterPath, int kind) {
    return std::filesystem::path(ChangeFileExtension(rasterPath, kCompanionExtensions[kind])).filename().string();
}

std::filesystem::path FolderOf(const std::string& rasterPath) {
    return std::filesystem::path(rasterPath).parent_path();
}

}  // namespace

std::string OwnWorldFileExtension(const std::string& rasterPath, const gfl::GflFileInfo& info) {
    std::string own = gfl::GetFormatWorldFileExtensionByIndex(gfl::GetFormatIndexByName(info.FormatName));
    if (own.empty()) own = gfl::GetFormatWorldFileExtensionByIndex(gfl::GetFormatIndexByExtension(rasterPath));
    return vcl::UpperCase(own);
}

int CompanionFileKind(const std::string& file) {
    if (file.empty() || !win::FileExistsNoCase(file)) return -1;
    const std::string name = std::filesystem::path(file).filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return -1;
    const std::string ext = vcl::UpperCase(vcl::Trim(name.substr(dot)));
    for (int kind = 0; kind < kKindCount; ++kind)
        if (ext == kCompanionExtensions[kind]) return kind;
    return -1;
}

double StatedPixelRatio(const GFLIMG& raster) {
    const gfl::GflTiffGeoTags& t = raster.FileTags.Tags;
    double sx = 0.0, sy = 0.0;
    if (t.PixelScale.size() >= 2) {
        sx = t.PixelScale[0];
        sy = t.PixelScale[1];
    } else if (t.Transformation.size() >= 16 && t.Transformation[1] == 0.0 && t.Transformation[4] == 0.0) {
        sx = std::fabs(t.Transformation[0]);
        sy = std::fabs(t.Transformation[5]);
    }
    if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx / sy)) return 0.0;
    return sy / sx;
}

int FindAndReadCompanion(GFLIMG& raster, const std::string& file, bool checkProportions,
                         const CompanionReadOptions& given, MessageList* messages, GEOREF_& acceptedGeoref) {
    CompanionReadOptions opt = given;
    opt.StatedPixelRatio = StatedPixelRatio(raster);
    const std::string name = vcl::Trim(file);
    GEOREF_ g;
    GeoTexts geo;
    DanTexts dan;
    TafTexts taf;
    const CompanionTexts texts{&geo, &dan, &taf};
    int result = -100;
    if (name.empty()) {
        // Without a raster path every candidate would be a bare extension in the current folder.
        if (vcl::Trim(raster.Path).empty()) return -100;
        // A reader's "0" without an extent (degenerate GEO corners, a DAN without corners) does not
        // end the search: the next kind may hold a usable georeference.
        const auto folder = FolderListing(FolderOf(raster.Path));
        for (const int kind : SearchOrder(raster.Path, raster.FileInfo)) {
            if (Usable(result, g)) break;
            const auto found = folder->Find(CompanionName(raster.Path, kind));
            if (found)
                result = ReadCompanionKind(kind, found->string(), messages, texts, g, checkProportions, raster.FileInfo,
                                           opt);
        }
    } else {
        const int kind = CompanionFileKind(name);
        const auto found = kind >= 0 ? win::FindFileNoCase(name) : std::nullopt;
        if (found)
            result =
                ReadCompanionKind(kind, found->string(), messages, texts, g, checkProportions, raster.FileInfo, opt);
    }
    if (!Usable(result, g)) return -100;
    acceptedGeoref = g;
    raster.GeoHeaderTexts = geo;
    raster.DanTexts = dan;
    raster.TafTexts = taf;
    return 0;
}

int CompanionGeorefHitsPoint(const std::string& rasterFile, MessageList* messages, double x, double y,
                             const gfl::GflFileInfo& info, const CompanionReadOptions& opt) {
    const std::string name = vcl::Trim(rasterFile);
    if (name.empty()) return -9;
    return CompanionGeorefHitsPoint(CompanionFolderIndex(FolderOf(name)), name, messages, x, y, info, opt);
}

int CompanionGeorefHitsPoint(const CompanionFolderIndex& folder, const std::string& rasterFile, MessageList* messages,
                             double x, double y, const gfl::GflFileInfo& info, const CompanionReadOptions& opt) {
    const std::string name = vcl::Trim(rasterFile);
    if (name.empty()) return -9;
    for (const int kind : SearchOrder(name, info)) {
        if (kind == kTafKind) continue;
        const auto found = folder.Find(CompanionName(name, kind));
        if (!found) continue;
        GEOREF_ g;
        const int result = ReadCompanionKind(kind, found->string(), messages, CompanionTexts{}, g, false, info, opt);
        // A georeference of zero size is no place on the map: it would contain every point.
        if (!Usable(result, g)) continue;
        return GeorefContainsPoint(g, Point2(x, y)) ? 0 : -9;
    }
    return -9;
}

std::string CompanionTurningMonoRaster(const std::string& rasterPath, const gfl::GflFileInfo& info) {
    if (info.BitsPerComponent != 1 || vcl::Trim(rasterPath).empty()) return {};
    const auto folder = FolderListing(FolderOf(rasterPath));
    // GEO, then the world files in the order the search reads them; one that places the raster
    // ends the search before any later one is read.
    for (const int kind : SearchOrder(rasterPath, info)) {
        if (kind > 2) break;
        const auto found = folder->Find(CompanionName(rasterPath, kind));
        if (!found) continue;
        const std::string file = found->string();
        if (kind == 0 ? GeoFileTurnsMonoRaster(file, info) : WorldFileTurnsMonoRaster(file, info)) return file;
        GEOREF_ g;
        const int read = kind == 0 ? ConverterReadGeoFile(file, g, info, ConverterReadOptions{})
                                   : ConverterReadWorldFile(file, g, info, ConverterReadOptions{});
        if (Usable(read, g)) return {};
    }
    return {};
}

std::string MonoTurnCause(const std::string& companion) {
    const bool geo = CompanionFileKind(companion) == 0;
    return "Plik " + companion + " obraca raster monochromatyczny (" +
           (geo ? "narożniki obróconego prostokąta" : "niezerowe wyrazy skręcenia") + ")";
}
