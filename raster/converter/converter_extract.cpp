// Georeference extraction, one raster at a time: GEO or TFW from the raster's header, GEO from an
// Intergraph CIT header, GEO from the raster's TFW.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>

#include "converter_ops.h"
#include "raster/core/georef_readers_util.h"
#include "win/files.h"
#include "vcl/vcl.h"
#include "vcl/sys_error.h"

namespace {

bool ReadInfo(const std::string& path, gfl::GflFileInfo& info) {
    return gfl::GetFileInformation(path, -1, &info) == gfl::kNoError;
}

// The matrix is required by the reader but dropped here; the caller gets the georeference and, if
// asked for, the corners.
bool ReadHeader(const std::string& path, const gfl::GflFileInfo& info, const ConverterReadOptions& opt, GEOREF_& g,
                RasterCorners* corners = nullptr) {
    double matrix[16] = {};
    return ConverterReadHeaderGeoref(path, info, g, matrix, opt, corners) == 0;
}

// Corners that agree this closely are one place: far below what a GEO line shows.
constexpr double kSamePlace = 1e-4;

// The tolerance is a tenth of the last of the three decimals in a GEO line. A NaN on either side
// compares as different.
bool SamePlace(double a, double b) { return std::fabs(a - b) <= kSamePlace; }

// The georeference puts the raster on the corners: they form the rectangle it describes.
bool GeorefHoldsCorners(const GEOREF_& g, const RasterCorners& c) {
    // Corners are compared index by index, so the same rectangle listed from another starting
    // corner does not count as held.
    double X[4], Y[4];
    ConverterGeorefToCorners(g, X, Y);
    for (int i = 0; i < 4; ++i)
        if (!SamePlace(X[i], c.X[i]) || !SamePlace(Y[i], c.Y[i])) return false;
    return true;
}

// Edges along the axes, the left one vertical and the lower one horizontal.
bool AxisParallel(const RasterCorners& c) {
    // Corners 0 and 1 form the left edge, 2 and 3 the right, 0 and 3 the lower, 1 and 2 the upper.
    // So (0, 0), (0, 10), (20, 10), (20, 0) passes, and BoundingBox turns it into origin (0, 0),
    // width 20 and height 10.
    return SamePlace(c.X[0], c.X[1]) && SamePlace(c.X[2], c.X[3]) && SamePlace(c.Y[0], c.Y[3]) &&
           SamePlace(c.Y[1], c.Y[2]);
}

GEOREF_ BoundingBox(const RasterCorners& c) {
    GEOREF_ g;
    const auto [xMin, xMax] = std::minmax_element(c.X, c.X + 4);
    const auto [yMin, yMax] = std::minmax_element(c.Y, c.Y + 4);
    g.X = *xMin;
    g.Y = *yMin;
    g.Width = *xMax - *xMin;
    g.Height = *yMax - *yMin;
    return g;
}

// Called before any writing, so an existing companion stays as it was. The messages are optional,
// the failed result is not.
RowImage Refused(const std::string& kind, const std::string& output, MessageList* messages) {
    if (messages)
        messages->push_back("E Nagłówek rastra monochromatycznego podaje obrót lub pochylenie, którego plik " +
                            kind + " nie przechowa, nie zapisano pliku: " + output);
    return RowImage::Failed;
}

// Only the file name is searched, so a dot in a folder name does not count. The last dot decides:
// "plan.v2.cit" is accepted, and a name without a dot is not.
bool HasCitExtension(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && vcl::UpperCase(vcl::Trim(name.substr(dot + 1))) == "CIT";
}

// GEO of the corners: what the georeference holds where it describes them, else the corners
// themselves. A 1-bit raster's four corners read back as a box, so it takes only an upright box.
RowImage WriteGeoOfCorners(const GEOREF_& g, const RasterCorners& c, const gfl::GflFileInfo& info,
                           const std::string& output, MessageList* messages) {
    // The box is built from the corners and not from g, so what is written does not depend on how
    // g describes them. A turned raster is refused before the writer is called.
    if (info.BitsPerComponent == 1) {
        if (!AxisParallel(c)) return Refused("GEO", output, messages);
        return CompanionWritten(ConverterWriteGeoFile(BoundingBox(c), output), output, messages);
    }
    // Writing from g allows the short two-line form when there is no rotation; otherwise all four
    // corners are written as read.
    if (GeorefHoldsCorners(g, c)) return CompanionWritten(ConverterWriteGeoFile(g, output), output, messages);
    return CompanionWritten(ConverterWriteGeoCorners(c.X, c.Y, output), output, messages);
}

// TFW of the six terms the corners give; none for a turned 1-bit raster, which no reader takes.
RowImage WriteTfwOfCorners(const RasterCorners& c, const gfl::GflFileInfo& info, const std::string& output,
                           MessageList* messages) {
    // The terms depend on the pixel size of the image as well as the corners, so unusable input
    // ends here without a message.
    WorldFileTerms t;
    if (!WorldFileTermsFromCorners(c.X, c.Y, info.Width, info.Height, t)) return RowImage::Failed;
    // D and B are the rotation terms of a world file. Only 1-bit rasters are held to zero
    // rotation; others keep their turn in the TFW.
    if (info.BitsPerComponent == 1 && WorldTermsTurned(t.D, t.B)) return Refused("TFW", output, messages);
    return CompanionWritten(ConverterWriteWorldTerms(t, output), output, messages);
}

}  // namespace

RowImage CompanionWritten(int writeResult, const std::string& output, MessageList* messages) {
    if (writeResult == 0) return RowImage::Done;
    // The error number is saved before any string is built, since later library calls may change
    // it. For the same reason this function must be called straight after the write.
    const int error = errno;
    if (messages)
        messages->push_back("E Nie zapisano pliku " + output + ": " +
                            (error ? vcl::SysErrorMessage(error) : "błąd zapisu"));
    return RowImage::Failed;
}

// The line is a warning, yet the result is still a failure, because no file was written.
RowImage GuessNotConfirmed(const std::string& output, MessageList* messages) {
    if (messages)
        messages->push_back("W Nie zapisano pliku " + output +
                            ": georeferencji przeliczonej jak \"TIFF ZUD7\" nie potwierdzono");
    return RowImage::Failed;
}

RowImage ExtractHeaderGeoref(const std::string& path, int tag, const ConverterReadOptions& opt,
                             MessageList* messages, const GuessConsent& consent) {
    try {
        gfl::GflFileInfo info;
        georef_io::TifTags tags;
        bool haveTags = false;
        // The file information and TIFF tags are read together, and the tags are passed on to the
        // header reader below. When there are none it gets a null pointer.
        if (georef_io::ReadInfoAndTifTags(path, info, tags, haveTags) != gfl::kNoError) return RowImage::Failed;
        GEOREF_ g;
        RasterCorners corners;
        double matrix[16] = {};
        HeaderReadNotes notes;
        notes.Messages = messages;
        if (ConverterReadHeaderGeoref(path, info, g, matrix, opt, &corners, haveTags ? &tags : nullptr, &notes) != 0)
            return RowImage::Failed;
        // Any other tag stops after the header has been read successfully: no name is worked out
        // and no file is touched.
        if (tag != kExtractGeo && tag != kExtractTfw) return RowImage::Unchanged;  // properties only
        const std::string output = ConverterCompanionTarget(path, tag == kExtractGeo ? "GEO" : "TFW");
        // Consent is asked only for a position that was guessed, and before anything is written.
        // An empty consent function counts as a refusal.
        if (notes.PlacedByGuess && !(consent && consent(path, g, output))) return GuessNotConfirmed(output, messages);
        return tag == kExtractGeo ? WriteGeoOfCorners(g, corners, info, output, messages)
                                  : WriteTfwOfCorners(corners, info, output, messages);
    } catch (const std::exception&) {
        return RowImage::Failed;
    }
}

RowImage ExtractGeoFromCit(const std::string& path, const ConverterReadOptions& opt, MessageList* messages) {
    try {
        // The extension is checked first, so other files are turned away without being opened.
        if (!HasCitExtension(path)) return RowImage::Failed;
        gfl::GflFileInfo info;
        if (!ReadInfo(path, info)) return RowImage::Failed;
        GEOREF_ g;
        if (!ReadHeader(path, info, opt, g)) return RowImage::Failed;
        const std::string output = ConverterCompanionTarget(path, "GEO");
        // No corners are requested here; the angles in g alone decide whether the writer puts out
        // two lines or four.
        return CompanionWritten(ConverterWriteGeoFile(g, output), output, messages);
    } catch (const std::exception&) {
        return RowImage::Failed;
    }
}

RowImage ExtractGeoFromTfw(const std::string& path, const ConverterReadOptions& opt, MessageList* messages) {
    try {
        gfl::GflFileInfo info;
        if (!ReadInfo(path, info)) return RowImage::Failed;
        // The TFW is looked up in any letter case, so "plan.tfw" serves "plan.tif" although the
        // name is built with capitals.
        const auto tfw = win::FindFileNoCase(ConverterOutputName(path, "TFW"));
        if (!tfw) return RowImage::Failed;
        GEOREF_ g;
        RasterCorners corners;
        // A world file holds no image size, so the corners can only be worked out with the width
        // and height in info.
        if (ConverterReadWorldFile(tfw->string(), g, info, opt, &corners) != 0) return RowImage::Failed;
        // The same rule as for headers applies: a 1-bit raster with a turned TFW gets no GEO file.
        return WriteGeoOfCorners(g, corners, info, ConverterCompanionTarget(path, "GEO"), messages);
    } catch (const std::exception&) {
        return RowImage::Failed;
    }
}
