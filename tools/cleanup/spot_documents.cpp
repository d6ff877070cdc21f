/*
 * Gives map elements a document, or an origin attribute, according to the spot points lying at
 * their own points, and can list elements that have no document. AssignFromSpotPoints gathers the
 * elements through the run's scanner and passes each to AssignOrigin or, when its dokId is 0, to
 * AssignDocument. AssignDocument asks FindSpotPointDocument about the points from TestPoints and
 * merges the answers into one document or a conflict. One lookup scanner is shared by the whole
 * origin loop, and a single undo mark follows the loop in both modes.
 */
#include "tools/cleanup/spot_documents.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_run.h"
#include "tools/core/cleanup_shared.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "tools/core/object_codes.h"
#include "numerix/numerix.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr double kStep = 0.25;
using errcode::kSpotConflict;

// Without a loaded dictionary, or when the type's option 15 is zero, the origin goes to attribute
// 16.
std::uint16_t OriginAttribute(std::uint16_t type) {
    return rscLib && rscLib->GetObjectTypeOption(type, 15) != 0 ? 15 : 16;
}

// The points at which an element's spot points are looked for.
DPoint2dVector TestPoints(const TMBElement& h) {
    DPoint2dVector pts;
    if (const auto* t = dynamic_cast<const TMBTextElement*>(&h)) {
        pts.push_back(t->origin);
        if (!t->HasLeader() && t->textFlags2 != 2) {
            DPoint2d snap = t->snapPoint();
            roundDPoint2d(snap);
            pts.push_back(snap);
        }
        return pts;
    }
    if (const auto* c = dynamic_cast<const TMBCurveElement*>(&h)) {
        const DPoint2dVector& v = c->Points();
        // The two stored points at each end of a curve are not pass points, so they are dropped: 8
        // stored points give 4 test points, while 4 or fewer give none.
        if (v.size() > 4) pts.assign(v.begin() + 2, v.end() - 2);
        return pts;
    }
    h.Stroke2Points(pts, kStep);
    if (h.IsClosed() && IsPlainLineKind(h.Gettype()) && rscLib && rscLib->GetNetworkIndex(h.Getobiekt_typid()) != 0) {
        if (const auto* l = dynamic_cast<const TMBLineElement*>(&h); l && l->GetnumPoints() > 1) {
            // The count leaves out the closing vertex, which repeats the first: a ring stored as 5
            // points passes 4. That is why more than one point is required.
            DPoint2d centre = dpmRangeCenter(l->first(), l->GetnumPoints() - 1);
            roundDPoint2d(centre);
            pts.push_back(centre);
        }
    }
    return pts;
}

// A text's own document: its string cut after its last digit, as a report of the other system.
OperatLink OwnTextDocument(const TMBTextElement& t) {
    OperatLink u;
    std::string s = t.text;
    const std::size_t digit = s.find_last_of("0123456789");
    if (digit != std::string::npos) s.erase(digit + 1);
    // "123/2010 abc" is parsed as "123/2010 ZUDP"; a text with no digit goes in whole. A failed
    // parse resets u, so nothing half-filled reaches the caller.
    if (rscLib && !rscLib->ParseOperatLink(s + " ZUDP", u)) u = OperatLink();
    return u;
}

// A conflict at one point is remembered while the search goes on, but two points with different
// documents end it with u empty. A document in u takes precedence over the conflict state, so a
// report is made only when no document was found.
void AssignDocument(TMBElement& h, double t, bool textsOwn) {
    OperatLink u;
    int state = 0;
    for (const DPoint2d& p : TestPoints(h)) {
        OperatLink v;
        const int r = FindSpotPointDocument(v, p, t);
        if (r == 2) {
            state = 2;
        } else if (r == 1) {
            if (u.IsEmpty()) {
                u = v;
            } else if (u != v) {
                u = OperatLink();
                state = 2;
                break;
            }
        }
    }
    if (u.IsEmpty() && textsOwn)
        if (const auto* text = dynamic_cast<const TMBTextElement*>(&h)) u = OwnTextDocument(*text);
    if (!u.IsEmpty())
        h.SetDokSygn(u, 'K');
    else if (state == 2)
        ReportControlErrors({h.GetFpos()}, "Obiekt jest oparty na pikietach z różnymi kergami", kSpotConflict, 0);
}

// Either attribute, whatever its value, counts as an origin already given. One spot point on the
// element is enough, and the change is made on a clone that is then handed to the run.
void AssignOrigin(TCleanupRun& run, const TMBElement& h, TVQLokalnyScanner*& scanner) {
    const TVQAtryb* a = h.Getmzatryb();
    if (a && (a->Find(16) || a->Find(15))) return;
    DPoint2dVector pts;
    h.Stroke2Points(pts, kStep);
    for (const DPoint2d& p : pts) {
        if (ZnajdzPunktyWPunkcie(nullptr, p, true, nullptr, true, &scanner) == 0) continue;
        std::unique_ptr<TMBElement> copy(h.Clone());
        SetAttributeText(copy.get(), OriginAttribute(h.Getobiekt_typid()), "1");
        run.Update(h.GetFpos(), copy.release());
        return;
    }
}

}  // namespace

// With no scanner the result is 0 and the caller's object stays untouched. Otherwise it is cleared
// first, and spots without a document are ignored: A, none, A gives 1 with A, while A, B gives 2
// with an empty result.
int FindSpotPointDocument(OperatLink& result, const DPoint2d& p, double t) {
    TVQStaticScanner* s = NewStaticScannerForView(true);
    if (!s) return 0;
    s->SetAllTypes(false);
    s->SetTypes({MBK_PUNKT, MBK_TEXT}, true);
    s->SetType(255, true);
    // The search reaches as far as the tolerance, so a widened tolerance finds its points.
    const double reach = std::max(t, dpmGetEPSIL());
    s->SetRange(MBRange(p.x - reach, p.y - reach, p.x + reach, p.y + reach));
    // The whole drawing within the range, through the index.
    s->SetView(nullptr);
    s->Run(true);
    result = OperatLink();
    for (TMBElement* e : s->GetElements()) {
        DPoint2dVector pts;
        e->Stroke2Points(pts, kStep);
        if (pts.empty()) continue;
        // The test is per axis and strict: with t = 0.01 a spot 0.005 away matches and one a full
        // 0.01 away does not, even if the range scan returned it.
        if (!(std::abs(pts[0].x - p.x) < t && std::abs(pts[0].y - p.y) < t)) continue;
        OperatLink sig;
        if (!e->GetDokSygn(&sig, 'K')) continue;
        if (result.IsEmpty()) {
            result = sig;
        } else if (result != sig) {
            result = OperatLink();
            return 2;
        }
    }
    return result.IsEmpty() ? 0 : 1;
}

void AssignFromSpotPoints(TCleanupRun& run, TSpotMode mode, const TSpotSettings& settings) {
    run.Checking();
    run.Gathering("Zbieranie obiektów ...");
    TVQStaticScanner& s = run.Scanner(true);
    s.SetType(255, true);
    s.Run(true);
    // Held by value, so the count and indices stay fixed while the lookups run scans of their own.
    const std::vector<TMBElement*> list = run.Found();
    if (list.empty()) {
        InfoBox("Brak obiektów w rysunku !", "");
        return;
    }
    const bool origin = mode == TSpotMode::Origin;
    run.StartProgress(static_cast<int>(list.size()),
                      origin ? "Przypisywanie pochodzenia ..." : "Przypisywanie dokumentów ...");
    const double t = settings.widenTo1cm ? 0.01 : dpmGetEPSIL();
    TVQLokalnyScanner* pointScanner = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Cancelling leaves the loop but not the function, so the scanner is still freed and the
        // work done so far still gets its undo mark.
        if (run.Cancelled(static_cast<int>(i))) break;
        TMBElement* h = list[i];
        if (origin)
            AssignOrigin(run, *h, pointScanner);
        else if (h->dokId == 0)
            AssignDocument(*h, t, settings.textsOwnDocument);
    }
    delete pointScanner;
    run.MarkUndo(origin ? "Przypisywanie pochodzenia" : "Przypisywanie dokumentów");
}

void FindObjectsWithoutDocument(TCleanupRun& run, bool select, bool report) {
    run.Checking();
    run.Gathering("Analiza braku dokumentów (dla widocznych obiektów) ...");
    TVQStaticScanner& s = run.Scanner(true);
    s.SetType(255, true);
    s.Run(true);
    for (TMBElement* e : run.Found()) {
        if (e->dokId != 0) continue;
        if (select && e->GetFile()) e->GetFile()->setSelect(1, e);
        if (report) ReportControlError(nullptr, e->GetFpos(), "Brak dokumentu !", kSpotConflict, 2);
    }
    if (select) run.Redraw();
}
