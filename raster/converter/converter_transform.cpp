// Header-only colour transformation: the raster's georeference goes through the coordinate
// library into another system and is written as a GEO file into the target folder; the raster
// itself is not touched.
#include <filesystem>
#include <string>
#include <vector>

#include "converter_ops.h"
#include "mrdn/mrdn_binding.h"

namespace {

void Say(MessageList* messages, const std::vector<std::string>& lines) {
    if (messages) messages->insert(messages->end(), lines.begin(), lines.end());
}

// The four corners through the library, northing first. False when any point fails (outside the
// source system, among others).
bool TransformCorners(AbstractMRDNS& mrdns, const double X[4], const double Y[4], double tX[4], double tY[4]) {
    try {
        for (int i = 0; i < 4; ++i) {
            double first = 0.0, second = 0.0;
            if (mrdns.TransformPoint(Y[i], X[i], &first, &second) != 0) return false;
            tY[i] = first;
            tX[i] = second;
        }
        return true;
    } catch (const EMrdnTransform&) {
        return false;
    }
}

}  // namespace

RowImage TransformGeorefOnly(const std::string& path, const std::string& targetFolder,
                             const ConverterReadOptions& opt, AbstractMRDNS& mrdns, MessageList* messages,
                             const GuessConsent& consent) {
    try {
        if (targetFolder.empty()) return RowImage::Failed;
        GEOREF_ g;
        gfl::GflFileInfo info;
        HeaderReadNotes notes;
        notes.Messages = messages;
        if (ConverterFindGeoref(path, opt, g, info, &notes) != 0) {
            if (!notes.TurningCompanion.empty())
                Say(messages, {kNotTransformed + path,
                               "I " + MonoTurnCause(notes.TurningCompanion) +
                                   ", a takiego rastra się nie umieszcza; nie zapisano pliku GEO"});
            return RowImage::Failed;
        }
        double X[4], Y[4], tX[4], tY[4];
        ConverterGeorefToCorners(g, X, Y);
        if (!TransformCorners(mrdns, X, Y, tX, tY)) {
            Say(messages, {kNotTransformed + path});
            return RowImage::Failed;
        }
        // The corners keep their raster order through the transformation.
        GEOREF_ moved;
        if (ConverterGeorefFromOrderedCorners(tX, tY, moved) != 0) return RowImage::Failed;
        const std::string target =
            (std::filesystem::path(targetFolder) / std::filesystem::path(ConverterOutputName(path, "GEO")).filename())
                .string();
        // A 1-bit raster is placed upright only: the GEO of a turned one would be refused where read.
        if (info.BitsPerComponent == 1 && !CornersUpright(tX, tY)) {
            Say(messages, {kNotTransformed + path,
                           "I W układzie docelowym raster monochromatyczny byłby obrócony, a takiego rastra się nie "
                           "umieszcza (przelicza go transformacja rastrów monochromatycznych); nie zapisano pliku " +
                               target});
            return RowImage::Failed;
        }
        if (notes.PlacedByGuess && !(consent && consent(path, g, target))) return GuessNotConfirmed(target, messages);
        return CompanionWritten(ConverterWriteGeoFile(moved, target), target, messages);
    } catch (...) {
        // Whatever the library throws fails this row only.
        return RowImage::Failed;
    }
}
