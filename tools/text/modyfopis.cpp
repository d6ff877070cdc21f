/*
 * Moves a text already in the drawing, or the drawn description of an attribute, to a new place. A
 * run has two phases, told apart by picking_: the locate hands a picked element to OnTextPicked,
 * which loads its text and justification into the state inherited from TMBWstawOpis, and the
 * placing of the base class then runs until PlaceDescription writes. A description goes back into
 * the attribute data of its owner, a plain text replaces itself at its old file position. Old
 * graphics are drawn away before the data they are drawn from changes.
 */
#include "tools/text/modyfopis.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "tools/text/ask_text.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/tools_window.h"

namespace {
// The call runs during static initialisation and registers the class under its name; the constant
// exists only to trigger it.
[[maybe_unused]] const bool kTMBModyfOpis = RegisterTool<TMBModyfOpis>("TMBModyfOpis");

constexpr const char* kModyfCaption = "Modyfikuj położenie opisu";

bool IsNumberType(std::uint16_t type) { return objtype::IsNumberText(type); }

}  // namespace

TMBModyfOpis::TMBModyfOpis(TToolsWindow* form) : TMBWstawOpis(form) {
    DescribeTool(*this, "TMBModyfOpis", form ? form : ToolsWindow());
    modeWord = 34;
}

int TMBModyfOpis::MatchKeyIn(const std::string& keyin) {
    // rfind from position 0 can match only at the very start, so this is a prefix test: 1 refuses
    // the key-in, 0 takes it.
    if (keyin.rfind("ccmodify text", 0) != 0) return 1;
    caption = kModyfCaption;
    if (const TextKeyIn k = ParseTextKeyIn(keyin); k.way) {
        PressTextButton(k.way->button);
        caption = k.way->caption;
    }
    return 0;
}

int TMBModyfOpis::Start() { return CallRestart(); }

int TMBModyfOpis::Restart() {
    locateActive = true;
    StartPick();
    if (TMBFile* f = GetF()) GetLocate(f).setAllTypesSearch(true);
    SetPrompt("Wskaż tekst lub opis atrybutu");
    // Set after StartPick, so this handler is the one that stands when an element is accepted.
    OnElementAccepted = [this] { OnTextPicked(); };
    picking_ = true;
    return 0;
}

bool TMBModyfOpis::AcceptElement(TMBElement* el, int i1, int i2, bool check) {
    if (!picking_) return TMBWstawOpis::AcceptElement(el, i1, i2, check);
    // With check on, an element passes when i2 is non-zero or when it is a text; el may be null
    // and then fails only the second test.
    return !check || i2 != 0 || (el && el->Gettype() == MBK_TEXT);
}

void TMBModyfOpis::OnTextPicked() {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    TMBElement* el = loc.GetElement();
    if (!el) return;
    // Cleared before the base is called, because AcceptElement hands over to the base only once
    // the pick is finished.
    picking_ = false;
    // The binding of an earlier pick has to go: PlaceDescription looks at attrValue first and
    // would write a plain text into the old attribute.
    describedLine = nullptr;
    attrValue = nullptr;
    placement = nullptr;
    placementIndex = -1;
    text.clear();
    extraText.clear();
    TVQAtryb* set = el->Getmzatryb();
    const TVQAtrybValue* value = loc.attrId && set ? set->get(static_cast<std::uint16_t>(loc.attrId)) : nullptr;
    if (value) {
        const std::uint16_t type = el->Getobiekt_typid();
        // Pressed before Buttons() is read, so that b already shows the text on the element and a
        // cable becomes its own describedLine below.
        if (IsLineOrCurveKind(el->Gettype()) && rscLib && rscLib->IsCableType(type)) PressTextButton("opisNa");
        const TextButtons b = Buttons();
        if (b.mode == 0 && (b.na || b.wzdluz)) describedLine = el;
        const std::uint16_t id = value->id;
        const std::string description = OpisAtrybutuGetValue(set, value, type, true);
        const std::string lower = GetOdnosnikDownString(set, id);
        SetAttribute(el, describedLine, loc.placement, id);
        // The bound placement's own justification goes on; the active one stands in without it.
        if (placement && placement->GetJustification() != kJustNone) element.just = placement->GetJustification();
        else element.just = f->Active().just;
        if (placement && placement->HasAnchor()) {
            const DPoint2d at = placement->point;
            SetTextAt(&at, description, b.referenceSide, lower);
        } else {
            SetText(description);
        }
        f->Active().just = element.just;
    } else {
        // Neither an attribute value nor a text: Restart sets picking_ again and the user picks
        // anew.
        if (el->Gettype() != MBK_TEXT) {
            Restart();
            return;
        }
        // PlaceDescription needs this element for its file position and for drawing the old text
        // away; element is the copy that gets moved.
        pickedText = el;
        const bool number = IsNumberType(el->Getobiekt_typid());
        numberMode = number ? 1 : 0;
        lineOffset = number ? 0.25 : 0.0;
        element.Assign(*el);
        text = element.text;
        if (element.just != kJustNone) f->Active().just = element.just;
        UpdateMode(false);
    }
    // Read afresh, since a button may have been pressed above. The plain placement gets no prompt
    // here.
    const TextButtons b = Buttons();
    if (b.mode == 0 && b.twoPt) SetPrompt("Wskaż obrót");
    else if (b.mode != 0) SetPrompt("Wskaż drugi punkt odnośnika");
    else if (b.na || b.wzdluz) SetPrompt("Wskaż segment obiektu liniowego");
}

void TMBModyfOpis::RefreshMode() {
    // During the pick there is nothing to place yet, so a changed button is not passed on;
    // OnTextPicked reads the bar itself afterwards.
    if (!(picking_ && locateActive)) TMBWstawOpis::RefreshMode();
}

void TMBModyfOpis::EraseOldDescription() {
    // A value that has no placement of its own has nothing to draw away.
    if (!placement || !attrValue) return;
    DrawOpisText2Buff(view ? view : VQadGlobal().GetFACTIVEVIEW(), 1, text, extraText, placement, element.height,
                      element.width, element.obiekt_typid, attrValue->id);
}

filefposTYP TMBModyfOpis::PlaceDescription() {
    TMBFile* f = GetF();
    if (!f || !AcceptText(&element)) return 0;
    // The attribute is tested before pickedText, which may still be set from an earlier pick.
    if (attrValue && target && owner) {
        // Must come before the placement is changed, as the old description is drawn from its old
        // point and flags.
        EraseOldDescription();
        const DPoint2d p = element.snapPoint();
        const auto side = static_cast<std::uint8_t>(element.LeaderSide());
        // A value without a placement gets a new one; an existing one is changed in place and
        // keeps its other flags.
        if (!placement) {
            if (element.HasLeader()) attrValue->AddPlacementWithAnchor(&p, &element.odnosnik, side, 0.0);
            else attrValue->AddPlacement(&p, element.angle, element.just);
        } else if (element.HasLeader()) {
            // The old leader bits are cleared before the new side goes into the two lowest bits,
            // otherwise sides would mix: 1 followed by 2 would read as 3.
            placement->flags = static_cast<std::uint8_t>((placement->flags & ~TVQAtrybXYElement::kLeaderMask) |
                                                         TVQAtrybXYElement::kHasAnchor | (side & 0x03));
            placement->anchor = element.odnosnik;
            placement->angle = 0.0f;
            placement->point = element.origin;
        } else {
            placement->angle = static_cast<float>(element.angle);
            placement->flags = static_cast<std::uint8_t>(placement->flags & ~TVQAtrybXYElement::kHasAnchor);
            placement->point = p;
            placement->SetJustification(element.just);
        }
        // The stored owner is replaced by the write: its position is taken first.
        const filefposTYP pos = owner->GetFpos();
        // target, the tool's own copy, is what gets written over the owner's position.
        return f->updateNarzedzieElement(pos, target, true, nullptr) ? pos : 0;
    }
    if (pickedText) {
        const filefposTYP pos = pickedText->GetFpos();
        pickedText->Draw2Buff(view ? view : VQadGlobal().GetFACTIVEVIEW(), 1);
        return f->updateNarzedzieElement(pos, &element, true, view) ? pos : 0;
    }
    return 0;
}
