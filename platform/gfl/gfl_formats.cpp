// The format table: one row a format with everything the library knows of it (names, extensions,
// GDAL drivers, creation options, resolution in its header, its own world file), the pieces of a
// format the rows name, start-up and default parameters.
#include <gdal_priv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "gfl_private.h"

namespace gfl {
namespace detail {
namespace {

// Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
// would run into the sign bit.
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// An inch is 0.0254 m, so 2835 dots per metre give 72.009, rounded to 72. Zero, negative and huge
// densities return 0, meaning unknown, and the upper bound keeps the result within int32_t.
int32_t FromPerMetre(double v) { return v > 0 && v < 1e9 ? static_cast<int32_t>(std::lround(v * 0.0254)) : 0; }
// 118 dots per centimetre give 299.72, rounded to 300.
int32_t FromPerCm(double v) { return v > 0 && v < 1e8 ? static_cast<int32_t>(std::lround(v * 2.54)) : 0; }

// --- JPEG ---------------------------------------------------------------------------------------

void JpegWriting(const GflSaveParams& params, BitmapType, GdalWriting* how) {
    // Out-of-range values are pulled to the nearest end: 0 is written as 1 and 150 as 100.
    how->options.emplace_back("QUALITY", std::to_string(std::clamp(params.Quality, 1, 100)));
    if (params.Progressive) how->options.emplace_back("PROGRESSIVE", "ON");
}

// The JFIF segment's density.
bool JpegResolution(const std::vector<uint8_t>& d, int32_t* x, int32_t* y) {
    // Starts after the two-byte start-of-image marker and steps from segment to segment. A byte
    // other than 0xFF where a marker is due ends the search.
    for (size_t at = 2; at + 4 <= d.size() && d[at] == 0xFF;) {
        const uint8_t marker = d[at + 1];
        const uint16_t len = Be16(&d[at + 2]);
        // A segment's length includes its own two bytes, so a value under 2 cannot be valid.
        if (marker == 0xDA || len < 2) return false;  // image data starts
        // 14 bytes of length reach just past the vertical density, and at + 16 keeps both
        // densities inside the buffer. A 0xE0 segment without the JFIF tag is stepped over.
        if (marker == 0xE0 && len >= 14 && at + 16 <= d.size() && std::memcmp(&d[at + 4], "JFIF", 5) == 0) {
            const uint8_t unit = d[at + 11];
            const uint16_t dx = Be16(&d[at + 12]), dy = Be16(&d[at + 14]);
            if (unit == 1) {
                *x = dx;
                *y = dy;
            } else if (unit == 2) {
                *x = FromPerCm(dx);
                *y = FromPerCm(dy);
            } else {
                // Unit 0 means that the two numbers are only an aspect ratio, so there is no
                // resolution to report.
                return false;
            }
            return true;
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by
        // one at 20.
        at += size_t{len} + 2;
    }
    return false;
}

// --- PNG ----------------------------------------------------------------------------------------

void PngWriting(const GflSaveParams& params, BitmapType type, GdalWriting* how) {
    how->options.emplace_back("ZLEVEL", std::to_string(std::clamp(params.CompressionLevel, 1, 9)));
    if (type == BitmapType::Binary) {
        how->options.emplace_back("NBITS", "1");  // a 1-bit grey PNG, where 1 is white
        how->binaryHigh = 1;
    }
    how->keepsAlpha = true;
}

// pHYs comes before the image data; chunks are walked within the bytes read.
bool PngResolution(const std::vector<uint8_t>& d, int32_t* x, int32_t* y) {
    // Starts after the 8-byte signature. The 12 bytes are the least a chunk takes: length, type
    // and checksum.
    for (size_t at = 8; at + 12 <= d.size();) {
        const uint32_t len = Be32(&d[at]);
        // A length beyond the whole buffer also ends the walk, since the next chunk could not be
        // among the bytes held.
        if (std::memcmp(&d[at + 4], "IDAT", 4) == 0 || len > d.size()) return false;
        // The data of pHYs is two 4-byte densities and a unit byte, 9 bytes in all, with the unit
        // at at + 16.
        if (std::memcmp(&d[at + 4], "pHYs", 4) == 0 && len == 9 && at + 17 <= d.size()) {
            if (d[at + 16] != 1) return false;  // no unit: aspect ratio only
            *x = FromPerMetre(Be32(&d[at + 8]));
            *y = FromPerMetre(Be32(&d[at + 12]));
            return true;
        }
        // A 13-byte IHDR at 8 puts the next chunk at 8 + 13 + 12 = 33.
        at += size_t{len} + 12;
    }
    return false;
}

// --- GIF: one band of palette indices -------------------------------------------------------------

void GifWriting(const GflSaveParams& params, BitmapType, GdalWriting* how) {
    // Written for both settings, so the driver's own default does not decide.
    how->options.emplace_back("INTERLACING", params.Interlaced ? "ON" : "OFF");
    how->palette = true;
}

// --- BMP ----------------------------------------------------------------------------------------

bool BmpResolution(const std::vector<uint8_t>& d, int32_t* x, int32_t* y) {
    // 54 bytes are the 14-byte file header and a 40-byte information header, which covers both
    // densities read below. Le32 is signed, so a negative density ends up as 0.
    if (d.size() < 54 || Le32(&d[14]) < 40) return false;  // older headers carry no resolution
    *x = FromPerMetre(Le32(&d[38]));
    *y = FromPerMetre(Le32(&d[42]));
    return true;
}

// Formats in index order. "tiff" comes first and "ingr" is ours; optional GDAL formats drop out
// of the list when this GDAL lacks their driver.
const FormatEntry kAllFormats[] = {
    {.name = "tiff", .description = "TIFF Revision 6", .extension = "tif", .otherExtensions = {"tiff"},
     .gdalDriver = "GTiff", .backend = Backend::Tiff, .writable = true},
    {.name = "jpeg", .description = "JPEG / JFIF", .extension = "jpg", .otherExtensions = {"jpeg", "jpe"},
     .gdalDriver = "JPEG", .writable = true, .worldFile = "jgw", .gdalWriting = JpegWriting,
     .headerResolution = JpegResolution},
    {.name = "png", .description = "Portable Network Graphics", .extension = "png", .gdalDriver = "PNG",
     .writable = true, .gdalWriting = PngWriting, .headerResolution = PngResolution},
    {.name = "gif", .description = "CompuServe GIF", .extension = "gif", .gdalDriver = "GIF",
     .gdalOtherDriver = "BIGGIF", .writable = true, .gdalWriting = GifWriting},
    {.name = "bmp", .description = "Windows Bitmap", .extension = "bmp", .gdalDriver = "BMP", .writable = true,
     .headerResolution = BmpResolution},
    {.name = "pnm", .description = "Portable Image", .extension = "pnm", .otherExtensions = {"ppm", "pgm", "pbm"},
     .gdalDriver = "PNM", .writable = true},
    {.name = "ingr", .description = "Intergraph Raster", .extension = "cit", .otherExtensions = {"cot", "rgb"},
     .backend = Backend::Ingr},
    {.name = "jp2", .description = "JPEG 2000", .extension = "jp2", .gdalDriver = "JP2OpenJPEG", .optional = true},
    {.name = "webp", .description = "WebP", .extension = "webp", .gdalDriver = "WEBP", .optional = true},
    {.name = "xpm", .description = "X11 Pixmap", .extension = "xpm", .gdalDriver = "XPM", .optional = true},
};

// Kept apart from tableOnce because Table calls EnsureGdal from inside its own call_once; sharing
// one flag would make that call wait for itself.
std::once_flag gdalOnce;
std::once_flag tableOnce;
// Filled once under tableOnce and only read afterwards, so readers that come through Table need no
// lock. The pointers refer to kAllFormats, which lives as long as the process.
std::vector<const FormatEntry*> table;

// std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
// letters, hence the cast.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Drivers must be registered before they are looked up by name. Public format indices are
// positions in this list, not in kAllFormats: the seven required rows keep 0 to 6, but without the
// jp2 driver webp moves from 8 to 7. New optional rows therefore belong after the required ones.
const std::vector<const FormatEntry*>& Table() {
    std::call_once(tableOnce, [] {
        EnsureGdal();
        for (const FormatEntry& f : kAllFormats) {
            if (!f.optional || GetGDALDriverManager()->GetDriverByName(f.gdalDriver)) table.push_back(&f);
        }
    });
    return table;
}

// Expects ext in lower case and without its dot. The other extensions are read up to the first
// null entry.
bool HasExtension(const FormatEntry& f, const std::string& ext) {
    if (ext == f.extension) return true;
    for (const char* other : f.otherExtensions) {
        if (!other) break;
        if (ext == other) return true;
    }
    return false;
}

}  // namespace

// Can be called from any entry point and any number of times, as the work runs once. A
// GDAL_CACHEMAX in the environment wins over the 256 MiB set here.
void EnsureGdal() {
    std::call_once(gdalOnce, [] {
        GDALAllRegister();
        // Loads stream rows into our own bitmap; a large block cache would only double memory.
        if (!std::getenv("GDAL_CACHEMAX")) GDALSetCacheMax64(int64_t{256} << 20);
    });
}

int FormatCount() { return static_cast<int>(Table().size()); }

// An index out of range gives null, so the -1 of a failed lookup can be passed straight in.
const FormatEntry* Format(int index) {
    const auto& t = Table();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : nullptr;
}

// A row may answer to two drivers: GIF and BIGGIF both lead to the gif row. Rows without a GDAL
// driver cannot match.
int FormatIndexOfDriver(const char* gdalDriver) {
    if (!gdalDriver) return -1;
    const std::string d = gdalDriver;
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        if ((t[i]->gdalDriver && d == t[i]->gdalDriver) || (t[i]->gdalOtherDriver && d == t[i]->gdalOtherDriver))
            return static_cast<int>(i);
    }
    return -1;
}

// Reads the resolution straight from the file's first bytes. When it returns false, the header
// parsers have left xdpi and ydpi as they were.
bool HeaderResolution(const std::string& path, const std::string& format, int32_t* xdpi, int32_t* ydpi) {
    const FormatEntry* f = Format(GetFormatIndexByName(format));
    if (!f || !f->headerResolution || !IsRegularFile(path)) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> d(64 * 1024);
    // Shrinks the buffer to what was really read, because the parsers take its size as their
    // bound. A density stored past the first 64 KiB is not found.
    d.resize(std::fread(d.data(), 1, d.size(), file));
    std::fclose(file);
    return f->headerResolution(d, xdpi, ydpi);
}

}  // namespace detail

using namespace detail;

// Does early what the first use of the table would do anyway, so the cost falls at start-up.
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

// Only the jpeg row names a world file of its own; for the other formats, as for a bad index, the
// result is empty.
std::string GetFormatWorldFileExtensionByIndex(int index) {
    const FormatEntry* f = Format(index);
    return f && f->worldFile ? f->worldFile : "";
}

// Compares the table's names without regard to case: "JPEG" gives 1, while "jpg" is an extension,
// not a name, and gives -1.
int GetFormatIndexByName(const std::string& name) {
    const std::string n = Lower(name);
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        if (n == t[i]->name) return static_cast<int>(i);
    }
    return -1;
}

// Takes a path, not a bare extension: "scan.TIFF" becomes "tiff" and gives 0, but "tif" alone has
// no dot and gives -1.
int GetFormatIndexByExtension(const std::string& path) {
    std::string ext = Lower(std::filesystem::path(path).extension().string());
    if (ext.empty()) return -1;
    ext.erase(0, 1);
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        if (HasExtension(*t[i], ext)) return static_cast<int>(i);
    }
    return -1;
}

// Each row in the table can be read, so a valid index is enough; writing is a separate flag.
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

// Resets the contents only; the structure itself stays with the caller.
void FreeFileInformation(GflFileInfo* info) {
    if (info) *info = GflFileInfo{};
}

}  // namespace gfl
