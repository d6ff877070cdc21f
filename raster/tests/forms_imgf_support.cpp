/*
 * Writes small rasters straight through libtiff and GDAL, and gives each window test a private
 * program state. SetUp saves the INI path and decimal separator, then replaces both and takes over
 * the message boxes; TearDown puts them back. The window is built at the first call of Form, so it
 * starts with the test's INI file already in force.
 */
#include "forms_imgf_support.h"

#include <fstream>
#include <stdexcept>

#include <gdal_priv.h>
#include <tiffio.h>

#include "vcl/vcl.h"

namespace imgftest {

void WriteTiff(const fs::path& path, const TiffSpec& spec) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("cannot create " + path.string());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(spec.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(spec.height));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(spec.height));
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (spec.mono) {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    if (spec.dpi > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, spec.dpi);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, spec.dpi);
    }
    // libtiff works the row size out from the width, bit depth and sample count, so those tags
    // must be set first. A 16 pixel row takes 2 bytes as mono and 48 as RGB.
    const tmsize_t n = TIFFScanlineSize(t);
    std::vector<uint8_t> row(static_cast<size_t>(n));
    // The zero byte blackens the first eight pixels of a mono row, but in RGB it clears just the
    // red sample of the first pixel.
    for (int y = 0; y < spec.height; ++y) {
        // Top row dark in its first byte, the rest white: orientation shows in the pixels.
        for (tmsize_t i = 0; i < n; ++i) row[static_cast<size_t>(i)] = (y == 0 && i == 0) ? 0x00 : 0xFF;
        TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(t);
}

void WriteGeoTiff(const fs::path& path, int width, int height, double x0, double y0, double size) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver) throw std::runtime_error("no GTiff driver");
    GDALDataset* ds = driver->Create(path.c_str(), width, height, 3, GDT_Byte, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + path.string());
    // The origin is the top left corner and rows run downwards, hence the negative height. With
    // size 0.5, column 2 of row 3 starts at (x0 + 1, y0 - 1.5).
    double gt[6] = {x0, size, 0.0, y0, 0.0, -size};
    ds->SetGeoTransform(gt);
    std::vector<uint8_t> band(static_cast<size_t>(width) * height, 200);
    for (int b = 1; b <= 3; ++b) {
        if (ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, width, height, band.data(), width, height, GDT_Byte, 0,
                                           0) != CE_None)
            throw std::runtime_error("cannot write " + path.string());
    }
    // Closing flushes the pixels and tags, so the file is complete from here on.
    GDALClose(ds);
}

void WriteText(const fs::path& path, const std::string& text) { vqtest::WriteFile(path, text); }

void ImgfTest::SetUp() {
    iniBefore_ = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(Ini());
    separator_ = vcl::DecimalSeparator();
    vcl::SetDecimalSeparator('.');
    // The lambda holds this fixture's address, so TearDown must clear it before the fixture dies.
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& call) {
        boxes_.push_back(call);
        return win::IDOK;
    });
    list_.setColumnCount(9);
}

void ImgfTest::TearDown() {
    list_.clear();
    // The window goes while the test's INI file and message box answers are still in place, so
    // nothing it does on closing reaches the real ones.
    form_.reset();
    win::SetMessageBoxAnswerer({});
    vcl::SetDecimalSeparator(separator_);
    vcl::SetProgramIniFile(iniBefore_);
}

T_imgfVQrast& ImgfTest::Form() {
    if (!form_) form_ = std::make_unique<T_imgfVQrast>(nullptr);
    return *form_;
}

vcl::FormStorage ImgfTest::Storage() const {
    vcl::FormStorage storage(nullptr, {}, QStringLiteral("imgfVQrast"));
    storage.SetIniFileName(Ini());
    return storage;
}

int ImgfTest::CountStartingWith(const MessageList& lines, const std::string& prefix) {
    int n = 0;
    // Searching back from position 0 can match at the start alone; an empty prefix counts each
    // line.
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace imgftest
