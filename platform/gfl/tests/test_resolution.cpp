// Resolution in the headers of PNG, JPEG and BMP files reaches the file information in dpi.
#include <gtest/gtest.h>

#include "gfl/gfl.h"
#include "testing/test_support.h"

using namespace gfl;

namespace {

uint32_t Crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Saved(const vqtest::TempDir& dir, const char* format) {
    BitmapPtr b(AllocBitmap(BitmapType::RGB, 12, 7));
    GflSaveParams p;
    p.FormatIndex = GetFormatIndexByName(format);
    const std::string path = (dir / (std::string("r.") + format)).string();
    EXPECT_EQ(SaveBitmap(path, b.get(), p), kNoError);
    return vqtest::ReadFile(path);
}

GflFileInfo InfoOf(const vqtest::TempDir& dir, const std::string& bytes, const char* name) {
    vqtest::WriteFile(dir / name, bytes);
    GflFileInfo info;
    EXPECT_EQ(GetFileInformation((dir / name).string(), -1, &info), kNoError) << name;
    return info;
}

TEST(FileResolution, PngJpegBmpHeaders) {
    vqtest::TempDir dir;
    // PNG: 11811 x 5906 dots per metre is 300 x 150 dpi; the chunk goes after IHDR.
    std::string png = Saved(dir, "png");
    const std::string body = "pHYs" + Be32(11811) + Be32(5906) + std::string(1, '\x01');
    png.insert(33, Be32(9) + body + Be32(Crc32(body)));
    GflFileInfo info = InfoOf(dir, png, "dpi.png");
    EXPECT_EQ(info.Xdpi, 300);
    EXPECT_EQ(info.Ydpi, 150);

    // JPEG: the JFIF segment's density, in dots per inch and per centimetre.
    std::string jpeg = Saved(dir, "jpeg");
    ASSERT_EQ(jpeg.substr(6, 4), "JFIF");
    jpeg[13] = 1;
    jpeg.replace(14, 4, std::string("\x01\x2C\x00\x96", 4));  // 300, 150
    info = InfoOf(dir, jpeg, "dpi.jpg");
    EXPECT_EQ(info.Xdpi, 300);
    EXPECT_EQ(info.Ydpi, 150);
    jpeg[13] = 2;
    jpeg.replace(14, 4, std::string("\x00\x76\x00\x76", 4));  // 118 per cm
    info = InfoOf(dir, jpeg, "dpcm.jpg");
    EXPECT_EQ(info.Xdpi, 300);
    jpeg[13] = 0;  // aspect ratio only
    info = InfoOf(dir, jpeg, "aspect.jpg");
    EXPECT_EQ(info.Xdpi, 0);

    // BMP: pixels per metre in the info header.
    std::string bmp = Saved(dir, "bmp");
    bmp.replace(38, 8, std::string("\x23\x2E\x00\x00\x12\x17\x00\x00", 8));  // 11811, 5906
    info = InfoOf(dir, bmp, "dpi.bmp");
    EXPECT_EQ(info.Xdpi, 300);
    EXPECT_EQ(info.Ydpi, 150);
}

}  // namespace
