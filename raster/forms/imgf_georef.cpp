// Header and companion georeference of the raster engine: the readers' settings are taken from
// the windows' controls at the moment of the call.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <filesystem>

#include "geo_vqrast.h"
#include "raster/core/georef_readers_util.h"
#include "imgf_vqrast.h"
#include "proper_vqrast.h"
#include "vcl/vcl.h"

// The header line flags and the DAN corner set come from the georeference window and keep their
// default values while that window doesn't exist. The axis swap and corner order come from the
// settings in both cases.
CompanionReadOptions T_imgfVQrast::CompanionOptions() const {
    CompanionReadOptions opt;
    if (geoVQrast) {
        opt.GeoHeaderLines = {geoVQrast->chbRaster->isChecked(), geoVQrast->chbUklad->isChecked(),
                              geoVQrast->chbDod1->isChecked(), geoVQrast->chbDod2->isChecked()};
        opt.DanCornerSet = geoVQrast->cmbKindZakresDan->currentIndex();
    }
    opt.SwapXY = settings.SwapXYInGeo;
    opt.GeoCornerOrder = settings.GeoCornerOrder;
    return opt;
}

// An override replaces the whole set, so no control is read then. With neither an override nor a
// properties window the struct's own defaults are returned.
DesignFileParams T_imgfVQrast::DesignParams() const {
    if (DesignOverride) return *DesignOverride;
    DesignFileParams dp;
    if (properVQrast) {
        dp.GOX = properVQrast->seGOX->value();
        dp.GOY = properVQrast->seGOY->value();
        dp.MU = properVQrast->seMU->value();
        dp.SU = properVQrast->seSU->value();
        dp.TiffZud7 = properVQrast->chbTIFFMSV7->isChecked();
    }
    return dp;
}

// Returns 0 once the header's georeference is stored as the raster's header variant. Each other
// exit returns -100 before SetGeorefVariant, so the variants stay as they were.
int T_imgfVQrast::ReadHeaderGeoref(GFLIMG& raster, const std::string& pathOverride, bool show, bool makeCurrent,
                                   MessageList* messages, const georef_io::TifTags* tags) {
    std::error_code ec;
    std::string file;
    // An override that isn't an existing file is not an error: the raster's own path is tried
    // next. The error_code form keeps a bad path from throwing.
    if (!pathOverride.empty() && std::filesystem::is_regular_file(pathOverride, ec)) {
        file = pathOverride;
        tags = nullptr;  // read from raster.Path
    }
    else if (!raster.Path.empty() && std::filesystem::is_regular_file(raster.Path, ec))
        file = raster.Path;
    else
        return -100;

    // Lower case makes the two format tests independent of how the library spells the name.
    const std::string format = vcl::LowerCase(raster.FileInfo.FormatName);
    GEOREF_ georef;
    int code;
    georef_io::TifTags read;
    // The local tags must live at function level because the pointer is used again by the grid
    // check below. If reading them fails, tags stays null, the header reader gets null and the
    // grid check is skipped.
    if (format == "tiff" && !tags && georef_io::ReadTifTags(file, read) == 0) tags = &read;
    if (format == "tiff")
        code = ReadTifHeader(raster.HeaderMatrix.data(), file, raster.FileInfo, georef, messages, tags);
    else if (format == "ingr")
        code = ReadCitHeader(raster.HeaderMatrix.data(), file, raster.FileInfo, georef, messages);
    else
        return -100;
    // A zero width or height is treated as a failure even when the reader returned 0.
    if (code != 0 || georef.Width == 0 || georef.Height == 0) return -100;
    // A file in another of the national grids than the drawing's lands far from it: say so.
    if (tags && ViewWindowPresent) {
        // The middle of the view stands for the drawing's place: X1 = 100 and X2 = 300 give 200.
        const std::string line = georef_io::SystemMismatchLine(*tags, 0.5 * (ViewWindow.X1 + ViewWindow.X2),
                                                               0.5 * (ViewWindow.Y1 + ViewWindow.Y2), file);
        // This is only a message; the georeference is stored all the same.
        if (!line.empty()) ReportMessages({line}, messages);
    }
    SetGeorefVariant(raster, georef, kGeorefHeader, show, makeCurrent, true);
    return 0;
}

int T_imgfVQrast::ReadCitHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info,
                                GEOREF_& result, MessageList* messages) {
    // The leading :: selects the free function. Without it the name would resolve to this class's
    // members, which hide the free function.
    return ::ReadCitHeader(matrix, path, info, result, messages, DesignParams());
}

int T_imgfVQrast::ReadTifHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info,
                                GEOREF_& result, MessageList* messages, const georef_io::TifTags* tags) {
    return ::ReadTifHeader(matrix, path, info, result, messages, DesignParams(), tags);
}

int T_imgfVQrast::ReadCompanionGeoref(GFLIMG& raster, const std::string& file, bool checkProportions,
                                      bool showOnProperties, bool makeCurrent, MessageList* messages) {
    GEOREF_ georef;
    // The reader's own code is not passed on: whatever went wrong, the caller sees -100 and the
    // companion variant is left alone. An empty file name is allowed, and OfferGeorefVariants uses
    // it.
    if (::FindAndReadCompanion(raster, file, checkProportions, CompanionOptions(), messages, georef) != 0)
        return -100;
    SetGeorefVariant(raster, georef, kGeorefCompanion, showOnProperties, makeCurrent, true);
    return 0;
}

int T_imgfVQrast::CompanionFileKind(const std::string& file) const { return ::CompanionFileKind(file); }

int T_imgfVQrast::ReadGeoFile(const std::string& file, MessageList* messages, GeoTexts* texts, GEOREF_& g,
                              bool checkProportions, gfl::GflFileInfo info) {
    return ::ReadGeoFile(file, messages, texts, g, checkProportions, info, CompanionOptions());
}

int T_imgfVQrast::ReadWorldFile(const std::string& file, MessageList* messages, GEOREF_& g, bool checkProportions,
                                gfl::GflFileInfo info) {
    return ::ReadWorldFile(file, messages, g, checkProportions, info, CompanionOptions());
}

int T_imgfVQrast::ReadJgwFile(const std::string& file, MessageList* messages, GEOREF_& g, bool checkProportions,
                              gfl::GflFileInfo info) {
    // Goes through the member ReadWorldFile, so a JGW file is read with the same companion options
    // as other world files.
    return ReadWorldFile(file, messages, g, checkProportions, std::move(info));
}

// The proportion flag and file information are accepted but have no effect on this format.
int T_imgfVQrast::ReadDanFile(const std::string& file, MessageList* messages, DanTexts* texts, GEOREF_& g,
                              bool /*checkProportions*/, gfl::GflFileInfo /*info*/) {
    return ::ReadDanFile(file, messages, texts, g, CompanionOptions());
}

// No companion options are passed here, so the settings and the georeference window don't change
// how this format is read.
int T_imgfVQrast::ReadTafFile(const std::string& file, MessageList* messages, TafTexts& texts, GEOREF_& g,
                              bool /*checkProportions*/, gfl::GflFileInfo /*info*/) {
    return ::ReadTafFile(file, messages, texts, g);
}

int T_imgfVQrast::CompanionGeorefHitsPoint(const std::string& rasterFile, MessageList* messages, double x, double y,
                                           const gfl::GflFileInfo& info) {
    // Uses the same options as ReadCompanionGeoref, so the point test and a later read interpret
    // the companion alike.
    return ::CompanionGeorefHitsPoint(rasterFile, messages, x, y, info, CompanionOptions());
}
