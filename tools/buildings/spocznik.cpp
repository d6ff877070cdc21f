/*
 * Adds landing segments to existing stairs. After the stairs are picked, two points A and B give
 * the run; BuildLandings hatches the ring from StairsOutline along it, first as a preview that
 * follows the cursor and then for good. The work is done on a clone, which replaces the element in
 * the drawing only at the second point.
 */
#include "tools/buildings/spocznik.h"

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_hatch.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqshared/host_binding.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/tools/locate.h"
#include "numerix/numerix.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBToolPlaceSchodySpocznik = RegisterTool<TMBToolPlaceSchodySpocznik>("TMBToolPlaceSchodySpocznik");
constexpr std::uint16_t kLanding = 1;
}  // namespace

DPoint2dVector StairsOutline(const TMBLineElement& stairs) {
    DPoint2dVector ring;
    if (!stairs.IsSegmentCoded()) {
        if (stairs.IsClosed()) ring = stairs.Points();
    } else {
        DPoint2d a, b;
        for (int i = 0; stairs.segment(i, a, b); ++i) {
            // Landings added earlier lie across the outline and would break the chain of its
            // corners.
            if (stairs.segwar(i) == kLanding) continue;
            // Only the first segment gives its start point, the others just their ends, so the
            // segments must follow one another. Four sides of a rectangle give five points, the
            // last equal to the first, and nothing needs closing; three sides give four points and
            // the start is appended.
            if (ring.empty()) ring.push_back(a);
            ring.push_back(b);
        }
    }
    if (ring.size() > 1 && !(ring.front() == ring.back())) ring.push_back(ring.front());
    return ring;
}

TMBToolPlaceSchodySpocznik::TMBToolPlaceSchodySpocznik(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolPlaceSchodySpocznik", form);
    modeWord = 33;
}

int TMBToolPlaceSchodySpocznik::Restart() {
    OnReset = nullptr;
    OnElementAccepted = [this] { OnStairsAccepted(); };
    OnDataPoint = [this](DPoint3d* p) { OnFirstPoint(p); };
    OnDynamics = nullptr;
    locateActive = true;
    SetCursor(crLocate);
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        loc.setAllTypesSearch(false);
        // Only segmented lines can be picked, because the landings are told from the outline by
        // their segment codes.
        loc.setTypesSearch(MBK_LINEJEZ);
        loc.restart(view);
    }
    stairs = 0;
    copy.reset();
    ShowOptionWindows();
    return 0;
}

void TMBToolPlaceSchodySpocznik::CleanUp() {
    copy.reset();
    TMBVqTool::CleanUp();
}

void TMBToolPlaceSchodySpocznik::OnStairsAccepted() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    const auto* line = dynamic_cast<const TMBLineElement*>(loc.GetElement());
    if (!line) return;
    stairs = loc.GetFpos();
    // The new segments go into this clone, so a restart before the second point leaves the drawing
    // untouched.
    copy.reset(static_cast<TMBLineElement*>(line->Clone()));
    locateActive = false;
    SetCursor(crPoint);
    f->updateElementAktywnaWarstwa(&hatch, 1);
}

void TMBToolPlaceSchodySpocznik::OnFirstPoint(DPoint3d* p) {
    // Points are handled from Restart on; until stairs are accepted there is no clone and they are
    // ignored.
    if (!copy) return;
    A = p->xy();
    OnDynamics = [this](DPoint3d* c, int m) { BuildLandings(A, c->xy(), m); };
    OnDataPoint = [this](DPoint3d* q) { OnSecondPoint(q); };
}

double TMBToolPlaceSchodySpocznik::Spacing() const {
    const double v = toolopt::Value("odstepSchody");
    if (v != 0) return v;
    // At map scale 500 the default is 1.0; at other scales, and without the resource library, it
    // is 0.7.
    return rscLib && rscLib->GetScale() == 500 ? 1.0 : 0.7;
}

void TMBToolPlaceSchodySpocznik::BuildLandings(const DPoint2d& a, const DPoint2d& b, int mode) {
    // Comes before the test for equal points, so a run without length leaves no segments from the
    // previous cursor position.
    hatch.clear();
    if (a.x == b.x && a.y == b.y) return;
    if (mode != 0) {
        preview.clear();
        preview.add(a);
        preview.add(b);
        preview.Refresh();
        preview.Draw2Buff(view, mode, false, nullptr, 1);
    }
    DPoint2dVector pairs;
    if (copy && Szrafuj(StairsOutline(*copy), a, b, 0.0, Spacing(), true, nullptr, pairs))
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            DPoint2d seg[2] = {pairs[i], pairs[i + 1]};
            roundDPoint2d(seg[0]);
            roundDPoint2d(seg[1]);
            hatch.addSegment(seg, kLanding);
        }
    hatch.Refresh();
    if (mode != 0) hatch.Draw2Buff(view, mode, false, nullptr, 1);
}

void TMBToolPlaceSchodySpocznik::OnSecondPoint(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f || !copy) return;
    B = p->xy();
    // Built again for the clicked point without drawing, since the preview may belong to another
    // position.
    BuildLandings(A, B, 0);
    DPoint2d a, b;
    for (int i = 0; hatch.segment(i, a, b); ++i) {
        const DPoint2d seg[2] = {a, b};
        copy->addSegment(seg, kLanding);
    }
    copy->Refresh();
    // Ownership passes to the drawing when the update succeeds; when it returns false the element
    // is still ours and is deleted here. The release leaves copy empty in both cases.
    TMBLineElement* written = copy.release();
    if (!f->updateNarzedzieElement(stairs, written, false, nullptr)) delete written;
    CallRestart();
}
