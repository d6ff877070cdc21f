// The georeference source of an imported raster and the interactive georeference drawn in the host.
#include <QTreeWidget>
#include <algorithm>
#include <array>

#include "raster/forms/chgeoref_vqrast.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/raster_rows.h"
#include "tree_vqrast.h"

// Gives a raster the georeference the user chose, at once or by a rectangle drawn in the host. A
// ready variant is applied immediately, while kGeorefModified starts the host's rectangle tool,
// which later calls InteractiveGeorefDone or InteractiveGeorefCancelled. Those two find their
// raster through InteractiveGeorefRow, so it must be set before the tool starts; null means that
// nothing is waiting.
void CatalogueWindow::ApplyChosenGeoref(QTreeWidgetItem* row, GFLIMG& raster) {
    const int choice = imgfVQrast->chGeoRefVQrast->Choice;
    if (choice == kGeorefModified) {
        // The record keeps the pixel size; a tiled colour raster has no first bitmap any more.
        StartInteractiveGeoref(raster.PixelWidth > 0 ? static_cast<double>(raster.PixelHeight) / raster.PixelWidth
                                                     : 0.0);
    } else if (choice >= 0 && choice < kGeorefKindCount) {
        imgfVQrast->ApplyGeorefVariant(raster, choice);
        ShowGeorefSourceColumn(row);
        // The texture ranges depend on the georeference just replaced, so they are filled again;
        // monochrome rasters skip this step.
        if (!raster.IsMonochrome()) imgfVQrast->FillTextureRanges(raster, nullptr);
    }
}

void CatalogueWindow::StartInteractiveGeoref(double ratio) {
    HostServices* host = Host();
    if (!host) return;
    const bool proportional = imgfVQrast && imgfVQrast->chGeoRefVQrast && imgfVQrast->chGeoRefVQrast->Proportional;
    // The ratio is height over width, so a raster of 2000x1000 asks for 0.5; 0.0 is sent when
    // proportions need not be kept. The callbacks hold this, so the window must outlive the tool.
    host->RunRectangleTool(
        proportional ? ratio : 0.0,
        [this](const std::vector<HostPoint>& corners) { return InteractiveGeorefDone(corners); },
        [this] { InteractiveGeorefCancelled(); });
}

bool CatalogueWindow::InteractiveGeorefDone(const std::vector<HostPoint>& corners) {
    // No waiting row means it was deleted or already served, so there is nothing left to do and no
    // failure to report.
    if (tlvRast->topLevelItemCount() == 0 || !InteractiveGeorefRow) return true;
    GFLIMG* raster = RasterOfRow(InteractiveGeorefRow);
    if (!raster) return true;
    try {
        // Thrown before the raster is touched; the catch below turns it into a message.
        if (corners.size() < 4) throw std::invalid_argument("prostokąt bez czterech punktów");
        raster->VariantPresent[kGeorefModified] = 1;
        std::array<double, 4> xs{}, ys{};
        for (int i = 0; i < 4; ++i) {
            xs[i] = corners[i].X;
            ys[i] = corners[i].Y;
        }
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        // Sorting makes the drawing order irrelevant. Corners with x 10, 50, 50, 10 and y 5, 5,
        // 25, 25 give the points (10,5), (10,25), (50,25), (50,5). A slanted rectangle would
        // become the upright box around it.
        const double X[4] = {xs[0], xs[0], xs[3], xs[3]};
        const double Y[4] = {ys[0], ys[3], ys[3], ys[0]};
        GEOREF_ g;
        GeorefFromCorners(X, Y, g, nullptr, raster->PixelWidth, raster->PixelHeight, 0);
        imgfVQrast->SetGeorefVariant(*raster, g, kGeorefModified, true, true, true);
        // Comes after SetGeorefVariant, because it reads the Proportional flag of the variant set
        // there.
        imgfVQrast->MakeGeorefCurrent(*raster, raster->Variants[kGeorefModified].Proportional, true, kGeorefModified);
        // Must precede ShowGeorefSourceColumn, which takes its text from this field.
        raster->GeorefKindChosen = kGeorefModified;
        if (!raster->IsMonochrome()) imgfVQrast->FillTextureRanges(*raster, nullptr);
        ShowGeorefSourceColumn(InteractiveGeorefRow);
        // Done: the tool's end must not take the new variant away again.
        InteractiveGeorefRow = nullptr;
        RefreshHostView(true, false);
        return true;
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy nadawaniu zakresu interaktywnego rastra: " + raster->Path +
                        ", ERROR: " + e.what()},
                       nullptr);
        // InteractiveGeorefRow is still set after a failure before its reset, so another rectangle
        // or a cancel can still find the raster.
        return false;
    }
}

void CatalogueWindow::InteractiveGeorefCancelled() {
    if (tlvRast->topLevelItemCount() == 0 || !InteractiveGeorefRow) return;
    GFLIMG* raster = RasterOfRow(InteractiveGeorefRow);
    try {
        // Withdraws the mark that an unfinished InteractiveGeorefDone may have left; after a
        // finished one the row is null and this is not reached.
        if (raster) raster->VariantPresent[kGeorefModified] = 0;
        InteractiveGeorefRow = nullptr;
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy rezygnacji z zakresu interaktywnego rastra: " +
                        (raster ? raster->Path : std::string()) + ", ERROR: " + e.what()},
                       nullptr);
    }
}

void CatalogueWindow::ShowGeorefSourceColumn(QTreeWidgetItem* row) {
    const GFLIMG* raster = RasterOfRow(row);
    if (!raster) return;
    const char* text = GeorefColumnText(raster->GeorefKindChosen);
    // A kind without a text leaves the column as it was.
    if (text && *text) row->setText(4, QString::fromUtf8(text));
}
