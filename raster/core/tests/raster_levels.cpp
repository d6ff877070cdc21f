// Resolution levels of monochrome rasters and texture tiles of colour rasters.
#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "raster/core/pixel_world.h"
#include "raster/core/raster_levels.h"
#include "raster/core/raster_levels_internal.h"

namespace {

// Fixes the largest texture size for one test and gives the question back to OpenGL after it.
class MaxTextureSize {
public:
    // The override is static state of GlCapabilities, so it also reaches code that is not handed
    // this object.
    explicit MaxTextureSize(int size) { GlCapabilities::SetMaxTextureSizeOverride(size); }
    // Goes back to 0 and not to an earlier override, so guards must not be nested: the inner one
    // would end the effect of the outer one as well.
    ~MaxTextureSize() { GlCapabilities::SetMaxTextureSizeOverride(0); }
};

// Counts the bytes that hold pixels, without any padding a row may have. A 1-bit row is rounded up
// to whole bytes: 1025 pixels give (1025 + 7) / 8 = 129.
size_t RowBytes(const gfl::GflBitmap& b) {
    return b.Type == gfl::BitmapType::Binary ? (static_cast<size_t>(b.Width) + 7) / 8
                                             : static_cast<size_t>(b.Width) * b.BytesPerPixel;
}

// The seed fixes the contents, so a failing case repeats exactly. If the allocation fails, the
// test is marked as failed and an empty pointer comes back.
gfl::BitmapPtr RandomBitmap(gfl::BitmapType type, int width, int height, unsigned seed) {
    gfl::BitmapPtr b(gfl::AllocBitmap(type, width, height));
    EXPECT_TRUE(b);
    if (!b) return b;
    b->Origin = gfl::kOriginBottomLeft;
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = b->Row(y);
        // In a 1-bit row this also puts noise into the unused bits of the last byte, which is why
        // SamePixels has to leave them out.
        for (size_t i = 0; i < RowBytes(*b); ++i) row[i] = static_cast<uint8_t>(random());
    }
    return b;
}

// Same type, size and pixels (the unused bits of a 1-bit row aside).
::testing::AssertionResult SamePixels(const gfl::GflBitmap& a, const gfl::GflBitmap& b) {
    if (a.Type != b.Type || a.Width != b.Width || a.Height != b.Height)
        return ::testing::AssertionFailure() << "shape " << a.Width << "x" << a.Height << " vs " << b.Width << "x"
                                             << b.Height;
    const size_t n = RowBytes(a);
    // The leftmost pixel is the highest bit, so the unused bits are the lowest ones. Width 1025
    // leaves 1025 % 8 = 1 pixel in the last byte and 7 spare bits; the outer % 8 turns the 8 of a
    // full last byte into 0.
    const int spare = a.Type == gfl::BitmapType::Binary ? (8 - a.Width % 8) % 8 : 0;
    for (int y = 0; y < a.Height; ++y) {
        const size_t whole = spare ? n - 1 : n;
        if (std::memcmp(a.Row(y), b.Row(y), whole) != 0) return ::testing::AssertionFailure() << "row " << y;
        // For 7 spare bits 0xFF << 7 is 0x7F80, and the cast keeps 0x80: just the one pixel in
        // use. The bytes before it were already covered by memcmp.
        const auto mask = static_cast<uint8_t>(0xFF << spare);
        if (spare && (a.Row(y)[n - 1] & mask) != (b.Row(y)[n - 1] & mask))
            return ::testing::AssertionFailure() << "last byte of row " << y;
    }
    return ::testing::AssertionSuccess();
}

// Fills in only the description of an 8-bit raster; pixels, tiles and tables have to be made by
// the test. The expected messages further down quote the name set here.
GFLIMG& Colour(GFLIMG& raster, int width, int height, int levels) {
    raster.Path = "/data/rastry/kolor.tif";
    raster.Name = "kolor.tif";
    raster.FileInfo.BitsPerComponent = 8;
    raster.PixelWidth = width;
    raster.PixelHeight = height;
    raster.LevelCount = levels;
    return raster;
}

// Shown when an assertion fails, so that the collected messages explain the returned code.
std::string Lines(const MessageList& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// --- Tile sizes -----------------------------------------------------------------------------

TEST(TextureSizes, PowerOfTwoEdgesAndRemainders) {
    // tw x th is a full tile, rw x rh the piece left for the last column and row, and lastW x
    // lastH the power of two that piece is stretched or shrunk to. For 2500 x 300 under a limit of
    // 4096 the edge starts at 4096 / 4 = 1024 and is halved to 256 for the height, so that it fits
    // into 300. That leaves 2500 - 2 * 1024 = 452 and 300 - 256 = 44, whose nearest powers of two
    // are 512 and 32.
    struct Case {
        int maxSize, width, height;
        int tw, th, across, down, rw, rh, lastW, lastH;
    };
    const Case cases[] = {
        {4096, 2500, 300, 1024, 256, 3, 2, 452, 44, 512, 32},
        {4096, 1024 + 48, 64, 1024, 64, 2, 1, 48, 64, 64, 64},   // tie between 32 and 64: the higher
        {4096, 1024 + 64, 1, 1024, 1, 2, 1, 64, 1, 64, 1},
        {4096, 2048, 3, 1024, 2, 2, 2, 1024, 1, 1024, 1},        // 3 = 2 + 1
        {4096, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},                    // the edge halves down to one pixel
        {64, 1, 1000, 1, 16, 1, 63, 1, 8, 1, 8},
        {64, 1025, 3, 16, 2, 65, 2, 1, 1, 1, 1},
        {64, 2049, 777, 16, 16, 129, 49, 1, 9, 1, 8},
        {2, 3, 5, 1, 1, 3, 5, 1, 1, 1, 1},                       // max size below 4: edge 1, not 0
        {1000, 300, 300, 250, 250, 2, 2, 50, 50, 64, 64},        // an edge that is no power of two
    };
    for (const Case& c : cases) {
        // Has to live inside the loop, since each case brings its own limit.
        MaxTextureSize fixed(c.maxSize);
        GFLIMG raster;
        Colour(raster, c.width, c.height, 1);
        MessageList lines;
        ASSERT_EQ(ComputeTextureSizes(raster, 1, &lines), 0) << Lines(lines);
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_EQ(raster.TilesAcross, c.across) << at;
        ASSERT_EQ(raster.TilesDown, c.down) << at;
        ASSERT_EQ(raster.TileSizes.size(), 1u);
        const auto& level0 = raster.TileSizes[0];
        ASSERT_EQ(level0.size(), static_cast<size_t>(c.across));
        // With a single column the first tile is also the last, so it has the edge size and not
        // the full one; the same goes for a single row.
        EXPECT_EQ(level0[0][0].Width, c.across > 1 ? c.tw : c.lastW) << at;
        EXPECT_EQ(level0[0][0].Height, c.down > 1 ? c.th : c.lastH) << at;
        EXPECT_EQ(level0[c.across - 1][c.down - 1].Width, c.lastW) << at;
        EXPECT_EQ(level0[c.across - 1][c.down - 1].Height, c.lastH) << at;
        if (c.down > 1) {
            EXPECT_EQ(level0[c.across - 1][0].Height, c.th) << at;
        }
        if (c.across > 1) {
            EXPECT_EQ(level0[0][c.down - 1].Width, c.tw) << at;
        }

        // Real sizes of the edge pieces: last row, corner, last column.
        ASSERT_EQ(raster.TileOffsets.size(), static_cast<size_t>(c.across + c.down - 1));
        // The list holds the last row without its corner, then the corner, then the last column.
        // For 2500 x 300 these are 3 + 2 - 1 = 4 entries: 1024 x 44 twice, 452 x 44, and 452 x
        // 256.
        for (int i = 0; i < c.across - 1; ++i) {
            EXPECT_EQ(raster.TileOffsets[i].Width, c.tw) << at;
            EXPECT_EQ(raster.TileOffsets[i].Height, c.rh) << at;
        }
        EXPECT_EQ(raster.TileOffsets[c.across - 1].Width, c.rw) << at;
        EXPECT_EQ(raster.TileOffsets[c.across - 1].Height, c.rh) << at;
        for (int i = c.across; i < c.across + c.down - 1; ++i) {
            EXPECT_EQ(raster.TileOffsets[i].Width, c.rw) << at;
            EXPECT_EQ(raster.TileOffsets[i].Height, c.th) << at;
        }
    }
}

TEST(TextureSizes, HigherLevelsHalveButNeverVanish) {
    MaxTextureSize fixed(4096);
    GFLIMG raster;
    Colour(raster, 2500, 300, kMaxResolutionLevels);
    MessageList lines;
    ASSERT_EQ(ComputeTextureSizes(raster, 1, &lines), 0) << Lines(lines);
    ASSERT_EQ(raster.TileSizes.size(), static_cast<size_t>(kMaxResolutionLevels));
    EXPECT_EQ(raster.TileSizes[1][0][1].Width, 512);  // 1024 x 32 becomes 512 x 16
    EXPECT_EQ(raster.TileSizes[1][0][1].Height, 16);
    for (size_t k = 1; k < raster.TileSizes.size(); ++k)
        for (size_t c = 0; c < raster.TileSizes[k].size(); ++c)
            for (size_t r = 0; r < raster.TileSizes[k][c].size(); ++r) {
                // Each level is derived from the one before, so rounding down adds up from level
                // to level, and both sides stop at one pixel.
                const TileSize before = raster.TileSizes[k - 1][c][r], now = raster.TileSizes[k][c][r];
                EXPECT_EQ(now.Width, std::max(1, before.Width / 2));
                EXPECT_EQ(now.Height, std::max(1, before.Height / 2));
            }
    // Halving 32 gives 16, 8, 4, 2 and 1, so level 5 is the first one with a height of one pixel.
    EXPECT_EQ(raster.TileSizes[5][0][1].Height, 1);  // 32 at level 0
    // Halving on from 1 would give 0 here; the lower bound of one pixel prevents that. The index
    // also needs kMaxResolutionLevels to be at least 10.
    EXPECT_EQ(raster.TileSizes[9][0][1].Height, 1);
}

TEST(GlCapabilitiesTest, AsksOpenGlOnlyWithACurrentContext) {
    // The default is expected only while no context is current, so a context left over from
    // elsewhere has to stop the test here.
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(GlCapabilities::MaxTextureSize(), GlCapabilities::kDefaultMaxTextureSize);
    {
        // An override counts even without a context, and the end of the block takes it back.
        MaxTextureSize fixed(64);
        EXPECT_EQ(GlCapabilities::MaxTextureSize(), 64);
    }
    EXPECT_EQ(GlCapabilities::MaxTextureSize(), GlCapabilities::kDefaultMaxTextureSize);
}

// A context made current outside Qt, as a host view or an offscreen test makes one: an EGL
// context without a surface, reached through the library at run time.
class ForeignGlContext {
public:
    // Each missing piece ends the constructor early and leaves current_ false. The members start
    // out null or false, so the destructor undoes only the steps that were reached, and a machine
    // without EGL gets an object that can still be asked for Current() and destroyed.
    ForeignGlContext() {
        // Loading at run time keeps EGL out of the link step, so the test program still starts
        // where the library is absent.
        egl_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        if (!egl_) return;
        using GetProc = void* (*)(const char*);
        const auto getProc = reinterpret_cast<GetProc>(dlsym(egl_, "eglGetProcAddress"));
        // An extension function need not be exported by the library, so it is asked for through
        // eglGetProcAddress and not through dlsym.
        const auto platformDisplay = reinterpret_cast<void* (*)(unsigned, void*, const intptr_t*)>(
            getProc ? getProc("eglGetPlatformDisplayEXT") : nullptr);
        const auto initialize = reinterpret_cast<unsigned (*)(void*, int*, int*)>(dlsym(egl_, "eglInitialize"));
        const auto bindApi = reinterpret_cast<unsigned (*)(unsigned)>(dlsym(egl_, "eglBindAPI"));
        const auto create = reinterpret_cast<void* (*)(void*, void*, void*, const int*)>(dlsym(egl_, "eglCreateContext"));
        makeCurrent_ = reinterpret_cast<MakeCurrent>(dlsym(egl_, "eglMakeCurrent"));
        destroy_ = reinterpret_cast<unsigned (*)(void*, void*)>(dlsym(egl_, "eglDestroyContext"));
        getIntegerv_ = reinterpret_cast<void (*)(unsigned, int*)>(getProc ? getProc("glGetIntegerv") : nullptr);
        if (!platformDisplay || !initialize || !bindApi || !create || !makeCurrent_ || !destroy_ || !getIntegerv_)
            return;
        constexpr unsigned kSurfacelessMesa = 0x31DD, kOpenGlApi = 0x30A2;
        // The surfaceless platform needs no window system, so this can work on a machine without a
        // display.
        display_ = platformDisplay(kSurfacelessMesa, nullptr, nullptr);
        int major = 0, minor = 0;
        // The order matters: a context can be created only on an initialised display, and
        // eglCreateContext makes it for the API bound at that moment, which without eglBindAPI
        // would be OpenGL ES.
        if (!display_ || !initialize(display_, &major, &minor) || !bindApi(kOpenGlApi)) return;
        // No config, no shared context and no attributes. A driver that insists on a config
        // returns null here, and current_ stays false.
        context_ = create(display_, nullptr, nullptr, nullptr);
        // Both surfaces are null, which is enough for a test that asks for a limit and draws
        // nothing.
        current_ = context_ && makeCurrent_(display_, nullptr, nullptr, context_);
    }
    // Releases the context before destroying it, because EGL puts off the destruction of a context
    // that is still current.
    ~ForeignGlContext() {
        if (current_) makeCurrent_(display_, nullptr, nullptr, nullptr);
        if (context_) destroy_(display_, context_);
        // The library stays loaded: drivers do not always survive being unloaded.
    }
    bool Current() const { return current_; }
    // Needs Current() to be true: otherwise getIntegerv_ may be null and there is no context to
    // answer. If the query fails, size stays 0, which the test rejects.
    int MaxTextureSize() const {
        int size = 0;
        getIntegerv_(0x0D33, &size);  // GL_MAX_TEXTURE_SIZE
        return size;
    }

private:
    using MakeCurrent = unsigned (*)(void*, void*, void*, void*);
    void* egl_ = nullptr;
    void* display_ = nullptr;
    void* context_ = nullptr;
    bool current_ = false;
    // These entry points are kept as members because they are called after the constructor has
    // finished, by the destructor and by MaxTextureSize.
    MakeCurrent makeCurrent_ = nullptr;
    unsigned (*destroy_)(void*, void*) = nullptr;
    void (*getIntegerv_)(unsigned, int*) = nullptr;
};

TEST(GlCapabilitiesTest, AsksAContextMadeCurrentOutsideQt) {
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    {
        // Qt keeps track of its own contexts only, so its currentContext() stays null even now. An
        // answer that relied on Qt alone would be the default size.
        ForeignGlContext context;
        // Has to come before the first query, which calls through a pointer that is null when the
        // set-up stopped early. GTEST_SKIP leaves the test at once, so the check after the block
        // is not reached either.
        if (!context.Current()) GTEST_SKIP() << "no EGL context without a display here";
        const int size = context.MaxTextureSize();
        ASSERT_GT(size, 0);
        EXPECT_EQ(GlCapabilities::MaxTextureSize(), size);
        // The override must win over a live context too. It is declared after the context and
        // therefore ends before it.
        MaxTextureSize fixed(64);
        EXPECT_EQ(GlCapabilities::MaxTextureSize(), 64);
    }
    // Released again: the safe default.
    EXPECT_EQ(GlCapabilities::MaxTextureSize(), GlCapabilities::kDefaultMaxTextureSize);
}

// The types are cast from plain numbers, so the table can also hold 8 and 0, for which there is no
// format and 0 comes back. Types 2 and 4 share one format.
TEST(GlPixelFormatTest, ByTheBitmapsType) {
    const std::pair<uint16_t, unsigned> cases[] = {{1, 0x1A00},  {2, 0x1909},   {4, 0x1909},  {16, 0x1907},
                                                   {32, 0x1908}, {64, 0x80E0}, {256, 0x80E1}, {8, 0}, {0, 0}};
    for (const auto& [type, format] : cases)
        EXPECT_EQ(GlPixelFormat(static_cast<gfl::BitmapType>(type)), format) << type;
}

// --- Tile corners ---------------------------------------------------------------------------

void MakeCorners(GFLIMG& raster, const GEOREF_& g) {
    // The sizes come first because the ranges are worked out from the tile tables; without them
    // FillTextureRanges returns -16, as TexturesWithoutPixels shows. The result is indexed by
    // column, then row, then corner.
    raster.Georef = g;
    MessageList lines;
    ASSERT_EQ(ComputeTextureSizes(raster, 1, &lines), 0) << Lines(lines);
    ASSERT_EQ(FillTextureRanges(raster, &lines), 0) << Lines(lines);
    ASSERT_EQ(raster.TileCorners.size(), static_cast<size_t>(raster.TilesAcross));
    ASSERT_EQ(raster.TileCorners[0].size(), static_cast<size_t>(raster.TilesDown));
}

TEST(TileCorners, UnrotatedTilesAreExactlyAxisParallel) {
    MaxTextureSize fixed(4096);
    GFLIMG raster;
    Colour(raster, 2500, 300, 1);
    // 2500 pixels over 250 units make 0.1 unit a pixel, and 300 over 30 the same in height. With
    // an origin in the millions, rounding in the last digits would show in the exact comparisons
    // below.
    MakeCorners(raster, GEOREF_{7431250.25, 5612330.5, 250.0, 30.0, 0.0, 0.0});
    for (const auto& column : raster.TileCorners) {
        for (const auto& t : column) {
            // Compared exactly and not with EXPECT_NEAR: both ends of an edge must come out as the
            // same double, or the tile would be very slightly turned.
            EXPECT_EQ(t[0].x, t[1].x);  // left edge
            EXPECT_EQ(t[2].x, t[3].x);  // right edge
            EXPECT_EQ(t[0].y, t[3].y);  // lower edge
            EXPECT_EQ(t[1].y, t[2].y);  // upper edge
        }
    }
    // Tile (1, 0) spans pixels 1024 .. 2047 of 2500 along the 250 units.
    EXPECT_NEAR(raster.TileCorners[1][0][0].x, 7431250.25 + 102.4, 1e-6);
    // The tile ends where pixel 2048 begins, hence 2048 * 0.1 = 204.8.
    EXPECT_NEAR(raster.TileCorners[1][0][2].x, 7431250.25 + 204.8, 1e-6);
    // The last column covers its real 452 pixels and not the 512 of its texture: 204.8 + 45.2 =
    // 250, while 512 pixels would end at 256.
    EXPECT_NEAR(raster.TileCorners[2][1][2].x, 7431250.25 + 250.0, 1e-6);
    EXPECT_NEAR(raster.TileCorners[2][1][2].y, 5612330.5 + 30.0, 1e-6);
    // Row 0 is the lowest, so row 1 starts 256 pixels up, at 25.6 units.
    EXPECT_NEAR(raster.TileCorners[0][1][0].y, 5612330.5 + 25.6, 1e-6);
}

TEST(TileCorners, RotatedTilesCoverTheRastersQuadrilateral) {
    MaxTextureSize fixed(64);
    // A rotated raster, and a skewed one whose left edge has its own angle.
    const GEOREF_ georefs[] = {{1000.0, 2000.0, 512.5, 40.0, 30.0, 30.0}, {1000.0, 2000.0, 512.5, 40.0, 30.0, 25.0}};
    for (const GEOREF_& g : georefs) {
        SCOPED_TRACE(g.AngleH);
        GFLIMG raster;
        Colour(raster, 1025, 77, 1);
        MakeCorners(raster, g);
        double X[4], Y[4];
        MessageList lines;
        GeorefToCornersXY(g, X, Y, &lines);
        // 1025 x 77 pixels in 16-pixel tiles make 65 columns and 5 rows, so a is 64 and d is 4.
        const int a = raster.TilesAcross - 1, d = raster.TilesDown - 1;
        // Takes from each corner tile the one point that is also a corner of the raster, in the
        // order lower-left, upper-left, upper-right, lower-right.
        const TileCorner reach[4] = {raster.TileCorners[0][0][0], raster.TileCorners[0][d][1],
                                     raster.TileCorners[a][d][2], raster.TileCorners[a][0][3]};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(reach[i].x, X[i], 1e-6) << "corner " << i;
            EXPECT_NEAR(reach[i].y, Y[i], 1e-6) << "corner " << i;
        }
        // Neighbours share their corners, so the tiles leave no gaps.
        for (int c = 0; c < a; ++c)
            for (int r = 0; r <= d; ++r) {
                // Each of the two shared points is checked by one coordinate: the lower one by x,
                // the upper one by y.
                EXPECT_NEAR(raster.TileCorners[c][r][3].x, raster.TileCorners[c + 1][r][0].x, 1e-6);
                EXPECT_NEAR(raster.TileCorners[c][r][2].y, raster.TileCorners[c + 1][r][1].y, 1e-6);
            }
        for (int c = 0; c <= a; ++c)
            for (int r = 0; r < d; ++r) {
                // The same going upwards: the upper edge of one row is the lower edge of the next.
                EXPECT_NEAR(raster.TileCorners[c][r][1].x, raster.TileCorners[c][r + 1][0].x, 1e-6);
                EXPECT_NEAR(raster.TileCorners[c][r][2].y, raster.TileCorners[c][r + 1][3].y, 1e-6);
            }
        // The corner of pixel column 16 and row 16 (tile (1, 1)) lies 16 pixels along each edge.
        const double rad = 3.141592653589793 / 180.0;
        // 16 / 1025 * 512.5 gives u = 8, and 16 / 77 * 40 gives v of about 8.31.
        const double u = 16.0 / 1025 * g.Width, v = 16.0 / 77 * g.Height;
        // Width runs along AngleW and height along AngleH + 90 degrees, so with 30 and 25 degrees
        // the two edges do not meet at a right angle.
        const double x = g.X + u * std::cos(g.AngleW * rad) + v * std::cos((g.AngleH + 90) * rad);
        const double y = g.Y + u * std::sin(g.AngleW * rad) + v * std::sin((g.AngleH + 90) * rad);
        EXPECT_NEAR(raster.TileCorners[1][1][0].x, x, 1e-6);
        EXPECT_NEAR(raster.TileCorners[1][1][0].y, y, 1e-6);
        if (g.AngleH == g.AngleW) {
            // The pixel conversion reads AngleW alone, so it agrees only on an unskewed raster.
            double px = 0, py = 0;
            PixelToWorldRotated(g, raster.PixelWidth, raster.PixelHeight, 16, 16, px, py);
            EXPECT_NEAR(raster.TileCorners[1][1][0].x, px, 1e-6);
            EXPECT_NEAR(raster.TileCorners[1][1][0].y, py, 1e-6);
        }
    }
}

// --- Texture matrix -------------------------------------------------------------------------

struct TilingCase {
    // maxSize is the texture limit the case runs under and thereby sets the tile edge; levels
    // includes level 0.
    gfl::BitmapType type;
    int width, height, maxSize, levels;
};

class TextureTilingRoundTrip : public ::testing::TestWithParam<TilingCase> {};

// Cuts random pixels into tiles, checks the tiles against their tables, then puts level 0 together
// again and compares it with a copy of the source. Edge tiles are resampled to another size, so an
// exact way back has to use the strips, which keep those pieces at their real size.
TEST_P(TextureTilingRoundTrip, AssemblyGivesTheSourceBack) {
    const TilingCase c = GetParam();
    MaxTextureSize fixed(c.maxSize);
    GFLIMG raster;
    Colour(raster, c.width, c.height, c.levels);
    raster.Georef = GEOREF_{0, 0, static_cast<double>(c.width), static_cast<double>(c.height), 0, 0};
    gfl::BitmapPtr source = RandomBitmap(c.type, c.width, c.height, static_cast<unsigned>(c.width * 31 + c.height));
    // CreateTextureMatrix takes the source away, so the copy to compare with must be made before
    // it.
    gfl::BitmapPtr original(gfl::CloneBitmap(source.get()));
    ASSERT_TRUE(source && original);

    MessageList lines;
    ASSERT_EQ(CreateTextureMatrix(raster, source, &lines), 0) << Lines(lines);
    EXPECT_TRUE(lines.empty()) << Lines(lines);
    EXPECT_FALSE(source);  // taken over by the tiles

    // Every tile of every level has exactly its table size and the source's type; a pixel read
    // alone is the pixel of the tile.
    ASSERT_EQ(raster.TextureTiles.size(), static_cast<size_t>(c.levels));
    for (int k = 0; k < c.levels; ++k)
        for (int col = 0; col < raster.TilesAcross; ++col)
            for (int row = 0; row < raster.TilesDown; ++row) {
                gfl::BitmapPtr made;
                // made owns a bitmap that had to be built for this call, such as a stretched edge
                // tile, so it must live as long as t is used.
                const gfl::GflBitmap* t = TextureTile(raster, k, col, row, made);
                ASSERT_NE(t, nullptr) << k << " " << col << " " << row;
                EXPECT_EQ(t->Width, raster.TileSizes[k][col][row].Width);
                EXPECT_EQ(t->Height, raster.TileSizes[k][col][row].Height);
                EXPECT_EQ(t->Type, c.type);
                // Higher levels and 1-bit tiles are checked for size and type only; the colours
                // below are read from level 0.
                if (k > 0 || c.type == gfl::BitmapType::Binary) continue;
                int wrong = 0;
                // Takes some 61 rows or more of a tall tile and every row of a short one: a height
                // of 1024 gives steps of 1024 / 61 = 16, a height of 16 gives 0, which max raises
                // to 1 so that the loop moves on.
                for (int y = 0; y < t->Height; y += std::max(1, t->Height / 61))
                    for (int x = 0; x < t->Width; ++x) {
                        gfl::GflColor a{}, b{};
                        ASSERT_TRUE(TextureTileColour(raster, 0, col, row, x, y, &a)) << col << " " << row;
                        ASSERT_EQ(gfl::GetColorAt(t, x, y, &b), 0);
                        // Counted and not asserted pixel by pixel, so a broken tile gives one
                        // message instead of thousands.
                        wrong += a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue || a.Alpha != b.Alpha;
                    }
                EXPECT_EQ(wrong, 0) << col << " " << row;
                gfl::GflColor outside{};
                // Valid columns run from 0 to Width - 1 and rows start at 0, so x = Width and y =
                // -1 lie just outside and must be refused.
                EXPECT_FALSE(TextureTileColour(raster, 0, col, row, t->Width, 0, &outside));
                EXPECT_FALSE(TextureTileColour(raster, 0, col, row, 0, -1, &outside));
            }
    gfl::BitmapPtr none;
    // The level here and the column in the next call are each one past the end; both must give a
    // null pointer.
    EXPECT_EQ(TextureTile(raster, c.levels, 0, 0, none), nullptr);
    EXPECT_EQ(TextureTile(raster, 0, raster.TilesAcross, 0, none), nullptr);
    // One strip for each tile of the last row and the last column. The corner tile belongs to both
    // but is counted once, hence the - 1.
    ASSERT_EQ(raster.TextureStrips.size(), static_cast<size_t>(raster.TilesAcross + raster.TilesDown - 1));

    gfl::BitmapPtr whole;
    ASSERT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0) << Lines(lines);
    ASSERT_TRUE(whole);
    // Needs its own check, because SamePixels compares rows by index and does not look at the
    // origin.
    EXPECT_EQ(whole->Origin, gfl::kOriginBottomLeft);
    EXPECT_TRUE(SamePixels(*whole, *original));
}

// Max texture size 64 gives 16-pixel tiles, 4096 gives 1024-pixel ones.
INSTANTIATE_TEST_SUITE_P(
    AwkwardSizes, TextureTilingRoundTrip,
    ::testing::Values(TilingCase{gfl::BitmapType::RGB, 1, 1, 4096, 3},      // one pixel
                      TilingCase{gfl::BitmapType::RGB, 1, 1000, 64, 4},     // one column
                      TilingCase{gfl::BitmapType::RGB, 1000, 1, 64, 10},    // one row
                      TilingCase{gfl::BitmapType::RGB, 257, 131, 64, 3},    // primes
                      TilingCase{gfl::BitmapType::RGB, 1031, 7, 64, 2},
                      TilingCase{gfl::BitmapType::RGB, 997, 613, 1024, 4},
                      TilingCase{gfl::BitmapType::RGB, 512, 256, 64, 5},    // exact multiples
                      TilingCase{gfl::BitmapType::RGB, 2048, 1024, 4096, 2},
                      TilingCase{gfl::BitmapType::RGB, 257, 17, 64, 10},    // remainder 1 both ways
                      TilingCase{gfl::BitmapType::RGB, 1025, 1025, 4096, 10},
                      TilingCase{gfl::BitmapType::RGB, 33, 48, 64, 6},      // remainders 1 and 16 of 16
                      TilingCase{gfl::BitmapType::RGB, 300, 300, 1000, 3},  // an edge that is no power of two
                      TilingCase{gfl::BitmapType::RGBA, 1025, 3, 64, 2},
                      TilingCase{gfl::BitmapType::Grey, 1025, 3, 64, 1},
                      TilingCase{gfl::BitmapType::RGB, 2049, 777, 64, 3},
                      TilingCase{gfl::BitmapType::RGBA, 2049, 777, 64, 2},
                      TilingCase{gfl::BitmapType::Grey, 2049, 777, 1024, 5},
                      TilingCase{gfl::BitmapType::Binary, 1025, 35, 64, 2}));

TEST(TextureMatrix, LevelZeroSourceIsConsumed) {
    MaxTextureSize fixed(256);
    GFLIMG raster;
    Colour(raster, 300, 200, 3);
    raster.Bitmaps.resize(1);
    raster.Bitmaps[0] = RandomBitmap(gfl::BitmapType::RGB, 300, 200, 5);
    MessageList lines;
    // The source is the raster's own slot for level 0, so taking it over must empty the slot and
    // still leave the table with its one entry.
    ASSERT_EQ(CreateTextureMatrix(raster, raster.Bitmaps[0], &lines), 0) << Lines(lines);
    ASSERT_EQ(raster.Bitmaps.size(), 1u);
    EXPECT_FALSE(raster.Bitmaps[0]);
    // Level 0 holds one copy of the raster: no second one, and no stretched edge tiles beside
    // the strips they are made from.
    size_t level0 = 0;
    // A tile kept only as a strip is an empty pointer here and counts as 0; its bytes are added by
    // the next loop.
    for (const auto& column : raster.TextureTiles[0])
        for (const auto& tile : column) level0 += tile ? tile->DataSize() : 0;
    for (const auto& strip : raster.TextureStrips) level0 += strip->DataSize();
    // The pixels take 300 * 200 * 3 = 180000 bytes and the limit is 189000, one twentieth more. A
    // second copy would bring the sum to about 360000.
    EXPECT_LT(level0, 300u * 200u * 3u * 21u / 20u);
}

TEST(TextureMatrix, NewLevelCountKeepsThePixels) {
    MaxTextureSize fixed(64);
    GFLIMG raster;
    Colour(raster, 301, 97, 2);
    gfl::BitmapPtr source = RandomBitmap(gfl::BitmapType::RGB, 301, 97, 9);
    gfl::BitmapPtr original(gfl::CloneBitmap(source.get()));
    MessageList lines;
    ASSERT_EQ(CreateTextureMatrix(raster, source, &lines), 0) << Lines(lines);
    // Each count starts from what the one before left behind, so a loss of pixels would carry on
    // into the later rounds. The step to 1 drops the higher levels, and the step to 10 has to
    // build them anew.
    for (int levels : {5, 1, 10, 3}) {
        ASSERT_EQ(SetResolutionLevels(raster, levels, &lines), 0) << levels << Lines(lines);
        EXPECT_EQ(raster.LevelCount, levels);
        EXPECT_EQ(raster.TextureTiles.size(), static_cast<size_t>(levels));
        EXPECT_EQ(raster.TileSizes.size(), static_cast<size_t>(levels));
        // The slot exists but is empty: the pixels must have gone back into the tiles.
        EXPECT_FALSE(raster.Bitmaps[0]);
        gfl::BitmapPtr whole;
        ASSERT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0);
        EXPECT_TRUE(SamePixels(*whole, *original)) << levels;
    }
    EXPECT_TRUE(lines.empty()) << Lines(lines);

    // A raster whose level 0 was never tiled gets its tiles from level 0.
    GFLIMG untiled;
    Colour(untiled, 40, 30, 1);
    untiled.Bitmaps.resize(1);
    untiled.Bitmaps[0].reset(gfl::CloneBitmap(original.get()));
    // Cut down to the 40 x 30 announced above, because a source whose size differs from the
    // raster's is refused.
    gfl::Crop(untiled.Bitmaps[0].get(), gfl::GflRect{0, 0, 40, 30});
    // Copied after the crop and before the call, which takes level 0 over.
    gfl::BitmapPtr expected(gfl::CloneBitmap(untiled.Bitmaps[0].get()));
    ASSERT_EQ(SetResolutionLevels(untiled, 3, &lines), 0) << Lines(lines);
    gfl::BitmapPtr whole;
    ASSERT_EQ(AssembleRasterBitmap(untiled, whole, &lines), 0);
    EXPECT_TRUE(SamePixels(*whole, *expected));
}

// --- Bitmap matrix of monochrome rasters ----------------------------------------------------

GFLIMG& Mono(GFLIMG& raster, int width, int height, int levels) {
    // Unlike Colour, this also allocates the bitmap table and fills level 0, so the raster is
    // ready for CreateBitmapMatrix. The higher levels are left to the function under test.
    raster.Path = "/data/rastry/mapa.cit";
    raster.Name = "mapa.cit";
    raster.FileInfo.BitsPerComponent = 1;
    raster.PixelWidth = width;
    raster.PixelHeight = height;
    raster.LevelCount = levels;
    MessageList lines;
    // Has to run before level 0 is assigned, since Bitmaps has no element 0 until the table is
    // allocated.
    EXPECT_EQ(AllocMainBitmapTable(raster, levels, &lines), 0);
    raster.Bitmaps[0] = RandomBitmap(gfl::BitmapType::Binary, width, height, 3);
    return raster;
}

// A level without a bitmap is reported as 0 x 0, so a gap shows up as a wrong size and not as a
// null access.
std::vector<std::pair<int, int>> LevelSizes(const GFLIMG& raster) {
    std::vector<std::pair<int, int>> sizes;
    for (const auto& b : raster.Bitmaps) sizes.emplace_back(b ? b->Width : 0, b ? b->Height : 0);
    return sizes;
}

// Halves round down: 777 gives 388, 194 and 97. A side that has reached 1 stays there, so 1 x 5
// goes on as 1 x 2, 1 x 1 and 1 x 1.
TEST(BitmapLevels, EachLevelHalvesTheOneBefore) {
    struct Case {
        int width, height, levels;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {1001, 777, 4, {{1001, 777}, {500, 388}, {250, 194}, {125, 97}}},
        {1, 5, 4, {{1, 5}, {1, 2}, {1, 1}, {1, 1}}},  // a thin raster keeps its levels
        {8, 8, 1, {{8, 8}}},
    };
    for (const Case& c : cases) {
        GFLIMG raster;
        Mono(raster, c.width, c.height, c.levels);
        MessageList lines;
        ASSERT_EQ(CreateBitmapMatrix(raster, &lines), 0) << Lines(lines);
        EXPECT_EQ(raster.LevelCount, c.levels);
        EXPECT_EQ(LevelSizes(raster), c.sizes) << c.width;
    }
}

// A 1-bit raster made of square blocks of 2^(levels-1) pixels halves exactly: every level is the
// same pattern of blocks, each block half as wide as on the level before.
TEST(BitmapLevels, HalvingKeepsTheInkOfEachBlock) {
    struct Case {
        int blocksAcross, blocksDown, levels;
    };
    const Case cases[] = {{7, 5, 4}, {1, 13, 3}, {11, 1, 5}, {3, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocksAcross * 100 + c.blocksDown);
        // With 4 levels a block is 8 pixels wide and shrinks to 4, 2 and 1, so no pixel of a
        // higher level mixes two blocks. 7 x 5 blocks then make a raster of 56 x 40 pixels.
        const int block = 1 << (c.levels - 1);
        std::mt19937 random(static_cast<unsigned>(c.blocksAcross * 7 + c.blocksDown));
        std::vector<std::vector<bool>> ink(c.blocksDown, std::vector<bool>(c.blocksAcross));
        for (auto& row : ink)
            for (size_t i = 0; i < row.size(); ++i) row[i] = random() % 2 == 0;

        GFLIMG raster;
        Mono(raster, c.blocksAcross * block, c.blocksDown * block, c.levels);
        gfl::GflBitmap& level0 = *raster.Bitmaps[0];
        for (int y = 0; y < level0.Height; ++y)
            for (int x = 0; x < level0.Width; ++x) {
                // Overwrites the noise that Mono put into level 0.
                uint8_t& byte = level0.Row(y)[x / 8];
                // The leftmost pixel is the highest bit: x = 10 lies in byte 1 under the mask 0x80
                // >> 2 = 0x20.
                const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
                byte = ink[y / block][x / block] ? byte & ~bit : byte | bit;  // a clear bit is ink
            }
        MessageList lines;
        ASSERT_EQ(CreateBitmapMatrix(raster, &lines), 0) << Lines(lines);
        for (int k = 0; k < c.levels; ++k) {
            const gfl::GflBitmap& b = *raster.Bitmaps[k];
            const int side = block >> k;
            ASSERT_EQ(b.Width, c.blocksAcross * side);
            ASSERT_EQ(b.Height, c.blocksDown * side);
            int wrong = 0;
            for (int y = 0; y < b.Height; ++y)
                for (int x = 0; x < b.Width; ++x) {
                    const bool isInk = (b.Row(y)[x / 8] & (0x80 >> (x % 8))) == 0;
                    // Dividing by side finds the block a pixel lies in, so each level is held
                    // against the same pattern: with blocks of 8, side is 4 at level 1 and x = 9
                    // belongs to block 2.
                    wrong += isInk != ink[y / side][x / side] ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << "level " << k;
        }
    }
}

TEST(BitmapLevels, LevelsTakeAThirdMoreThanLevelZero) {
    GFLIMG raster;
    Mono(raster, 4000, 3000, kMaxResolutionLevels);
    MessageList lines;
    ASSERT_EQ(CreateBitmapMatrix(raster, &lines), 0) << Lines(lines);
    size_t total = 0;
    for (const auto& b : raster.Bitmaps) total += b->DataSize();
    const double level0 = static_cast<double>(raster.Bitmaps[0]->DataSize());
    // Each level has about a quarter of the pixels of the one before, and 1 + 1/4 + 1/16 + ...
    // stays below 4/3. The extra 1 % leaves room for rows rounded up to whole bytes.
    EXPECT_LT(static_cast<double>(total), level0 * 4.0 / 3.0 * 1.01);
}

TEST(BitmapLevels, LevelCountUpAndDown) {
    GFLIMG raster;
    Mono(raster, 300, 200, 1);
    gfl::BitmapPtr original(gfl::CloneBitmap(raster.Bitmaps[0].get()));
    MessageList lines;
    // Growing starts from level 0 alone. Odd sides lose a pixel on the way: 75 x 50 gives 37 x 25,
    // and that gives 18 x 12.
    ASSERT_EQ(SetBitmapMatrixLevels(raster, 5, &lines), 0) << Lines(lines);
    EXPECT_EQ(raster.LevelCount, 5);
    EXPECT_EQ(LevelSizes(raster),
              (std::vector<std::pair<int, int>>{{300, 200}, {150, 100}, {75, 50}, {37, 25}, {18, 12}}));
    ASSERT_EQ(SetBitmapMatrixLevels(raster, 2, &lines), 0) << Lines(lines);
    EXPECT_EQ(raster.LevelCount, 2);
    EXPECT_EQ(LevelSizes(raster), (std::vector<std::pair<int, int>>{{300, 200}, {150, 100}}));
    // Going up and down again must leave level 0 pixel for pixel as it was.
    EXPECT_TRUE(SamePixels(*raster.Bitmaps[0], *original));
    EXPECT_TRUE(lines.empty()) << Lines(lines);
}

// --- Failures -------------------------------------------------------------------------------

const char* const kHint = "I Przypuszczalnie masz za mało pamięci operacyjnej RAM";

// rfind from position 0 can match only at the start, so the rest of the text is not searched.
// Prefixes serve for messages that end in the text of an exception, which these tests do not fix.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(LevelFailures, BitmapMatrixWithoutUsableLevelZero) {
    {  // No level 0 at all: the exception lines, one level left.
        GFLIMG raster;
        // Name stays unset, so the mapa.cit in the expected message must come from the path.
        raster.Path = "/x/mapa.cit";
        raster.LevelCount = 3;
        MessageList lines;
        EXPECT_EQ(CreateBitmapMatrix(raster, &lines), -16);
        ASSERT_EQ(lines.size(), 2u) << Lines(lines);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy tworzeniu macierzy bitmap: mapa.cit, ERROR: "));
        EXPECT_EQ(lines[1], kHint);
        // The count must not promise levels that were not made, so it drops from 3 to 1.
        EXPECT_EQ(raster.LevelCount, 1);
    }
    {  // A level 0 the library cannot resize.
        GFLIMG raster;
        raster.Path = "/x/mapa.cit";
        raster.Name = "mapa.cit";
        raster.LevelCount = 3;
        raster.Bitmaps.resize(3);
        // A default-constructed bitmap is not null but cannot be resized, so the failure comes
        // from the library and brings its error text along.
        raster.Bitmaps[0].reset(new gfl::GflBitmap);
        MessageList lines;
        EXPECT_EQ(CreateBitmapMatrix(raster, &lines), -6);
        ASSERT_EQ(lines.size(), 3u) << Lines(lines);
        // Compared in full, because the end of this message is a library string the test can look
        // up itself.
        EXPECT_EQ(lines[0],
                  "E Nie można zmienić rozmiarów rastra: mapa.cit, ERROR: " +
                      std::string(gfl::GetErrorString(gfl::kBadBitmap)));
        EXPECT_EQ(lines[1], "E Nie można utworzyć macierzy bitmap dla rastra: mapa.cit");
        EXPECT_EQ(lines[2], kHint);
        EXPECT_EQ(raster.LevelCount, 1);
        EXPECT_TRUE(raster.Bitmaps[0]);
    }
    {  // A new level count without level 0 changes nothing.
        GFLIMG raster;
        raster.Path = "/x/mapa.cit";
        raster.LevelCount = 3;
        // Three slots, all empty: the table matches the count, but there is no level 0 to build
        // from.
        raster.Bitmaps.resize(3);
        MessageList lines;
        EXPECT_EQ(SetBitmapMatrixLevels(raster, 5, &lines), -1);
        ASSERT_EQ(lines.size(), 2u) << Lines(lines);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy alokacji głównej tablicy bitmap: mapa.cit, ERROR: "));
        EXPECT_EQ(lines[1], kHint);
        // CreateBitmapMatrix falls back to one level when it fails; a refused change of the count
        // must instead leave count and table as they were.
        EXPECT_EQ(raster.LevelCount, 3);
        EXPECT_EQ(raster.Bitmaps.size(), 3u);
    }
}

TEST(LevelFailures, TexturesWithoutPixels) {
    MaxTextureSize fixed(64);
    {  // No tiles and no level 0: the old level count stays.
        GFLIMG raster;
        Colour(raster, 100, 100, 2);
        MessageList lines;
        // The four lines form two pairs: the step that failed reports first, then the message
        // about the level count follows, each with the memory hint after it.
        EXPECT_EQ(SetResolutionLevels(raster, 4, &lines), -16);
        ASSERT_EQ(lines.size(), 4u) << Lines(lines);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek w alokacji pamięci dla rastra: kolor.tif, ERROR: "));
        EXPECT_EQ(lines[1], kHint);
        EXPECT_EQ(lines[2], "E Nie udało się nadać 4 poziomów rozdzielczości rastra: kolor.tif");
        EXPECT_EQ(lines[3], kHint);
        EXPECT_EQ(raster.LevelCount, 2);
    }
    {  // A raster of no pixels: the sizes fail, the source stays the caller's.
        GFLIMG raster;
        Colour(raster, 0, 10, 1);
        // This bitmap is sound; it is the raster's width of 0 that makes the call fail.
        gfl::BitmapPtr source = RandomBitmap(gfl::BitmapType::RGB, 5, 10, 1);
        MessageList lines;
        EXPECT_EQ(CreateTextureMatrix(raster, source, &lines), -16);
        // The size step adds no hint of its own, hence three lines and not four.
        ASSERT_EQ(lines.size(), 3u) << Lines(lines);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy określaniu rozmiarów tekstur: kolor.tif, ERROR: "));
        EXPECT_EQ(lines[1], "E Nie można utworzyć macierzy tekstur dla rastra: kolor.tif");
        EXPECT_EQ(lines[2], kHint);
        EXPECT_TRUE(source);
    }
    {  // A source of another size than the raster is refused before any copying.
        GFLIMG raster;
        Colour(raster, 100, 10, 1);
        // A single missing column is enough for a refusal, which is reported as -6 and not as the
        // -16 of the case before.
        gfl::BitmapPtr source = RandomBitmap(gfl::BitmapType::RGB, 99, 10, 1);
        MessageList lines;
        EXPECT_EQ(CreateTextureMatrix(raster, source, &lines), -6);
        ASSERT_EQ(lines.size(), 4u) << Lines(lines);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy alokacji i wypełnianiu pamięci tablicy tekstur: "
                                         "kolor.tif, ERROR: "));
        EXPECT_EQ(lines[2], "E Nie można utworzyć macierzy tekstur dla rastra: kolor.tif");
        EXPECT_TRUE(source);
    }
    {  // Nothing to assemble: the slot keeps what it held.
        GFLIMG raster;
        Colour(raster, 10, 10, 1);
        gfl::BitmapPtr slot = RandomBitmap(gfl::BitmapType::RGB, 3, 3, 1);
        MessageList lines;
        EXPECT_EQ(AssembleRasterBitmap(raster, slot, &lines), -1);
        EXPECT_TRUE(slot);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], kHint);
        // Messages are appended to the list, so it is emptied to count those of the next call
        // alone.
        lines.clear();
        // There are no tile tables to work from. This step, too, reports without the hint.
        EXPECT_EQ(FillTextureRanges(raster, &lines), -16);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy wypełnianiu tablicy zakresów tekstur: kolor.tif"));
    }
}

TEST(LevelFailures, LevelCountOutsideItsRange) {
    MaxTextureSize fixed(64);
    GFLIMG raster;
    Colour(raster, 50, 40, 2);
    gfl::BitmapPtr source = RandomBitmap(gfl::BitmapType::RGB, 50, 40, 2);
    MessageList lines;
    ASSERT_EQ(CreateTextureMatrix(raster, source, &lines), 0);
    // The two values that lie directly outside the range from 1 to kMaxResolutionLevels.
    for (int levels : {0, kMaxResolutionLevels + 1}) {
        lines.clear();
        EXPECT_EQ(SetResolutionLevels(raster, levels, &lines), -16);
        ASSERT_EQ(lines.size(), 2u) << Lines(lines);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy nadawaniu poziomów rozdzielczości rastra: "));
        // A refused count must not disturb the tiles: count and table still describe the two
        // levels made above.
        EXPECT_EQ(raster.LevelCount, 2);
        EXPECT_EQ(raster.TextureTiles.size(), 2u);
    }
}

// Every bitmap the new level count needs fails in turn, once and then for good: the call fails
// with -16, the raster keeps every pixel, and its tables match its level count.
TEST(LevelFailures, NewLevelCountRollsBackWhateverStepFails) {
    MaxTextureSize fixed(64);
    struct Change {
        int from, to;
    };
    // Going down from 4 levels to 1 needs new bitmaps as well, so both directions have steps that
    // can fail.
    for (const Change change : {Change{2, 4}, Change{4, 1}}) {
        // With 1 only a single bitmap fails, and the attempt to restore the old count gets its
        // memory; 1000 in a row outlast the restoring too.
        for (const int failures : {1, 1000}) {
            bool failedAll = false;
            // The number of bitmaps is not known in advance, so at grows by one each round until a
            // run completes with nothing left to fail. failedAll marks that last, successful run.
            for (int at = 0; !failedAll; ++at) {
                SCOPED_TRACE(std::to_string(change.from) + "->" + std::to_string(change.to) + " bitmap " +
                             std::to_string(at) + " failures " + std::to_string(failures));
                GFLIMG raster;
                Colour(raster, 37, 21, change.from);
                gfl::BitmapPtr source = RandomBitmap(gfl::BitmapType::RGB, 37, 21, static_cast<unsigned>(at));
                gfl::BitmapPtr original(gfl::CloneBitmap(source.get()));
                MessageList lines;
                ASSERT_EQ(CreateTextureMatrix(raster, source, &lines), 0) << Lines(lines);

                // Armed only now, so that at counts the bitmaps of the level change and not those
                // of the tiling before it. The count starts at 0.
                levels_detail::FailTextureAllocationAt(at, failures);
                const int code = SetResolutionLevels(raster, change.to, &lines);
                // Switched off before the checks, because reading tiles and assembling the raster
                // can need new bitmaps themselves.
                levels_detail::FailTextureAllocationAt(-1);
                if (code == 0) {
                    failedAll = true;  // past the last bitmap: nothing failed
                    EXPECT_EQ(raster.LevelCount, change.to);
                    EXPECT_TRUE(lines.empty()) << Lines(lines);
                } else {
                    EXPECT_EQ(code, -16);
                    ASSERT_GE(lines.size(), 2u);
                    // Which messages come earlier depends on the step that failed, so only the
                    // place of this one is fixed: last but one, ahead of the hint.
                    EXPECT_EQ(lines[lines.size() - 2], "E Nie udało się nadać " + std::to_string(change.to) +
                                                           " poziomów rozdzielczości rastra: kolor.tif");
                    // A single failure is mended by the old count; lasting ones may leave one level.
                    if (failures == 1) {
                        EXPECT_EQ(raster.LevelCount, change.from);
                    } else {
                        EXPECT_TRUE(raster.LevelCount == change.from || raster.LevelCount == 1);
                    }
                }
                // Must hold on success and failure alike, since the loops below use LevelCount as
                // the bound of both tables.
                ASSERT_EQ(raster.TextureTiles.size(), static_cast<size_t>(raster.LevelCount));
                ASSERT_EQ(raster.TileSizes.size(), static_cast<size_t>(raster.LevelCount));
                // The pixels are in one of two places: in the tiles, with slot 0 empty, or in slot
                // 0 as a whole bitmap when the tiles could not be rebuilt.
                const bool tiled = !raster.Bitmaps[0];
                if (tiled) {
                    for (int k = 0; k < raster.LevelCount; ++k)
                        for (int c = 0; c < raster.TilesAcross; ++c)
                            for (int r = 0; r < raster.TilesDown; ++r) {
                                gfl::BitmapPtr made;
                                const gfl::GflBitmap* t = TextureTile(raster, k, c, r, made);
                                ASSERT_NE(t, nullptr) << k << " " << c << " " << r;
                                EXPECT_EQ(t->Width, raster.TileSizes[k][c][r].Width);
                            }
                }
                gfl::BitmapPtr whole;
                if (tiled) {
                    ASSERT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0) << Lines(lines);
                }
                // whole stays empty when there are no tiles, so it may be dereferenced only in the
                // tiled case.
                EXPECT_TRUE(SamePixels(tiled ? *whole : *raster.Bitmaps[0], *original));
                // Ends the search if the failures do not stop, for otherwise the loop would run on
                // without end.
                ASSERT_LT(at, 500) << "never got past the failures";
            }
        }
    }
}

TEST(LevelFailures, FailingHigherLevelLeavesLevelZeroTiles) {
    MaxTextureSize fixed(64);
    GFLIMG raster;
    Colour(raster, 40, 20, 3);
    gfl::BitmapPtr source = RandomBitmap(gfl::BitmapType::RGB, 40, 20, 4);
    gfl::BitmapPtr original(gfl::CloneBitmap(source.get()));
    MessageList lines;
    // 3 x 2 tiles of 16 pixels: six level-0 tiles and four strips, then the first tile of
    // level 1 fails.
    levels_detail::FailTextureAllocationAt(10);
    // Counting starts at 0, so the six tiles and four strips take 0 to 9, and 10 is the first
    // bitmap of level 1. The 3 x 2 tiles come from 40 = 2 * 16 + 8 and 20 = 16 + 4.
    EXPECT_EQ(CreateTextureMatrix(raster, source, &lines), -6);
    levels_detail::FailTextureAllocationAt(-1);
    ASSERT_EQ(lines.size(), 4u) << Lines(lines);
    EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy alokacji i wypełnianiu pamięci tablicy tekstur: "));
    EXPECT_EQ(lines[1], kHint);
    EXPECT_EQ(lines[2], "E Nie można utworzyć macierzy tekstur dla rastra: kolor.tif");
    // A source refused at the start stays with the caller, but this one is already used up: its
    // pixels live in the level-0 tiles, and the assembly below shows that none were lost.
    EXPECT_FALSE(source);
    EXPECT_EQ(raster.LevelCount, 1);
    EXPECT_EQ(raster.TextureTiles.size(), 1u);
    gfl::BitmapPtr whole;
    ASSERT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0);
    EXPECT_TRUE(SamePixels(*whole, *original));

    // Assembling that runs out of memory leaves the slot as it was.
    gfl::BitmapPtr slot = RandomBitmap(gfl::BitmapType::RGB, 2, 2, 1);
    const gfl::GflBitmap* held = slot.get();
    // 0 makes the first bitmap the assembly asks for fail.
    levels_detail::FailTextureAllocationAt(0);
    EXPECT_EQ(AssembleRasterBitmap(raster, slot, &lines), -1);
    levels_detail::FailTextureAllocationAt(-1);
    // Compares addresses: the slot must still hold the very same bitmap and not just an equal one.
    EXPECT_EQ(slot.get(), held);
}

TEST(Flip, TopToBottom) {
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::Grey, 2, 3));
    // Each row is filled with its own number, so the rows can be told apart after the flip: 0, 1,
    // 2 must become 2, 1, 0.
    for (int y = 0; y < 3; ++y) b->Row(y)[0] = b->Row(y)[1] = static_cast<uint8_t>(y);
    MessageList lines;
    ASSERT_EQ(FlipVerticalBitmap(b.get(), &lines), 0);
    EXPECT_EQ(b->Row(0)[1], 2);
    EXPECT_EQ(b->Row(2)[0], 0);
    // A null bitmap is reported with the library's text for kBadBitmap. Both lines counted next
    // belong to this call, so the successful flip before it must have added none.
    EXPECT_EQ(FlipVerticalBitmap(nullptr, &lines), -17);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "E Nie udało się odwrócić wertykalnie rastra, ERROR: " +
                            std::string(gfl::GetErrorString(gfl::kBadBitmap)));
    EXPECT_EQ(lines[1], kHint);
}

}  // namespace
