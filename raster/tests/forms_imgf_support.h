#pragma once
// Shared fixture of the raster engine window tests: a private INI file, answered message boxes,
// the window, a catalogue list, and small rasters written in the test.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vcl/form_storage.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "testing/test_support.h"

namespace imgftest {

namespace fs = std::filesystem;

// A TIFF written through libtiff: 1-bit (rows of `mono` bytes, set bit = white) or 8-bit RGB.
struct TiffSpec {
    int width = 16;
    int height = 8;
    bool mono = true;
    float dpi = 0.0f;  // 0: no resolution tags
};
void WriteTiff(const fs::path& path, const TiffSpec& spec);

// An RGB GeoTIFF written through GDAL with the geotransform (x0, size, 0, y0, 0, -size).
void WriteGeoTiff(const fs::path& path, int width, int height, double x0, double y0, double size);

// Text file with LF line ends.
void WriteText(const fs::path& path, const std::string& text);

class ImgfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window with its INI settings in this test's folder; made on first use.
    T_imgfVQrast& Form();
    void ResetForm() { form_.reset(); }
    fs::path Ini() const { return dir_ / "pixora.ini"; }
    // The raster engine's own section of the INI file.
    vcl::FormStorage Storage() const;

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Message lines that begin with the prefix.
    static int CountStartingWith(const MessageList& lines, const std::string& prefix);

    vqtest::TempDir dir_;
    QTreeWidget list_;
    std::vector<win::MessageBoxCall> boxes_;

private:
    std::unique_ptr<T_imgfVQrast> form_;
    char separator_ = '.';
    fs::path iniBefore_;
};

}  // namespace imgftest
