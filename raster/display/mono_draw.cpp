// Monochrome rasters in a view.
#include "mono_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "gl_api.h"
#include "raster/core/pixel_world.h"

namespace {

// Draws a one-bit raster into an OpenGL view by cutting out its visible part, scaling that to
// screen pixels and painting it with glBitmap. DrawMonoRaster runs the sequence: colour,
// resolution level, placement, overlap, pixel rectangle, raster position, cut, inversion, drawing.
// The scaled cut stays in the raster's WorkBitmap and is reused while view, extent, georeference
// and screen size are unchanged. DrawExtent, PrevGeoref and Inverted record what that bitmap
// holds, so they must be kept in step with it.
constexpr double kLargeCut = 786432.0;  // 1024 x 768 pixels

int Round(double v) { return TruncToInt(std::round(v)); }

void AddLine(MessageList& messages, const std::string& prefix, const GFLIMG& raster, const std::string& what) {
    messages.push_back(prefix + FileNameOf(raster.Path) + ", ERROR: " + what);
}

// Negative is the wanted state and Inverted the state WorkBitmap is in; a flip is due when one is
// 1 and the other 0.
bool WantsInverted(const GFLIMG& raster) {
    return (raster.Negative == 1 && raster.Inverted == 0) || (raster.Negative == 0 && raster.Inverted == 1);
}

// A raster without georeference is fitted into the view once, its pixel aspect kept.
void FitIntoView(GFLIMG& raster, const WorldRange& v, int w, int h) {
    const double vw = v[2] - v[0], vh = v[3] - v[1];
    const double sx = vw / w, sy = vh / h;
    GEOREF_& g = raster.Georef;
    // The smaller scale wins so that both sides fit. A 100 x 100 raster in a 200 x 100 view has sx
    // = 2 and sy = 1: it becomes 100 x 100 world units, with 50 left free on either side. The
    // sizes stored here are no longer zero, so later draws skip the fit.
    if (sx < sy) {
        g.X = v[0];
        g.Width = vw;
        g.Height = h * sx;
        g.Y = v[1] + (vh - h * sx) / 2;
    } else {
        g.Y = v[1];
        g.Height = vh;
        g.Width = w * sy;
        g.X = v[0] + (vw - w * sy) / 2;
    }
    g.AngleW = g.AngleH = 0.0;
}

int Invert(GFLIMG& raster, MessageList& messages) {
    if (WantsInverted(raster)) {
        const int code = gfl::Negative(raster.WorkBitmap.get());
        if (code != 0) {
            AddLine(messages, "E Nie można odwrócić rastra: ", raster, gfl::GetErrorString(code));
            return -8;
        }
        // WorkBitmap outlives this draw, so without this record the next one would flip it back.
        raster.Inverted = static_cast<uint8_t>(raster.Negative);
    }
    // Must follow the negation, which could turn cleared padding bits into set ones; glBitmap
    // paints set bits and leaves the others alone.
    if (raster.WorkBitmap->Type == gfl::BitmapType::Binary) ClearMonoRowEnds(*raster.WorkBitmap);
    return 0;
}

void DrawWorkBitmap(const gfl::GflBitmap& b, const Viewport& port) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, b.LinePadding > 0 ? b.LinePadding : 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The highest bit of a byte is the leftmost pixel, the same order CutMonoRectangle uses with
    // 0x80 >> (c % 8).
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The raster position was transformed when glRasterPos2d ran, so replacing the matrices here
    // does not move the bitmap. Both are pushed and popped to give the view its own back.
    glOrtho(port.X, port.X + port.Width, port.Y, port.Y + port.Height, -1.0, 1.0);
    glBitmap(b.Width, b.Height, 0.0f, 0.0f, 0.0f, 0.0f, b.Data);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

}  // namespace

// Copies columns c0 to c1 - 1 and rows r0 to r1 - 1 into a new bitmap owned by the caller. The
// rectangle may reach past the source's right or last row, where the result is filled with 1 bits;
// a negative start, an empty rectangle, a non-binary source or a failed allocation gives null.
gfl::BitmapPtr CutMonoRectangle(const gfl::GflBitmap& source, int c0, int r0, int c1, int r1) {
    if (c0 < 0 || r0 < 0 || c1 <= c0 || r1 <= r0 || source.Type != gfl::BitmapType::Binary) return nullptr;
    gfl::BitmapPtr out(gfl::AllocBitmap(gfl::BitmapType::Binary, c1 - c0, r1 - r0, 4));
    if (!out) return nullptr;
    out->Origin = source.Origin;
    // For c0 = 11, s is 3 and first is 1: output byte 0 takes the low five bits of source byte 1
    // and the top three of byte 2.
    const int s = c0 % 8;
    const int first = c0 / 8;
    const int srcBytes = source.BytesPerLine;
    for (int i = 0; i < out->Height; ++i) {
        uint8_t* d = out->Row(i);
        const int sr = r0 + i;
        if (sr >= source.Height) {
            std::memset(d, 0xFF, static_cast<size_t>(out->BytesPerLine));
            continue;
        }
        const uint8_t* srow = source.Row(sr);
        // The shifted case reads one byte ahead and output rows are padded, so k can run past the
        // source row; such bytes read as 1 bits.
        const auto at = [&](int k) -> uint8_t { return k < srcBytes ? srow[k] : uint8_t{0xFF}; };
        for (int j = 0; j < out->BytesPerLine; ++j) {
            const int k = first + j;
            d[j] = s == 0 ? at(k)
                          : static_cast<uint8_t>((at(k) << s) | (at(k + 1) >> (8 - s)));
        }
    }
    // Pixels past the source's width are background as well.
    const int inside = source.Width - c0;
    // The byte copy also brings in the source's own padding bits. With source width 20, c0 = 16
    // and an output 8 wide, inside is 4 and columns 4 to 7 are set to 1.
    for (int i = 0; i < out->Height && inside < out->Width; ++i)
        for (int c = std::max(0, inside); c < out->Width; ++c) out->Row(i)[c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
    return out;
}

// Zeroes the bits past the width in each row. For width 20, full is 2 and rest is 4: byte 2 is
// masked with 0xF0 and the bytes from 3 on are cleared.
void ClearMonoRowEnds(gfl::GflBitmap& b) {
    const int full = b.Width / 8;
    const int rest = b.Width % 8;
    for (int i = 0; i < b.Height; ++i) {
        uint8_t* row = b.Row(i);
        int from = full;
        if (rest) {
            row[full] &= static_cast<uint8_t>(0xFF << (8 - rest));
            from = full + 1;
        }
        if (from < b.BytesPerLine) std::memset(row + from, 0, static_cast<size_t>(b.BytesPerLine - from));
    }
}

// Returns 0 or a negative code; -11 means there is nothing to show, and adds no message. drew
// tells whether the bitmap was painted, cut whether WorkBitmap was rebuilt in this call.
int DrawMonoRaster(const MonoDrawContext& ctx, GFLIMG& raster, MessageList& messages, bool& drew, bool& cut) {
    drew = cut = false;
    const WorldRange& v = ctx.ViewRange;
    const double vw = v[2] - v[0], vh = v[3] - v[1];
    // Written as negated comparisons so that a NaN range is refused too.
    if (!(vw > 0) || !(vh > 0)) return -11;

    // 1. colour
    const double k = 0.00392156862745098;
    // The colour has to be set before glRasterPos2d, because OpenGL paints bitmaps with the colour
    // captured at that call. Red, green and blue are scaled from 0..255 by k; alpha is passed as
    // it is.
    if (ctx.View.WhiteToBlack() && TruncToInt(raster.ColourR) == 255 && TruncToInt(raster.ColourG) == 255 &&
        TruncToInt(raster.ColourB) == 255)
        glColor4d(0, 0, 0, raster.ColourA);
    else
        glColor4d(raster.ColourR * k, raster.ColourG * k, raster.ColourB * k, raster.ColourA);

    // 2. level
    const int level = ChooseResolutionLevel(raster, vw, ctx.View.PixelWidth(), 1.0);
    const gfl::GflBitmap* levelBitmap =
        static_cast<size_t>(level) < raster.Bitmaps.size() ? raster.Bitmaps[static_cast<size_t>(level)].get() : nullptr;
    if (!levelBitmap) return -9;
    const int w = level == 0 ? raster.PixelWidth : levelBitmap->Width;
    const int h = level == 0 ? raster.PixelHeight : levelBitmap->Height;
    if (w < 1 || h < 1) return -9;

    int c0 = 0, r0 = 0, c1 = 0, r1 = 0, screenW = 0, screenH = 0;
    double startX = 0.0, startY = 0.0;  // world position of the cut's lower-left corner
    try {
        // 3. placement
        if (raster.Georef.Width == 0.0 || raster.Georef.Height == 0.0) FitIntoView(raster, v, w, h);
        const GEOREF_& g = raster.Georef;
        const double minX = g.X, minY = g.Y, maxX = g.X + g.Width, maxY = g.Y + g.Height;
        // 4. overlap
        const double ox = vw + (maxX - minX) - (std::max({v[0], v[2], minX, maxX}) - std::min({v[0], v[2], minX, maxX}));
        const double oy = vh + (maxY - minY) - (std::max({v[1], v[3], minY, maxY}) - std::min({v[1], v[3], minY, maxY}));
        // Overlap is the two lengths minus their joint span: a view of 0..10 and a raster of 6..20
        // give 10 + 14 - 20 = 4. Ranges that merely touch give 0 and separate ones a negative
        // value.
        if (ox <= 0 || oy <= 0) return -11;
        // 5. visible size
        const double kx = w / (maxX - minX), ky = h / (maxY - minY);
        const bool large = ox * kx * oy * ky > kLargeCut;
        // A small cut takes one pixel more than the truncated count, so 10.2 visible pixels become
        // 11; a large one is rounded to 10.
        const int nx = large ? Round(ox * kx) : TruncToInt(ox * kx) + 1;
        const int ny = large ? Round(oy * ky) : TruncToInt(oy * ky) + 1;
        // 6. pixel rectangle; a large cut begins on whole bytes
        const double dx = v[0] - minX, dy = v[1] - minY;
        c0 = dx <= 0 ? 0 : (large ? Round(dx * kx) : TruncToInt(dx * kx) + 1);
        // Rows count upwards from the raster's lower edge, matching glBitmap, which draws its
        // first row at the bottom.
        r0 = dy <= 0 ? 0 : (large ? Round(dy * ky) : TruncToInt(dy * ky) + 1);
        c1 = std::min(c0 + nx, w);
        r1 = std::min(r0 + ny, h);
        if (large && !(c0 == 0 && r0 == 0 && c1 == w && r1 == h)) {
            // A start of 13 moves up to 16 and an end of 100 down to 96, unless the end is the
            // raster's own edge. CutMonoRectangle can then copy bytes without shifting. The max
            // keeps the end from falling before the start.
            c0 = (c0 + 7) / 8 * 8;
            if (c1 < w) c1 = std::max(c0, c1 / 8 * 8);
        }
        // 7. screen size from the viewport's width and height
        const double cutW = (c1 - c0) / kx, cutH = (r1 - r0) / ky;
        // A cut 50 units wide in a view of 200 shown on 800 pixels becomes 200 pixels; adding 0.5
        // rounds to the nearest.
        screenW = TruncToInt(cutW / vw * ctx.Port.Width + 0.5);
        screenH = TruncToInt(cutH / vh * ctx.Port.Height + 0.5);
        startX = minX + c0 / kx;
        startY = minY + r0 / ky;
    } catch (const std::exception& e) {
        AddLine(messages, "E Nastąpił wyjątek przy obliczaniu rozmiarów rastra: ", raster, e.what());
        return -9;
    }
    // 8. raster position: a point inside the view, then moved by whole and part pixels to the
    // cut's corner (a position outside the viewport would be invalid and draw nothing)
    glRasterPos2d(ctx.View.ViewX(v[0] + (v[2] - v[0]) * 1e-9), ctx.View.ViewY(v[1] + (v[3] - v[1]) * 1e-9));
    const double moveX = (startX - v[0]) / vw * ctx.Port.Width;
    const double moveY = (startY - v[1]) / vh * ctx.Port.Height;
    // An empty bitmap paints nothing; the call serves only to advance the raster position.
    glBitmap(0, 0, 0.0f, 0.0f, static_cast<float>(moveX), static_cast<float>(moveY), nullptr);

    // 9. the kept cut is still valid?
    const std::array<double, 4> extent{double(c0), double(r0), double(c1), double(r1)};
    // The extent holds whole pixel numbers, so exact comparison is sound. WorkBitmap is tested
    // before its size is read.
    const bool valid = ctx.LastViewRange == v && raster.DrawExtent == extent && !ctx.ForceRebuild &&
                       raster.Georef == raster.PrevGeoref && raster.WorkBitmap &&
                       raster.WorkBitmap->Width == screenW && raster.WorkBitmap->Height == screenH;
    // 10. cut and scale
    if (screenW > 0 && screenH > 0 && c1 > c0 && r1 > r0 && !valid) {
        raster.DrawExtent = extent;
        try {
            // Even an uncut raster is cloned, since Invert changes WorkBitmap in place and the
            // stored level must keep its pixels.
            gfl::BitmapPtr part = (c0 == 0 && r0 == 0 && c1 == raster.PixelWidth && r1 == raster.PixelHeight && level == 0)
                                      ? gfl::BitmapPtr(gfl::CloneBitmap(levelBitmap))
                                      : CutMonoRectangle(*levelBitmap, c0, r0, c1, r1);
            if (!part) return -6;
            // Dropped before scaling, so that a failed Resize leaves no bitmap and the next call
            // tries the cut again.
            raster.WorkBitmap.reset();
            if (raster.Quality == 0 || raster.Quality == 1) {
                gfl::GflBitmap* scaled = nullptr;
                const int code = gfl::Resize(part.get(), &scaled, screenW, screenH,
                                             raster.Quality == 0 ? gfl::ResizeMethod::Quick : gfl::ResizeMethod::Bilinear);
                if (code != 0 || !scaled) {
                    AddLine(messages, "E Nie można zmienić rozmiarów rastra: ", raster, gfl::GetErrorString(code));
                    return -6;
                }
                raster.WorkBitmap.reset(scaled);
            } else {
                raster.WorkBitmap = std::move(part);
            }
            // A fresh cut has the source's colours, so the flag is reset and Invert applies
            // Negative anew.
            raster.Inverted = 0;
            cut = true;
        } catch (const std::exception& e) {
            AddLine(messages, "E Nastąpił wyjątek przy modyfikowanym wycinaniu prostokąta z rastra: ", raster, e.what());
            return -6;
        }
    }
    // Recorded only after the validity test above, which would otherwise compare the georeference
    // with itself.
    raster.PrevGeoref = raster.Georef;
    // 11. invert when needed and draw
    if (!raster.WorkBitmap) return 0;
    try {
        if (const int code = Invert(raster, messages); code != 0) return code;
    } catch (const std::exception& e) {
        AddLine(messages, "E Nastąpił wyjątek przy odwracaniu kolorów rastra: ", raster, e.what());
        return -8;
    }
    if (raster.WorkBitmap->Width > 0 && raster.WorkBitmap->Height > 0) {
        try {
            DrawWorkBitmap(*raster.WorkBitmap, ctx.Port);
            drew = true;
        } catch (const std::exception& e) {
            AddLine(messages, "E Nastąpił wyjątek przy wyświetlaniu monochromatycznego rastra: ", raster, e.what());
            return -10;
        }
    }
    return 0;
}
