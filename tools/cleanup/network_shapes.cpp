/*
 * Two repairs of utility-network drawings, both driven by a scan: closed outlines are swapped for
 * cells, and pipe texts ending in a digit get their network's letter. Each sets the scanner's
 * filters, runs it, walks the elements found and writes through the run, closing with a single
 * undo mark. Both depend on the dictionary's letter for an object type; where there is none, a
 * four-sided shape or a text stays as it was.
 */
#include "tools/cleanup/network_shapes.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_run.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_register_helpers.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "tools/core/object_codes.h"
#include "numerix/numerix.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"

namespace {

// In radians: how far a corner may stray from a right angle and still pass.
constexpr double kOneDegree = 0.017453292519943295;
// Types whose outline is expected to have 11 points. Their cell keeps the shape's own type and
// gets angle 0.
constexpr std::uint16_t kSpecial[] = {1775, 1776, 1777, 1778, 1787, 1788};

bool IsSpecial(std::uint16_t t) {
    for (std::uint16_t s : kSpecial)
        if (s == t) return true;
    return false;
}

// The letter of a type's network; 0 when it belongs to none or the dictionary holds no letter for it.
char NetworkLetter(std::uint16_t type) {
    if (!rscLib) return 0;
    // The index counts from 1: with letters "WKG", index 2 gives 'K', while 0 or 4 gives no
    // letter.
    const int k = rscLib->GetNetworkIndex(type);
    const std::string letters = rscLib->NetworkLetters();
    return k > 0 && static_cast<std::size_t>(k) <= letters.size() ? letters[static_cast<std::size_t>(k - 1)] : 0;
}

std::uint16_t TypeOfCode(const std::string& code) { return rscLib ? rscLib->GetObjectTypeByCodeText(code) : 0; }

// The object type of the cell standing for a four-sided shape; 0 when none (left as it is).
// Sets az to the rotation.
std::uint16_t FourSidedCellType(const TMBLineElement& e, double& az) {
    // Reads the first three points unchecked, so the caller must have tested the point count. Only
    // the corner at p[1] is measured; 90 and 270 degrees both pass.
    const DPoint2dVector& p = e.Points();
    const double a = dpmNormujKat(dpmAngleBeetw2Lines(p[0], p[1], p[1], p[2]));
    const double half = std::numbers::pi / 2;
    if (std::abs(a - half) > kOneDegree && std::abs(a - 3 * half) > kOneDegree) return 0;
    const double d1 = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
    const double d2 = std::hypot(p[2].x - p[1].x, p[2].y - p[1].y);
    std::string code = "504";
    // Nearly equal sides make it 505, or 507 when the type's K1 code is 507; otherwise it stays
    // 504. Sides 0.60 and 0.90 with letter 'k' look up "504K".
    if (rownedoubleeps(d1, d2, 0.01)) code = rscLib && rscLib->GetK1Code(e.Getobiekt_typid()) == 507 ? "507" : "505";
    const char letter = NetworkLetter(e.Getobiekt_typid());
    if (!letter) return 0;
    az = dpmAzymut(p[0], p[1]);
    return TypeOfCode(code + static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

// Puts a cell of the given type at the middle of the element's range, then removes the element.
// The type is set directly when the assigning service is absent or returns 0.
void ReplaceByCell(TCleanupRun& run, TMBElement& e, std::uint16_t type, double az) {
    std::unique_ptr<TMBCellElement> cell(NewCellFromElement(e, MBK_CELL));
    if (!cell) return;
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    if (!objects || objects->AssignObjectType(type, 0, cell.get()) == 0) cell->obiekt_typid = type;
    const MBRange& r = e.GetRange();
    // A range of x 10 to 14 and y 20 to 22 puts the origin at (12, 21).
    cell->Setorigin({r.xlow + (r.xhigh - r.xlow) * 0.5, r.ylow + (r.yhigh - r.ylow) * 0.5});
    cell->SetAngle(az);
    cell->Refresh();
    cell->SetSelected(true);
    // The shape is deleted only once the cell has been added, so a failed add leaves the drawing
    // with its shape.
    if (run.Add(cell.release()) != 0) run.Delete(&e);
}

}  // namespace

void ShapesToCells(TCleanupRun& run) {
    run.Checking();
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetModes(0, 0, 0, 0, 1);
    s.SetTypes({MBK_ELLIPSE, 255}, true);
    s.SetSwitch(0);
    s.SetAllObjectTypes(false);
    // Only the letters the dictionary holds.
    const std::string letters = rscLib ? rscLib->NetworkLetters() : std::string();
    // Codes the dictionary doesn't know give type 0 and are passed over; at most 16 letters are
    // used.
    for (std::size_t i = 0; i < letters.size() && i < 16; ++i) {
        const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[i])));
        for (const char* code : {"504", "505", "506", "ZAS"})
            if (const std::uint16_t t = TypeOfCode(code + std::string(1, l))) s.SetObjectType(t, true);
    }
    s.SetObjectType(1775, true);
    s.SetObjectType(1777, true);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    s.Run(true);
    for (TMBElement* el : run.Found()) {
        auto* e = dynamic_cast<TMBLineElement*>(el);
        if (!e || !IsPlainLineKind(e->Gettype())) continue;
        const bool special = IsSpecial(e->Getobiekt_typid());
        // Five points are four corners plus the closing point. An outline with another count is
        // reported and left unconverted.
        if (e->GetnumPoints() != (special ? 11 : 5)) {
            ReportControlError(nullptr, e->GetFpos(), "Niznany zamknięty kształt na warstwie drzewa, włazu lub zasuwy",
                               errcode::kUnknownClosedShape, 0);
            continue;
        }
        double az = 0;
        // A special shape goes on with its own type. A four-sided one takes the type found for it,
        // and 0, meaning no right angle, letter or matching type, leaves it alone.
        std::uint16_t type = e->Getobiekt_typid();
        if (!special) type = FourSidedCellType(*e, az);
        if (type != 0) ReplaceByCell(run, *e, type, az);
    }
    run.MarkUndo("Konwertuj linie na włazy");
}

void AppendNetworkLetters(TCleanupRun& run, const std::string& caption) {
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_TEXT, 255}, true);
    s.SetSwitch(1);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    s.SetFile(run.Drawing());
    const int n = s.Run(true);
    const std::vector<TMBElement*> found = run.Found();
    run.StartProgress(n, "Dodawanie literki sieci do tekstów ...");
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Cancelling ends the loop, but texts already changed stay changed and still go under the
        // undo mark below.
        if (run.Cancelled(static_cast<int>(i))) break;
        const auto* t = dynamic_cast<const TMBTextElement*>(found[i]);
        if (!t || !rscLib || !rscLib->IsPipeType(t->Getobiekt_typid())) continue;
        // The digit test also keeps a repeated run from adding the letter twice: "200" becomes
        // "200k", which no longer ends in a digit.
        if (t->text.empty() || !std::isdigit(static_cast<unsigned char>(t->text.back()))) continue;
        const char letter = NetworkLetter(t->Getobiekt_typid());
        if (!letter) continue;
        // The change is made on a clone, which then replaces the text at the same position; the
        // scanned element itself isn't edited.
        std::unique_ptr<TMBTextElement> copy(static_cast<TMBTextElement*>(t->Clone()));
        copy->text += letter;
        copy->Refresh();
        run.Update(t->GetFpos(), copy.release());
    }
    run.Redraw();
    run.MarkUndo(caption);
}
