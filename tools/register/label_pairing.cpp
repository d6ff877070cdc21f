/*
 * Links objects to nearby texts by copying a text into an attribute of the object and placing that
 * attribute where the text stood. Candidate pairs are collected first, sorted with the best at the
 * front, then taken greedily, so an object and a text are each used at most once. Scratch marks on
 * elements carry the state: during linking they mean a text is taken, and in the crossing checks
 * that an object has already met a neighbour. The checks clear the marks and delete texts, so they
 * must follow linking and the report of loose spot labels.
 */
#include "tools/register/label_pairing.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_run.h"
#include "tools/core/cleanup_shared.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/core/geosgeom.h"
#include "tools/core/object_codes.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr double kEps = 1e-8;
constexpr std::uint16_t kElevation = attrid::kUpperElevation;
using attrid::kLowerElevation;
constexpr std::uint8_t kJustNone = 15;

// Spot heights and the label type of each.
constexpr std::pair<std::uint16_t, std::uint16_t> kSpotLabels[] = {{1915, 2241}, {1847, 2239}, {1838, 2238}};
// Label types never reported as loose.
constexpr std::uint16_t kNeverReported[] = {1009, 1060, 1062, 1063, 1064, 1065, 1066, 1067, 1069, 1072,
                                            1090, 1091, 1093, 1094, 1095, 1097, 1906, 1908, 2500};

template <std::size_t N>
bool In(const std::uint16_t (&list)[N], std::uint16_t t) {
    return std::find(std::begin(list), std::end(list), t) != std::end(list);
}

// For the scanner calls that receive a bare pointer and so need an end mark in the list itself.
std::vector<std::uint16_t> ZeroTerminated(std::vector<std::uint16_t> v) {
    v.push_back(0);
    return v;
}

const TVQAtrybValue* ValueOf(const TMBElement* el, std::uint16_t attribute) {
    return el && el->Hasmzatryb() ? el->Getmzatryb()->Find(attribute) : nullptr;
}

// An attribute that exists with an empty text counts as missing, so such an object can still be
// linked.
bool HasText(const TMBElement* el, std::uint16_t attribute) {
    const TVQAtrybValue* v = ValueOf(el, attribute);
    return v && !v->text.empty();
}

double UnionArea(const MBRange& a, const MBRange& b) {
    MBRange u = a;
    u.RangeUnion(b);
    return (u.xhigh - u.xlow) * (u.yhigh - u.ylow);
}

// The text's outline as a closed line, for distances.
void Outline(const TMBTextElement& t, TMBLineElement& work) {
    DPoint2dVector pts;
    t.Text_extractShape(pts);
    work.Assignp(pts);
    work.Refresh();
}

void DrawLink(const DPoint2d& from, const DPoint2d& to, int k) {
    if (!vqObiekty) return;
    const DPoint2d pts[2] = {from, to};
    // The fifth argument runs through 1..128 and starts over: k = 127 gives 128, k = 128 gives 1.
    vqObiekty->DrawHighlight(pts, 2, VQadGlobal().GetFACTIVEVIEW(), 2, k % 128 + 1, 0, 0);
}

TMBTextElement* TextAt(TMBFile* f, filefposTYP pos) { return dynamic_cast<TMBTextElement*>(f->getElement(pos)); }

// The placement of a linked label: its leader's anchor, else its origin and angle.
void PlaceLikeText(TVQAtrybValue& v, const TMBTextElement& t) {
    if (t.HasLeader())
        v.AddPlacementWithAnchor(&t.origin, &t.Getodnosnik(), static_cast<std::uint8_t>(t.LeaderSide()), 0.0);
    else
        v.AddPlacementAt(t.origin, t.angle, kJustNone);
}

using TRemoval = std::set<std::pair<TVQAtrybValue*, const TVQAtrybXYElement*>>;

// Linked spot heights whose ranges meet another linked one: reported once per group, their labels
// stay and the placements pointing at the labels go (each once, however many neighbours).
void CheckIntersectingSpots(TCleanupRun& run, const std::vector<TDluCellText>& pairs,
                            std::vector<filefposTYP>& linked) {
    TMBFile* f = run.Drawing();
    run.ClearScratchMarks();
    TVQStaticScanner& s = run.Scanner(false);
    s.SetAllTypes(false);
    s.SetType(MBK_SYMBOL, true);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetRangeFilter(true);
    // binary_search below needs the list in order.
    std::sort(linked.begin(), linked.end());
    s.SetObjectTypeList({});
    TRemoval removal;
    for (const TDluCellText& pair : pairs) {
        // Pairs that lost out during linking have no placement of their own to check.
        if (!pair.used) continue;
        TMBElement* m = f->getElement(pair.object);
        auto* v = const_cast<TVQAtrybValue*>(ValueOf(m, kElevation));
        if (!v || v->PlacementCount() == 0) continue;
        // Only neighbours of the same type are looked for; the type is switched off again at the
        // end of the pass so it does not leak into the next pair.
        s.SetObjectType(m->Getobiekt_typid(), true);
        s.SetRange(m->GetRange());
        std::vector<filefposTYP> n{pair.object};
        // The label to delete; set to 0 once a neighbour is met, which keeps the text in the
        // drawing.
        filefposTYP x = pair.text;
        if (s.Run() > 0) {
            const TMBTextElement* label = TextAt(f, x);
            for (filefposTYP rp : run.FoundPositions()) {
                TMBElement* r = f->getElement(rp);
                const TVQAtrybValue* rv = ValueOf(r, kElevation);
                // A neighbour counts only if it was linked in this run and still shows a placed,
                // non-empty elevation.
                if (rp == pair.object || !std::binary_search(linked.begin(), linked.end(), rp) || !rv ||
                    rv->text.empty() || rv->PlacementCount() == 0)
                    continue;
                // The placement to drop is the one standing at the label's origin. It is only
                // noted here: removing it now could leave this spot with no placements, and a
                // later pair would then fail to see it as a neighbour.
                for (unsigned i = v->PlacementCount(); label && i-- > 0;) {
                    const TVQAtrybXYElement* pl = v->GetPlacement(i);
                    if (rowneDPointXYeps(pl->point, label->origin, kEps)) removal.insert({v, pl});
                }
                // A marked neighbour has already been through its own pass and met this spot. If A
                // and B cross, A's pass reports both and marks A; B's pass finds A marked, reports
                // nothing, but still keeps B's label.
                if (r->GetScratchMark() == 0) n.push_back(rp);
                x = 0;
                m->SetScratchMark(1);
            }
        }
        if (n.size() > 1) ReportControlErrors(n, "Przecinają się rangi punktów", 6000, 1);
        // With no crossing the attribute placement stands in for the text, so the text goes.
        if (x != 0) run.Delete(x);
        s.SetObjectType(m->Getobiekt_typid(), false);
    }
    // Now that all pairs have been compared, the placements can go; the set holds each one once
    // even if several neighbours asked for it.
    for (const auto& [value, placement] : removal) value->RemovePlacement(placement);
}

// Objects linked to their labels whose ranges meet another object of the type that has the
// attribute: one report per group; every linked label goes.
void CheckIntersectingObjects(TCleanupRun& run, const std::vector<TDluCellText>& pairs, std::uint16_t attribute) {
    TMBFile* f = run.Drawing();
    run.ClearScratchMarks();
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_SYMBOL, MBK_SHAPE}, true);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetRangeFilter(true);
    s.SetObjectTypeList({});
    for (const TDluCellText& pair : pairs) {
        if (!pair.used) continue;
        TMBElement* m = f->getElement(pair.object);
        const TVQAtrybValue* v = ValueOf(m, attribute);
        // An object without a placement starts no search, yet its text is still deleted below.
        if (v && v->PlacementCount() > 0) {
            s.SetObjectType(m->Getobiekt_typid(), true);
            s.SetRange(m->GetRange());
            std::vector<filefposTYP> n{pair.object};
            s.Run();
            for (filefposTYP rp : run.FoundPositions()) {
                TMBElement* r = f->getElement(rp);
                // Unlike the spot check, a neighbour need not have been linked in this run; having
                // the attribute text is enough.
                if (rp == pair.object || !HasText(r, attribute)) continue;
                // The mark keeps a crossing pair from being reported a second time from the other
                // side.
                if (r->GetScratchMark() == 0) n.push_back(rp);
                m->SetScratchMark(1);
            }
            if (n.size() >= 2) ReportControlErrors(n, "Przecinają się rangi obiektów", 6000, 1);
        }
        run.Delete(pair.text);
        if (m) s.SetObjectType(m->Getobiekt_typid(), false);
    }
}

struct TNearest {
    // Starts at the largest float, so an object that cannot be measured fails any ordinary
    // distance limit.
    double distance = 3.4028235e38;
    DPoint2d point;
};

// Distance of a label to an object: point objects from their origin, areas from their outline.
TNearest LabelDistance(const TMBElement& o, const TMBTextElement& t, TMBLineElement& work) {
    // Needs work to hold the outline of t already, so Outline must be called for the same text
    // first.
    TNearest n;
    const std::uint8_t kind = o.Gettype();
    const bool point = kind == MBK_SYMBOL || kind == MBK_CELL || kind == MBK_PUNKT;
    if (point) {
        const DPoint2d at = o.Origin();
        const DPoint2d snap = t.snapPoint();
        // A text whose origin or snap point sits on the object counts as distance 0, even where
        // its outline lies a little way off.
        if (rowneDPointXYeps(t.origin, at, kEps)) return {0.0, t.origin};
        if (rowneDPointXYeps(snap, at, kEps)) return {0.0, snap};
        n.distance = work.odlOdeMnieMin(at, &n.point);
        return n;
    }
    n.point = t.snapPoint();
    const auto* area = dynamic_cast<const TMBLineElement*>(&o);
    if (!area) return n;
    // A label whose snap point is inside the area is at distance 0; otherwise the gap between the
    // two outlines counts.
    n.distance = area->IsInside(n.point) ? 0.0 : GEOSElementDistance(&work, &o);
    return n;
}

bool IsNumericLabel(const TMBTextElement& t) {
    std::string upper, lower;
    t.LiczMian(upper, lower);
    // One numeric part is enough, so a label with a number above and a word below still counts as
    // numeric.
    return IsFloatText(upper) || IsFloatText(lower);
}

}  // namespace

// Lowest key first, which lets the linking loops take the best pair they meet. The object and text
// positions break ties, so equal keys come out in the same order on each run.
void SortPairs(std::vector<TDluCellText>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const TDluCellText& a, const TDluCellText& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.object != b.object) return a.object < b.object;
        return a.text < b.text;
    });
}

TMBPunktElement* NewPointFrom(const TMBElement& src, const DPoint2d& origin) {
    auto* g = new TMBPunktElement();
    g->AssignMBEl(src);
    // The kind and origin are set after the copy from src so that they have the last word. The
    // caller receives a new element it must hand on or delete.
    g->Settype(MBK_PUNKT);
    g->origin = origin;
    g->Refresh();
    return g;
}

// Works in four steps: pair each spot lacking an elevation with texts within the distance, link
// greedily, report the height labels left over, then check linked spots for crossing ranges.
// Returns false without a drawing or when no spots are found.
bool LinkSpotHeights(TCleanupRun& run, double distance) {
    run.Checking();
    TMBFile* f = run.Drawing();
    if (!f) return false;
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_SYMBOL, true);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    const std::string working = "Wiązanie pikiet wysokościowych z etykietami wysok. ...";
    run.Gathering(working);
    if (s.RunForObjectType({objtype::kSpotHeightPoint, objtype::kSpotHeight, objtype::kSpotHeightLow}) == 0) {
        InfoBox("Brak obiektów (pikiet wysokościowych) !", "");
        return false;
    }
    const std::vector<filefposTYP> spots = run.FoundPositions();
    run.StartProgress(static_cast<int>(spots.size()), working);
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    s.SetSwitch(0);
    s.SetRangeFilter(true);
    s.SetObjectTypeList({});
    // One working outline, overwritten for each text that is measured.
    TMBLineElement work(MBK_SHAPE);
    run.ClearScratchMarks();

    std::vector<TDluCellText> pairs;
    for (std::size_t j = 0; j < spots.size(); ++j) {
        const TMBElement* p = f->getElement(spots[j]);
        if (!p || HasText(p, kElevation)) continue;
        if (run.Cancelled(static_cast<int>(j + 1))) break;
        std::uint16_t label = 0;
        for (const auto& [spot, l] : kSpotLabels)
            if (spot == p->Getobiekt_typid()) label = l;
        // Texts may carry either the label type or the spot's own type: for a spot of type 1915
        // both 2241 and 1915 are searched. Both are switched off after the scan, or the next spot
        // would find them too.
        s.SetObjectType(label, true);
        s.SetObjectType(p->Getobiekt_typid(), true);
        const DPoint2d at = p->Origin();
        MBRange r(at);
        // The box is only a coarse filter. With a distance of 2, a text nearest at 1.9 right and
        // 1.9 up falls within it but is about 2.69 away, so the exact distance is tested below.
        r.grow(-distance, distance, distance, -distance);
        s.SetRange(r);
        s.Run();
        int k = 0;
        for (filefposTYP tp : run.FoundPositions()) {
            const TMBTextElement* t = TextAt(f, tp);
            if (!t) continue;
            Outline(*t, work);
            DPoint2d foot;
            if (work.odlOdeMnieMin(at, &foot) <= distance) {
                // The key is the area around spot and text together, not the distance measured
                // above, so compact pairs are served first.
                pairs.push_back({UnionArea(t->GetRange(), p->GetRange()), false, spots[j], tp});
                DrawLink(at, foot, k);
            }
            ++k;
        }
        s.SetObjectType(label, false);
        s.SetObjectType(p->Getobiekt_typid(), false);
    }
    SortPairs(pairs);

    std::vector<filefposTYP> linked;
    for (TDluCellText& pair : pairs) {
        TMBTextElement* t = TextAt(f, pair.text);
        const TMBElement* p = f->getElement(pair.object);
        // The mark shows a taken text and the elevation a served spot. With sorted pairs S1-T1,
        // S1-T2, S2-T1 and S2-T2, the first links, the second fails on S1's elevation, the third
        // on T1's mark, and the fourth links.
        if (!t || !p || t->GetScratchMark() != 0 || HasText(p, kElevation)) continue;
        TMBElement* copy = p->Clone();
        SetAttributeText(copy, kElevation, t->text)->AddPlacementAt(t->origin, t->angle, kJustNone);
        // A refused update leaves the text unmarked, so a later pair may still use it.
        if (!run.Update(pair.object, copy)) continue;
        linked.push_back(pair.object);
        pair.used = true;
        t->SetScratchMark(1);
    }

    s.SetSwitch(0);
    s.SetObjectTypeList({1915, 1847, 1838, 2241, 2239, 2238});
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    // The range of the last spot must no longer apply, as this scan looks for leftover labels
    // everywhere.
    s.SetRangeFilter(false);
    s.Run();
    // A mark of 0 means no spot took the text.
    for (TMBElement* e : run.Found())
        if (auto* t = dynamic_cast<TMBTextElement*>(e); t && t->GetScratchMark() == 0)
            ReportControlError(&t->origin, t->GetFpos(), nullptr, errcode::kLooseAttributeText, 1);

    // Comes after the report above because it clears the marks and deletes linked texts.
    CheckIntersectingSpots(run, pairs, linked);
    glFlushFinish();
    run.MarkUndo("Powiąż pikiety wysokościowe z najbliższym tekstem - rzędną");
    return true;
}

// Links the objects of the given types to labels of the given label types. Without a label list,
// the dictionary supplies one from the first object type alone, provided that type has a text type
// for the attribute. Returns false when there is nothing to work on; true does not mean that a
// pair was linked.
bool LinkObjectTypeWithLabels(TCleanupRun& run, const std::vector<std::uint16_t>& types,
                              const std::optional<std::vector<std::uint16_t>>& labels, std::uint16_t attribute,
                              double distance) {
    run.Checking();
    TMBFile* f = run.Drawing();
    if (!f || types.empty()) return false;
    std::vector<std::uint16_t> labelTypes;
    if (labels) {
        labelTypes = *labels;
    } else {
        if (!rscLib || rscLib->GetAttributeTextType(types[0], attribute) == 0) return false;
        const RscTypeList l = rscLib->GetDescriptionLayer(types[0]);
        // The count is held between 0 and the size of the array, so a negative or too large count
        // cannot run past the end.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(l.count, 0)), l.types.size());
        labelTypes.assign(l.types.begin(), l.types.begin() + static_cast<std::ptrdiff_t>(n));
    }
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_SYMBOL, MBK_SHAPE}, true);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    run.ProgressText("Wiązanie obiektu z opisem - " + (rscLib ? rscLib->GetObjectTypeName(types[0]) : std::string()) +
                     " ...");
    const std::vector<std::uint16_t> typeList = ZeroTerminated(types);
    s.RunForObjectType(typeList.data());
    const std::vector<filefposTYP> objects = run.FoundPositions();
    if (objects.empty()) return false;

    run.ClearScratchMarks();
    std::vector<TDluCellText> pairs = FindObjectLabelPairs(run, objects, labelTypes, attribute, distance);
    for (TDluCellText& pair : pairs) {
        TMBTextElement* t = TextAt(f, pair.text);
        const TMBElement* o = f->getElement(pair.object);
        // The same greedy claim as for spot heights: a text or an object already served is passed
        // over.
        if (!t || !o || t->GetScratchMark() != 0 || HasText(o, attribute)) continue;
        // A survey point stored as another kind is rebuilt as a point element at its origin;
        // anything else is changed on a plain clone.
        TMBElement* g = objtype::IsSurveyPointType(o->Getobiekt_typid()) && o->Gettype() != MBK_PUNKT
                            ? NewPointFrom(*o, o->Origin())
                            : o->Clone();
        std::string upper, lower;
        t->LiczMian(upper, lower);
        TVQAtrybValue* v = SetAttributeText(g, attribute, upper);
        // An elevation label can give two heights: parts "123.45" and "122.10" fill the upper and
        // lower elevation, while a lower part that is not a number is dropped.
        if (attribute == kElevation && IsFloatText(lower)) SetAttributeText(g, kLowerElevation, lower);
        PlaceLikeText(*v, *t);
        if (!run.Update(pair.object, g)) continue;
        pair.used = true;
        t->SetScratchMark(1);
    }
    // Must wait until linking is over, since it clears the marks that tell which texts are taken.
    CheckIntersectingObjects(run, pairs, attribute);
    run.MarkUndo("Wiązanie obiektu z opisem");
    return true;
}

// Collects the pairs within reach, best first, and changes no element. One text may appear with
// several objects and one object with several texts; the caller settles who gets what.
std::vector<TDluCellText> FindObjectLabelPairs(TCleanupRun& run, const std::vector<filefposTYP>& objects,
                                               const std::vector<std::uint16_t>& labelTypes, std::uint16_t attribute,
                                               double distance) {
    TMBFile* f = run.Drawing();
    std::vector<TDluCellText> pairs;
    if (!f) return pairs;
    TVQStaticScanner& s = run.Scanner(false);
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    const std::vector<std::uint16_t> labelList = ZeroTerminated(labelTypes);
    s.SetObjectTypeList(labelList.data());
    s.SetRangeFilter(true);
    TMBLineElement work(MBK_SHAPE);
    for (filefposTYP op : objects) {
        const TMBElement* o = f->getElement(op);
        // Objects that already have the attribute text are left out, so running the link again
        // does not overwrite them.
        if (!o || HasText(o, attribute)) continue;
        MBRange r = o->GetRange();
        // Grown from the object's whole range, so labels beside a large area are found as well.
        r.grow(-distance, distance, distance, -distance);
        s.SetRange(r);
        s.Run();
        const bool point = o->Gettype() != MBK_SHAPE;
        int k = 0;
        for (filefposTYP tp : run.FoundPositions()) {
            const TMBTextElement* t = TextAt(f, tp);
            if (!t) continue;
            ++k;
            // Numeric texts go with the upper elevation and other texts with other attributes:
            // "12.5" is skipped for a name, and "abc" for an elevation.
            if (IsNumericLabel(*t) != (attribute == kElevation)) continue;
            Outline(*t, work);
            const TNearest d = LabelDistance(*o, *t, work);
            if (d.distance > distance) continue;
            if (point) DrawLink(o->Origin(), d.point, k - 1);
            // Points are ranked by distance and areas by the box around both; for an area, the
            // distance is 0 for each label inside and could not tell them apart.
            pairs.push_back({point ? d.distance : UnionArea(t->GetRange(), o->GetRange()), false, op, tp});
        }
    }
    SortPairs(pairs);
    return pairs;
}

void LinkObjectsWithLabels(TCleanupRun& run, std::uint16_t attribute, double distance) {
    run.Checking();
    run.ProgressText("Wiązanie obiektów z tekstami - tworzenie listy obiektów ...");
    std::vector<int> types;
    // Without a dictionary the list stays empty and nothing is linked.
    if (rscLib)
        rscLib->FillIdList("select OBIEKT_NR_W from ULMA4.MZ_ATRYB_VEDUZOR_OPISOW where MZATRYBUT_ID = " +
                               std::to_string(attribute) + " order by OBIEKT_NR_W",
                           types);
    if (types.empty()) return;
    run.StartProgress(static_cast<int>(types.size()), "Wiązanie obiektów z tekstami ...");
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (run.Cancelled(static_cast<int>(i + 1))) break;
        // Types are linked one at a time, so each uses its own label types from the dictionary.
        // The result is ignored: a type without objects does not stop the rest.
        LinkObjectTypeWithLabels(run, {static_cast<std::uint16_t>(types[i])}, std::nullopt, attribute, distance);
    }
}

void ReportUnlinkedLabels(TCleanupRun& run) {
    run.Checking();
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    s.SetType(255, true);
    s.SetOptionFlag(1, false);
    s.SetOptionFlag(2, false);
    s.Run();
    for (TMBElement* e : run.Found()) {
        auto* t = dynamic_cast<TMBTextElement*>(e);
        const std::uint16_t type = e ? e->Getobiekt_typid() : 0;
        // A text is passed over if its type is on the exempt list or the dictionary lists no extra
        // types for it; without a dictionary nothing is reported.
        if (!t || In(kNeverReported, type) || !rscLib || rscLib->GetObjectTypeExtra(type).count == 0) continue;
        ReportControlError(&t->origin, t->GetFpos(), nullptr, errcode::kLooseAttributeText, 1);
    }
}
