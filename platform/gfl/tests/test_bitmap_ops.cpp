// Bitmap operations checked pixel by pixel against what they should do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "gfl/gfl.h"

using namespace gfl;

namespace {

// Allocation, pixel access, blits, crops, flips, resizes and drawing are run on small bitmaps,
// mostly once for each pixel type in this list. The usual pattern is to fill a bitmap with seeded
// random bytes, clone it, run the operation, and compare each pixel with the position in the clone
// it should have come from. Reading goes through GetColorAt, so one loop serves one-bit and
// multi-byte pixels alike. Where padding or raw storage matters, the tests compare bytes instead.
const BitmapType kTypes[] = {BitmapType::Binary, BitmapType::Grey, BitmapType::RGB, BitmapType::RGBA};

// The fill runs over DataSize, so padding bytes and the spare bits of Binary rows are random too.
// The same type, size and seed give the same bytes again.
BitmapPtr Random(BitmapType type, int32_t w, int32_t h, unsigned seed) {
    BitmapPtr b(AllocBitmap(type, w, h));
    std::mt19937 rng(seed);
    for (size_t i = 0; i < b->DataSize(); ++i) b->Data[i] = static_cast<uint8_t>(rng());
    return b;
}

// EXPECT is used because ASSERT cannot appear in a function that returns a value. A position
// outside the bitmap is recorded as a failure and the caller carries on.
GflColor At(const GflBitmap* b, int32_t x, int32_t y) {
    GflColor c;
    EXPECT_EQ(GetColorAt(b, x, y, &c), kNoError);
    return c;
}

bool Same(const GflColor& a, const GflColor& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
}

TEST(BitmapOps, AllocShapeAndBackground) {
    for (BitmapType t : kTypes) {
        BitmapPtr b(AllocBitmap(t, 13, 5));
        ASSERT_TRUE(b);
        // By default rows are padded to a multiple of 4 bytes: 13 RGB pixels take 39 bytes and the
        // row takes 40.
        EXPECT_EQ(b->BytesPerLine % 4, 0);
        EXPECT_EQ(b->Origin, kOriginTopLeft);
        EXPECT_EQ(b->BitsPerComponent, t == BitmapType::Binary ? 1 : 8);
        EXPECT_EQ(At(b.get(), 12, 4).Red, 255);  // white
        const GflColor black{0, 0, 0, 0};
        BitmapPtr d(AllocBitmap(t, 13, 5, 1, &black));
        // An alignment of 1 leaves no padding, so 13 Binary pixels take 2 bytes, 13 RGB pixels 39
        // and 13 RGBA pixels 52.
        EXPECT_EQ(d->BytesPerLine, t == BitmapType::Binary ? 2 : 13 * std::max<int>(1, d->BytesPerPixel));
        EXPECT_EQ(At(d.get(), 0, 0).Red, 0);
    }
    EXPECT_EQ(AllocBitmap(BitmapType::RGB, 0, 5), nullptr);
    // A row of 2,000,000,000 RGB pixels needs 6,000,000,000 bytes, more than a 32-bit signed row
    // length can hold. In the Binary case below a row is only 250,000,000 bytes, but all the rows
    // together come to 5 * 10^17.
    EXPECT_EQ(AllocBitmap(BitmapType::RGB, 2000000000, 2), nullptr);            // row too long
    EXPECT_EQ(AllocBitmap(BitmapType::Binary, 2000000000, 2000000000), nullptr);  // does not fit
}

// Binary keeps the convention: a set bit reads as white, a clear bit as black.
TEST(BitmapOps, BinaryColours) {
    BitmapPtr b(AllocBitmap(BitmapType::Binary, 16, 2));
    ASSERT_EQ(SetColorAt(b.get(), 9, 1, GflColor{0, 0, 0, 0}), kNoError);
    EXPECT_EQ(b->Row(1)[1], 0xBF);  // mask 0x40 of byte 1 cleared
    EXPECT_EQ(At(b.get(), 9, 1).Red, 0);
    // Pixel 8 shares its byte with pixel 9, so it shows that only the one bit was changed.
    EXPECT_EQ(At(b.get(), 8, 1).Red, 255);
    EXPECT_EQ(SetColorAt(b.get(), 9, 1, GflColor{255, 255, 255, 0}), kNoError);
    EXPECT_EQ(b->Row(1)[1], 0xFF);
    GflColor c;
    // Valid columns run from 0 to Width - 1, so 16 is the first one refused.
    EXPECT_EQ(GetColorAt(b.get(), 16, 0, &c), kBadParameters);
    EXPECT_EQ(SetColorAt(b.get(), -1, 0, c), kBadParameters);
}

TEST(BitmapOps, CloneAndBitBltWithClipping) {
    for (BitmapType t : kTypes) {
        BitmapPtr src = Random(t, 37, 19, 1);
        BitmapPtr copy(CloneBitmap(src.get()));
        ASSERT_EQ(0, std::memcmp(copy->Data, src->Data, src->DataSize()));
        struct Blit {
            // The first blit moves column 5 to column 11, a different bit position within the byte
            // for Binary. The second is cut by the destination's right and bottom edges, the
            // fourth by the source's. The third starts outside both: source pixel (0,0) is the
            // first that exists, and it lands at (1,3).
            GflRect rect;
            int32_t x, y;
        } blits[] = {{{5, 3, 20, 9}, 11, 2}, {{0, 0, 37, 19}, 3, 5}, {{-4, -2, 10, 6}, -3, 1}, {{30, 10, 20, 20}, 0, 0}};
        for (const Blit& bl : blits) {
            BitmapPtr dst = Random(t, 29, 17, 2);
            BitmapPtr before(CloneBitmap(dst.get()));
            ASSERT_EQ(BitBlt(src.get(), bl.rect, dst.get(), bl.x, bl.y), kNoError);
            for (int32_t y = 0; y < dst->Height; ++y) {
                for (int32_t x = 0; x < dst->Width; ++x) {
                    // This maps a destination pixel back to its source. With the third blit, x = 1
                    // gives 1 + 3 - 4 = 0.
                    const int32_t sx = x - bl.x + bl.rect.x, sy = y - bl.y + bl.rect.y;
                    const bool inside = sx >= std::max(bl.rect.x, 0) && sy >= std::max(bl.rect.y, 0) &&
                                        sx < std::min(bl.rect.x + bl.rect.w, src->Width) &&
                                        sy < std::min(bl.rect.y + bl.rect.h, src->Height);
                    // Pixels the clipped rectangle does not reach must keep what the destination
                    // held before the blit.
                    const GflColor want = inside ? At(src.get(), sx, sy) : At(before.get(), x, y);
                    ASSERT_TRUE(Same(At(dst.get(), x, y), want)) << static_cast<int>(t) << " at " << x << "," << y;
                }
            }
        }
    }
    BitmapPtr grey(AllocBitmap(BitmapType::Grey, 4, 4)), rgb(AllocBitmap(BitmapType::RGB, 4, 4));
    // BitBlt does not convert between pixel types; it refuses the pair.
    EXPECT_EQ(BitBlt(grey.get(), GflRect{0, 0, 4, 4}, rgb.get(), 0, 0), kBadParameters);
}

TEST(BitmapOps, CropInPlace) {
    for (BitmapType t : kTypes) {
        BitmapPtr b = Random(t, 41, 23, 3);
        BitmapPtr orig(CloneBitmap(b.get()));
        // Rows 4 to 22 are all that remain of the 23, so the height becomes 19 rather than 30.
        ASSERT_EQ(Crop(b.get(), GflRect{9, 4, 20, 30}), kNoError);  // clipped to the bitmap
        ASSERT_EQ(b->Width, 20);
        ASSERT_EQ(b->Height, 19);
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 20; ++x) ASSERT_TRUE(Same(At(b.get(), x, y), At(orig.get(), x + 9, y + 4)));
        // The bitmap is now 20 wide, so a rectangle starting at column 50 has nothing in common
        // with it. That is an error, whereas a partial overlap is trimmed.
        EXPECT_EQ(Crop(b.get(), GflRect{50, 0, 5, 5}), kBadParameters);
    }
}

// Pixel blocks on both sides of the huge-page size (2 MB), the largest with a last page used in
// part: every byte written and read back, through a clone, a crop in place (a mapped block
// swapped for a small one and back) and a resize in place.
TEST(BitmapOps, LargeAndSmallPixelBlocksKeepEveryByte) {
    struct Shape {
        int32_t w, h;
    };
    // A row of 1024 RGB pixels is 3072 bytes, so 682 rows make 2,095,104 bytes, just under 2 MB
    // (2,097,152), and 683 rows make 2,098,176, just over. Width 1025 adds a padding byte to each
    // row, and 3 x 2 is the tiny case.
    for (const Shape s : {Shape{1024, 682}, Shape{1024, 683}, Shape{1024, 684}, Shape{1025, 1027}, Shape{3, 2}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        BitmapPtr b = Random(BitmapType::RGB, s.w, s.h, static_cast<unsigned>(s.w + s.h));
        ASSERT_TRUE(b);
        BitmapPtr copy(CloneBitmap(b.get()));
        ASSERT_TRUE(copy);
        ASSERT_EQ(std::memcmp(copy->Data, b->Data, b->DataSize()), 0);
        // Changing the clone must leave the original alone, which fails if the two share one pixel
        // block.
        copy->Data[copy->DataSize() - 1] ^= 0xFF;  // the last byte is the copy's own
        EXPECT_NE(copy->Data[copy->DataSize() - 1], b->Data[b->DataSize() - 1]);
        // The corner is read before the crop, since the crop replaces the pixels it came from.
        const GflColor corner = At(b.get(), s.w - 1, s.h - 1);
        ASSERT_EQ(Crop(b.get(), GflRect{s.w - 1, s.h - 1, 1, 1}), kNoError);
        EXPECT_TRUE(Same(At(b.get(), 0, 0), corner));
        // A null output pointer means resize in place. The source is now a single pixel, so both
        // corners of the enlarged bitmap must show its colour.
        ASSERT_EQ(Resize(b.get(), nullptr, s.w, s.h, ResizeMethod::Quick), kNoError);
        EXPECT_TRUE(Same(At(b.get(), s.w - 1, s.h - 1), corner));
        EXPECT_TRUE(Same(At(b.get(), 0, 0), corner));
    }
}

// A bitmap made for a copy holds, once every pixel is written, the bytes of one filled first.
TEST(BitmapOps, BitmapForCopyHasThePaddingOfAFilledOne) {
    for (BitmapType t : kTypes)
        for (int32_t w : {1, 5, 13, 16, 1025}) {
            // Widths 1, 5, 13 and 1025 leave spare bits in the last byte of a Binary row, while 16
            // fills its bytes exactly.
            SCOPED_TRACE(std::to_string(static_cast<int>(t)) + " " + std::to_string(w));
            BitmapPtr src = Random(t, w, 3, static_cast<unsigned>(w));
            BitmapPtr filled(AllocBitmap(t, w, 3));
            BitmapPtr bare(AllocBitmapForCopy(t, w, 3));
            ASSERT_TRUE(filled && bare);
            ASSERT_EQ(BitBlt(src.get(), GflRect{0, 0, w, 3}, filled.get(), 0, 0), kNoError);
            ASSERT_EQ(BitBlt(src.get(), GflRect{0, 0, w, 3}, bare.get(), 0, 0), kNoError);
            ASSERT_EQ(bare->DataSize(), filled->DataSize());
            // The comparison takes in the padding. A Binary row 5 wide has 3 spare bits and 3
            // padding bytes that hold no pixel, and both allocators must leave the same values
            // there.
            EXPECT_EQ(std::memcmp(bare->Data, filled->Data, filled->DataSize()), 0);
        }
}

TEST(BitmapOps, FlipsAndNegative) {
    for (BitmapType t : kTypes) {
        // Width 13 ends inside a Binary byte, 16 ends on a byte boundary, and 1 has nothing to
        // swap.
        for (int32_t w : {13, 16, 1}) {
            BitmapPtr b = Random(t, w, 7, 4);
            BitmapPtr orig(CloneBitmap(b.get()));
            ASSERT_EQ(FlipHorizontal(b.get()), kNoError);
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < w; ++x) ASSERT_TRUE(Same(At(b.get(), x, y), At(orig.get(), w - 1 - x, y)));
            // Flipping again undoes the first flip, so each later check can compare with the
            // untouched clone. Dropping this call would leave the vertical flip working on
            // mirrored rows.
            ASSERT_EQ(FlipHorizontal(b.get()), kNoError);
            ASSERT_EQ(FlipVertical(b.get()), kNoError);
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < w; ++x) ASSERT_TRUE(Same(At(b.get(), x, y), At(orig.get(), x, 6 - y)));
            ASSERT_EQ(FlipVertical(b.get()), kNoError);
            ASSERT_EQ(Negative(b.get()), kNoError);
            for (int32_t y = 0; y < 7; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const GflColor n = At(b.get(), x, y), o = At(orig.get(), x, y);
                    ASSERT_EQ(n.Red, 255 - o.Red);
                    ASSERT_EQ(n.Blue, 255 - o.Blue);
                    ASSERT_EQ(n.Alpha, o.Alpha);  // alpha is not a colour
                }
            }
        }
    }
}

TEST(BitmapOps, ResizeNearest) {
    for (BitmapType t : kTypes) {
        BitmapPtr b = Random(t, 40, 30, 5);
        GflBitmap* half = nullptr;
        // Halving samples the middle of each 2 x 2 cell, rounded to the later pixel: destination
        // (0,0) takes source (1,1) and (19,14) takes (39,29).
        ASSERT_EQ(Resize(b.get(), &half, 20, 15, ResizeMethod::Quick), kNoError);
        BitmapPtr owned(half);
        for (int32_t y = 0; y < 15; ++y)
            for (int32_t x = 0; x < 20; ++x) ASSERT_TRUE(Same(At(half, x, y), At(b.get(), 2 * x + 1, 2 * y + 1)));
        ASSERT_EQ(Resize(b.get(), nullptr, 80, 60, ResizeMethod::Quick), kNoError);  // in place
        ASSERT_EQ(b->Width, 80);
        // Enlarged to 80 x 60, pixel (79,59) comes from source (39,29), the same one that the
        // half-size copy holds at (19,14).
        EXPECT_TRUE(Same(At(b.get(), 79, 59), At(owned.get(), 19, 14)));
    }
}

// Every pixel of a nearest resize is the source pixel at the middle of its cell, enlarging
// (rows taken twice), shrinking and both at once; the bytes past the pixels are cleared.
TEST(BitmapOps, ResizeNearestEveryPixel) {
    struct Case {
        int32_t sw, sh, dw, dh;
    };
    // The middle of a cell is (2x + 1) * sw / (2 * dw), rounded down. From 7 to 16 columns, x = 0
    // gives 7 / 32 = 0 and x = 15 gives 217 / 32 = 6, so the result stays inside the source.
    const Case cases[] = {{40, 30, 97, 71}, {40, 30, 40, 61}, {7, 5, 16, 16}, {40, 30, 13, 70}, {33, 9, 8, 2}};
    for (BitmapType t : kTypes)
        for (const Case& c : cases) {
            BitmapPtr b = Random(t, c.sw, c.sh, 11);
            GflBitmap* out = nullptr;
            ASSERT_EQ(Resize(b.get(), &out, c.dw, c.dh, ResizeMethod::Quick), kNoError);
            BitmapPtr owned(out);
            const int32_t used = t == BitmapType::Binary ? c.dw / 8 : c.dw * (t == BitmapType::Grey ? 1 : t == BitmapType::RGB ? 3 : 4);
            for (int32_t y = 0; y < c.dh; ++y) {
                for (int32_t x = 0; x < c.dw; ++x)
                    ASSERT_TRUE(Same(At(out, x, y), At(b.get(), static_cast<int32_t>((2 * int64_t{x} + 1) * c.sw / (2 * c.dw)),
                                                        static_cast<int32_t>((2 * int64_t{y} + 1) * c.sh / (2 * c.dh)))))
                        << static_cast<int>(t) << " " << c.dw << "x" << c.dh << " at " << x << "," << y;
                // Binary is left out because its last used byte can hold pixels and spare bits
                // together: at 97 wide, byte 12 still carries pixel 96.
                if (t != BitmapType::Binary) {
                    for (int32_t i = used; i < out->BytesPerLine; ++i) ASSERT_EQ(out->Row(y)[i], 0) << y << " " << i;
                }
            }
        }
}

TEST(BitmapOps, ResizeBilinearAveragesAndBinaryStaysNearest) {
    BitmapPtr g(AllocBitmap(BitmapType::Grey, 2, 1));
    g->Row(0)[0] = 0;
    g->Row(0)[1] = 200;
    GflBitmap* wide = nullptr;
    // Pixel centres are matched, so the four outputs lie at -0.25, 0.25, 0.75 and 1.25 in the
    // source. The outer two are held to the edge pixels, 0 and 200; the inner two blend to 50 and
    // 150.
    ASSERT_EQ(Resize(g.get(), &wide, 4, 1, ResizeMethod::Bilinear), kNoError);
    BitmapPtr owned(wide);
    EXPECT_EQ(wide->Row(0)[0], 0);
    EXPECT_EQ(wide->Row(0)[1], 50);
    EXPECT_EQ(wide->Row(0)[2], 150);
    EXPECT_EQ(wide->Row(0)[3], 200);
    const GflColor teal{10, 20, 30, 0};
    // Averaging equal colours must give that colour back, whatever the weights are.
    BitmapPtr flat(AllocBitmap(BitmapType::RGB, 9, 9, 4, &teal));
    ASSERT_EQ(Resize(flat.get(), nullptr, 5, 3, ResizeMethod::Bilinear), kNoError);
    EXPECT_EQ(At(flat.get(), 4, 2).Green, 20);
    BitmapPtr bin = Random(BitmapType::Binary, 16, 16, 6);
    GflBitmap* q = nullptr;
    // A one-bit pixel cannot hold an average, so Bilinear on Binary has to give the same pixels as
    // Quick.
    ASSERT_EQ(Resize(bin.get(), &q, 8, 8, ResizeMethod::Bilinear), kNoError);
    BitmapPtr qo(q);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) ASSERT_TRUE(Same(At(q, x, y), At(bin.get(), 2 * x + 1, 2 * y + 1)));
    EXPECT_EQ(Resize(bin.get(), nullptr, 0, 5, ResizeMethod::Quick), kBadParameters);
}

TEST(BitmapOps, FillRectLineAndPoint) {
    const GflColor ink{0, 0, 0, 0};
    for (BitmapType t : kTypes) {
        BitmapPtr b(AllocBitmap(t, 30, 20));
        // The far edges are exclusive: columns 3 to 22 and rows 2 to 5 are painted.
        ASSERT_EQ(FillRect(b.get(), GflRect{3, 2, 20, 4}, ink), kNoError);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 30; ++x)
                ASSERT_EQ(At(b.get(), x, y).Red, (x >= 3 && x < 23 && y >= 2 && y < 6) ? 0 : 255) << x << "," << y;
        // The oversized rectangle is clipped, and it also turns the whole bitmap white again so
        // that the line checks start from a clean background.
        ASSERT_EQ(FillRect(b.get(), GflRect{-5, -5, 100, 100}, GflColor{255, 255, 255, 0}), kNoError);
        ASSERT_EQ(DrawLine(b.get(), 0, 10, 29, 10, 1, ink), kNoError);
        for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(At(b.get(), x, 10).Red, 0);
        EXPECT_EQ(At(b.get(), 5, 9).Red, 255);
        ASSERT_EQ(DrawLine(b.get(), 0, 0, 19, 19, 1, ink), kNoError);
        for (int32_t i = 0; i < 20; ++i) ASSERT_EQ(At(b.get(), i, i).Red, 0);
        // A point of size 3 is centred on its position, covering columns 24 to 26 and rows 2 to 4;
        // column 27 is the first that must stay white.
        ASSERT_EQ(DrawPoint(b.get(), 25, 3, 3, ink), kNoError);
        for (int32_t y = 2; y <= 4; ++y)
            for (int32_t x = 24; x <= 26; ++x) ASSERT_EQ(At(b.get(), x, y).Red, 0);
        EXPECT_EQ(At(b.get(), 27, 3).Red, 255);
        // Far-away end points cost nothing and paint only what lies inside.
        ASSERT_EQ(DrawLine(b.get(), -2000000000, 15, 2000000000, 15, 5, ink), kNoError);
        // The end points are 4,000,000,000 apart, more than a 32-bit signed integer holds, so this
        // also fails if the line's length is worked out in that type.
        for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(At(b.get(), x, 15).Red, 0);
    }
}

TEST(BitmapOps, InvalidBitmapIsRefused) {
    // A default-constructed bitmap has no pixels and is refused like a null pointer. CloneBitmap
    // returns a pointer rather than a code, so it reports the same condition as null.
    GflBitmap empty;
    GflColor c;
    EXPECT_EQ(GetColorAt(&empty, 0, 0, &c), kBadBitmap);
    EXPECT_EQ(FlipVertical(nullptr), kBadBitmap);
    EXPECT_EQ(Crop(&empty, GflRect{0, 0, 1, 1}), kBadBitmap);
    EXPECT_EQ(CloneBitmap(&empty), nullptr);
    GflSaveParams p;
    EXPECT_EQ(SaveBitmap("/tmp/never.tif", &empty, p), kBadBitmap);
}

}  // namespace
