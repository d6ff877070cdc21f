/*
 * Carries out two picking tools: one offers the picked element for deletion, the other places a
 * point's number as text and moves the number's stored placement there. Each run starts in
 * Restart, which installs the callbacks and prepares the locate. A pick or a placed text then goes
 * to ConfirmRedactionChange, and the drawing is written and an undo step marked just when it
 * agrees. Both tools end a round with CallRestart, so they stay active for the next element.
 */
#include "tools/legibility/uczyt_tools.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/tools_window.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqshared/host_binding.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// The constants exist for their initialisers, which register the tools by class name while the
// program's static objects are set up.
[[maybe_unused]] const bool kDeleteRegistered = RegisterTool<TMBUczytDeleteElement>("TMBUczytDeleteElement");
[[maybe_unused]] const bool kOpiszRegistered = RegisterTool<TMBUczytAtrybOpisz>("TMBUczytAtrybOpisz");

using attrid::kPointNumber;

// Accepts null and elements without attributes by answering false; the tests run from left to
// right, so Find is reached with a valid set.
bool IsNumberedPoint(const TMBElement* el) {
    return el && el->Gettype() == MBK_PUNKT && el->Getmzatryb() && el->Getmzatryb()->Find(kPointNumber);
}

}  // namespace

bool ConfirmRedactionChange(const TMBElement*, int, TMBFile*, int, int) { return false; }

// ---------------------------------------------------------------------------------------------

TMBUczytDeleteElement::TMBUczytDeleteElement(TToolsWindow* form) {
    DescribeTool(*this, "TMBUczytDeleteElement", form);
}

int TMBUczytDeleteElement::Restart() {
    locateActive = true;
    OnElementAccepted = [this] { OnElementPicked(); };
    OnDataPoint = nullptr;
    OnDynamics = nullptr;
    OnReset = nullptr;
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        loc.restart(view);
        loc.optionFlag = 0;
    }
    SetCursor(crDelete);
    return 0;
}

void TMBUczytDeleteElement::OnElementPicked() {
    TMBFile* f = GetF();
    const TLocate* loc = f ? &GetLocate(f) : nullptr;
    if (TMBElement* el = loc ? loc->GetElement() : nullptr)
        if (ConfirmRedactionChange(el, loc->attrId, f, loc->placement, kRedactionDelete)) {
            f->delElement(el, true, view);
            f->MarkUndo(caption);
        }
    // Runs as well when nothing was located or the change was refused, so the tool is ready for
    // another pick in each case.
    CallRestart();
}

void TMBUczytDeleteElement::Reset() { StartDefaultCommand(); }

// ---------------------------------------------------------------------------------------------

TMBUczytAtrybOpisz::TMBUczytAtrybOpisz(TToolsWindow* form) : TMBWstawOpis(form) {
    DescribeTool(*this, "TMBUczytAtrybOpisz", form ? form : ToolsWindow());
}

// 0 means a match. The text must equal the whole name, so a longer command that begins with it is
// not taken.
int TMBUczytAtrybOpisz::MatchKeyIn(const std::string& keyin) { return keyin == name ? 0 : 1; }

int TMBUczytAtrybOpisz::Restart() {
    symbol = nullptr;
    locateActive = true;
    StartPick();
    if (optionWindow1) optionWindow1->setWindowTitle(QString::fromUtf8("Dodaj opis atrybutów"));
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        // The search is narrowed to point elements; CleanUp has to widen it again, since the
        // locate belongs to the drawing and not to this tool.
        loc.setAllTypesSearch(false);
        loc.setTypesSearch(MBK_PUNKT);
    }
    // Assigned after StartPick, so that this tool's handler is the one left in force.
    OnElementAccepted = [this] { OnSymbolPicked(); };
    return 0;
}

void TMBUczytAtrybOpisz::CleanUp() {
    // The next tool finds every element type again.
    if (TMBFile* f = GetF()) GetLocate(f).setAllTypesSearch(true);
    symbol = nullptr;
    TMBWstawOpis::CleanUp();
}

bool TMBUczytAtrybOpisz::AcceptElement(TMBElement* el, int, int, bool) { return IsNumberedPoint(el); }

// Turns the pick into a text ready to be placed. Without a number it returns early and the tool
// goes on locating; otherwise the text takes the symbol's id and the first description type of its
// layer, locating ends, and the following points place the text.
void TMBUczytAtrybOpisz::OnSymbolPicked() {
    TMBFile* f = GetF();
    TMBElement* el = f ? GetLocate(f).GetElement() : nullptr;
    if (!el) return;
    symbol = el->Gettype() == MBK_PUNKT ? el : nullptr;
    const TVQAtryb* set = el->Getmzatryb();
    const TVQAtrybValue* v = set ? set->Find(kPointNumber) : nullptr;
    if (!v) return;
    PressTextButton("opisProsty");
    element.obiekt_id = el->obiekt_id;
    if (rscLib) {
        const RscTypeList types = rscLib->GetDescriptionLayer(el->Getobiekt_typid());
        if (types.count > 0 && !types.types.empty()) element.obiekt_typid = types.types.front();
    }
    locateActive = false;
    OnElementAccepted = nullptr;
    SetText(OpisAtrybutuGetValue(set, v, el->Getobiekt_typid(), true));
}

// Edits a clone, so a refused or failed change leaves the symbol in the drawing untouched. The
// first placement takes the text's origin, plus its anchor and leader side when it has a leader,
// or else its justification. A number without a placement is not changed.
bool TMBUczytAtrybOpisz::AcceptText(TMBTextElement* placed) {
    TMBFile* f = GetF();
    if (!symbol || !placed || !f) return false;
    TVQAtryb* set = symbol->Getmzatryb();
    TVQAtrybValue* v = set ? set->Find(kPointNumber) : nullptr;
    if (!v || v->PlacementCount() == 0) return false;
    std::unique_ptr<TMBElement> copy(symbol->Clone());
    TVQAtrybValue* moved = copy->Getmzatryb()->Find(kPointNumber);
    if (TVQAtrybXYElement* first = moved->GetPlacement(0)) {
        first->point = placed->origin;
        if (placed->HasLeader()) {
            first->anchor = placed->Getodnosnik();
            // Just the leader-side bits are replaced and the anchor bit is added; the other flags
            // of the placement are kept.
            first->flags = static_cast<std::uint8_t>((first->flags & ~TVQAtrybXYElement::kLeaderMask) |
                                                     (placed->LeaderSide() & TVQAtrybXYElement::kLeaderMask) |
                                                     TVQAtrybXYElement::kHasAnchor);
        } else {
            first->SetJustification(placed->just);
        }
    }
    const TLocate& loc = GetLocate(f);
    if (ConfirmRedactionChange(placed, loc.attrId, f, loc.placement, kRedactionMove)) {
        if (f->updateElement(symbol->GetFpos(), copy.get(), true)) f->MarkUndo(caption);
    }
    return false;  // the description lives in the symbol's placement, never as a text of its own
}

void TMBUczytAtrybOpisz::FinishPlacement() { CallRestart(); }
