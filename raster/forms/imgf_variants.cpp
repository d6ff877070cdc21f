// Georeference variants of a raster: filling them from the host extents, storing those the
// readers found, making one current, and the range fields of the database selection window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "chgeoref_vqrast.h"
#include "imgf_vqrast.h"
#include "raster/core/pixel_world.h"
#include "proper_vqrast.h"
#include "selbaza_vqrast.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace {

// What the class library says when a floating-point division by zero traps.
const char* const kDivisionByZero = "Dzielenie zmiennoprzecinkowe przez zero";

// Guards the Variants and VariantPresent arrays, which are indexed by kind. The -1 that
// GeorefFromFenceAndFrame passes for display fails this test.
bool ValidKind(int kind) { return kind >= 0 && kind < kGeorefKindCount; }

}  // namespace

// The flags are indexed by variant kind, one button to a flag, and any non-zero value enables the
// button. Without the choice window the call does nothing.
void T_imgfVQrast::EnableGeorefButtons(const std::array<uint8_t, kGeorefKindCount>& present) {
    if (!chGeoRefVQrast) return;
    chGeoRefVQrast->btnGeoWiev->setEnabled(present[kGeorefWindow] != 0);
    chGeoRefVQrast->btnGeoFence->setEnabled(present[kGeorefFence] != 0);
    chGeoRefVQrast->btnGeoInteractive->setEnabled(present[kGeorefModified] != 0);
    chGeoRefVQrast->btnGeoInside->setEnabled(present[kGeorefHeader] != 0);
    chGeoRefVQrast->btnGeoOutside->setEnabled(present[kGeorefCompanion] != 0);
}

// Sends the georeference and its kind to the properties window together, so that the two shown
// values belong to the same variant. kind is passed on unchecked and may be -1.
void T_imgfVQrast::ShowGeorefOnProperties(const GEOREF_& georef, int kind) {
    if (!properVQrast) return;
    properVQrast->ShowGeoref(georef);
    ShowRangeKind(kind);
}

// PrevGeoref holds one step of history: a second call overwrites it with the result of the first.
// georef may refer into raster.Variants but must not refer to raster.PrevGeoref, which the first
// assignment changes before georef is read. GeorefKindChosen is left to the caller.
void T_imgfVQrast::MakeGeorefCurrent(GFLIMG& raster, const GEOREF_& georef, bool show, int kind) {
    raster.PrevGeoref = raster.Georef;
    raster.Georef = georef;
    if (show) ShowGeorefOnProperties(georef, kind);
}

// The three flags act independently. A stored georeference goes into the Proportional half alone,
// which is enough for the header and companion kinds because ApplyGeorefVariant and
// ChooseGeorefByPriority read that half for them. Unlike MakeGeorefCurrent, this method leaves
// PrevGeoref as it was. A kind outside the range is not stored, yet it can still be shown or made
// current.
void T_imgfVQrast::SetGeorefVariant(GFLIMG& raster, const GEOREF_& georef, int kind, bool show, bool makeCurrent,
                                    bool store) {
    if (store && ValidKind(kind)) {
        raster.Variants[kind].Proportional = georef;
        raster.VariantPresent[kind] = 1;
    }
    if (makeCurrent) {
        raster.Georef = georef;
        raster.GeorefKindChosen = kind;
    }
    if (show) ShowGeorefOnProperties(georef, kind);
}

// VariantPresent is not consulted, so filling the variant first is up to the caller. An invalid
// kind leaves Georef alone but is still recorded as the chosen one.
void T_imgfVQrast::ApplyGeorefVariant(GFLIMG& raster, int kind) {
    if (ValidKind(kind)) {
        bool proportional = true;
        // SetRangeVariant fills both halves for the window and fence kinds, so these have a choice
        // to make. Other kinds use the proportional half, and so do these two when there is no
        // choice window.
        if (kind == kGeorefWindow || kind == kGeorefFence)
            proportional = !chGeoRefVQrast || chGeoRefVQrast->Proportional;
        const GEOREFVAR_& variant = raster.Variants[kind];
        MakeGeorefCurrent(raster, proportional ? variant.Proportional : variant.Stretched, true, kind);
    }
    raster.GeorefKindChosen = kind;
}

// Takes the first present variant in the order that settings.GeorefPriority selects. With priority
// 0 and just the header and window variants present, the companion is skipped and the header wins.
// A priority other than 0 or 1, or no present variant among the four, leaves the raster unchanged.
// kGeorefModified is in neither list, so it is not picked here.
void T_imgfVQrast::ChooseGeorefByPriority(GFLIMG& raster) {
    static const int kOuterFirst[] = {kGeorefCompanion, kGeorefHeader, kGeorefFence, kGeorefWindow};
    static const int kInnerFirst[] = {kGeorefHeader, kGeorefCompanion, kGeorefFence, kGeorefWindow};
    const int priority = settings.GeorefPriority;
    const int* order = priority == 0 ? kOuterFirst : priority == 1 ? kInnerFirst : nullptr;
    if (!order) return;
    for (int i = 0; i < 4; ++i) {
        const int kind = order[i];
        if (!raster.VariantPresent[kind]) continue;
        const bool proportional = kind == kGeorefHeader || kind == kGeorefCompanion || ProportionalChecked();
        const GEOREFVAR_& variant = raster.Variants[kind];
        MakeGeorefCurrent(raster, proportional ? variant.Proportional : variant.Stretched, true, kind);
        raster.GeorefKindChosen = kind;
        return;
    }
}

// Window or fence variant: the stretched half fills the range, the proportional half keeps
// square pixels and is centred in it.
int T_imgfVQrast::SetRangeVariant(GFLIMG& raster, MessageList* messages, const Range2& range, int kind,
                                  bool proportional, bool show, bool makeCurrent, const char* failure) {
    try {
        // An ordinary floating-point division by zero gives infinity or NaN without a C++
        // exception, so a raster without a pixel size is sent to the handler below explicitly.
        if (raster.PixelWidth == 0 || raster.PixelHeight == 0) throw vcl::Exception(kDivisionByZero);
        const double w = range.X2 - range.X1;
        const double h = range.Y2 - range.Y1;
        const double sx = w / raster.PixelWidth;
        const double sy = h / raster.PixelHeight;
        GEOREFVAR_ variant;
        // The smaller scale fits the whole raster into the range. For 200 x 100 pixels in a range
        // from 0,0 to 1000,1000, sx is 5 and sy is 10, so the else branch gives m = (1000 - 100 *
        // 5) / 2 = 250, and the proportional half starts at 0,250 with size 1000 x 500.
        if (sx >= sy) {
            const double m = (w - raster.PixelWidth * sy) / 2;
            variant.Proportional = GEOREF_{range.X1 + m, range.Y1, w - 2 * m, h, 0.0, 0.0};
        } else {
            const double m = (h - raster.PixelHeight * sx) / 2;
            variant.Proportional = GEOREF_{range.X1, range.Y1 + m, w, h - 2 * m, 0.0, 0.0};
        }
        variant.Stretched = GEOREF_{range.X1, range.Y1, w, h, 0.0, 0.0};
        // Both halves are stored whichever one is chosen, so ApplyGeorefVariant can later switch
        // between them without the range. kind is used as an index unchecked and has to be valid.
        raster.Variants[kind] = variant;
        raster.VariantPresent[kind] = 1;
        const GEOREF_& chosen = proportional ? variant.Proportional : variant.Stretched;
        if (makeCurrent) {
            raster.Georef = chosen;
            raster.GeorefKindChosen = kind;
        }
        if (show) ShowGeorefOnProperties(chosen, kind);
        return 0;
    } catch (const std::exception& e) {
        ReportMessages({std::string(failure) + raster.Path + ", ERROR: " + e.what()}, messages);
        // A failure withdraws the variant and resets the chosen kind even when makeCurrent is
        // false.
        raster.VariantPresent[kind] = 0;
        raster.GeorefKindChosen = 0;
        return -6;
    }
}

int T_imgfVQrast::SetWindowGeorefVariant(GFLIMG& raster, MessageList* messages, bool proportional, bool show,
                                         bool makeCurrent) {
    // A host that reported no window leaves the range zero: an all-zero variant, still present.
    return SetRangeVariant(raster, messages, ViewWindow, kGeorefWindow, proportional, show, makeCurrent,
                           "E Nastąpił wyjątek przy wypełnianiu zakresów rastrów do selekcji z okna widoku: ");
}

int T_imgfVQrast::SetFenceGeorefVariant(GFLIMG& raster, MessageList* messages, bool proportional, bool show,
                                        bool makeCurrent) {
    // Without a fence the result is still 0 and the raster is not touched, so a fence variant
    // stored earlier stays present.
    if (!FencePresent) return 0;
    return SetRangeVariant(raster, messages, Fence, kGeorefFence, proportional, show, makeCurrent,
                           "E Nastąpił wyjątek przy wypełnianiu zakresów rastrów do selekcji z płotu: ");
}

// Moves and scales the raster by the linear map that carries the fence onto the nearest section of
// the frame. The result goes straight into Georef, while Variants and PrevGeoref keep their
// contents. An empty frame is not an error and returns 0.
int T_imgfVQrast::GeorefFromFenceAndFrame(GFLIMG& raster, MessageList* messages) {
    if (SectionFrame.empty()) return 0;
    try {
        const Range2& f = Fence;
        const SectionRange* nearest = nullptr;
        double best = DBL_MAX;
        for (const SectionRange& e : SectionFrame) {
            // The measure adds the gap between the low corners to the gap between the high
            // corners, so size counts as well as position. The comparison is strict, so on a tie
            // the earlier section stays.
            const double d = std::hypot(f.X1 - e.Low.X, f.Y1 - e.Low.Y) + std::hypot(f.X2 - e.High.X, f.Y2 - e.High.Y);
            if (d < best) {
                best = d;
                nearest = &e;
            }
        }
        if (!nearest) return 0;
        // A fence of zero width or height has no linear map onto the frame.
        if (f.X1 == f.X2 || f.Y1 == f.Y2) throw vcl::Exception(kDivisionByZero);
        const double ex1 = nearest->Low.X, ey1 = nearest->Low.Y, ex2 = nearest->High.X, ey2 = nearest->High.Y;
        // a and b are scales, c and d are offsets. For a fence from X 10 to 20 and a section from
        // X 100 to 300, a is 20 and c is (100 * 20 - 10 * 300) / 10 = -100, so 10 maps to 100 and
        // 20 to 300. Width and height take the scale without the offset.
        const double a = (ex1 - ex2) / (f.X1 - f.X2);
        const double b = (ey1 - ey2) / (f.Y1 - f.Y2);
        const double c = (ex1 * f.X2 - f.X1 * ex2) / (f.X2 - f.X1);
        const double d = (ey1 * f.Y2 - f.Y1 * ey2) / (f.Y2 - f.Y1);
        const GEOREF_ g = raster.Georef;
        raster.Georef = GEOREF_{g.X * a + c, g.Y * b + d, g.Width * a, g.Height * b, 0.0, 0.0};
        ShowGeorefOnProperties(raster.Georef, -1);
        // This has to follow the assignment of Georef, so that the refresh sees the new value.
        if (!raster.TileCorners.empty()) RefreshTileCorners(raster, messages);
        raster.GeorefKindChosen = kGeorefFence;
        return 0;
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy obliczaniu georeferencji z ogrodzenia i ramki sekcyjnej: " +
                        raster.Path + ", ERROR: " + e.what()},
                       messages);
        return -6;
    }
}

void T_imgfVQrast::ShowRangeKind(int kind) {
    if (properVQrast) properVQrast->ShowRangeKind(kind);
}

int T_imgfVQrast::CurrentRangeKind() const { return properVQrast ? properVQrast->Values().RangeKind : 0; }

int T_imgfVQrast::CurrentQuality() const {
    return properVQrast ? properVQrast->ShownQuality() : 0;
}

int T_imgfVQrast::CurrentNegative() const {
    return properVQrast ? properVQrast->ShownNegative() : 0;
}

// Range fields of the database selection window in surveyors' axes (X field = drawing Y).
void T_imgfVQrast::ShowSelRangeFrom(const Range2& range, int kind) {
    // The range from X 10, Y 20 puts 20 into seXLD and 10 into seYLD. The window is used here
    // without a null test, so callers must check selBazaVQrast first.
    selBazaVQrast->seXLD->setValue(range.Y1);
    selBazaVQrast->seYLD->setValue(range.X1);
    selBazaVQrast->seXPG->setValue(range.Y2);
    selBazaVQrast->seYPG->setValue(range.X2);
    selBazaVQrast->tbPobierzZakres->setText(QString::fromUtf8(GeorefRangeCaption(kind)));
}

int T_imgfVQrast::SelRangeFromWindow(MessageList* messages) {
    try {
        // A missing window is thrown so that it takes the same path as other failures: a message
        // and -6.
        if (!selBazaVQrast) throw vcl::Exception("T_selBazaVQrast");
        ShowSelRangeFrom(ViewWindow, kGeorefWindow);
        return 0;
    } catch (const std::exception& e) {
        ReportMessages({std::string("E Nastąpił wyjątek przy wypełnianiu zakresów z okna widoku: ERROR: ") + e.what()},
                       messages);
        return -6;
    }
}

int T_imgfVQrast::SelRangeFromFence(MessageList* messages) {
    try {
        if (!selBazaVQrast) throw vcl::Exception("T_selBazaVQrast");
        // A missing fence is not a failure: the user is told, the fields keep their values and the
        // result is 0.
        if (FencePresent)
            ShowSelRangeFrom(Fence, kGeorefFence);
        else
            InfoBox("Brak płotu w rysunku", "VAduravo", BoxScope::Plain);
        return 0;
    } catch (const std::exception& e) {
        ReportMessages(
            {std::string("E Nastąpił wyjątek przy określaniu zakresów rastrów do selekcji z płotu: ERROR: ") + e.what()},
            messages);
        return -6;
    }
}

int T_imgfVQrast::ShowSelRange(MessageList* messages) {
    try {
        if (!selBazaVQrast) throw vcl::Exception("T_selBazaVQrast");
        // The fence takes precedence over the view window whenever there is one.
        if (FencePresent)
            ShowSelRangeFrom(Fence, kGeorefFence);
        else
            ShowSelRangeFrom(ViewWindow, kGeorefWindow);
        selBazaVQrast->PobierzzPlotu->setEnabled(FencePresent);
        return 0;
    } catch (const std::exception& e) {
        ReportMessages({std::string("E Nastąpił wyjątek przy określaniu zakresów rastrów do selekcji: ERROR: ") + e.what()},
                       messages);
        return -6;
    }
}

// Returns 0 when the point lies on the raster and -9 for the other outcomes: no regular file,
// another format, a failed read, an empty georeference or a miss. Nothing is caught here, so an
// exception from a reader reaches the caller.
int T_imgfVQrast::HeaderGeorefHitsPoint(const std::string& path, MessageList* messages, const gfl::GflFileInfo& info,
                                        double x, double y) {
    std::error_code ec;
    // With the error_code overload an inaccessible path yields false instead of an exception.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return -9;
    const std::string format = vcl::LowerCase(info.FormatName);
    double matrix[16] = {};
    GEOREF_ georef;
    int code;
    if (format == "tiff")
        code = ReadTifHeader(matrix, path, info, georef, messages);
    else if (format == "ingr")
        code = ReadCitHeader(matrix, path, info, georef, messages);
    else
        return -9;
    if (code != 0) return -9;
    // A reader may accept a header and leave the georeference empty; every point would lie on it.
    if (georef.Width == 0 || georef.Height == 0) return -9;
    return GeorefContainsPoint(georef, Point2(x, y)) ? 0 : -9;
}
