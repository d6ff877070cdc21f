// Intergraph raster files: uncompressed 1, 8 and 24 bits and CCITT group 4.
#include <gtest/gtest.h>

#include <ostream>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;
using gfltest::Ink;

namespace {

// Builds small Intergraph files from pixel formulas, reads them back through the library and
// compares every pixel with the same formulas. Ink drives the one-bit cases and Grey the 8 and 24
// bit ones, so the data written and the values expected cannot drift apart. One parameterised test
// serves all the supported data types, and two plain tests cover what the format refuses.
constexpr uint32_t kW = 43, kH = 17;

unsigned Grey(uint32_t x, uint32_t y) { return (x * 5 + y * 11) % 256; }

// One bit a pixel, leftmost pixel in the highest bit, each row starting on a new byte. 43 pixels
// take (43 + 7) / 8 = 6 bytes, the last holding 3 pixels and 5 zero bits. Pixel x = 10 is bit 0x80
// >> 2 = 0x20 of byte 1.
std::string PackedBinary() {
    const size_t rowBytes = (kW + 7) / 8;
    std::string d(rowBytes * kH, '\0');
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            if (Ink(x, y)) d[y * rowBytes + x / 8] = static_cast<char>(d[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
    return d;
}

// Samples of a pixel lie side by side, each channel 40 above the one before, so swapped channels
// show. The cast to char wraps the sum: a grey of 230 gives 230, 14, 54.
std::string Bytes(int channels) {
    std::string d;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            for (int c = 0; c < channels; ++c) d.push_back(static_cast<char>(Grey(x, y) + 40u * static_cast<unsigned>(c)));
    return d;
}

struct IngrCase {
    const char* name;
    uint16_t dataType;
    int headerBlocks;
    BitmapType type;
    uint16_t bits, components;
};

// Parameters print as their case name (ctest lists tests by it).
void PrintTo(const IngrCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing but access to the case through GetParam().
class IngrRead : public ::testing::TestWithParam<IngrCase> {};

TEST_P(IngrRead, RowsInFileOrderTopFirst) {
    const IngrCase& c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / "sheet.cit").string();
    gfltest::IngrSpec spec;
    spec.dataType = c.dataType;
    spec.width = kW;
    spec.height = kH;
    spec.headerBlocks = c.headerBlocks;
    spec.orientation = 6;  // the reader leaves orientation to its caller
    const std::string data = c.dataType == 1    ? PackedBinary()
                             : c.dataType == 24 ? gfltest::G4Data(kW, kH, Ink)
                             : Bytes(c.dataType == 28 ? 3 : 1);
    gfltest::WriteIngr(path, spec, data);

    GflFileInfo info;
    // -1 names no format, so the library has to recognise the file itself before the name and
    // index below can match.
    ASSERT_EQ(GetFileInformation(path, -1, &info), kNoError);
    EXPECT_EQ(info.FormatName, "ingr");
    EXPECT_EQ(info.FormatIndex, GetFormatIndexByName("ingr"));
    EXPECT_EQ(info.Width, static_cast<int32_t>(kW));
    EXPECT_EQ(info.Height, static_cast<int32_t>(kH));
    EXPECT_EQ(info.BitsPerComponent, c.bits);
    EXPECT_EQ(info.ComponentsPerPixel, c.components);

    // Pixels are asked for by image position, so the expected values stay the same whichever row
    // the bitmap stores first.
    for (uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
        int code = -1;
        BitmapPtr b = gfltest::Load(path, origin, &code);
        ASSERT_EQ(code, kNoError) << c.name;
        ASSERT_EQ(b->Type, c.type);
        for (int32_t y = 0; y < static_cast<int32_t>(kH); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(kW); ++x) {
                const GflColor p = gfltest::ImagePixel(*b, x, y);
                const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
                if (c.type == BitmapType::Binary) {
                    // A set bit is ink and must read back as black, 0; a clear one as 255.
                    ASSERT_EQ(p.Red, Ink(ux, uy) ? 0 : 255) << c.name << " " << x << "," << y;
                } else {
                    ASSERT_EQ(p.Red, Grey(ux, uy)) << c.name;
                    if (c.type == BitmapType::RGB) {
                        ASSERT_EQ(p.Green, (Grey(ux, uy) + 40) % 256);
                        ASSERT_EQ(p.Blue, (Grey(ux, uy) + 80) % 256);
                    }
                }
            }
        }
    }
}

// GreyThreeHeaderBlocks differs from Grey only in its header length, so it catches a reader that
// assumes the pixels start at a fixed offset.
INSTANTIATE_TEST_SUITE_P(DataTypes, IngrRead,
                         ::testing::Values(IngrCase{"PackedBinary", 1, 2, BitmapType::Binary, 1, 1},
                                           IngrCase{"Grey", 2, 2, BitmapType::Grey, 8, 1},
                                           IngrCase{"GreyThreeHeaderBlocks", 2, 3, BitmapType::Grey, 8, 1},
                                           IngrCase{"CcittG4", 24, 2, BitmapType::Binary, 1, 1},
                                           IngrCase{"Rgb24", 28, 2, BitmapType::RGB, 8, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IngrRead, NotWritable) {
    const int ingr = GetFormatIndexByName("ingr");
    // Without this a missing format would pass the last check, since FormatIsWritable(-1) is false
    // too.
    ASSERT_GE(ingr, 0);
    EXPECT_TRUE(FormatIsReadable(ingr));
    EXPECT_FALSE(FormatIsWritable(ingr));
}

TEST(IngrRead, UnsupportedDataTypeIsUnknownFormat) {
    vqtest::TempDir dir;
    const std::string path = (dir / "tiled.cit").string();
    gfltest::IngrSpec spec;
    spec.dataType = 65;  // tiled
    spec.width = 10;
    spec.height = 10;
    // 200 bytes are more than 10 x 10 pixels need at 8 bits, so the data type, not a shortage of
    // data, is what gets the file refused.
    gfltest::WriteIngr(path, spec, std::string(200, '\0'));
    GflFileInfo info;
    EXPECT_EQ(GetFileInformation(path, -1, &info), kUnknownFormat);
}

}  // namespace
