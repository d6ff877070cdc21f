/*
 * Repairs elevation points on utility pipes in one pass over the drawing. RepairPipeElevations
 * loads the layer pairs and hands them to TPipeRun, whose Execute collects the point-layer
 * elements and sends each through Process. A text is first resolved to a symbol by SymbolOfText;
 * SnapToPipe then picks the pipe, and Place edits a clone and stores it. The steps share one
 * scanner: Execute sets its base state, and the look-ups add types or modes and take them back.
 * joined_ keeps a symbol reached through its text from being handled again, which works because
 * texts are sorted first.
 */
#include "tools/register/pipe_elevations.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_run.h"
#include "tools/core/cleanup_shared.h"
#include "tools/core/object_codes.h"
#include "doa/doa.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "vqad/tools/descriptions.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr double kEps = 1e-8;
constexpr double kOnPipe = 0.011;
constexpr double kFar = 3.4028234663852886e38;
constexpr std::uint16_t kUpper = 2, kLower = 3;

// Joins each point layer with each pipe layer of the same siec and z_sieci, so two point layers
// and three pipe layers in one network give six pairs. The final order by is needed by the binary
// search in SnapToPipe.
const char* const kLayerPairsSql =
    "/*SQL*/select * from "
    "(select distinct k1, nr_w, siec, z_sieci, nazwa from ULMA4.MZ_RSC_V1 where GESUT_OBIEKT = 8) rzp, "
    "(select distinct k1 as przk1, nr_w as prznr_w, siec as przsiec, z_sieci as przz_sieci, nazwa as prznazwa "
    "from ULMA4.MZ_RSC_V1 where k1 between 521 and 596 and nazwa <> 'Atrybuty opisowe' "
    "and nazwa <> 'Numer w GESUT') prz "
    "where rzp.siec = prz.przsiec and rzp.z_sieci = prz.przz_sieci order by nr_w, prznr_w";

bool IsSymbol(const TMBElement& e) {
    const std::uint8_t k = e.Gettype();
    return k == MBK_CELL || k == MBK_SYMBOL || k == MBK_PUNKT;
}

TVQAtrybValue* Upper(const TMBElement* e) { return e && e->Hasmzatryb() ? e->Getmzatryb()->Find(kUpper) : nullptr; }

// Returns 0 for an empty list; TTypeSwitch::On ignores 0, and SymbolOfText then keeps the text's
// own object type for a new symbol.
std::uint16_t FirstOf(const RscTypeList& l) { return l.count > 0 && !l.types.empty() ? l.types.front() : 0; }

// A pipe a symbol may belong to.
struct TZnalPrzew {
    const TMBLineElement* line = nullptr;
    DPoint2d foot;
    double direction = 0.0;
    int segment = -1;
};

double SegmentDirection(const TMBLineElement& l, int i) {
    DPoint2d a, b;
    return l.segment(i, a, b) ? dpmAtan2(a, b) : 0.0;
}

double SegmentLength(const TMBLineElement& l, int i) {
    DPoint2d a, b;
    return l.segment(i, a, b) ? std::hypot(b.x - a.x, b.y - a.y) : 0.0;
}

// Object types switched on for one look-up and off again afterwards, leaving those that were on.
class TTypeSwitch {
public:
    explicit TTypeSwitch(TVQStaticScanner& s) : s_(s) {}
    ~TTypeSwitch() {
        for (std::uint16_t t : added_) s_.SetObjectType(t, false);
    }
    void On(std::uint16_t t) {
        // A type that was on before is not recorded, so the destructor leaves it on; this also
        // absorbs repeated types.
        if (t == 0 || s_.GetObjectType(t)) return;
        s_.SetObjectType(t, true);
        added_.push_back(t);
    }

private:
    TVQStaticScanner& s_;
    std::vector<std::uint16_t> added_;
};

class TPipeRun {
public:
    // Angles are compared in radians, so 2 degrees become about 0.0349. The settings are held by
    // reference and must outlive the run.
    TPipeRun(TCleanupRun& run, const TPipeElevationSettings& st, std::vector<TPipeLayerPair> pairs)
        : run_(run), f_(run.Drawing()), st_(st), pairs_(std::move(pairs)),
          tolerance_(st.angleDeg * 0.017453292519943295) {}

    void Execute() {
        TVQStaticScanner& s = run_.Scanner(true);
        s.SetSwitch(0);
        s.SetObjectTypeList({});
        for (const TPipeLayerPair& p : pairs_) s.SetObjectType(p.first, true);
        s.SetOptionFlag(1, true);
        s.SetOptionFlag(2, false);
        s.Run();
        std::vector<filefposTYP> found = run_.FoundPositions();
        // Texts go first, then the rest by position: a text at 900 is handled before a symbol at
        // 120, so a symbol joined with its text is already in joined_ when its own turn comes.
        std::sort(found.begin(), found.end(), [this](filefposTYP a, filefposTYP b) {
            const bool ta = IsText(a), tb = IsText(b);
            return ta != tb ? ta : a < b;
        });
        s.SetSwitch(0);
        s.SetAllTypes(false);
        s.SetRangeFilter(true);
        s.SetType(255, true);
        // Finished for all symbols before any text is processed: a text looks at symbols other
        // than itself, and one still waiting for its rename would seem to have no elevation and be
        // joined.
        if (st_.lowerToUpper)
            for (filefposTYP pos : found) LowerToUpper(pos);
        for (filefposTYP pos : found) Process(pos);
    }

private:
    bool IsText(filefposTYP pos) const {
        const TMBElement* e = f_->getElement(pos);
        return e && e->Gettype() == MBK_TEXT;
    }

    void LowerToUpper(filefposTYP pos) {
        const TMBElement* e = f_->getElement(pos);
        if (!e || !IsSymbol(*e) || Upper(e) || !e->Hasmzatryb() || !e->Getmzatryb()->Find(kLower)) return;
        TMBElement* copy = e->Clone();
        copy->Getmzatryb()->Find(kLower)->id = kUpper;
        run_.Update(pos, copy);
    }

    // The symbol a text stands for: joined, made, or none (reported).
    TMBElement* SymbolOfText(filefposTYP pos, const TMBTextElement& t) {
        TVQStaticScanner& s = run_.Scanner(false);
        const std::uint16_t l1 = rscLib ? FirstOf(rscLib->GetLayerList(t.Getobiekt_typid())) : 0;
        const std::uint16_t l2 = rscLib ? FirstOf(rscLib->GetDescriptionLayer(t.Getobiekt_typid())) : 0;
        TTypeSwitch layers(s);
        layers.On(l1);
        layers.On(l2);
        s.SetType(MBK_SYMBOL, true);
        s.SetRange(MBRange(t.origin));
        s.Run();
        s.SetType(MBK_SYMBOL, false);
        // Every element at the point is counted, but only one without an elevation is remembered,
        // so the count and the pointer together tell free, occupied and ambiguous apart.
        int coinciding = 0;
        const TMBElement* symbol = nullptr;
        for (const TMBElement* e : run_.Found())
            if (e && rowneDPointXYeps(e->Origin(), t.origin, kEps)) {
                ++coinciding;
                if (!Upper(e)) symbol = e;
            }
        if (coinciding == 1 && symbol) {
            if (!IsFloatText(t.text)) {
                ReportControlError(&t.origin, pos, nullptr, 3517, 0);
            } else if (st_.textOnSymbol) {
                const filefposTYP at = symbol->GetFpos();
                TMBElement* copy = symbol->Clone();
                SetAttributeText(copy, kUpper, t.text)->AddPlacementAt(t.origin, t.angle, 15);
                run_.Delete(pos);
                if (run_.Update(at, copy)) f_->getElement(at)->SetSelected(true);
            }
            return f_->getElement(symbol->GetFpos());
        }
        if (coinciding > 1) {
            ReportControlError(&t.origin, pos, "Wiele syboli rz.przewodu w punkcie wstawienia tekstu", errcode::kLooseAttributeText, 0);
            return nullptr;
        }
        // The one element here already has an elevation, so the text stays as it is and no report
        // is made.
        if (coinciding == 1) return nullptr;
        if (!st_.textToSymbol) {
            ReportControlError(&t.origin, pos, "Brak syboli rz.przewodu w punkcie wstawienia tekstu", errcode::kLooseAttributeText, 0);
            return nullptr;
        }
        auto* cell = new TMBCellElement(MBK_SYMBOL);
        cell->AssignMBEl(t);
        cell->Settype(MBK_SYMBOL);
        if (l1) cell->obiekt_typid = l1;
        if (vqObiekty) vqObiekty->AssignObjectType(cell->obiekt_typid, 0, cell);
        cell->origin = t.origin;
        SetAttributeText(cell, kUpper, t.text)->AddPlacementAt(t.origin, t.angle, 15);
        cell->Refresh();
        // The symbol takes over the text's position in the file, so pos names the symbol from here
        // on.
        return run_.Update(pos, cell) ? f_->getElement(pos) : nullptr;
    }

    void Process(filefposTYP pos) {
        const TMBElement* e = f_->getElement(pos);
        if (!e || e->IsDeleted()) return;
        TMBElement* symbol = nullptr;
        if (const auto* t = dynamic_cast<const TMBTextElement*>(e)) {
            symbol = SymbolOfText(pos, *t);
        } else if (IsSymbol(*e)) {
            // A symbol already handled through its text is done.
            if (joined_.count(pos)) return;
            symbol = const_cast<TMBElement*>(e);
        } else {
            ReportControlError(nullptr, pos, nullptr, errcode::kLineOnWrongLayer, 0);
            return;
        }
        if (!symbol) return;
        // Entered before the elevation is checked, so a symbol reached through its text and
        // lacking an elevation is reported once, not again in its own turn.
        joined_.insert(symbol->GetFpos());
        const TVQAtrybValue* v = Upper(symbol);
        const DPoint2d at = symbol->Origin();
        if (!v) {
            ReportControlError(&at, pos, nullptr, errcode::kNoAttributesNorText, 0);
            return;
        }
        SnapToPipe(pos, *symbol, *v);
    }

    void SnapToPipe(filefposTYP pos, const TMBElement& symbol, const TVQAtrybValue& v) {
        TVQStaticScanner& s = run_.Scanner(false);
        const TVQAtrybXYElement* p = v.GetPlacement(0);
        const DPoint2d at = symbol.Origin();
        TTypeSwitch pipes(s);
        // Pairs are sorted by point layer, so the search with pipe layer 0 lands on the first pair
        // of the symbol's layer: from (100,10), (100,12), (200,7), layer 100 switches on 10 and
        // 12.
        const auto first = std::lower_bound(pairs_.begin(), pairs_.end(), TPipeLayerPair{symbol.Getobiekt_typid(), 0});
        for (auto it = first; it != pairs_.end() && it->first == symbol.Getobiekt_typid(); ++it) pipes.On(it->second);
        s.SetModes(0, 0, 1, 1, 0);
        MBRange r(at);
        r.grow(-st_.distance, st_.distance, st_.distance, -st_.distance);
        s.SetRange(r);
        s.Run();

        int m = 0;
        bool on = false;
        TZnalPrzew choice;
        std::vector<TZnalPrzew> candidates;
        for (const TMBElement* e : run_.Found()) {
            const auto* line = dynamic_cast<const TMBLineElement*>(e);
            if (!line) continue;
            DPoint2d foot;
            int seg = -1;
            const double d = line->odlOdeMnieMin(at, &foot, &seg);
            // The search box is a square whose corners reach about 0.707 for a distance of 0.5, so
            // the true distance is tested again.
            if (d > st_.distance) continue;
            on = d < kOnPipe;
            const double a = SegmentDirection(*line, seg);
            // A pipe that is merely near must match the angle of a free-standing description
            // within the tolerance; a pipe under the symbol, a symbol without a description or an
            // anchored description needs no such match.
            if (!(on || !p || p->HasAnchor() || dpmPorownajKaty(a, p->angle, tolerance_, 1))) continue;
            ++m;
            choice = {line, foot, dpmNormujKat(a), seg};
            // No free description can decide between pipes here, so the first pipe under the
            // symbol is taken as the single choice.
            if (on && (!p || p->HasAnchor())) {
                m = 1;
                break;
            }
            if (on) candidates.push_back(choice);
        }
        // Pipes under the symbol are told apart by the free description: the one nearest to its
        // point wins and gives the direction of its nearest segment, while the foot stays that of
        // the symbol. Candidates are collected only when p is set, so p can be read here. Walking
        // backwards with a strict comparison gives a tie to the pipe found last.
        if (!candidates.empty()) {
            double best = kFar;
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
                int seg = -1;
                const double d = it->line->odlOdeMnieMin(p->point, nullptr, &seg);
                if (d < best) {
                    best = d;
                    choice = {it->line, it->foot, dpmNormujKat(SegmentDirection(*it->line, seg)), seg};
                }
            }
            m = 1;
            on = true;
        }
        const bool onePipe = m == 1 && choice.line;
        bool described = p != nullptr;
        if (onePipe && st_.snapToPipe) described = Place(pos, symbol, v, choice, on) || described;
        // Without a single pipe, a described symbol is reported as having none or several; an
        // undescribed one gets the 3523 report below instead.
        if (!onePipe && p) ReportControlError(&at, symbol.GetFpos(), nullptr, m < 2 ? errcode::kPipeElevationNoPipe : errcode::kPipeElevationManyPipes, 0);
        if (!described) ReportControlError(&at, symbol.GetFpos(), nullptr, 3523, 0);
        s.SetModes(0, 0, 0, 0, 0);
    }

    // Moves the symbol onto the pipe and lays its description along it; true when the symbol has a
    // description afterwards.
    bool Place(filefposTYP pos, const TMBElement& symbol, const TVQAtrybValue& v, const TZnalPrzew& choice, bool on) {
        DPoint2d foot = choice.foot;
        roundDPoint2d(foot);
        // Changes gather on a clone, which is dropped again if nothing changed, so an unchanged
        // symbol causes no update.
        std::unique_ptr<TMBElement> copy(symbol.Clone());
        bool changed = false;
        if (!on) {
            static_cast<TMBCellElement&>(*copy).origin = foot;
            changed = true;
        }
        double d = choice.direction;
        // Directions pointing left are turned by half a circle so that the text is not upside
        // down: 170 degrees become -10, and 200 become 20.
        if (d > std::numbers::pi / 2 && d < 3 * std::numbers::pi / 2) d -= std::numbers::pi;
        TVQAtrybValue* cv = Upper(copy.get());
        if (!v.GetPlacement(0) && st_.describe) {
            cv->AddPlacementAt(foot, d, 15);
            changed = true;
        }
        TVQAtrybXYElement* p = cv->GetPlacement(0);
        if (p && !p->HasAnchor() && st_.turnToPipe && !dpmPorownajKaty(d, p->angle, tolerance_, 1)) {
            bool keep = false;
            // A text wider than its segment keeps its angle, unless the segment is the last one: a
            // line with 4 points tests segments 0 and 1 and not 2.
            if (choice.segment < choice.line->GetnumPoints() - 2) {
                MBRange range;
                const std::uint16_t type = f_->getElement(pos) ? f_->getElement(pos)->Getobiekt_typid() : 0;
                keep = CalculateRangeVQAtryb(range, v.text, "", type, v.id, p, 0) &&
                       SegmentLength(*choice.line, choice.segment) < range.xhigh - range.xlow;
            }
            if (!keep) {
                p->angle = static_cast<float>(d);
                changed = true;
            }
        }
        if (p && p->HasAnchor() && !rowneDPointXYeps(p->point, foot, kEps)) {
            p->point = foot;
            changed = true;
        }
        if (!changed) return p != nullptr;
        copy->Refresh();
        const filefposTYP at = symbol.GetFpos();
        const DPoint2d origin = copy->Origin();
        if (run_.Update(at, copy.release())) {
            f_->getElement(at)->SetSelected(true);
            ReportControlError(&origin, pos, "Uaktualniony !", 0, 2);
        }
        return p != nullptr;
    }

    TCleanupRun& run_;
    TMBFile* f_;
    const TPipeElevationSettings& st_;
    std::vector<TPipeLayerPair> pairs_;
    double tolerance_;
    std::set<filefposTYP> joined_;
};

}  // namespace

// The list is emptied first, so it holds no old pairs on failure. A data set without rows still
// returns true with an empty list.
bool LoadPipeLayerPairs(std::vector<TPipeLayerPair>& pairs) {
    pairs.clear();
    std::unique_ptr<TOracleDataSet> ds(rscLib ? rscLib->OpenDataSet(kLayerPairsSql, "", "", "", nullptr) : nullptr);
    if (!ds) return false;
    for (; !ds->Eof(); ds->Next())
        pairs.emplace_back(static_cast<std::uint16_t>(ds->FieldAsInteger("nr_w")),
                           static_cast<std::uint16_t>(ds->FieldAsInteger("prznr_w")));
    return true;
}

bool RepairPipeElevations(TCleanupRun& run, const TPipeElevationSettings& settings, const std::string& caption) {
    run.Checking();
    std::vector<TPipeLayerPair> pairs;
    if (!run.Drawing() || !LoadPipeLayerPairs(pairs)) return false;
    TPipeRun(run, settings, std::move(pairs)).Execute();
    run.MarkUndo(caption);
    return true;
}
