/*
 * Runs the cycle of picking a map object, editing its attributes and placing their descriptions.
 * The located position is kept in elementPos, and Reset reads it to choose between picking,
 * editing and describing the next attribute. EditElement lends the attribute window a clone's
 * attribute set and puts the clone into the drawing when there is something to store.
 * DescribeAttribute then hands text and target to the inherited placement code, and
 * FinishPlacement leads back into Reset. The window holds raw pointers, so both are set to null
 * before the clone behind them is freed.
 */
#include "tools/attributes/modyfatryb.h"

#include <QPushButton>
#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "tools/register/atrybdz.h"
#include "tools/attributes/atrybed.h"
#include "tools/objects/atroperat.h"
#include "tools/attributes/attr_description.h"
#include "vqshared/host_binding.h"
#include "tools/core/last_command.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "win/msgbox.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBModyfAtryb = RegisterTool<TMBModyfAtryb>("TMBModyfAtryb");

bool NeverEdited(std::uint16_t t) { return objtype::IsNumberText(t); }

}  // namespace

TMBModyfAtryb::TMBModyfAtryb(TToolsWindow* form) : TMBModyfOpis(form) {
    DescribeTool(*this, "TMBModyfAtryb", form ? form : ToolsWindow());
    modeWord = 0x38;
}

// Returns 0 when the key-in is taken and 1 when not. Just the beginning is compared, so "atryb odn
// left" is taken too; a key-in without "-nocleanup" sets keepOnCleanUp back to 0.
int TMBModyfAtryb::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind("atryb", 0) != 0) return 1;
    keepOnCleanUp = keyin.find("-nocleanup") != std::string::npos ? 1 : 0;
    return 0;
}

int TMBModyfAtryb::Restart() {
    locateActive = true;
    vcl::TCustomToolWindow97* bar = optionWindow1;
    optionWindow1 = nullptr;
    StartPick();
    optionWindow1 = bar ? bar : (ToolsWindow() ? ToolsWindow()->Bar("atrybTB") : nullptr);
    if (TMBFile* f = GetF()) GetLocate(f).setAllTypesSearch(true);
    SetPrompt("Wskaż obiekt do edycji atrybutów");
    OnElementAccepted = [this] { OnElementLocated(); };
    picking_ = true;
    elementPos = 0;
    return 0;
}

bool TMBModyfAtryb::AcceptElement(TMBElement*, int, int, bool) { return true; }

filefposTYP TMBModyfAtryb::PlaceDescription() { return TMBModyfOpis::PlaceDescription(); }

void TMBModyfAtryb::OnElementLocated() {
    TMBFile* f = GetF();
    if (!f) return;
    elementPos = GetLocate(f).GetFpos();
    picking_ = false;
    Reset();
}

void TMBModyfAtryb::Reset() {
    // With a data-point handler set the base class takes the reset, so code that wants the editing
    // branch below must clear OnDataPoint first, as FinishPlacement does.
    if (OnDataPoint) {
        TMBTool::Reset();
        return;
    }
    TMBFile* f = GetF();
    TOknoAtrybFrm* w = AttributeWindow();
    if (!elementPos || !f) {
        if (!StartToolAfterReset()) CallRestart();
        return;
    }
    TMBElement* e = f->getElement(elementPos);
    // The window's last result is still "describe missing", so the next attribute is prepared
    // without opening the window. When none is left, DescribeAttribute returns false, elementPos
    // becomes 0 and the previous tool or a new pick follows.
    if (e && w && e->Hasmzatryb() && w->modalResult == TOknoAtrybFrm::mrDescribeMissing) {
        std::unique_ptr<TMBElement> copy(e->Clone());
        copy->Createmzatryb();
        w->atryb = copy->Getmzatryb();
        w->element = copy.get();
        if (!DescribeAttribute(e, true)) elementPos = 0;
        w->atryb = nullptr;
        w->element = nullptr;
        if (!elementPos && !StartToolAfterReset()) CallRestart();
        return;
    }
    const int r = EditElement();
    if (r == TOknoAtrybFrm::mrDescribe || r == TOknoAtrybFrm::mrDescribeMissing) return;
    if (StartToolAfterReset()) return;
    if (r == 2) CallRestart();
    else TMBTool::Reset();
}

int TMBModyfAtryb::EditElement() {
    TMBFile* f = GetF();
    TMBElement* e = f ? f->getElement(elementPos) : nullptr;
    if (!e) return 2;
    const std::uint16_t t = e->Getobiekt_typid();
    if (NeverEdited(t)) return 2;
    if (t == objtype::kSurveyDocument && rscLib && rscLib->GetDataMode() > 1) {
        if (!AtrOperatFrm) AtrOperatFrm = new TAtrOperatFrm(nullptr);
        return static_cast<TAtrOperatFrm*>(AtrOperatFrm)->EditElement(e);
    }
    if (t == objtype::kParcelNumber) return EditParcelLandUse(e);

    TOknoAtrybFrm* w = CreateAttributeWindow();
    w->DescribeMissingButton()->setVisible(true);
    std::unique_ptr<TMBElement> copy(e->Clone());
    copy->Createmzatryb();
    w->atryb = copy->Getmzatryb();
    w->element = copy.get();
    int result = 2;
    // The copy goes into the drawing; a refused one is freed and gets no description.
    auto write = [&]() -> bool {
        // On success the drawing keeps the copy, so the pointer is released and e moves to the
        // stored element; copy is null from then on and must not be used.
        TMBElement* c = copy.get();
        if (!f->updateElement(elementPos, c, false, view)) return false;
        copy.release();
        e = c;
        return true;
    };
    if (t == objtype::kRamp) {
        // Removed from the copy alone: after a No the copy is dropped and the drawing's ramp keeps
        // what it had.
        copy->Getmzatryb()->Remove(103);
        if (WarningYesNoBox("Czy dodać opis rampy ?", "Dodawanie atrybutów") == win::IDYES) {
            f->MarkUndo(caption);
            copy->Getmzatryb()->SetText(attrid::kPointNumber, "rmp.");
            if (write()) {
                SetAttribute(e, e, -1, 103);
                SetText("rmp.");
                result = TOknoAtrybFrm::mrDescribe;
            }
        }
    } else if (w->ShowAttributes(t) != 2) {
        result = w->modalResult;
        // An unchanged set is not written, so the drawing keeps the same element object. A refused
        // write gives 2, which skips the description.
        if (w->changed && !write()) result = 2;
        if (result == TOknoAtrybFrm::mrDescribe || result == TOknoAtrybFrm::mrDescribeMissing) {
            w->atryb = e->Getmzatryb();
            w->element = e;
            if (!DescribeAttribute(e, result == TOknoAtrybFrm::mrDescribeMissing)) result = 2;
        }
    }
    w->atryb = nullptr;
    w->element = nullptr;
    return result;
}

bool TMBModyfAtryb::DescribeAttribute(TMBElement* e, bool nextMissing) {
    TMBFile* f = GetF();
    TOknoAtrybFrm* w = AttributeWindow();
    if (!f || !w || !e) return false;
    f->MarkUndo(caption);
    const TVQAtryb* set = e->Getmzatryb();
    if (!set || set->Empty()) {
        w->modalResult = 0;
        return false;
    }
    if (nextMissing) {
        const std::vector<std::uint16_t> list = w->DescribeList();
        // The search goes on behind the attribute described last. With the list 103, 104, 2 and
        // 103 just described, from is 1; 104 is passed over if it has a placement and 2 is tried
        // next.
        std::size_t from = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == w->attributeToDescribe) from = i + 1;
        bool found = false;
        for (std::size_t i = from; i < list.size() && !found; ++i) {
            const TVQAtrybValue* v = set->get(list[i]);
            if ((!v || v->PlacementCount() == 0) && w->PrepareDescription(list[i])) found = true;
        }
        if (!found) {
            w->modalResult = 0;
            return false;
        }
    }
    const std::uint16_t a = w->attributeToDescribe;
    SetAttribute(e, IsDescribedLineKind(e->Gettype()) ? e : nullptr, -1, a);
    std::string last;
    ReadLastCommand(last, e->Getobiekt_typid(), static_cast<std::int16_t>(a));
    auto leader = [&] {
        TModPMBElement centre(e, f);
        const DPoint2d p = centre.CenterPoint();
        SetTextAt(&p, w->mainText, ToolsWindow() ? ToolsWindow()->GetReferenceSide() : 0, w->secondText);
    };
    // A pair with no remembered command goes straight to the centre point; otherwise the chosen
    // mode decides, and placement mode 2 takes the centre point too.
    if (w->pairFlag && last.empty()) {
        leader();
        return true;
    }
    w->ChooseDescriptionMode(a, e->Getobiekt_typid());
    if (ToolsWindow() && ToolsWindow()->GetTextPlacementMode() == 2) leader();
    else SetText(w->mainText);
    return true;
}

void TMBModyfAtryb::FinishPlacement() {
    TMBElement* t = GetTargetElement();
    if (t && IsDescribedLineKind(t->Gettype())) {
        TMBModyfOpis::FinishPlacement();
        return;
    }
    TOknoAtrybFrm* w = AttributeWindow();
    if (t && w && w->UseRememberedPlacement())
        WriteLastCommand(t->Getobiekt_typid(), static_cast<std::int16_t>(w->attributeToDescribe), GetName());
    // Cleared before Reset, which would otherwise hand over to the base class instead of reopening
    // the window or describing the next attribute.
    OnDataPoint = nullptr;
    Reset();
}

bool StartAttributeToolForElement(TMBFile* drawing, TVFrm* view, TMBElement* h, const std::string& previous) {
    if (!drawing || !h || NeverEdited(h->Getobiekt_typid())) return false;
    // Taken before the switch of tools; from here on the element is found by its position and h is
    // not touched again.
    const filefposTYP pos = h->GetFpos();
    drawing->StartToolByName("atryb", view);
    auto* tool = dynamic_cast<TMBModyfAtryb*>(VQadGlobal().ActiveTool());
    if (!tool) return false;
    tool->elementPos = pos;
    tool->afterResetName = previous;
    const int r = tool->EditElement();
    // With a description still to place the previous tool waits; Reset starts it later through
    // afterResetName.
    if (r != TOknoAtrybFrm::mrDescribe && r != TOknoAtrybFrm::mrDescribeMissing && !previous.empty())
        tool->StartToolAfterReset();
    return true;
}

namespace {
// Works on the attribute tool already running and returns false under another tool; it starts none
// itself.
bool DescribeAttribute(TMBElement* el, std::uint16_t attrId, const std::string& text, const std::string& returnTool) {
    auto* tool = dynamic_cast<TMBModyfAtryb*>(VQadGlobal().ActiveTool());
    if (!tool) return false;
    tool->SetText(text);
    tool->SetAttribute(el, el, -1, attrId);
    tool->UpdateMode(false);
    tool->afterResetName = returnTool;
    return true;
}

// New objects and descriptions start this tool.
const bool kLendsAttributeTool = LendAttributeTool(StartAttributeToolForElement, DescribeAttribute);
}  // namespace
