// The print pass: visible rasters handed to the plotting library.
#include "print_pass.h"

#include <exception>

#include "win/module.h"
#include "raster/core/pixel_world.h"
#include "raster/catalogue/raster_fence.h"
#include "raster/core/raster_levels.h"

namespace {

using HandOverFn = int (*)(double, double, double, double, const QImage*);

// Rows of a bitmap (bottom row first) as an image (top row first).
QImage ToImage(const gfl::GflBitmap& b, const GFLIMG& raster) {
    // A binary bitmap already has the one-bit layout of Format_Mono, leftmost pixel in the highest
    // bit, so whole rows are copied without looking at single pixels.
    if (b.Type == gfl::BitmapType::Binary) {
        QImage image(b.Width, b.Height, QImage::Format_Mono);
        // Entry 0 is the raster's colour because a clear bit is ink; entry 1 makes the background
        // white.
        image.setColorTable({qRgb(TruncToIntColour(raster.ColourR), TruncToIntColour(raster.ColourG),
                                  TruncToIntColour(raster.ColourB)),
                             qRgb(255, 255, 255)});
        for (int y = 0; y < b.Height; ++y) {
            const uint8_t* row = b.Row(b.Origin == gfl::kOriginBottomLeft ? b.Height - 1 - y : y);
            // Only the bytes that hold pixels are copied, since the two row paddings may differ: a
            // width of 10 takes (10 + 7) / 8 = 2 bytes.
            std::copy(row, row + (b.Width + 7) / 8, image.scanLine(y));
        }
        return image;
    }
    QImage image(b.Width, b.Height, QImage::Format_RGB32);
    for (int y = 0; y < b.Height; ++y) {
        const int dataRow = b.Origin == gfl::kOriginBottomLeft ? b.Height - 1 - y : y;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < b.Width; ++x) {
            gfl::GflColor c;
            gfl::GetColorAt(&b, x, dataRow, &c);
            line[x] = qRgb(c.Red, c.Green, c.Blue);
        }
    }
    return image;
}

}  // namespace

// Clamps before the cast, so -3 gives 0, 254.9 gives 254 and 300 gives 255.
int TruncToIntColour(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v); }

int CallWrzucRasterDoFeedbacka(double left, double bottom, double right, double top, const QImage* image) {
    // The handle exists only if the process already holds the library; nothing is loaded here, and
    // a missing module or entry both end in 0.
    win::HMODULE module = win::GetModuleHandle("vqplt.dll");
    if (!module) return 0;
    const auto handOver = reinterpret_cast<HandOverFn>(win::GetProcAddress(module, "_WrzucRasterDoFeedbacka"));
    return handOver ? handOver(left, bottom, right, top, image) : 0;
}

// Each raster is taken on its own: one that fails or lies outside the view is skipped and the loop
// goes on. The hand-over's result is not read, so the count also rises when the plotting library
// is absent.
int RunPrintPass(HostView& view, const std::vector<DrawRow>& rows, const WorldRange& v, MessageList& messages) {
    int handed = 0;
    for (const DrawRow& row : rows) {
        const GFLIMG& raster = *row.Raster;
        GEOREF_ g;
        CutRect cut;
        if (IntersectRasterWithFence(raster, v[0], v[1], v[2], v[3], false, nullptr, g, cut) != 0) continue;
        gfl::BitmapPtr b;
        if (raster.IsMonochrome()) {
            b = CopyMonoPart(raster, cut, &messages);
        } else {
            GFLIMG& editable = *row.Raster;
            gfl::BitmapPtr whole;
            if (AssembleRasterBitmap(editable, whole, &messages) != 0 || !whole) continue;
            if (raster.Georef.AngleW == 0.0 && raster.Georef.AngleH == 0.0) {
                // The crop works in place on the assembled bitmap, which then becomes the part to
                // hand over.
                const int code = gfl::Crop(whole.get(), gfl::GflRect{cut.x, cut.y, cut.w, cut.h});
                if (code != 0) {
                    messages.push_back(std::string("E Nie można wyciąć rastra do drukowania wektorowego, ERROR: ") +
                                       gfl::GetErrorString(code));
                    continue;
                }
                b = std::move(whole);
            } else {
                // A turned raster goes as its axis-parallel box.
                double xs[4], ys[4];
                GeorefToSortedCorners(g, xs, ys, nullptr);
                // The corners are sorted, so 0 and 3 are the extremes, and the box is their
                // overlap with the view: x from 10 to 110 in a view from 50 to 200 gives 50 to
                // 110.
                const double box[4] = {std::max(xs[0], v[0]), std::max(ys[0], v[1]), std::min(xs[3], v[2]),
                                       std::min(ys[3], v[3])};
                b = CopyColourPart(raster, *whole, box, g, &messages);
            }
        }
        if (!b) continue;
        try {
            // The image lives only to the end of this block, so its pointer is good just for the
            // call.
            const QImage image = ToImage(*b, raster);
            CallWrzucRasterDoFeedbacka(view.ViewX(g.X), view.ViewY(g.Y), view.ViewX(g.X + g.Width),
                                       view.ViewY(g.Y + g.Height), &image);
            ++handed;
        } catch (const std::exception& e) {
            // An exception leaves this raster uncounted, as the count is raised only after the
            // call returns.
            messages.push_back(std::string("E Nastąpił wyjątek przy drukowaniu wektorowym rastrów, ERROR: ") + e.what());
        }
    }
    return handed;
}
