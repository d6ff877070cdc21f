// Finding a raster's companion georeference file (any letter case) and choosing the reader by
// its extension.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "georef_readers.h"
#include "files.h"
#include "pixel_world.h"
#include "vcl.h"

const char* const kCompanionExtensions[5] = {".GEO", ".TFW", ".JGW", ".DAN", ".TAF"};

namespace {

constexpr int kKindCount = 5;
constexpr int kTafKind = 4;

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

// Case-folded file name, folded as win::FindFileNoCase folds it: names that are not UTF-8 fold
// their ASCII letters only.
std::string FoldName(const std::string& name) {
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        const QString q = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        if (q.toUtf8() == QByteArray(name.data(), static_cast<qsizetype>(name.size())))
            return q.toCaseFolded().toStdString();
    }
    std::string out = name;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

struct CompanionFolderIndex::Names {
    std::filesystem::path Folder;
    std::unordered_set<std::string> Exact;
    std::unordered_map<std::string, std::string> Folded;  // folded name -> least matching name
};

CompanionFolderIndex::CompanionFolderIndex(const std::filesystem::path& folder) : names_(std::make_unique<Names>()) {
    names_->Folder = folder;
    std::error_code ec;
    const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
    for (std::filesystem::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        const auto st = it->status(sec);
        if (sec || !std::filesystem::exists(st) || std::filesystem::is_directory(st)) continue;
        const std::string name = it->path().filename().string();
        names_->Exact.insert(name);
        // The least name of a folded group, so the answer does not depend on listing order.
        auto [pos, added] = names_->Folded.emplace(FoldName(name), name);
        if (!added && name < pos->second) pos->second = name;
    }
}

CompanionFolderIndex::~CompanionFolderIndex() = default;

std::optional<std::filesystem::path> CompanionFolderIndex::Find(const std::string& fileName) const {
    if (fileName.empty()) return std::nullopt;
    std::string name = fileName;
    if (!names_->Exact.count(name)) {
        const auto it = names_->Folded.find(FoldName(fileName));
        if (it == names_->Folded.end()) return std::nullopt;
        name = it->second;
    }
    return names_->Folder.empty() ? std::filesystem::path(name) : names_->Folder / name;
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

int FindAndReadCompanion(GFLIMG& raster, const std::string& file, bool checkProportions,
                         const CompanionReadOptions& opt, MessageList* messages, GEOREF_& acceptedGeoref) {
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
        const CompanionFolderIndex folder(FolderOf(raster.Path));
        for (int kind = 0; kind < kKindCount && !Usable(result, g); ++kind) {
            const auto found = folder.Find(CompanionName(raster.Path, kind));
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
    for (int kind = 0; kind < kTafKind; ++kind) {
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
