/*
 * Turns point cells, and loose number texts if asked, into register points carrying a number and
 * class attributes. CellsAndTextsToRegisterPoints first gathers the cells, then sets the shared
 * scanner to texts, which FindNumberText relies on when ConvertCell looks for a cell's number. A
 * text taken by a cell is deleted, so ConvertLoneTexts, which runs afterwards, deals with what is
 * left. The report of unlinked labels comes last for the same reason.
 */
#include "tools/register/register_points.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "tools/core/cleanup_run.h"
#include "tools/core/cleanup_shared.h"
#include "tools/core/object_codes.h"
#include "tools/register/label_pairing.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr double kEps = 1e-8;
constexpr std::uint16_t kNumber = attrid::kPointNumber, kClass109 = attrid::kStabilisation, kClass110 = attrid::kOrigin;

bool Among(std::uint16_t t, std::initializer_list<std::uint16_t> list) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

std::uint16_t PointType(std::uint16_t source) {
    if (source == objtype::kSurveyPoint) return objtype::kSurveyPoint;
    if (source == objtype::kControlPoint || source == objtype::kHeightControlPoint) return objtype::kControlPoint;
    return objtype::kBoundaryPoint;
}

// Classes of a cell: the object type first for "3", the cell name too.
const char* CellClass109(std::uint16_t t, const std::string& name) {
    // The order decides when type and name disagree: type 1004 with the name 202 gets 3. Null
    // leaves the attribute unset.
    if (Among(t, {1002, 2220, 2222}) || name == "202") return "3";
    if (Among(t, {1004, 2224, 2226}) || name == "203") return "1";
    return nullptr;
}
// Not every type with a class 109 has a class 110: 2222 gets 3 above and nothing here.
const char* CellClass110(std::uint16_t t) {
    if (Among(t, {2220, 2224})) return "7";
    if (Among(t, {1002, 1004})) return "1";
    return nullptr;
}

// Loose number texts are converted only when their object type is one of these tables.
constexpr std::initializer_list<std::uint16_t> kText109Of3 = {1002, 2220, 2222, 1003, 2221, 2223};
constexpr std::initializer_list<std::uint16_t> kText109Of1 = {1004, 2224, 2226, 1005, 2225, 2227};
const char* TextClass109(std::uint16_t t) {
    if (Among(t, kText109Of3)) return "3";
    if (Among(t, kText109Of1)) return "1";
    return nullptr;
}
const char* TextClass110(std::uint16_t t) {
    if (Among(t, {2220, 2224, 2225, 2221})) return "7";
    if (Among(t, {1002, 1004, 1003, 1005})) return "1";
    return nullptr;
}

bool Has(const TMBElement* e, std::uint16_t id) { return e->Hasmzatryb() && e->Getmzatryb()->Find(id); }

// The number text of a cell: on its origin, or (unless originOnly) at the offset.
TMBTextElement* FindNumberText(TCleanupRun& run, const DPoint2d& at, const TRegisterPointSettings& st) {
    TVQStaticScanner& s = run.Scanner(false);
    const DPoint2d off{at.x + st.dx, at.y + st.dy};
    MBRange r;
    // One rectangle spans the origin and the offset point, but a text counts at those two spots
    // alone: with a cell at (10, 20) and an offset of (1, 0.5), a text at (11, 20.5) matches and
    // one at (10.5, 20.2) does not.
    s.SetRange(RangeFromCorners(r, at.x, at.y, off.x, off.y));
    s.Run();
    for (TMBElement* e : run.Found()) {
        auto* t = dynamic_cast<TMBTextElement*>(e);
        if (!t) continue;
        if (rowneDPointXYeps(t->origin, at, kEps)) return t;
        if (!st.originOnly && rowneDPointXYeps(t->origin, off, kEps)) return t;
    }
    return nullptr;
}

void ConvertCell(TCleanupRun& run, filefposTYP pos, const TRegisterPointSettings& st) {
    const auto* c = dynamic_cast<const TMBCellElement*>(run.Drawing()->getElement(pos));
    // A cell with both number and class 109 is left alone; with one of them missing, the gaps are
    // filled and existing values stay.
    if (!c || (Has(c, kNumber) && Has(c, kClass109))) return;
    std::unique_ptr<TMBElement> g(c->Gettype() == MBK_PUNKT ? c->Clone() : NewPointFrom(*c, c->origin));
    // The new object type does not count as a change: a cell that gains no attribute or placement
    // keeps its old element, and the copy is dropped.
    g->obiekt_typid = PointType(c->Getobiekt_typid());
    bool changed = false;
    if (const char* v = CellClass109(c->Getobiekt_typid(), c->name); v && !Has(g.get(), kClass109)) {
        SetAttributeText(g.get(), kClass109, v);
        changed = true;
    }
    if (const char* v = CellClass110(c->Getobiekt_typid()); v && !Has(g.get(), kClass110)) {
        SetAttributeText(g.get(), kClass110, v);
        changed = true;
    }
    if (!Has(g.get(), kNumber)) {
        if (TMBTextElement* t = FindNumberText(run, c->origin, st)) {
            // The number is copied before the text is deleted; deleting it keeps a later cell from
            // taking the same text.
            SetAttributeText(g.get(), kNumber, t->text);
            run.Delete(t);
            changed = true;
        }
    }
    if (TVQAtrybValue* n = Has(g.get(), kNumber) ? g->Getmzatryb()->Find(kNumber) : nullptr;
        n && n->PlacementCount() == 0) {
        n->AddPlacementAt(c->origin, 0.0, 15);
        changed = true;
    }
    if (changed) run.Update(pos, g.release());
}

void ConvertLoneTexts(TCleanupRun& run) {
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    s.SetSwitch(0);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    s.SetSourceSwitches(1, 0, 1, 1, 1);
    std::vector<std::uint16_t> types(kText109Of3);
    types.insert(types.end(), kText109Of1);
    // The list is passed without a length, so a 0 ends it.
    types.push_back(0);
    s.SetObjectTypeList(types.data());
    s.Run();
    for (filefposTYP pos : run.FoundPositions()) {
        const auto* e = dynamic_cast<const TMBTextElement*>(run.Drawing()->getElement(pos));
        if (!e) continue;
        TMBElement* g = NewPointFrom(*e, e->origin);
        const std::uint16_t t = e->Getobiekt_typid();
        g->obiekt_typid = PointType(t);
        if (const char* v = TextClass109(t)) SetAttributeText(g, kClass109, v);
        if (const char* v = TextClass110(t)) SetAttributeText(g, kClass110, v);
        SetAttributeText(g, kNumber, e->text)->AddPlacementAt(e->origin, 0.0, 15);
        // The text element is read up to here, since the update puts the point in its place.
        run.Update(pos, g);
    }
}

}  // namespace

void CellsAndTextsToRegisterPoints(TCleanupRun& run, const TRegisterPointSettings& settings, const char* caption) {
    if (!run.Drawing()) return;
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_SYMBOL, true);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetOptionFlag(2, false);
    s.SetSourceSwitches(1, 1, 1, 1, 1);
    s.Run();
    // Copied out, because the scanner is set up anew for texts and run again while the cells are
    // converted.
    const std::vector<filefposTYP> cells = run.FoundPositions();
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    s.SetRangeFilter(true);
    s.SetSwitch(0);
    s.SetSourceSwitches(1, 1, 1, 1, 1);
    for (filefposTYP pos : cells) ConvertCell(run, pos, settings);
    if (settings.loneTexts) ConvertLoneTexts(run);
    ReportUnlinkedLabels(run);
    run.MarkUndo(caption ? caption : "");
}
