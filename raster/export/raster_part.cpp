/*
 * Saves a bitmap cut from a raster and then its georeference files, and holds the small path
 * helpers this needs. SaveRasterPart settles the target path first, from the dialog or from the
 * caller, then writes the raster, and only after that succeeds writes GEO and TFW. The record
 * carries the write mode from the naming step to the raster writer, so both naming modes change
 * it.
 */
#include "raster_part.h"

#include <filesystem>
#include <vector>

#include "raster/core/pixel_world.h"
#include "raster_writers.h"
#include "vcl/vcl.h"

namespace {

int g_cutOutCounter = 1;

}  // namespace

int CutOutCounter() { return g_cutOutCounter; }

std::string FolderOf(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

// Expects a bare file name, since a dot in a folder name would be cut at too. "a.b.tif" gives
// "a.b".
std::string WithoutExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

bool EndsWithNoCase(const std::string& name, const std::string& ext) {
    // Without this test the unsigned subtraction below would wrap round and substr would throw.
    if (ext.size() > name.size()) return false;
    return vcl::UpperCase(name.substr(name.size() - ext.size())) == vcl::UpperCase(ext);
}

std::string AskRasterTarget(EKSP_& record, const std::string& directory, const std::string& proposedName,
                            win::FileDialogCall& dialog) {
    dialog.kind = win::FileDialogKind::Save;
    dialog.title = "Podaj nazwę pliku docelowego bez rozszerzenia!";
    dialog.directory = directory;
    dialog.proposedName = proposedName;
    dialog.defaultExt = record.TargetExt;
    // Set before the dialog opens, so the record stays in ask mode even when the user cancels.
    record.WriteMode = kWriteAsk;
    dialog.confirmOverwrite = false;  // the write asks once itself
    const std::optional<std::string> chosen = win::ShowFileDialog(dialog);
    if (!chosen || chosen->empty()) return {};
    record.TargetDir = FolderOf(*chosen);
    record.TargetName = FileNameOf(*chosen);
    // "plan" with extension "tif" becomes "plan.tif", while "plan.TIF" stays. TargetName now
    // includes the extension, whereas RecordTargetPath starts from a name without it.
    if (!EndsWithNoCase(record.TargetName, record.TargetExt)) record.TargetName += "." + record.TargetExt;
    return JoinFolder(record.TargetDir, record.TargetName);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // The path operator drops the folder when name is itself an absolute path.
    return (std::filesystem::path(folder) / name).string();
}

std::string RecordTargetPath(const EKSP_& record) {
    return JoinFolder(record.TargetDir, record.TargetName + "." + record.TargetExt);
}

std::string SaveRasterPart(const gfl::GflBitmap* bitmap, const GEOREF_& georef, EKSP_& record,
                           const std::string& basePath, win::FileDialogCall* dialog, MessageList* messages,
                           int nameMode, bool writeGeo, bool writeTfw, bool bumpCounter,
                           const GeoWriteOptions& geoOptions) {
    // Raised before the name is proposed and not taken back on cancel: from 1, the first bumped
    // call proposes "_2".
    if (bumpCounter) ++g_cutOutCounter;
    std::string target;
    if (nameMode == kPartNameAsk) {
        win::FileDialogCall local;
        // For basePath "/m/plan.jpg", counter 2 and extension "tif", the dialog opens in "/m" with
        // "plan_2.tif".
        target = AskRasterTarget(record, FolderOf(basePath),
                                 WithoutExtension(FileNameOf(basePath)) + "_" + std::to_string(g_cutOutCounter) + "." +
                                     record.TargetExt,
                                 dialog ? *dialog : local);
    } else if (nameMode == kPartNameGiven) {
        record.WriteMode = kWriteOverwrite;
        target = basePath;
    }
    // Reached with an empty target after a cancelled dialog, and also for a nameMode that is
    // neither of the two.
    if (target.empty()) return {};
    bool written = false;
    // Both results are needed: a declined overwrite returns 0 but leaves written false, and the
    // companions must not be replaced then.
    if (WriteRasterPartFile(record, record.SaveOptions.get(), target, messages, bitmap, &written, &georef) != 0 ||
        !written)
        return {};
    // A raster without the companions asked for lies nowhere for its readers: not a success.
    std::vector<std::string> missing;
    if (writeGeo) {
        const std::string geo = ChangeFileExtension(target, ".GEO");
        // The raster at this name has just been written, so its companions replace older ones
        // without a further question.
        if (!WriteGeoFilePart(georef, geo, kWriteOverwrite, messages, geoOptions)) missing.push_back(geo);
    }
    if (writeTfw) {
        const std::string tfw = ChangeFileExtension(target, ".TFW");
        if (!WriteTfwFilePart(georef, bitmap->Width, bitmap->Height, kWriteOverwrite, messages, tfw))
            missing.push_back(tfw);
    }
    for (const std::string& file : missing)
        ReportMessages({"E Raster zapisano do pliku: " + target + ", ale nie zapisano jego pliku georeferencji: " +
                        file},
                       messages);
    return missing.empty() ? target : std::string();
}
