// Format table, start-up, error texts and default parameters.
#include <gdal_priv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "gfl_private.h"

namespace gfl {
namespace detail {
namespace {

// Formats in index order. "tiff" comes first and "ingr" is ours; optional GDAL formats drop out
// of the list when this GDAL lacks their driver.
const FormatEntry kAllFormats[] = {
    {"tiff", "TIFF Revision 6", "tif", "GTiff", Backend::Tiff, true},
    {"jpeg", "JPEG / JFIF", "jpg", "JPEG", Backend::Gdal, true},
    {"png", "Portable Network Graphics", "png", "PNG", Backend::Gdal, true},
    {"gif", "CompuServe GIF", "gif", "GIF", Backend::Gdal, true},
    {"bmp", "Windows Bitmap", "bmp", "BMP", Backend::Gdal, true},
    {"pnm", "Portable Image", "pnm", "PNM", Backend::Gdal, true},
    {"ingr", "Intergraph Raster", "cit", nullptr, Backend::Ingr, false},
    {"jp2", "JPEG 2000", "jp2", "JP2OpenJPEG", Backend::Gdal, false},
    {"webp", "WebP", "webp", "WEBP", Backend::Gdal, false},
    {"xpm", "X11 Pixmap", "xpm", "XPM", Backend::Gdal, false},
};
constexpr int kAlwaysListed = 7;  // tiff .. ingr

struct ExtensionAlias {
    const char* ext;
    const char* format;
};
const ExtensionAlias kExtensions[] = {
    {"tif", "tiff"}, {"tiff", "tiff"}, {"jpg", "jpeg"}, {"jpeg", "jpeg"}, {"jpe", "jpeg"},
    {"png", "png"},  {"gif", "gif"},   {"bmp", "bmp"},  {"pnm", "pnm"},   {"ppm", "pnm"},
    {"pgm", "pnm"},  {"pbm", "pnm"},   {"cit", "ingr"}, {"cot", "ingr"},  {"rgb", "ingr"},
    {"jp2", "jp2"},  {"webp", "webp"}, {"xpm", "xpm"},
};

std::once_flag gdalOnce;
std::once_flag tableOnce;
std::vector<const FormatEntry*> table;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const std::vector<const FormatEntry*>& Table() {
    std::call_once(tableOnce, [] {
        EnsureGdal();
        int i = 0;
        for (const FormatEntry& f : kAllFormats) {
            if (i++ < kAlwaysListed || GetGDALDriverManager()->GetDriverByName(f.gdalDriver)) table.push_back(&f);
        }
    });
    return table;
}

}  // namespace

void EnsureGdal() {
    std::call_once(gdalOnce, [] {
        GDALAllRegister();
        // Loads stream rows into our own bitmap; a large block cache would only double memory.
        if (!std::getenv("GDAL_CACHEMAX")) GDALSetCacheMax64(int64_t{256} << 20);
    });
}

int FormatCount() { return static_cast<int>(Table().size()); }

const FormatEntry* Format(int index) {
    const auto& t = Table();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : nullptr;
}

int FormatIndexOfDriver(const char* gdalDriver) {
    if (!gdalDriver) return -1;
    std::string d = gdalDriver;
    if (d == "BIGGIF") d = "GIF";
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i]->gdalDriver && d == t[i]->gdalDriver) return static_cast<int>(i);
    }
    return -1;
}

int FormatIndexOfExtension(const std::string& path) {
    std::string ext = Lower(std::filesystem::path(path).extension().string());
    if (ext.empty()) return -1;
    ext.erase(0, 1);
    for (const ExtensionAlias& a : kExtensions) {
        if (ext == a.ext) return GetFormatIndexByName(a.format);
    }
    return -1;
}

}  // namespace detail

using namespace detail;

const char* GetErrorString(int code) {
    switch (code) {
        case kNoError: return "No error";
        case kFileOpen: return "File open error";
        case kFileRead: return "File read error";
        case kFileCreate: return "File create error";
        case kFileWrite: return "File write error";
        case kNoMemory: return "No memory";
        case kUnknownFormat: return "Unknown format";
        case kBadBitmap: return "Bad bitmap";
        case kBadFormatIndex: return "Bad format index";
        case kBadParameters: return "Bad parameters";
        default: return "Unknown error";
    }
}

int LibraryInit() {
    EnsureGdal();
    Table();
    return kNoError;
}

void LibraryExit() {
    // GDAL stays registered: other parts of the process read GeoTIFF tags through it.
}

int GetNumberOfFormat() { return FormatCount(); }

std::string GetFormatNameByIndex(int index) {
    const FormatEntry* f = Format(index);
    return f ? f->name : "";
}

std::string GetFormatDescriptionByIndex(int index) {
    const FormatEntry* f = Format(index);
    return f ? f->description : "";
}

std::string GetFormatDefaultExtensionByIndex(int index) {
    const FormatEntry* f = Format(index);
    return f ? f->extension : "";
}

int GetFormatIndexByName(const std::string& name) {
    const std::string n = Lower(name);
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        if (n == t[i]->name) return static_cast<int>(i);
    }
    return -1;
}

bool FormatIsReadable(int index) { return Format(index) != nullptr; }

bool FormatIsWritable(int index) {
    const FormatEntry* f = Format(index);
    return f && f->writable;
}

void GetDefaultLoadParams(GflLoadParams* params) {
    if (params) *params = GflLoadParams{};
}

void GetDefaultSaveParams(GflSaveParams* params) {
    if (params) *params = GflSaveParams{};
}

void FreeFileInformation(GflFileInfo* info) {
    if (info) *info = GflFileInfo{};
}

}  // namespace gfl
