/*
 * Finds rasters whose file header names a different national grid than the drawing's and, if the
 * user agrees, moves them into the drawing's grid. The search gives a list of rasters with their
 * grid codes, and the offer names them in one question and then works through them in order. The
 * transformation window's coordinate object is shared by the moves, so it is set up again for each
 * raster. Success is read from the raster's MovedToSystem, which also keeps a moved raster out of
 * a later search.
 */
#include "import_systems.h"

#include <algorithm>
#include <string>

#include "coordinate_system_command.h"
#include "command_support.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/georef_readers_util.h"
#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"
#include "raster/forms/transf_vqrast.h"
#include "vcl/vq_boxes.h"

std::vector<RasterInOtherGrid> RastersInOtherGrid(const std::vector<GFLIMG*>& rasters, int drawingGrid) {
    std::vector<RasterInOtherGrid> found;
    // Zero means there is no drawing grid to compare with, so nothing is reported.
    if (drawingGrid == 0) return found;
    for (GFLIMG* raster : rasters) {
        if (!raster || raster->GeorefKindChosen != kGeorefHeader || raster->MovedToSystem != 0) continue;
        const int epsg = georef_io::SystemKeysOf(raster->FileTags.Tags).ProjectedCsCode;
        // With a drawing in 2180, a raster with code 2178 is listed, while one with 2180 or with a
        // code outside the range is not.
        if (epsg >= 2176 && epsg <= 2180 && epsg != drawingGrid) found.push_back({raster, epsg});
    }
    return found;
}

namespace {

void MoveOne(const RasterInOtherGrid& r, int drawingGrid, T_transfVQrast& transf, int colourMode, int n, int k,
             MessageList& messages) {
    AbstractMRDN* object = transf.Mrdns.Object();
    // The pair of systems must be set before the transformation, because the object may still hold
    // the pair of the previous raster. Without the object, or when it refuses the pair, this
    // raster gets an error line and the loop goes on with the next.
    if (!object || object->SetSystems(r.Epsg, drawingGrid) != 0) {
        ReportMessages({"E Nie można przenieść rastra z układu " + georef_io::PolishGridName(r.Epsg) + " do układu " +
                        georef_io::PolishGridName(drawingGrid) + " (brak biblioteki układów współrzędnych): " +
                        r.Raster->Path},
                       &messages);
        return;
    }
    TransformRasterToSystem(transf, transf.Mrdns, *r.Raster, messages, n, k, colourMode);
    // The transformation's outcome is judged by the system noted in the raster, so the success
    // line appears only if it now equals the drawing's grid.
    if (r.Raster->MovedToSystem == drawingGrid)
        ReportMessages({"I Raster przeniesiono z układu " + georef_io::PolishGridName(r.Epsg) + " do układu rysunku " +
                        georef_io::PolishGridName(drawingGrid) + ": " + r.Raster->Path},
                       &messages);
}

}  // namespace

// Returns false when there is nothing to move, the user declines or there is no transformation
// window. True means the moves were tried; some rasters may still be in their own grid, as the
// messages and the status line tell.
bool OfferMoveIntoDrawingGrid(const std::vector<RasterInOtherGrid>& found, int drawingGrid, HostServices* host,
                              T_transfVQrast* transf, int colourMode, MessageList& messages) {
    if (found.empty()) return false;
    const std::string drawing = georef_io::PolishGridName(drawingGrid);
    if (host)
        host->SetStatusText("Rastry w innym układzie współrzędnych niż rysunek (" + drawing +
                            "), położone z dala od rysunku: " + std::to_string(found.size()));
    std::string list;
    for (const RasterInOtherGrid& r : found) list += r.Raster->Path + " - " + georef_io::PolishGridName(r.Epsg) + "\n";
    const std::string text = "Rastry mają inny układ współrzędnych niż rysunek (" + drawing +
                             ") i położono je w ich własnych układach, z dala od rysunku:\n" + list +
                             "Czy przenieść je teraz do układu rysunku (\"Transformacja rastrów do innego układu "
                             "współrzędnych\")?";
    if (YesNoBox(text, kCatalogueCaption, win::MB_ICONWARNING, BoxScope::Plain) != win::IDYES || !transf) return false;
    HourglassCursor hourglass;
    const int n = static_cast<int>(found.size());
    int k = 0;
    // The counter is raised before the call, so the rasters are numbered from 1 to n.
    for (const RasterInOtherGrid& r : found) MoveOne(r, drawingGrid, *transf, colourMode, n, ++k, messages);
    // The count said before the move is said anew.
    const auto left = std::count_if(found.begin(), found.end(),
                                    [&](const RasterInOtherGrid& r) { return r.Raster->MovedToSystem != drawingGrid; });
    if (host)
        host->SetStatusText(left ? "Rastry w innym układzie współrzędnych niż rysunek (" + drawing +
                                       "), położone z dala od rysunku: " + std::to_string(left)
                                 : "Rastry przeniesiono do układu rysunku (" + drawing + "): " + std::to_string(n));
    return true;
}
