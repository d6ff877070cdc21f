// The catalogue's fence commands.
#include "fence_commands.h"

#include <algorithm>
#include <exception>

#include "catalogue_context.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/export/export_record.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/core/raster_levels.h"
#include "raster/core/raster_changes.h"
#include "raster/export/raster_part.h"
#include "vcl/vq_boxes.h"

namespace {

const char* const kCaption = "VADuravo";
constexpr int kFenceVertices = 5;

void Warn(const std::string& text) { WarningBox(text, kCaption, BoxScope::Plain); }

// Gives the box as least X, least Y, greatest X, greatest Y, the order in which the callers pass
// it on. Only the first count points are used, and a count beyond the end is cut to the size;
// (2,5) and (7,1) give 2, 1, 7, 5. With no points it returns false and leaves the box unset, so
// the result must be tested first.
bool BoxOf(const std::vector<HostPoint>& points, size_t count, double box[4]) {
    count = std::min(count, points.size());
    if (count == 0) return false;
    box[0] = box[2] = points[0].X;
    box[1] = box[3] = points[0].Y;
    for (size_t k = 1; k < count; ++k) {
        box[0] = std::min(box[0], points[k].X);
        box[2] = std::max(box[2], points[k].X);
        box[1] = std::min(box[1], points[k].Y);
        box[3] = std::max(box[3], points[k].Y);
    }
    return true;
}

// The edits work on Bitmaps[0], so it must exist and measure at least one pixel each way. The
// number at the end of the message tells the two cases apart: 1 for a missing bitmap, 2 for an
// empty one.
bool HasLevelZero(const GFLIMG& raster) {
    if (raster.Bitmaps.empty() || !raster.Bitmaps[0]) {
        Warn("Nie udało się cofnąć rastra z macierzy 1!");
        return false;
    }
    if (raster.Bitmaps[0]->Width < 1 || raster.Bitmaps[0]->Height < 1) {
        Warn("Nie udało się cofnąć rastra z macierzy 2!");
        return false;
    }
    return true;
}

}  // namespace

// An empty catalogue gets its own message; the caller's text is used when there are rows but no
// single raster comes back.
GFLIMG* SingleSelectedRaster(CatalogueContext& catalogue, const std::string& notOne) {
    if (catalogue.RowCount() == 0) {
        Warn("Brak rastrów w kartotece!");
        return nullptr;
    }
    GFLIMG* raster = catalogue.SingleSelectedRaster();
    if (!raster) Warn(notOne);
    return raster;
}

// Bitmaps[0] must already be present, as the colour branch reads it without a test; the callers
// here check with HasLevelZero first. Monochrome rasters get their bitmap matrix again, others
// their textures. The change notice goes out even when the rebuild fails, and the caller gets the
// code.
int RebuildDisplayData(GFLIMG& raster, MessageList* messages) {
    int code = 0;
    if (raster.IsMonochrome()) {
        code = CreateBitmapMatrix(raster, messages);
        if (code != 0)
            Warn("E Nie udało się utworzyć tablicy bitmap rastra: " + raster.Path + kLowMemoryShort);
    } else {
        code = CreateTextureMatrix(raster, raster.Bitmaps[0], messages);
        if (code != 0)
            Warn("E Nie udało się utworzyć macierzy tekstur rastra: " + raster.Path + kLowMemoryShort);
    }
    NotifyRasterChanged(raster);
    return code;
}

// Runs the selected rasters one by one through the same steps: find the part under the box, make
// sure level 0 is there, change it, then rebuild what is displayed. A polygon without vertices
// also gives 0. The result 1 tells that the loop was entered, not that a raster was changed.
int EditRastersInFence(CatalogueContext& catalogue, const std::vector<HostPoint>& polygon, FenceEdit edit) {
    const bool erase = edit == FenceEdit::Erase;
    double box[4];
    // Erase takes the box of every vertex, fill of the first four.
    if (!BoxOf(polygon, erase ? polygon.size() : 4, box)) return 0;
    if (catalogue.RowCount() == 0) {
        Warn("Brak rastrów w kartotece!");
        return 0;
    }
    const std::vector<GFLIMG*> rasters = catalogue.SelectedRasters();
    if (rasters.empty()) {
        Warn(erase ? "Zaznacz w kartotece przynajmniej jeden raster do wymazania!"
                   : "Zaznacz w kartotece przynajmniej jeden raster do wypełnienia!");
        return 0;
    }
    MessageList messages;
    for (GFLIMG* raster : rasters) {
        GEOREF_ part;
        CutRect cut;
        // A raster for which no part can be found is passed over and the next one is tried, while
        // the failures below end the loop.
        if (IntersectRasterWithFence(*raster, box[0], box[1], box[2], box[3], false, &messages, part, cut) != 0) continue;
        // A colour raster has its level 0 assembled into Bitmaps[0] before the edit, so the slot
        // has to exist first.
        if (!raster->IsMonochrome()) {
            if (raster->Bitmaps.empty()) raster->Bitmaps.resize(1);
            if (AssembleRasterBitmap(*raster, raster->Bitmaps[0], &messages) != 0) break;
        }
        if (!HasLevelZero(*raster)) break;
        // The two kinds fail in different ways here: the monochrome edit is watched for
        // exceptions, the colour edit for a nonzero code that is turned into text.
        if (raster->IsMonochrome()) {
            try {
                ChangeRasterInFence(*raster, box, cut, edit);
            } catch (const std::exception&) {
                Warn("Nie udało się wymazać rastra monochromatycznego, nastapił nieobsłużony wyjątek");
                break;
            }
        } else if (const int code = ChangeRasterInFence(*raster, box, cut, edit); code != 0) {
            Warn(std::string("Nie udało się wymazać rastra kolorowego, ERROR: ") + gfl::GetErrorString(code));
            break;
        }
        // Reached only after an edit that did not fail, so a raster on which the loop broke off is
        // not marked by it.
        raster->Modified = 1;
        RebuildDisplayData(*raster, &messages);
    }
    // Also runs after a break, because rasters earlier in the list may already have changed.
    catalogue.RefreshHostView(false, true);
    return 1;
}

// Chooses where the polygon comes from: the fence held by the format window if there is one, after
// a confirmation, or else a rectangle drawn with the host's tool. The host extents are read first,
// before the fence flags are tested.
void EraseOrFillInFence(CatalogueContext& catalogue, FenceEdit edit) {
    catalogue.ReadHostExtents();
    HostServices* host = Host();
    const T_imgfVQrast* f = catalogue.Imgf();
    if (!host || !f) return;
    if (!f->FencePresent || !f->FencePolygonPresent) {
        // No fence: the user draws a rectangle.
        CatalogueContext* context = &catalogue;
        // The tool calls back with the corners, so the lambda holds the catalogue by pointer and
        // the catalogue must outlive the tool's use of it.
        host->RunRectangleTool(
            0.0,
            [context, edit](const std::vector<HostPoint>& corners) {
                EditRastersInFence(*context, corners, edit);
                return true;
            },
            [] {});
        return;
    }
    const bool erase = edit == FenceEdit::Erase;
    if (OkCancelBox(erase ? "W rysunku jest płot. Czy wymazać raster z płotu?"
                          : "W rysunku jest płot. Czy wypełnić raster w płocie?",
                    kCaption, win::MB_ICONWARNING, BoxScope::Plain) != win::IDOK)
        return;
    // A closed fence of four corners comes as five vertices; a shorter one is taken as it is.
    std::vector<HostPoint> polygon;
    for (size_t k = 0; k < f->FencePolygon.size() && k < static_cast<size_t>(kFenceVertices); ++k)
        polygon.push_back({f->FencePolygon[k].X, f->FencePolygon[k].Y, f->FencePolygon[k].Z});
    // A single vertex has no extent; two are enough, since their box is taken as if they were
    // opposite corners.
    if (polygon.size() < 2) return;
    EditRastersInFence(catalogue, polygon, edit);
}

// Unlike the box edits, this hands the polygon itself to the erase; the box only serves to find
// the part of the raster to work on. A colour raster is left alone without a message.
void ErasePolygonInMonoRaster(CatalogueContext& catalogue) {
    HostServices* host = Host();
    if (!host) return;
    try {
        std::vector<HostPoint> polygon;
        double box[4];
        // These early returns leave the whole function, so the view is refreshed only once a
        // raster has been picked or an exception caught.
        if (!host->GetFencePolygon(polygon) || !BoxOf(polygon, polygon.size(), box)) return;
        GFLIMG* raster = SingleSelectedRaster(catalogue, "Zaznacz w kartotece jeden raster!");
        if (!raster) return;
        MessageList messages;
        GEOREF_ part;
        CutRect cut;
        if (IntersectRasterWithFence(*raster, box[0], box[1], box[2], box[3], false, &messages, part, cut) == 0 &&
            raster->IsMonochrome() && HasLevelZero(*raster)) {
            EraseMonoPolygon(*raster, cut, polygon);
            raster->Modified = 1;
            RebuildDisplayData(*raster, &messages);
        }
    } catch (const std::exception&) {
        Warn("Nie udało się wymazać rastra monochromatycznego, nastapił nieobsłużony wyjątek");
    }
    catalogue.RefreshHostView(false, true);
}

// Does nothing unless the continuous mode is on and, after the extents are read anew, a fence is
// present.
void ContinuousEraseNotice(CatalogueContext& catalogue) {
    if (!catalogue.ErasesContinuously()) return;
    catalogue.ReadHostExtents();
    if (!catalogue.Imgf() || !catalogue.Imgf()->FencePresent) return;
    ErasePolygonInMonoRaster(catalogue);
    // Starts the fence tool again so that the user can draw the next shape at once; that fence
    // brings the next notice, and the cycle goes on while the mode is on.
    if (HostServices* host = Host()) host->RunCommand("place fence shape");
}

void CatalogueHostNotice(CatalogueContext& catalogue, int code) {
    if (code == 4) {
        // An exception from the connection ends here as a message box and does not travel back to
        // the caller of the notice. Codes other than 4 and 12 are ignored.
        try {
            catalogue.ConnectDatabase();
        } catch (const std::exception& e) {
            ErrorBox(std::string("Nastąpił wyjątek przy sprawdzaniu podłączenia do bazy ORACLE, ERROR: ") + e.what(),
                     "VADuravo", BoxScope::Plain);
        }
    } else if (code == 12) {
        ContinuousEraseNotice(catalogue);
    }
}

// Cuts the part in memory first, then asks for a format and a name, and finally imports the
// written file into the catalogue.
void CopyRasterPartInFence(CatalogueContext& catalogue) {
    MessageList messages;
    GFLIMG* raster = SingleSelectedRaster(catalogue, "Zaznacz jeden raster do wycięcia z zapisem do pliku!");
    if (!raster) return;
    catalogue.ReadHostExtents();
    if (!catalogue.Imgf() || !catalogue.Imgf()->FencePresent) {
        Warn("Brak ogrodzenia (płotu) w rysunku!");
        return;
    }
    const auto& fence = catalogue.Imgf()->Fence;
    const double range[4] = {fence.X1, fence.Y1, fence.X2, fence.Y2};
    GEOREF_ part;
    gfl::BitmapPtr result;
    // A monochrome raster is cut straight from its own data by the cut rectangle; a colour one is
    // first assembled into a temporary whole bitmap, from which the range is copied.
    if (raster->IsMonochrome()) {
        CutRect cut;
        if (IntersectRasterWithFence(*raster, range[0], range[1], range[2], range[3], true, &messages, part, cut) != 0)
            return;
        result = CopyMonoPart(*raster, cut, &messages);
    } else {
        gfl::BitmapPtr whole;
        if (AssembleRasterBitmap(*raster, whole, &messages) == 0 && whole)
            result = CopyColourPart(*raster, *whole, range, part, &messages);
        else
            ReportMessages({"E Nie udało się cofnąć rastra z macierzy 1!"}, &messages);
    }
    // Stays empty if the cut gave no bitmap, the user cancelled the window or no format was
    // chosen, and an empty name skips the import below. The report is still offered in those
    // cases.
    std::string written;
    // The user picks the format in the raster-format window, then the name.
    if (result && catalogue.Imgf()->exec() == QDialog::Accepted) {
        EKSP_ record(*raster);
        if (const int format = GetChosenExportFormat(*catalogue.Imgf()); format >= 0) {
            CopyFormatSettings(*catalogue.Imgf(), format, record);
            written = SaveRasterPart(result.get(), part, record, raster->Path, nullptr, &messages, kPartNameAsk, true,
                                     true, true, GeoWriteOptions{});
        }
    }
    if (!written.empty()) catalogue.ImportRasterFiles({written}, messages);
    ShowCatalogueReport(catalogue, "Wystąpiły błędy lub ostrzeżenia w czasie wycinania rastra, czy chcesz je zobaczyć?",
                        messages);
}
