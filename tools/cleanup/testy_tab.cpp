#include "tools/cleanup/testy_tab.h"

#include <memory>

#include "tools/core/cleanup_run.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "numerix/numerix.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"

namespace {

constexpr std::uint16_t kAttribData = 31225;

const TMBLineElement* ClosedShapeAt(const TMBFile& d, std::uint32_t pos) {
    const auto* e = dynamic_cast<const TMBLineElement*>(d.getElement(pos));
    if (!e || e->IsDeleted()) return nullptr;
    return IsPlainLineKind(e->Gettype()) && e->IsClosed() ? e : nullptr;
}

}  // namespace

bool AreaDiff(TCleanupRun& run, const std::string& caption) {
    TMBFile* d = run.Drawing();
    const TMBLineElement* e1 = d ? ClosedShapeAt(*d, 1) : nullptr;
    const TMBLineElement* e2 = d ? ClosedShapeAt(*d, 2) : nullptr;
    if (!e1 || !e2) {
        ErrorBox("Błędne dane !\nMa być: fpos=1 i 2 = shape", "");
        return false;
    }
    DPoint2dVector r;
    if (!PolygonBooleanPCRetTriangels(e1->Points(), e2->Points(), r, 0) || r.empty()) return true;
    const TMBElement* third = d->getElement(3);
    const bool replace = third && !third->IsDeleted();
    std::unique_ptr<TMBLineElement> out;
    if (const auto* l = replace ? dynamic_cast<const TMBLineElement*>(third) : nullptr)
        out.reset(static_cast<TMBLineElement*>(l->Clone()));
    else
        out.reset(static_cast<TMBLineElement*>(e2->Clone()));
    out->Assignp(r);
    out->Fill().AddFill(true, 2);
    out->Refresh();
    TMBLineElement* stored = out.get();
    const bool written = replace ? run.Update(3, out.release()) : run.Add(out.release()) != 0;
    if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW(); written && view) stored->Draw2Buff(view, 0, true, nullptr, 0);
    // Its own undo step, never joined to the next tool's.
    run.MarkUndo(caption);
    return true;
}

int SelectAttribData31225(TCleanupRun& run) {
    TMBFile* d = run.Drawing();
    if (!d) return 0;
    int n = 0;
    for (std::uint32_t pos = 1; pos < d->ElementCount(); ++pos) {
        TMBElement* e = d->getElement(pos);
        const TAttribDataContainer* data = e ? e->Hasattribdata() : nullptr;
        if (!data || !data->get(kAttribData)) continue;
        e->SetSelected(true);
        ++n;
    }
    return n;
}
