#include "save_commands.h"

#include <QComboBox>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue_context.h"
#include "command_support.h"
#include "raster/core/deferred_pixels.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/export/export_record.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/export/georef_writers.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "raster/core/pixel_world.h"
#include "raster/export/raster_part.h"
#include "raster/export/raster_writers.h"
#include "raster/store/run_folder.h"
#include "win/files.h"
#include "vcl/vcl.h"

namespace {

namespace fs = std::filesystem;

enum GeoFormat : int { kGeoArimr = 0, kGeoTfw = 1 };

bool IsRotated(const GFLIMG& raster) { return raster.Georef.AngleW != 0.0 || raster.Georef.AngleH != 0.0; }

int AskOkCancel(const std::string& text) {
    return OkCancelBox(text, "VAduravo", win::MB_ICONINFORMATION, BoxScope::Plain);
}

// A raster fetched from the store and saved into the run's folder holds edits the store has not
// taken: the folder must not go with them at the end of the run.
void KeepStoredEdits(const GFLIMG& raster, const std::string& written) {
    if (raster.DbRasterId > 0) MarkUnsavedEdits(written, raster, 0);
}

// A GEO or TFW file beside a file a raster was written over, as it was before the command.
struct OldCompanion {
    GFLIMG* raster = nullptr;
    std::string path;
    bool geo = false;
    fs::file_time_type written;
};
using OldCompanions = std::vector<OldCompanion>;

// The companions beside a raster's target that the write is about to go over.
void NoteCompanions(GFLIMG& raster, const std::string& target, OldCompanions& into) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return;
    for (const bool geo : {true, false})
        if (const auto found = win::FindFileNoCase(ChangeFileExtension(target, geo ? ".GEO" : ".TFW")))
            into.push_back({&raster, found->string(), geo, fs::last_write_time(*found, ec)});
}

// Companions the command left as they were place the old pixels: they are written again from the
// raster's georeference (removed when that fails), and the report says so.
void RenewOldCompanions(CatalogueContext& context, const OldCompanions& old, MessageList& list) {
    for (const OldCompanion& c : old) {
        std::error_code ec;
        if (fs::last_write_time(c.path, ec) != c.written || ec) continue;  // the command wrote it
        MessageList lines;
        if (c.geo) {
            const GeoWriteOptions options = GeoOptionsForRaster(context.GeoWindow(), *c.raster);
            WriteGeoFile(*c.raster, c.path, 0, kWriteOverwrite, &lines, options);
        } else {
            WriteTfwFile(*c.raster, c.path, kWriteOverwrite, &lines);
        }
        if (fs::last_write_time(c.path, ec) != c.written && !ec && CountErrorMessages(lines) == 0) {
            list.push_back("W Plik georeferencji " + c.path +
                           " odnowiony: opisywał położenie rastra sprzed zapisu, opisuje zapisany raster");
        } else if (fs::remove(c.path, ec)) {
            list.push_back("W Plik georeferencji " + c.path + " usunięty: opisywał położenie rastra sprzed zapisu");
        } else {
            list.push_back("E Plik georeferencji " + c.path +
                           " opisuje położenie rastra sprzed zapisu, a nie udało się go odnowić ani usunąć");
        }
    }
}

// A name in the raster's folder for the chosen extension that is no file there: the raster's own
// name, else with "_1", "_2" ... added (never the source itself).
std::string ProposedName(const GFLIMG& raster, const std::string& ext) {
    const std::string folder = FolderOf(raster.Path), own = FileNameOf(raster.Path), base = WithoutExtension(own);
    std::string name = base + "." + ext;
    const auto taken = [&] {
        return vcl::UpperCase(name) == vcl::UpperCase(own) || win::FileExistsNoCase(JoinFolder(folder, name));
    };
    for (int k = 1; taken(); ++k) name = base + "_" + std::to_string(k) + "." + ext;
    return name;
}

// Every selected raster rewritten in its own format (write mode 0); true when one was written.
bool WriteEachInOwnFormat(const std::vector<GFLIMG*>& selected, MessageList& list, OldCompanions& old) {
    bool written = false;
    for (GFLIMG* raster : selected) {
        EKSP_ record(*raster);
        bool done = false;
        const std::string target = RecordTargetPath(record);
        OldCompanions before;
        NoteCompanions(*raster, target, before);
        // The writer goes through a temporary file: a failed write leaves the original whole. A
        // raster still being read is waited for; one whose read failed is not written.
        if (CompleteRasterPixels(*raster, &list) != 0) continue;
        done = WriteRasterFile(record, record.SaveOptions.get(), target, &list, *raster, &done) == 0 && done;
        if (done) KeepStoredEdits(*raster, target);
        if (done) old.insert(old.end(), before.begin(), before.end());
        written = written || done;
    }
    return written;
}

// One raster in the format the user picks in the raster-format window, under a name the user
// picks; true when written.
bool WriteOneAsChosen(CatalogueContext& context, GFLIMG& raster, MessageList& list, OldCompanions& old) {
    T_imgfVQrast* imgf = context.Imgf();
    if (!imgf) return false;
    EKSP_ record(raster);
    if (imgf->exec() != QDialog::Accepted) return false;
    const int format = GetChosenExportFormat(*imgf);
    if (format < 0) return false;
    CopyFormatSettings(*imgf, format, record);
    const std::string target =
        AskRasterTarget(record, FolderOf(raster.Path), ProposedName(raster, record.TargetExt), context.SaveDialog());
    if (target.empty()) return false;
    bool done = false;
    OldCompanions before;
    NoteCompanions(raster, target, before);
    if (CompleteRasterPixels(raster, &list) != 0) return false;
    done = WriteRasterFile(record, record.SaveOptions.get(), target, &list, raster, &done) == 0 && done;
    if (done) KeepStoredEdits(raster, target);
    if (done) old.insert(old.end(), before.begin(), before.end());
    return done;
}

// The GEO or TFW file of one raster under a name the user picks.
void WriteOneGeo(CatalogueContext& context, T_geoVQrast& geo, GFLIMG& raster, MessageList& list) {
    const bool hasSaved = !raster.SavedName.empty();
    geo.SetHeaderTexts(hasSaved ? raster.SavedName : FileNameOf(raster.Path), raster.GeoHeaderTexts[1],
                       raster.GeoHeaderTexts[2], raster.GeoHeaderTexts[3], true);
    geo.SetRotation(raster.Georef.AngleW);
    if (geo.exec() != QDialog::Accepted) return;
    const std::string& from = hasSaved && !raster.SavedPath.empty() ? raster.SavedPath : raster.Path;
    const std::string base = WithoutExtension(hasSaved ? raster.SavedName : FileNameOf(raster.Path));
    const int format = geo.Format();
    if (format != kGeoArimr && format != kGeoTfw) return;
    const std::string ext = format == kGeoArimr ? "GEO" : "TFW";
    win::FileDialogCall& dialog = context.SaveDialogGeo();
    dialog.kind = win::FileDialogKind::Save;
    dialog.directory = FolderOf(from);
    dialog.proposedName = base + "." + ext;
    dialog.defaultExt = ext;
    dialog.confirmOverwrite = false;  // the writers below ask (write mode "ask")
    const std::optional<std::string> chosen = win::ShowFileDialog(dialog);
    if (!chosen || chosen->empty()) return;
    std::string path = *chosen;
    if (!EndsWithNoCase(path, ext)) path += "." + ext;
    if (format == kGeoArimr)
        WriteGeoFile(raster, path, 1, kWriteAsk, &list, GeoOptionsForRaster(&geo, raster));
    else
        WriteTfwFile(raster, path, kWriteAsk, &list);
}

// "Zapisz GEO" over the selected rows, its lines into list.
void WriteGeoOfSelection(CatalogueContext& context, MessageList& list) {
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    T_geoVQrast* geo = context.GeoWindow();
    if (selected.empty()) {
        WarningBox(kNoRastersSelected, kCatalogueCaption, BoxScope::Plain);
    } else if (!geo) {
        // No GEO window to ask: nothing is written.
    } else if (selected.size() == 1) {
        WriteOneGeo(context, *geo, *selected.front(), list);
    } else {
        geo->SetRotation(0);
        if (geo->exec() == QDialog::Accepted) {
            const int format = geo->Format();
            for (GFLIMG* raster : selected) {
                const std::string& from = raster->SavedPath.empty() ? raster->Path : raster->SavedPath;
                if (format == kGeoArimr)
                    WriteGeoFile(*raster, ChangeFileExtension(from, ".GEO"), 0, kWriteOverwrite, &list,
                                 GeoOptionsForRaster(geo, *raster));
                else if (format == kGeoTfw)
                    WriteTfwFile(*raster, ChangeFileExtension(from, ".TFW"), kWriteOverwrite, &list);
            }
        }
    }
}

}  // namespace

GeoWriteOptions GeoOptionsForRaster(const T_geoVQrast* geo, const GFLIMG& raster) {
    GeoWriteOptions options = geo ? geo->WriteOptions() : GeoWriteOptions{};
    if (IsRotated(raster)) options.CornerOn = {true, true, true, true};
    return options;
}

void pmiZapiszRasterClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    const int n = static_cast<int>(selected.size());
    if (n < 1) return WarningBox(kNoRastersSelected, kCatalogueCaption, BoxScope::Plain);
    MessageList list;
    bool written = false;
    OldCompanions old;
    if (n > 1) {
        if (AskOkCancel("Zaznaczono więcej niż jeden raster w kartotece - dla każdego"
                        "\nrastra zapiszą się domyślne atrybuty rastra oraz zostaną nadpisane"
                        "\nistniejące pliki, czy kontynuować?") == win::IDOK)
            written = WriteEachInOwnFormat(selected, list, old);
    } else {
        written = WriteOneAsChosen(context, *selected.front(), list, old);
    }
    // The georeference of the same save: its lines join this command's report, offered once.
    if (written && AskOkCancel("Czy chcesz zapisać także georeferencję dla zapisywanych rastrów?") == win::IDOK)
        WriteGeoOfSelection(context, list);
    RenewOldCompanions(context, old, list);
    ShowCatalogueReport(context, "Wystąpiły błędy lub ostrzeżenia w czasie zapisu rastrów, czy chcesz je zobaczyć?", list);
}

void pmiZapiszGEOClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    MessageList list;
    WriteGeoOfSelection(context, list);
    ShowCatalogueReport(context, "Wystąpiły błędy lub ostrzeżenia w czasie zapisu georeferencji, czy chcesz je zobaczyć?",
                        list);
}
