// The converter's monochrome affine transformation, one raster at a time.
#include "converter_mono.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "corner_affine.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/georef_readers_util.h"
#include "raster/core/pixel_world.h"
#include "raster/export/raster_part.h"
#include "raster/export/raster_writers.h"
#include "vcl/vq_boxes.h"
#include "vcl/file_replace.h"

namespace {

// The system a row is read in: the file's own national system when its header places it (the
// coordinate object set to it for the row, and the chosen pair put back after), else the chosen
// source system.
class RowSystem {
public:
    RowSystem(AbstractMRDNS& mrdns, const GFLIMG& raster) : mrdns_(mrdns) {
        chosen_ = mrdns.ChosenSystem(false);
        target_ = mrdns.ChosenSystem(true);
        if (raster.GeorefKindChosen == kGeorefHeader) keys_ = georef_io::SystemKeysOf(raster.FileTags.Tags);
        const int own = keys_.ProjectedCsCode;
        source_ = chosen_;
        if (own == 0 || own == chosen_ || !chosen_ || !target_ || !mrdns.Object()) return;
        if (mrdns.Object()->SetSystems(own, target_) != 0) return;  // a system the library does not know
        source_ = own;
        switched_ = true;
    }
    ~RowSystem() {
        if (switched_) mrdns_.Object()->SetSystems(chosen_, target_);
    }
    RowSystem(const RowSystem&) = delete;
    RowSystem& operator=(const RowSystem&) = delete;

    int Source() const { return source_; }
    // The line of where the row was read from.
    std::string ReadLine(const std::string& path) const {
        if (!source_) return {};
        return switched_ ? "I Raster przeliczono z jego własnego układu " + georef_io::PolishGridName(source_) +
                               " (z nagłówka pliku, nie z wybranego " + georef_io::PolishGridName(chosen_) +
                               ") do układu " + georef_io::PolishGridName(target_) + ": " + path
                         : "I Raster przeliczono z układu " + georef_io::PolishGridName(source_) + " do układu " +
                               georef_io::PolishGridName(target_) + ": " + path;
    }
    // Why the corners were refused: the file's own system when it names one, else the guess.
    std::string WhyRefused() const {
        const std::string own = georef_io::ProjectedCsText(keys_);
        if (own.empty())
            return "I Przypuszczalnie raster ma niewłaściwe współrzędne w stosunku do układu pierwotnego";
        if (keys_.ProjectedCsCode == source_)
            return "I Narożniki rastra leżą poza obszarem jego układu " + georef_io::PolishGridName(source_);
        return "I Raster ma własny układ współrzędnych " + own + ", którego biblioteka układów nie przelicza; " +
               "wybrany układ źródłowy to " + georef_io::PolishGridName(chosen_);
    }

private:
    AbstractMRDNS& mrdns_;
    georef_io::TifTags keys_;
    int chosen_ = 0, target_ = 0, source_ = 0;
    bool switched_ = false;
};

// Frees the record when the row ends, however it ends.
struct RecordGuard {
    GFLIMG* raster = new GFLIMG();
    ~RecordGuard() { FreeRasterRecord(raster); }
};

// A raster placed by none of its own files (its companion or header refused) lies where the loader
// put it by default: nothing to transform from. The refusal says why, a GEO or world file that
// turns a 1-bit raster by name.
bool PlacedByDefault(const GFLIMG& raster, const std::string& path, MessageList& messages) {
    if (raster.GeorefKindChosen == kGeorefHeader || raster.GeorefKindChosen == kGeorefCompanion) return false;
    std::string why = "I Raster nie ma własnej georeferencji (pliku GEO, TFW, DAN ani nagłówka); położenia "
                      "domyślnego nie przeliczono i nie zapisano";
    if (const std::string turning = CompanionTurningMonoRaster(path, raster.FileInfo); !turning.empty())
        why = "I " + MonoTurnCause(turning) +
              ", a takiego rastra transformacja nie umieszcza; położenia domyślnego nie przeliczono i nie zapisano";
    ReportMessages({kNotTransformed + path, why}, &messages);
    return true;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

int ChosenFormat(const std::string& path, const MonoAffineSteps& steps, MessageList& messages) {
    const int format = steps.ChosenFormat ? steps.ChosenFormat() : -1;
    if (format < 0) ReportMessages({"E Nie wybrano formatu zapisu dla rastra: " + path}, &messages);
    return format;
}

// The row's file in the target folder; empty (said) when it is the source.
std::string TargetOf(const std::string& path, const std::string& targetFolder, MessageList& messages) {
    const std::filesystem::path target = std::filesystem::path(targetFolder) / FileNameOf(path);
    // The outputs go beside the sources only under other names: a source is never replaced.
    if (SameFile(target, path)) {
        ReportMessages({"E Katalog docelowy zawiera raster źródłowy, nie zapisano: " + target.string()}, &messages);
        return {};
    }
    return target.string();
}

// The record keeps 8 bits a sample: a source of more (a 16-bit scan) written from it would lose
// them. In its own format it is copied as it is, with its GEO and TFW; in another it is refused.
RowImage CopyUnchanged(const GFLIMG& raster, const std::string& path, const std::string& targetFolder,
                       const MonoAffineSteps& steps, MessageList& messages) {
    const int format = ChosenFormat(path, steps, messages);
    if (format < 0) return RowImage::Failed;
    const std::string bits = std::to_string(raster.FileInfo.BitsPerComponent) + " bitów na składową";
    if (format != raster.FileInfo.FormatIndex) {
        ReportMessages({"E Raster ma " + bits + ", a w wybranym formacie zapisu miałby 8: wartości jego pikseli "
                        "zmieniłyby się, nie zapisano: " + path},
                       &messages);
        return RowImage::Failed;
    }
    const std::string target = TargetOf(path, targetFolder, messages);
    if (target.empty()) return RowImage::Failed;
    std::string why;
    if (!vcl::CopyFileReplacing(path, target, &why)) {
        ReportMessages({"E Nie zapisano rastra: " + why}, &messages);
        return RowImage::Failed;
    }
    if (!WriteRasterCompanions(target, raster.Georef, raster.FileInfo.Width, raster.FileInfo.Height, &messages, true,
                               true, steps.Geo))
        return RowImage::Failed;
    ReportMessages({"W Raster zapisany bez transformacji (w układzie źródłowym) jako niezmieniona kopia pliku (" +
                    bits + ", kompresja źródła): " + path},
                   &messages);
    return RowImage::SavedAsIs;
}

RowImage Save(GFLIMG& raster, const std::string& path, const std::string& targetFolder, const MonoAffineSteps& steps,
              int epsg, MessageList& messages) {
    EKSP_ record(path, raster.FileInfo.FormatIndex);
    record.Epsg = epsg;
    const int format = ChosenFormat(path, steps, messages);
    if (format < 0) return RowImage::Failed;
    if (steps.CopyFormat) steps.CopyFormat(format, record);
    // A 1-bit output keeps the source's photometric reading and its bits; its system is the
    // chosen one, not the source's.
    KeepSourceReading(record, raster, false);
    const std::string target = TargetOf(path, targetFolder, messages);
    if (target.empty()) return RowImage::Failed;
    gfl::BitmapPtr assembled;
    const gfl::GflBitmap* bitmap = WholeRasterBitmap(raster, assembled, &messages);
    const std::string written = SaveRasterPart(bitmap, raster.Georef, record, target, nullptr, &messages,
                                               kPartNameGiven, true, true, false, steps.Geo);
    return written.empty() ? RowImage::Failed : RowImage::Done;
}

}  // namespace

RowImage TransformMonoAffine(const std::string& path, const std::string& targetFolder, AbstractMRDNS& mrdns,
                             const MonoAffineSteps& steps, MessageList& messages, int runCount, int runIndex) {
    RecordGuard guard;
    GFLIMG& raster = *guard.raster;
    if (!steps.Load || steps.Load(path, &messages, raster) != 0) return RowImage::Failed;
    if (PlacedByDefault(raster, path, messages)) return RowImage::Failed;

    const RowSystem system(mrdns, raster);
    double X[4], Y[4], nX[4], nY[4];
    try {
        GeorefToCornersXY(raster.Georef, X, Y, &messages);
        TransformCornersToSystem(mrdns, X, Y, nX, nY);
    } catch (const std::exception&) {
        ReportMessages({kNotTransformed + path, system.WhyRefused()}, &messages);
        return RowImage::Failed;
    }

    TRF_ trf;
    if (FitCornerAffine(X, Y, nX, nY, messages, trf) != 0) {
        ReportMessages({kNotTransformed + path}, &messages);
        return RowImage::Failed;
    }
    // Only 1-bit rasters are resampled; the others are saved as loaded, still in the source system.
    if (raster.FileInfo.BitsPerComponent > 8) return CopyUnchanged(raster, path, targetFolder, steps, messages);
    if (raster.FileInfo.BitsPerComponent != 1) {
        const RowImage saved = Save(raster, path, targetFolder, steps, system.Source(), messages);
        if (saved != RowImage::Done) return saved;
        ReportMessages({"W Raster kolorowy zapisany bez transformacji (w układzie źródłowym): " + path}, &messages);
        return RowImage::SavedAsIs;
    }
    if (!steps.Calibrate || steps.Calibrate(&raster, &messages, &trf, runCount, runIndex) != 0) {
        ReportMessages({kNotTransformed + path}, &messages);
        return RowImage::Failed;
    }
    const RowImage saved = Save(raster, path, targetFolder, steps, mrdns.ChosenSystem(true), messages);
    if (saved == RowImage::Done)
        if (const std::string line = system.ReadLine(path); !line.empty()) ReportMessages({line}, &messages);
    return saved;
}

void FreeRasterRecord(GFLIMG*& raster) {
    try {
        DeleteRasterRecord(raster);
        raster = nullptr;
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nie można skasować danych rastrowych rekordu kartoteki, ERROR: ") + e.what(),
                 "VADuravo", BoxScope::Plain);
    }
}
