/*
 * Runs two test tools on the drawing of a clean-up run. One combines the closed shapes at
 * positions 1 and 2 and stores the result at position 3 or as a new element; the other walks the
 * drawing and selects elements by their attribute data. Both report through the run's status line,
 * but the first also asks and complains in boxes and marks an undo step, while the second changes
 * nothing but the selection flag.
 */
#include "tools/cleanup/testy_tab.h"

#include <memory>

#include "tools/core/cleanup_run.h"
#include "tools/core/element_kinds.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "numerix/numerix.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"

namespace {

constexpr std::uint16_t kAttribData = 31225;

// Null for an empty position, a deleted element, another kind or an open line, so the caller has
// one test for every unusable input.
const TMBLineElement* ClosedShapeAt(const TMBFile& d, std::uint32_t pos) {
    const auto* e = dynamic_cast<const TMBLineElement*>(d.getElement(pos));
    if (!e || e->IsDeleted()) return nullptr;
    return IsPlainLineKind(e->Gettype()) && e->IsClosed() ? e : nullptr;
}

std::string KindText(const TMBElement& e) {
    if (dynamic_cast<const TMBTextElement*>(&e)) return "tekst";
    if (dynamic_cast<const TMBCellElement*>(&e)) return "symbol";
    return "element typu " + std::to_string(e.Gettype());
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
    // No result counts as done: nothing is written and no undo step is marked.
    if (!PolygonBooleanPCRetTriangels(e1->Points(), e2->Points(), r, 0) || r.empty()) return true;
    const TMBElement* third = d->getElement(3);
    bool replace = third && !third->IsDeleted();
    const auto* thirdLine = replace ? dynamic_cast<const TMBLineElement*>(third) : nullptr;
    bool aside = false;
    if (replace && !(thirdLine && IsLineOrCurveKind(third->Gettype()))) {
        // A text or a symbol cannot hold the result: it is replaced only on the person's word.
        const int answer = QuestionYesNoCancelBox(
            "Na pozycji 3 jest " + KindText(*third) +
                ", nie linia ani kształt.\nZastąpić go wynikiem?\n\nTak - zastąp, Nie - zapisz wynik jako nowy "
                "element, Anuluj - przerwij.",
            caption);
        if (answer == win::IDNO) {
            replace = false;
            aside = true;
        } else if (answer != win::IDYES) {
            // Whatever is neither yes nor no cancels; true, because false is kept for wrong input.
            return true;
        }
        // From here the clone below is taken from shape 2, as the element at position 3 is no
        // pattern for a line.
        thirdLine = nullptr;
    }
    // The clone brings along what the pattern element holds besides its points; Assignp() then
    // puts the result's points in place of the old ones.
    std::unique_ptr<TMBLineElement> out(static_cast<TMBLineElement*>((thirdLine ? thirdLine : e2)->Clone()));
    out->Assignp(r);
    out->Fill().AddFill(true, 2);
    out->Refresh();
    TMBLineElement* stored = out.get();
    // Position 0 from Add() means failure, since elements count from 1. The raw pointer is used
    // after release() only when the write succeeded.
    const filefposTYP added = replace ? 0 : run.Add(out.release());
    const bool written = replace ? run.Update(3, out.release()) : added != 0;
    if (aside && written)
        run.Say(caption + ": wynik zapisano jako nowy element (pozycja " + std::to_string(added) +
                "), element na pozycji 3 bez zmian.");
    if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW(); written && view) stored->Draw2Buff(view, 0, true, nullptr, 0);
    // Its own undo step, never joined to the next tool's.
    run.MarkUndo(caption);
    return true;
}

int SelectAttribData31225(TCleanupRun& run, const std::string& caption) {
    TMBFile* d = run.Drawing();
    int n = 0;
    for (std::uint32_t pos = 1; d && pos < d->ElementCount(); ++pos) {
        TMBElement* e = d->getElement(pos);
        const TAttribDataContainer* data = e ? e->Hasattribdata() : nullptr;
        if (!data || !data->get(kAttribData)) continue;
        // Selection is only added to: elements selected before stay so.
        e->SetSelected(true);
        ++n;
    }
    run.Say(caption + ": " +
            (n == 0 ? std::string("brak elementów z danymi 31225")
                    : "zaznaczono " + CountText(n, "element", "elementy", "elementów") + " z danymi 31225") +
            ".");
    return n;
}
