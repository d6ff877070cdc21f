/*
 * Fills the record that describes one raster's export: source and target names, target format and
 * save options. A record starts from a path and a format index, or from a raster, whose reading
 * and coordinate system KeepSourceReading then adds. The format settings can later be replaced
 * from a set of choices, or from fixed values with the raster's own compression. If one of these
 * two replacements fails, a box is shown and the fields already set stay.
 */
#include "export_record.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "raster/core/gflimg.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace {

const char* const kCopyFailed =
    "Nastąpił wyjątek przy przepisywaniu ustawień formatu do struktury eksportu rastrów, ERROR: ";

// Position just past the last folder separator ('/' or '\\'), 0 when there is none.
size_t FileNameStart(const std::string& path) {
    // Accepts both separators on any platform: "maps/a.tif" gives 5.
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? 0 : sep + 1;
}

void ShowCopyFailure(const std::exception& e) {
    ErrorBox(std::string(kCopyFailed) + e.what(), "VADuravo", BoxScope::Plain);
}

}  // namespace

EKSP_::EKSP_(const std::string& path, int formatIndex) {
    const size_t start = FileNameStart(path);
    const std::string file = path.substr(start);
    // A name without a dot is all name and no extension.
    const size_t dot = file.rfind('.');
    // Only the last dot splits the name: "maps/a.b.tif" gives the name "a.b", the extension "tif"
    // and the folder "maps".
    SourceName = dot == std::string::npos ? file : file.substr(0, dot);
    SourceExt = dot == std::string::npos ? std::string() : file.substr(dot + 1, kMaxExtension);
    TargetName = SourceName;
    SourceDir = start == 0 ? std::string() : path.substr(0, start - 1);
    TargetDir = SourceDir;
    SourceFormat = formatIndex;

    SaveOptions = std::make_unique<gfl::GflSaveParams>();
    gfl::GflSaveParams& o = *SaveOptions;
    // Stays -1, with an empty TargetExt, when the format can neither be written nor is INGR.
    o.FormatIndex = -1;
    if (gfl::FormatIsWritable(formatIndex)) {
        o.FormatIndex = formatIndex;
        TargetExt = SourceExt;
    } else if (vcl::UpperCase(gfl::GetFormatNameByIndex(formatIndex)) == "INGR") {
        // Read but not written by the library: the copy becomes a TIFF.
        o.FormatIndex = gfl::GetFormatIndexByName("tiff");
        TargetExt = "tif";
    }
    // Goes by the target extension, so an INGR source that becomes a TIFF gets FaxG4 too.
    o.Compression = TargetExt == "tif" ? gfl::TiffCompression::FaxG4 : gfl::TiffCompression::None;
    o.Quality = 100;
    o.CompressionLevel = 1;
    o.Interlaced = false;
    o.Progressive = false;
    o.OptimizeHuffman = false;
    o.Ascii = false;
    o.ChannelOrder = 0;
    o.ChannelType = 0;
}

// The other constructor runs first, so SaveOptions exists when the source's reading is added.
EKSP_::EKSP_(const GFLIMG& source) : EKSP_(source.Path, source.FileInfo.FormatIndex) {
    KeepSourceReading(*this, source);
}

// Turns a list position into the library's compression code: item 3 gives 7. Outside 0 to 5 it
// gives -1, which CopyFormatSettings takes as leave the compression alone.
int TiffCompressionOfItem(int item) {
    static const int kCodes[] = {0, 1, 2, 7, 8, 9};
    return item >= 0 && item < 6 ? kCodes[item] : -1;
}

void CopyFormatSettings(int formatIndex, EKSP_& record, const FormatChoices& choices) {
    try {
        if (!record.SaveOptions) record.SaveOptions = std::make_unique<gfl::GflSaveParams>();
        gfl::GflSaveParams& o = *record.SaveOptions;
        record.TargetExt = gfl::GetFormatDefaultExtensionByIndex(formatIndex);
        o.FormatIndex = formatIndex;
        if (const int code = TiffCompressionOfItem(choices.TiffCompressionItem); code >= 0)
            o.Compression = static_cast<gfl::TiffCompression>(code);
        o.Quality = choices.JpegQuality;
        o.Progressive = choices.JpegProgressive;
        o.OptimizeHuffman = choices.JpegHuffman;
        // The fraction is dropped, not rounded: 6.9 gives 6.
        o.CompressionLevel = static_cast<int>(std::trunc(choices.PngLevel));
        o.Interlaced = choices.GifInterlaced;
        o.Ascii = choices.PnmAscii;
        // A choice out of range, such as -1 for nothing selected, keeps the earlier value.
        if (choices.RawOrderItem >= 0 && choices.RawOrderItem <= 2) o.ChannelOrder = choices.RawOrderItem;
        if (choices.RawChannelsItem >= 0 && choices.RawChannelsItem <= 6) o.ChannelType = choices.RawChannelsItem;
    } catch (const std::exception& e) {
        ShowCopyFailure(e);
    }
}

void KeepSourceReading(EKSP_& record, const GFLIMG& source, bool keepSystem) {
    if (!record.SaveOptions) record.SaveOptions = std::make_unique<gfl::GflSaveParams>();
    record.SaveOptions->OneIsWhite = source.FileInfo.OneIsWhite;
    // Cleared before the early returns, so a reused record does not keep the system of another
    // source.
    record.SourceSystem = gfl::GflTiffGeoTags{};
    if (!keepSystem || source.Path.empty()) return;
    // Moved into another system, the file's keys no longer hold.
    if (source.MovedToSystem != 0) {
        // A negative mark also means moved, but to no known code, so it is stored as 0.
        record.Epsg = std::max(0, source.MovedToSystem);
        return;
    }
    record.SourceSystem = source.FileTags.System();
}

void CopyRasterFormatSettings(int formatIndex, EKSP_& record, const GFLIMG& raster) {
    try {
        if (!record.SaveOptions) record.SaveOptions = std::make_unique<gfl::GflSaveParams>();
        gfl::GflSaveParams& o = *record.SaveOptions;
        record.TargetExt = gfl::GetFormatDefaultExtensionByIndex(formatIndex);
        o.FormatIndex = formatIndex;
        // Only the compression comes from the raster; the settings below are fixed, whatever the
        // format.
        o.Compression = static_cast<gfl::TiffCompression>(raster.FileInfo.Compression);
        o.Quality = 80;
        o.Progressive = true;
        o.OptimizeHuffman = true;
        o.Interlaced = true;
        o.Ascii = true;
        o.CompressionLevel = 1;
        o.ChannelOrder = 0;
        o.ChannelType = 1;
    } catch (const std::exception& e) {
        ShowCopyFailure(e);
    }
}
