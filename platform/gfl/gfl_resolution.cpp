// Resolution stored in the headers of PNG (pHYs), JPEG (JFIF) and BMP files, which GDAL does
// not report.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfl_private.h"

namespace gfl::detail {
namespace {

// Finds the dots per inch stored in the first 64 KiB of a PNG, JPEG or BMP file. HeaderResolution
// reads that block once and passes it to the parser of the named format. The byte-order helpers
// check no bounds, so each parser compares its offsets with the bytes read before it loads a
// number. A parser returns true once it finds a usable resolution field, and the values may still
// be 0 then.
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// Rounds to the nearest whole number: 3780 per metre gives 96.012, so 96. Zero, negative and huge
// values become 0, which also keeps the cast in range.
int32_t FromPerMetre(double v) { return v > 0 && v < 1e9 ? static_cast<int32_t>(std::lround(v * 0.0254)) : 0; }
int32_t FromPerCm(double v) { return v > 0 && v < 1e8 ? static_cast<int32_t>(std::lround(v * 2.54)) : 0; }

// pHYs comes before the image data; chunks are walked within the bytes read.
bool Png(const std::vector<uint8_t>& d, int32_t* x, int32_t* y) {
    for (size_t at = 8; at + 12 <= d.size();) {
        const uint32_t len = Be32(&d[at]);
        // A length beyond the buffer ends the walk before it is added to the offset.
        if (std::memcmp(&d[at + 4], "IDAT", 4) == 0 || len > d.size()) return false;
        if (std::memcmp(&d[at + 4], "pHYs", 4) == 0 && len == 9 && at + 17 <= d.size()) {
            if (d[at + 16] != 1) return false;  // no unit: aspect ratio only
            *x = FromPerMetre(Be32(&d[at + 8]));
            *y = FromPerMetre(Be32(&d[at + 12]));
            return true;
        }
        // The length covers the data alone; length, type and checksum add 12 bytes, so a 9-byte
        // pHYs advances 21.
        at += size_t{len} + 12;
    }
    return false;
}

bool Jpeg(const std::vector<uint8_t>& d, int32_t* x, int32_t* y) {
    for (size_t at = 2; at + 4 <= d.size() && d[at] == 0xFF;) {
        const uint8_t marker = d[at + 1];
        const uint16_t len = Be16(&d[at + 2]);
        if (marker == 0xDA || len < 2) return false;  // image data starts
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
                return false;
            }
            return true;
        }
        // A segment's length counts its own two bytes but not the two of the marker: 16 advances
        // 18.
        at += size_t{len} + 2;
    }
    return false;
}

bool Bmp(const std::vector<uint8_t>& d, int32_t* x, int32_t* y) {
    // 54 bytes are the 14-byte file header and a 40-byte info header, so the reads up to byte 45
    // stay inside.
    if (d.size() < 54 || Le32(&d[14]) < 40) return false;  // older headers carry no resolution
    *x = FromPerMetre(Le32(&d[38]));
    *y = FromPerMetre(Le32(&d[42]));
    return true;
}

}  // namespace

bool HeaderResolution(const std::string& path, const std::string& format, int32_t* xdpi, int32_t* ydpi) {
    if (!IsRegularFile(path)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d(64 * 1024);
    // A shorter file shrinks the buffer, so the parsers' size checks see only bytes really read.
    d.resize(std::fread(d.data(), 1, d.size(), f));
    std::fclose(f);
    if (format == "png") return Png(d, xdpi, ydpi);
    if (format == "jpeg") return Jpeg(d, xdpi, ydpi);
    if (format == "bmp") return Bmp(d, xdpi, ydpi);
    return false;
}

}  // namespace gfl::detail
