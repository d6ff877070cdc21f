// Vector elements burnt into a raster.
#include "vector_to_raster.h"

#include <algorithm>

#include "catalogue_context.h"
#include "fence_commands.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/core/mono_pixels.h"
#include "win/msgbox.h"
#include "raster/core/pixel_world.h"
#include "raster/core/raster_levels.h"
#include "raster/core/raster_settings.h"

namespace {

const gfl::GflColor kBlack{0, 0, 0, 0};

// The segment's box meets the raster's corner box (touching counts, also for a zero-size box).
bool MeetsRaster(const double rasterBox[4], const HostPoint& a, const HostPoint& b) {
    // This compares boxes only, so it drops segments that are surely outside and may keep one that
    // misses. With a raster box from (0, 0) to (100, 100), a segment from (-10, 50) to (-1, 60) is
    // skipped, while one from (-60, 50) to (50, 160) passes although it runs by the upper left
    // corner.
    return std::max(a.X, b.X) >= rasterBox[0] && std::min(a.X, b.X) <= rasterBox[2] &&
           std::max(a.Y, b.Y) >= rasterBox[1] && std::min(a.Y, b.Y) <= rasterBox[3];
}

}  // namespace

void RasteriseOutlines(GFLIMG& raster, const std::vector<std::vector<HostPoint>>& outlines, int algorithm,
                       int lineWidth) {
    gfl::GflBitmap* b = raster.Bitmaps.empty() ? nullptr : raster.Bitmaps[0].get();
    if (!b) return;
    double xs[4], ys[4];
    GeorefToSortedCorners(raster.Georef, xs, ys, nullptr);
    // The first and last entries serve as minimum and maximum, which holds only because the
    // corners come back sorted. A turned raster is therefore tested by its bounding box.
    const double box[4] = {xs[0], ys[0], xs[3], ys[3]};
    const bool mono = raster.IsMonochrome();
    const size_t total = outlines.size();
    for (size_t j = 0; j < total; ++j) {
        // The share is truncated to whole percent: outline 3 of 8 reports 37. The division needs
        // no guard, since the loop body does not run when there are no outlines.
        HostProgressStep(TruncToInt(static_cast<double>(j) / static_cast<double>(total) * 100.0), 1);
        const auto& points = outlines[j];
        // Written as k + 1 < size because size() - 1 would wrap round for an empty outline. Three
        // vertices give two segments, a single vertex gives none, and an outline is closed only if
        // its last vertex repeats the first.
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const HostPoint& p = points[k];
            const HostPoint& q = points[k + 1];
            if (!MeetsRaster(box, p, q)) continue;
            int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
            WorldToPixelCell(raster.Georef, b->Width, b->Height, p.X, p.Y, r0, c0);
            // Two equal vertices have no direction to draw along, so they mark one pixel and
            // ignore the line width.
            if (p.X != q.X || p.Y != q.Y) {
                WorldToPixelCell(raster.Georef, b->Width, b->Height, q.X, q.Y, r1, c1);
                // The algorithm matters only for monochrome rasters; a value other than the two
                // named ones draws no line there.
                if (mono) {
                    if (algorithm == kHalfCircles) ClearMonoThickLine(b, r0, c0, r1, c1, lineWidth);
                    else if (algorithm == kDistanceFromLine) ClearMonoThickLineStepped(b, r0, c0, r1, c1, lineWidth);
                } else {
                    // The cells are held as row and column, but the library takes x before y, so
                    // the column goes first here and in DrawPoint.
                    gfl::DrawLine(b, c0, r0, c1, r1, lineWidth, kBlack);
                }
            } else if (mono) {
                ClearMonoPixelChecked(b, r0, c0);
            } else {
                gfl::DrawPoint(b, c0, r0, 1, kBlack);
            }
        }
    }
}

void RasteriseElements(CatalogueContext& catalogue, const std::vector<std::vector<HostPoint>>& outlines, int algorithm) {
    HostServices* host = Host();
    MessageList messages;
    GFLIMG* raster = SingleSelectedRaster(catalogue, "Zaznacz jeden raster do wymazania!");
    bool ready = raster != nullptr;
    if (ready && !raster->IsMonochrome()) {
        // The slot must exist before Bitmaps[0] is handed over to be filled.
        if (raster->Bitmaps.empty()) raster->Bitmaps.resize(1);
        ready = AssembleRasterBitmap(*raster, raster->Bitmaps[0], &messages) == 0;
    }
    if (ready) {
        if (host) {
            host->StartProgress(0, 100, 1, 0);
            host->SetProgress(0);
            host->SetProgressText("Rasteryzacja wektora do rastra: " + raster->Name);
        }
        const int width = catalogue.RasterisationWidth();
        RasteriseOutlines(*raster, outlines, algorithm, width);
        raster->Modified = 1;
        RebuildDisplayData(*raster, &messages);
    }
    // This runs even when no raster was ready, so the host's progress bar and text are cleared on
    // both paths.
    if (host) {
        host->StartProgress(0, 100, 1, 0);
        host->SetProgress(0);
        host->SetProgressText("");
    }
    catalogue.RefreshHostView(false, true);
}

void StartVectorToRaster(CatalogueContext& catalogue, int algorithm) {
    HostServices* host = Host();
    if (!host) return;
    CatalogueContext* context = &catalogue;
    // The callback keeps a bare pointer to the catalogue, which must outlive every call of it.
    host->RunElementTool([context, algorithm](const std::vector<std::vector<HostPoint>>& outlines) {
        RasteriseElements(*context, outlines, algorithm);
    });
}

void VectorToRasterBySetting(CatalogueContext& catalogue) {
    const RasterSettings* settings = catalogue.SettingValues();
    // Without settings the method counts as 0, which means half circles; any other number selects
    // the distance algorithm.
    const int item = settings ? settings->RasterisationMethod : 0;
    StartVectorToRaster(catalogue, item == 0 ? kHalfCircles : kDistanceFromLine);
}
