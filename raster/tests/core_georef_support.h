#pragma once
// Fixtures of the georeference reader tests: a temp folder, the '.' decimal separator for the
// duration of a test, small file writers (text, Intergraph header, TIFF with GeoTIFF tags).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "raster/core/georef_readers.h"
#include "testing/test_support.h"
#include "vcl/vcl.h"

namespace georef_test {

class DecimalSeparatorGuard {
public:
    explicit DecimalSeparatorGuard(char c) : saved_(vcl::DecimalSeparator()) { vcl::SetDecimalSeparator(c); }
    ~DecimalSeparatorGuard() { vcl::SetDecimalSeparator(saved_); }

private:
    char saved_;
};

inline gfl::GflFileInfo Info(int w, int h, int bits = 8, const std::string& format = "tiff") {
    gfl::GflFileInfo i;
    i.Width = w;
    i.Height = h;
    i.BitsPerComponent = static_cast<uint16_t>(bits);
    i.FormatName = format;
    return i;
}

inline GEOREF_ Georef(double x, double y, double w, double h, double aw = 0.0, double ah = 0.0) {
    GEOREF_ g;
    g.X = x;
    g.Y = y;
    g.Width = w;
    g.Height = h;
    g.AngleW = aw;
    g.AngleH = ah;
    return g;
}

inline void ExpectGeoref(const GEOREF_& expected, const GEOREF_& actual, double tol = 1e-9) {
    EXPECT_NEAR(expected.X, actual.X, tol);
    EXPECT_NEAR(expected.Y, actual.Y, tol);
    EXPECT_NEAR(expected.Width, actual.Width, tol);
    EXPECT_NEAR(expected.Height, actual.Height, tol);
    EXPECT_NEAR(expected.AngleW, actual.AngleW, tol);
    EXPECT_NEAR(expected.AngleH, actual.AngleH, tol);
}

// A file's bytes and time stamp, to show a reader left it alone.
struct FileSnapshot {
    explicit FileSnapshot(const std::filesystem::path& p)
        : path(p), bytes(vqtest::ReadFile(p)), time(std::filesystem::last_write_time(p)) {}
    bool Unchanged() const {
        return std::filesystem::exists(path) && vqtest::ReadFile(path) == bytes &&
               std::filesystem::last_write_time(path) == time;
    }
    std::filesystem::path path;
    std::string bytes;
    std::filesystem::file_time_type time;
};

// 512-byte Intergraph header block with the matrix at offset 56, cut to `size` bytes.
inline std::string CitHeader(const double m[16], size_t size = 512) {
    std::string block(512, '\0');
    for (int i = 0; i < 16; ++i) {
        uint64_t bits = std::bit_cast<uint64_t>(m[i]);
        for (int b = 0; b < 8; ++b) block[56 + 8 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
    }
    block.resize(size);
    return block;
}

struct TagValues {
    uint32_t Tag;
    std::vector<double> Values;
};

// A small grey TIFF (its pixel size does not matter to the readers) with the given tags and, when
// given, a GeoKey directory.
inline void WriteTiff(const std::filesystem::path& path, const std::vector<TagValues>& tags,
                      const std::vector<uint16_t>& geoKeys = {}) {
    static const TIFFFieldInfo fields[] = {
        {33550, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("PixelScale")},
        {33920, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("IntergraphMatrix")},
        {33922, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("Tiepoints")},
        {34264, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("Transformation")},
        {34735, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeys")},
    };
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFMergeFieldInfo(t, fields, 5);
    const uint32_t size = 4;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, size);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, size);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, size);
    for (const TagValues& tv : tags) TIFFSetField(t, tv.Tag, static_cast<int>(tv.Values.size()), tv.Values.data());
    if (!geoKeys.empty()) TIFFSetField(t, 34735, static_cast<int>(geoKeys.size()), geoKeys.data());
    std::vector<unsigned char> row(size, 0);
    for (uint32_t r = 0; r < size; ++r) TIFFWriteScanline(t, row.data(), r, 0);
    TIFFClose(t);
}

}  // namespace georef_test
