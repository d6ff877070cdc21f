// Changing a text's content and deleting one description of an attribute.
#include <memory>

#include "tools/text/ask_text.h"
#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_text.h"
#include "tools/text/modyfopis.h"
#include "win/msgbox.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {
// Nothing reads these constants; they exist so that their initialisers enter the tools by name
// when static objects are set up. The attribute keeps the compiler from warning about them.
[[maybe_unused]] const bool kTMBModifyStringText = RegisterTool<TMBModifyStringText>("TMBModifyStringText");
[[maybe_unused]] const bool kTMBDelOpisText = RegisterTool<TMBDelOpisText>("TMBDelOpisText");
[[maybe_unused]] const bool kTMBPlaceText4Wlaz = RegisterTool<TMBPlaceText4Wlaz>("TMBPlaceText4Wlaz");

constexpr const char* kLastDescription =
    "Wskazany atrybut nie będzie miał żadnego opisu. Czy usunąć też atrybut ?\n(Jeżeli chcesz automatycznie usunąć "
    "atrybut bez pytania, trzymaj naciśnięty klawisz Ctrl)";
}  // namespace

TMBModifyStringText::TMBModifyStringText(TToolsWindow* form) {
    DescribeTool(*this, "TMBModifyStringText", form);
    modeWord = 34;
}

// Narrows the search to texts. Switching all types off has to come first, since done last it would
// switch texts off again.
int TMBModifyStringText::Restart() {
    ClearTMouse(true, true, true);
    SetTMouse(true, true, false);
    locateActive = true;
    SetCursor(crLocate);
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        loc.restart(view);
        loc.setAllTypesSearch(false);
        loc.setTypesSearch(MBK_TEXT, true);
    }
    return 0;
}

// Works on a clone, so a cancelled prompt, an empty text or a refused write leaves the drawing
// untouched. The point is ignored; the element comes from the locate.
void TMBModifyStringText::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    const TMBElement* el = loc.GetElement();
    if (!el) return;
    // Has to stand before the cast below, which is static and does not check the type.
    if (el->Gettype() != MBK_TEXT) VQadThrow("Inny element niż tekst !");
    const filefposTYP pos = loc.GetFpos();
    std::unique_ptr<TMBTextElement> copy(static_cast<TMBTextElement*>(el->Clone()));
    std::string newText = copy->text;
    const std::uint16_t type = copy->Getobiekt_typid();
    const bool number = objtype::IsNumberText(type);
    if (number) {
        // Only this text's own number: another text's must not carry over.
        const TVQAtrybValue* v = copy->Hasmzatryb() ? copy->Getmzatryb()->get(attrid::kNumberText) : nullptr;
        numberText = v ? v->text : std::string();
    }
    const bool given = AskTextForObjectType(caption, newText, type, numberText, false);
    if (given && !newText.empty()) {
        if (number) (copy->Hasmzatryb() ? copy->Getmzatryb() : copy->Createmzatryb())->SetText(attrid::kNumberText, numberText);
        copy->text = newText;
        copy->Refresh();
        // On success the drawing owns the copy, hence the release; after a refusal unique_ptr
        // deletes it.
        if (f->updateElement(pos, copy.get(), false, view)) copy.release();
    } else if (given) {
        InfoBox("Tekst nie może być pusty !", caption);
    }
    CallRestart();
}

TMBDelOpisText::TMBDelOpisText(TToolsWindow* form) {
    DescribeTool(*this, "TMBDelOpisText", form);
    modeWord = 72;
}

int TMBDelOpisText::Restart() {
    locateActive = true;
    SetTMouse(true, true, false);
    if (TMBFile* f = GetF()) GetLocate(f).restart(view);
    return 0;
}

// With check set both numbers must be non-zero, so (17, 0) is refused; without it any element
// passes.
bool TMBDelOpisText::AcceptElement(TMBElement*, int i1, int i2, bool check) { return !check || (i1 != 0 && i2 != 0); }

void TMBDelOpisText::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    const TMBElement* el = loc.GetElement();
    // Placement 0 is a valid index, so a negative number marks none, while for the attribute it is
    // 0 that does.
    if (!el || loc.attrId == 0 || loc.placement < 0) return;
    const filefposTYP pos = loc.GetFpos();
    std::unique_ptr<TMBElement> copy(el->Clone());
    TVQAtryb* set = copy->Getmzatryb();
    TVQAtrybValue* value = set ? set->get(static_cast<std::uint16_t>(loc.attrId)) : nullptr;
    if (!value) return;
    value->RemovePlacement(value->GetPlacement(static_cast<unsigned>(loc.placement)));
    // Ctrl is tested first, so while it is held the box does not open. After a No the attribute
    // stays without a description, and that change is still written below.
    if (value->PlacementCount() == 0 &&
        (CtrlHeld() || WarningYesNoBox(kLastDescription, "Usuwanie opisu atrybutu") == win::IDYES)) {
        // Copied out because value must not be used once Remove has taken it out of the set.
        const std::uint16_t id = value->id;
        set->Remove(id);
        // The lower elevation is described together with the upper one.
        if (id == 2) set->Remove(3);
    }
    if (f->updateElement(pos, copy.get(), false, view)) copy.release();
    CallRestart();
}
