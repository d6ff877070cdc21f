/*
 * Makes test images and takes results apart for checking. A spec with a per-pixel value function
 * is packed row by row and written through libtiff as strips or tiles, and the same writer serves
 * to obtain bare G4 data, by reading the compressed strip back out of a temporary file. Other
 * helpers build a binary header in front of given data, load a file through the library and read
 * single pixels of the result. Linking this code into a test program also registers the library's
 * start and stop around its tests.
 */
#include "helper_images.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "gfl/gfl_lzw.h"
#include "testing/test_support.h"

namespace gfltest {
namespace {

// Every test program of the library starts it once.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(gfl::LibraryInit(), 0); }
    void TearDown() override { gfl::LibraryExit(); }
};
// Runs during static initialisation, so the environment is registered before the tests run.
// GoogleTest owns and deletes the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

// Low byte first whatever the host: 0x1234 is stored as 34 12. The string must already reach past
// at + 1, since nothing here grows it.
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, static_cast<uint16_t>(v));
    Put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}

// Packs one row of samples into the file's layout (MSB first for 1 bit).
std::vector<uint8_t> PackRow(const TiffSpec& t, uint32_t y, uint32_t x0, uint32_t n, int plane) {
    // A negative plane packs all samples of a pixel side by side; otherwise the row holds that one
    // sample only.
    const uint16_t samples = plane < 0 ? t.spp : 1;
    // Rounded up to whole bytes: 10 pixels of one 1-bit sample take (10 + 7) / 8 = 2 bytes, the
    // spare bits staying 0.
    std::vector<uint8_t> row(((static_cast<size_t>(n) * samples * t.bps) + 7) / 8, 0);
    size_t bit = 0;
    for (uint32_t x = x0; x < x0 + n; ++x) {
        for (uint16_t s = 0; s < samples; ++s) {
            // Tiles can reach past the right edge; those pixels are 0 and the value function is
            // not called for them.
            const unsigned v = x < t.width ? t.value(x, y, plane < 0 ? s : static_cast<uint16_t>(plane)) : 0;
            if (t.bps == 16) {
                const uint16_t w = static_cast<uint16_t>(v);
                // Host byte order, which is also what libtiff gives a file opened with plain "w".
                std::memcpy(&row[bit / 8], &w, 2);
            } else if (t.bps == 8) {
                row[bit / 8] = static_cast<uint8_t>(v);
            } else {
                // Highest bit of the sample first: a 4-bit 5 (0101) starting at bit 4 sets 0x04
                // and 0x01 in its byte.
                for (int b = t.bps - 1; b >= 0; --b, ++bit)
                    if ((v >> b) & 1) row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
                // The loop above has already moved bit on, so the step below must not count it
                // again.
                continue;
            }
            bit += t.bps;
        }
    }
    return row;
}

}  // namespace

// Ink runs in diagonals five pixels apart: row 0 has it at x = 0, 5, 10, row 1 at x = 1, 6, 11.
bool Ink(uint32_t x, uint32_t y) { return (x * 7 + y * 3) % 5 == 0 || x == y; }

void WriteTiff(const std::string& path, const TiffSpec& t) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot create " + path);
    // Each page repeats the same tags and pixels; the tags are set anew because libtiff starts an
    // empty directory after writing one.
    for (int page = 0; page < t.pages; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bps);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.spp);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.planar);
        // Must follow the compression tag: libtiff knows the predictor only once a codec that
        // supports it is chosen.
        if (t.predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, t.predictor);
        if (t.fillOrder != FILLORDER_MSB2LSB) TIFFSetField(tif, TIFFTAG_FILLORDER, t.fillOrder);
        if (t.alpha) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        if (!t.colormap.empty()) {
            // The map is three equal runs, red, green, then blue: 768 entries give 256 each.
            const size_t n = t.colormap.size() / 3;
            TIFFSetField(tif, TIFFTAG_COLORMAP, t.colormap.data(), t.colormap.data() + n, t.colormap.data() + 2 * n);
        }
        if (t.xres > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, t.xres);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, t.yres);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, t.resUnit);
        }
        if (t.pages > 1) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // Separate planes are written one whole sample plane after another, interleaved pixels in
        // a single pass.
        const int planes = t.planar == PLANARCONFIG_SEPARATE ? t.spp : 1;
        if (t.tile) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, t.tile);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, t.tile);
            const tmsize_t size = TIFFTileSize(tif);
            for (int p = 0; p < planes; ++p) {
                for (uint32_t ty = 0; ty < t.height; ty += t.tile) {
                    for (uint32_t tx = 0; tx < t.width; tx += t.tile) {
                        std::vector<uint8_t> tile(static_cast<size_t>(size), 0);
                        const size_t rowSize = static_cast<size_t>(TIFFTileRowSize(tif));
                        // Rows below the image stay zero, as a tile is stored at full size: height
                        // 100 with 64-pixel tiles fills 36 rows of the second one.
                        for (uint32_t r = 0; r < t.tile && ty + r < t.height; ++r) {
                            auto row = PackRow(t, ty + r, tx, t.tile, planes > 1 ? p : -1);
                            std::memcpy(&tile[r * rowSize], row.data(), std::min(row.size(), rowSize));
                        }
                        TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(p));
                    }
                }
            }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, t.rowsPerStrip);
            for (int p = 0; p < planes; ++p) {
                // Rows go in order from the top, since compressed strips cannot be written at
                // random.
                for (uint32_t y = 0; y < t.height; ++y) {
                    auto row = PackRow(t, y, 0, t.width, planes > 1 ? p : -1);
                    if (TIFFWriteScanline(tif, row.data(), y, static_cast<uint16_t>(p)) < 0)
                        throw std::runtime_error("scanline write failed");
                }
            }
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

std::string IngrHeader(const IngrSpec& spec) {
    std::string h(static_cast<size_t>(spec.headerBlocks) * 512, '\0');
    h[0] = 0x08;
    h[1] = 0x09;
    // The header's length in 16-bit words, less the first two: one block of 512 bytes gives 256 -
    // 2 = 254. At least one block is needed for the fields below to fit.
    Put16(h, 2, static_cast<uint16_t>(spec.headerBlocks * 256 - 2));
    Put16(h, 4, spec.dataType);
    std::memcpy(&h[56], spec.matrix, sizeof spec.matrix);
    Put32(h, 184, spec.width);
    Put32(h, 188, spec.height);
    h[194] = static_cast<char>(spec.orientation);
    return h;
}

void WriteIngr(const std::string& path, const IngrSpec& spec, const std::string& data) {
    vqtest::WriteFile(path, IngrHeader(spec) + data);
}

std::string G4Data(uint32_t width, uint32_t height, const std::function<bool(uint32_t, uint32_t)>& ink) {
    vqtest::TempDir dir;
    const std::string path = (dir / "g4.tif").string();
    TiffSpec t;
    t.width = width;
    t.height = height;
    t.bps = 1;
    t.photometric = PHOTOMETRIC_MINISWHITE;
    t.compression = COMPRESSION_CCITTFAX4;
    // One strip holds the whole image, so strip 0 read back raw is all of the G4 data.
    t.rowsPerStrip = height;
    // With MinIsWhite a 1 is black, so ink comes out black.
    t.value = [&](uint32_t x, uint32_t y, uint16_t) { return ink(x, y) ? 1u : 0u; };
    WriteTiff(path, t);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) throw std::runtime_error("cannot reopen g4.tif");
    const tmsize_t size = TIFFRawStripSize(tif, 0);
    std::string data(static_cast<size_t>(size), '\0');
    TIFFReadRawStrip(tif, 0, data.data(), size);
    TIFFClose(tif);
    return data;
}

gfl::BitmapPtr Load(const std::string& path, uint16_t origin, int* code) {
    gfl::GflLoadParams p;
    gfl::GetDefaultLoadParams(&p);
    p.Origin = origin;
    gfl::GflBitmap* b = nullptr;
    const int e = gfl::LoadBitmap(path, &b, p);
    // The code is stored on success as well as failure; callers that don't need it pass null.
    if (code) *code = e;
    return gfl::BitmapPtr(b);
}

gfl::GflColor ImagePixel(const gfl::GflBitmap& b, int32_t x, int32_t y) {
    gfl::GflColor c;
    // y counts from the top of the picture. A bitmap stored bottom up is flipped: with height 100,
    // y = 0 reads row 99.
    const int32_t row = b.Origin == gfl::kOriginBottomLeft ? b.Height - 1 - y : y;
    EXPECT_EQ(gfl::GetColorAt(&b, x, row, &c), 0);
    return c;
}

// Repeatable noise: multiplying by an odd number and xoring with a right shift can both be undone,
// so different inputs give different results, and 0 stays 0.
uint32_t Scrambled(uint32_t i) {
    i *= 0x9E3779B1u;
    i ^= i >> 15;
    i *= 0x2C1B3C6Du;
    return i ^ (i >> 13);
}

std::vector<uint8_t> OurLzw(const std::vector<uint8_t>& in) {
    // The encoder gets no output size, so the buffer starts at the worst-case bound and is then
    // cut to the length returned.
    std::vector<uint8_t> out(gfl::detail::LzwEncodedBound(in.size()));
    out.resize(gfl::detail::EncodeTiffLzw(in.data(), in.size(), out.data()));
    return out;
}

}  // namespace gfltest
