/*
 * Collects the survey points of the active drawing, sorts them so that points of one place lie
 * together, drops repeats and deals the rest out to two new drawings that the host creates, saves
 * and frees. The first point of each place goes to LAD as a copy; further numbered points there
 * are reported and go to PIK. Sorting, comparing and dealing out all read the numbered mark, which
 * AnalyseSpotHeights must therefore set on each point beforehand. The mode chosen by the caller
 * decides throughout which number attribute counts.
 */
#include "tools/register/spot_sort.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_run.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"
#include "auditor/catalogue/error_catalogue.h"
#include "tools/core/object_codes.h"

namespace {

constexpr double kEps = 1e-8;
constexpr std::uint16_t kReportNumber = attrid::kPointNumber;
using attrid::kOtherNumber;

using NewFileFn = TVQadFileObject* (*)(int);
using SaveFileFn = int (*)(const char*, TMBFile*, void*, void*);

// Whole steps of 1e-8, so 0.1 becomes 10000000. Comparing integers keeps the order transitive,
// which std::sort needs and a comparison with a tolerance would not give.
long long GridKey(double v) { return std::llround(v / kEps); }

int CompareNoCase(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive);
}

// Reads the mark set during the analysis, not the number text, so a point can carry a number value
// and still count as unnumbered.
bool Numbered(const TMBElement& p) { return p.GetNumberedMark() != 0; }

// The sort order of the analysis: position, then a document before none, a number value before
// none, numbered before unnumbered, number texts; scan order keeps equal points apart.
struct TSpotOrder {
    int mode;
    // The first point of a place is the one copied to LAD, so this order also decides which point
    // wins: one with a document beats one without, and after that a numbered one beats an
    // unnumbered one.
    bool operator()(const TMBElement* a, const TMBElement* b) const {
        if (const int c = CompareSpotPositions(*a, *b)) return c < 0;
        if ((a->dokId != 0) != (b->dokId != 0)) return a->dokId != 0;
        const bool va = SpotNumberValue(*a, mode) != nullptr, vb = SpotNumberValue(*b, mode) != nullptr;
        if (va != vb) return va;
        if (Numbered(*a) != Numbered(*b)) return Numbered(*a);
        if (Numbered(*a))
            if (const int c = CompareNoCase(SpotNumberText(*a, mode), SpotNumberText(*b, mode))) return c < 0;
        // Without this last step equal points could come out in either order, and so could the
        // winner.
        return a->GetFpos() < b->GetFpos();
    }
};

struct TSpotSame {
    int mode;
    // Stricter than sharing a place: points with different documents or different numbers both
    // stay and are dealt with later as a conflict. Two unnumbered points match without a look at
    // their texts.
    bool operator()(const TMBElement* a, const TMBElement* b) const {
        if (!SpotSamePlace(*a, *b) || a->dokId != b->dokId) return false;
        if ((SpotNumberValue(*a, mode) != nullptr) != (SpotNumberValue(*b, mode) != nullptr)) return false;
        if (a->GetNumberedMark() != b->GetNumberedMark()) return false;
        return !Numbered(*a) || CompareNoCase(SpotNumberText(*a, mode), SpotNumberText(*b, mode)) == 0;
    }
};

// The host's drawing factory and save, bound by name.
struct THostFiles {
    TVQadFileObject* factory = nullptr;
    SaveFileFn save = nullptr;
};
// Leaves both pointers null when the module is not loaded, and either one null when its function
// is not found; the caller checks both before using them.
THostFiles BindHostFiles() {
    THostFiles h;
    win::HMODULE m = win::GetModuleHandle("vqad.dll");
    if (!m) return h;
    if (auto fn = reinterpret_cast<NewFileFn>(win::GetProcAddress(m, "@VQadNewFile$qi"))) h.factory = fn(10);
    h.save = reinterpret_cast<SaveFileFn>(win::GetProcAddress(m, "VQadSaveFile"));
    return h;
}

void Report(const TMBFile& f, const TMBElement& at, int code, std::uint8_t kind) {
    const DPoint2d p = f.ToUors(at.Origin());
    const DPoint3d p3{p.x, p.y, 0.0};
    GlobBledyAddPoint(&p3, ErrorTextName(code), code, kind);
}

// Frees the drawing whether or not it was written, so d must not be used afterwards. A drawing
// with at most one element gets no file, and the result is then false.
bool SaveAndFree(const THostFiles& host, TMBFile* d, const std::string& name) {
    const bool write = d->ElementCount() > 1;
    if (write) host.save(name.c_str(), d, nullptr, nullptr);
    host.factory->FreeDrawing(d);
    return write;
}

}  // namespace

// The value still belongs to the point's attribute set. Null means that the point has no
// attributes or none that the mode accepts; a mode other than 1 and 2 prefers the report's number.
const TVQAtrybValue* SpotNumberValue(const TMBElement& p, int mode) {
    const TVQAtryb* set = p.Getmzatryb();
    if (!set) return nullptr;
    if (mode == 1) return set->Find(kReportNumber);
    if (mode == 2) return set->Find(kOtherNumber);
    const TVQAtrybValue* v = set->Find(kReportNumber);
    return v ? v : set->Find(kOtherNumber);
}

std::string SpotNumberText(const TMBElement& p, int mode) {
    const TVQAtrybValue* v = SpotNumberValue(p, mode);
    return v ? v->text : std::string();
}

bool SpotSamePlace(const TMBElement& a, const TMBElement& b) { return rowneDPointXYeps(a.Origin(), b.Origin(), kEps); }

int CompareSpotPositions(const TMBElement& a, const TMBElement& b) {
    const DPoint2d pa = a.Origin(), pb = b.Origin();
    const long long xa = GridKey(pa.x), xb = GridKey(pb.x);
    if (xa != xb) return xa < xb ? -1 : 1;
    const long long ya = GridKey(pa.y), yb = GridKey(pb.y);
    return ya == yb ? 0 : (ya < yb ? -1 : 1);
}

// Only the last extension goes: "ark.12.vqd" with "LAD" gives "ark.12LAD.vqd". The folder is kept;
// a path that ends in a separator has no file name and gives an empty result.
std::string SpotDrawingName(const std::string& drawing, const std::string& suffix) {
    if (drawing.empty()) return {};
    std::filesystem::path p(drawing);
    if (!p.has_filename()) return {};
    return (p.parent_path() / (p.stem().string() + suffix + ".vqd")).string();
}

bool AnalyseSpotHeights(TCleanupRun& run, int mode, bool numberedToPik, const std::string& caption) {
    run.Checking();
    TMBFile* f = run.Drawing();
    const std::string lad = f ? SpotDrawingName(f->name, "LAD") : std::string();
    const std::string pik = f ? SpotDrawingName(f->name, "PIK") : std::string();
    // Also covers a missing drawing, whose name was left empty above.
    if (lad.empty()) {
        InfoBox("Rysunek nie ma nazwy pliku - nie zapisano rysunków LAD i PIK !", caption);
        return false;
    }
    const THostFiles host = BindHostFiles();
    if (!host.factory || !host.save) {
        InfoBox("Brak funkcji VQadNewFile w module vqad.dll - nie zapisano rysunków LAD i PIK !", caption);
        return false;
    }

    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_PUNKT, true);
    s.SetType(255, true);
    run.ProgressText("Analiza pikiet do punktów ...");
    std::vector<TMBElement*> points;
    if (s.RunAll() > 0) {
        for (TMBElement* p : run.Found()) {
            if (!p || !objtype::IsSurveyPointType(p->Getobiekt_typid()))
                continue;
            p->SetScratchMark(0);
            const std::string n = SpotNumberText(*p, mode);
            // A number text that contains "ZWR" counts as no number, so "12ZWR" gets mark 0 just
            // like an empty text. The search is case-sensitive.
            p->SetNumberedMark(n.empty() || n.find("ZWR") != std::string::npos ? 0 : 1);
            points.push_back(p);
        }
    }
    TMBFile* ladDrawing = host.factory->NewDrawing(1.0, 0, 0, 0, 0);
    TMBFile* pikDrawing = host.factory->NewDrawing(1.0, 0, 0, 0, 0);
    if (!ladDrawing || !pikDrawing) {
        // When only one drawing could be made, it is given back to the factory before leaving.
        if (ladDrawing) host.factory->FreeDrawing(ladDrawing);
        if (pikDrawing) host.factory->FreeDrawing(pikDrawing);
        return false;
    }
    std::sort(points.begin(), points.end(), TSpotOrder{mode});
    // std::unique compares neighbours only, hence the sort before it. Only pointers are dropped
    // here; the elements stay in the active drawing.
    points.erase(std::unique(points.begin(), points.end(), TSpotSame{mode}), points.end());

    // One pass handles one place. With "7", "8" and an unnumbered point of the same document at
    // one position, "7" is first and goes to LAD, "8" is reported as a repeated spot and goes to
    // PIK, the unnumbered one is passed over, and i jumps to the next place.
    for (std::size_t i = 0; i < points.size();) {
        const TMBElement& first = *points[i];
        if (Numbered(first) && numberedToPik) pikDrawing->addElement(const_cast<TMBElement*>(&first), nullptr, true);
        // A copy, because the number may be removed from it below and the active drawing's point
        // must keep its own.
        std::unique_ptr<TMBElement> c(first.Clone());
        if (c->Hasmzatryb() && !Numbered(first))
            if (const TVQAtrybValue* v = SpotNumberValue(*c, mode)) c->Getmzatryb()->Remove(v->id);
        // A nonzero result means the drawing has taken the copy over, so the pointer lets go of
        // it; on 0 the copy is deleted here.
        if (ladDrawing->addElement(c.get(), nullptr, false) != 0) c.release();
        std::size_t j = i + 1;
        for (; j < points.size() && SpotSamePlace(first, *points[j]); ++j) {
            const TMBElement& q = *points[j];
            if (!Numbered(q)) continue;
            const bool sameDocument = q.dokId == first.dokId;
            Report(*f, first, sameDocument ? errcode::kRepeatedSpot : errcode::kPointOverlap, sameDocument ? 0 : 1);
            pikDrawing->addElement(const_cast<TMBElement*>(&q), nullptr, true);
        }
        i = j;
    }
    // Two separate statements, so that PIK is saved and freed even if LAD was written; calls
    // joined by || would skip it.
    const bool wroteLad = SaveAndFree(host, ladDrawing, lad);
    const bool wrotePik = SaveAndFree(host, pikDrawing, pik);
    return wroteLad || wrotePik;
}
