/*
 * Small corrections of single elements, applied either to positions picked by a click or to the
 * current selection. A pick prepares the host's context and later runs the stored work with a
 * fresh cleanup run; the selection tools read their positions from the drawing. Changes are made
 * on a clone that is handed to the run under the old position, except for the background flag
 * without undo, which is cleared in place. Elements that need no change are not rewritten.
 */
#include "tools/cleanup/fixups.h"

#include <memory>

#include "tools/core/cleanup_run.h"
#include "tools/core/cleanup_shared.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"
#include "vqad/tools/picks.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Empty when there is no drawing, so callers that leave on an empty list may use run.Drawing()
// without testing it.
std::vector<std::uint32_t> Selection(TCleanupRun& run) {
    std::vector<std::uint32_t> list;
    if (run.Drawing()) run.Drawing()->getSelect(list, 1, true, false);
    return list;
}

bool HasOrigin(const TMBElement& e) {
    const TVQAtryb* a = e.Getmzatryb();
    return a && (a->Find(16) || a->Find(15));
}

}  // namespace

bool TFixupPick::Start(Work work) {
    TVQadPickContext* ctx = TPickHolder::NewContext();
    if (!ctx) return false;
    // A scanner already in the context is reused, hence the Reset before its options are set.
    if (!ctx->scanner) ctx->scanner = NewLokalnyScanner();
    if (!ctx->scanner) return false;
    ctx->scanner->Reset();
    ctx->scanner->SetOptionFlag(2, false);
    ctx->scanner->SetOptionFlag(3, false);
    ctx->scanner->SetDbKind(255, false);
    ctx->scanner->SetView(nullptr);
    ctx->optionFlag = 0;
    ctx->pickFlag = 0;
    work_ = std::move(work);
    // The callback captures this and calls work_ later, so the object must stay alive and in place
    // while the pick runs.
    return pick_.Run(ctx, [this](TVQadPickContext* c) {
        pick_.Stop();
        TCleanupRun run;
        work_(run, c->positions);
        return true;
    });
}

void ClearBackground(TCleanupRun& run, const std::vector<std::uint32_t>& picked, bool noUndo,
                     const std::string& caption) {
    TMBFile* d = run.Drawing();
    if (!d) return;
    for (std::uint32_t pos : picked) {
        TMBElement* e = d->getElement(pos);
        if (!e || !e->IsBackground()) continue;
        if (noUndo) {
            // Changed on the element itself: nothing goes through the run, and no undo step is
            // marked.
            e->hdr6 &= static_cast<std::uint8_t>(~mbhdr::FL_BACKGROUND);
            continue;
        }
        std::unique_ptr<TMBElement> copy(e->Clone());
        copy->hdr6 &= static_cast<std::uint8_t>(~mbhdr::FL_BACKGROUND);
        run.Update(pos, copy.release());
    }
    if (!noUndo) run.MarkUndo(caption);
}

void StraightenElevations(TCleanupRun& run, const std::vector<std::uint32_t>& picked, const std::string& caption) {
    TMBFile* d = run.Drawing();
    if (!d) return;
    for (std::uint32_t pos : picked) {
        const TMBElement* e = d->getElement(pos);
        // Tested on the original, so elements without attribute 2 are never cloned.
        if (!e || !e->Hasmzatryb() || !e->Getmzatryb()->Find(2)) continue;
        std::unique_ptr<TMBElement> copy(e->Clone());
        TVQAtrybValue* v = copy->Getmzatryb()->Find(2);
        bool changed = false;
        for (unsigned i = 0; i < v->PlacementCount(); ++i) {
            TVQAtrybXYElement* pl = v->GetPlacement(i);
            // Of the angles 0, 0.5 and an anchored 0.3, only the 0.5 is reset.
            if (pl->HasAnchor() || pl->angle == 0.0f) continue;
            pl->angle = 0.0f;
            changed = true;
        }
        // An unchanged clone is freed by its unique_ptr and nothing is written.
        if (changed) run.Update(pos, copy.release());
    }
    run.MarkUndo(caption);
}

bool SetTextJustification(TCleanupRun& run, int code) {
    const std::vector<std::uint32_t> selected = Selection(run);
    if (selected.empty()) return false;
    for (std::uint32_t pos : selected) {
        // Texts only: other elements have no justification to change.
        const auto* t = dynamic_cast<const TMBTextElement*>(run.Drawing()->getElement(pos));
        if (!t) continue;
        std::unique_ptr<TMBTextElement> copy(static_cast<TMBTextElement*>(t->Clone()));
        // The anchor must be read while the copy still has its old justification; the origin is
        // then set from it for the new code, and just follows.
        const DPoint2d anchor = copy->snapPoint();
        copy->snapPoint2Origin(anchor, code);
        copy->just = static_cast<std::uint8_t>(code);
        copy->Refresh();
        run.Update(pos, copy.release());
    }
    run.Redraw();
    run.MarkUndo("Zmiana justyfikacji");
    return true;
}

bool SetDigitisedOrigin(TCleanupRun& run, bool clear, bool overwrite) {
    const std::vector<std::uint32_t> selected = Selection(run);
    if (selected.empty()) return false;
    for (std::uint32_t pos : selected) {
        const TMBElement* e = run.Drawing()->getElement(pos);
        if (!e) continue;
        const bool has = HasOrigin(*e);
        // Clearing skips elements without an origin, and setting skips those that have one unless
        // overwrite is given.
        if ((clear && !has) || (!clear && has && !overwrite)) continue;
        std::unique_ptr<TMBElement> copy(e->Clone());
        if (TVQAtryb* a = copy->Getmzatryb()) {
            // Both ids go before one is set, so an element never ends up with an origin under 15
            // and 16 together.
            a->Remove(16);
            a->Remove(15);
        }
        if (!clear) {
            // Without the resource library an object counts as outside any network and gets
            // attribute 16.
            const bool network = rscLib && rscLib->GetNetworkIndex(e->Getobiekt_typid()) != 0;
            SetAttributeText(copy.get(), network ? 15 : 16, "4");
        }
        run.Update(pos, copy.release());
    }
    run.MarkUndo("Zmiana pochodzenia");
    return true;
}

bool AppendPositionToTexts(TCleanupRun& run) {
    const std::vector<std::uint32_t> selected = Selection(run);
    if (selected.empty()) return false;
    for (std::uint32_t pos : selected) {
        const auto* t = dynamic_cast<const TMBTextElement*>(run.Drawing()->getElement(pos));
        if (!t) continue;
        const std::string suffix = "_" + std::to_string(pos);
        // A text "A" at position 57 becomes "A_57"; another run finds "_57" and leaves it alone
        // while its position is the same.
        if (t->text.find(suffix) != std::string::npos) continue;
        std::unique_ptr<TMBTextElement> copy(static_cast<TMBTextElement*>(t->Clone()));
        copy->text += suffix;
        copy->Refresh();
        run.Update(pos, copy.release());
    }
    run.MarkUndo("Dopisanie fpos");
    run.Redraw();
    return true;
}
