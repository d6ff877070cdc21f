/*
 * Picks the prompt that fits an object type and returns the text it gave. The order of the tests
 * in Ask matters: number texts come first, then Ctrl, which replaces the building and parcel
 * prompts with the general picker.
 */
#include "tools/text/ask_text.h"

#include <QApplication>

#include "tools/buildings/budnrporz.h"
#include "tools/core/object_codes.h"
#include "win/keys.h"
#include "vqad/model/mb_file.h"
#include "tools/pickers/placetext.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

constexpr const char* kNewParcels = "yqd_nowe_dzialki";

bool Ask(const std::string& caption, std::string& text, std::uint16_t objectType, std::string& numberText,
         bool quiet) {
    if (objtype::IsNumberText(objectType)) {
        if (!PickText(objectType, numberText, caption)) return false;
        text = numberText;
        return true;
    }
    if (CtrlHeld()) return PickText(objectType, text, caption);
    if (objectType == objtype::kBuildingNumber || objectType == objtype::kBuildingNumberText) return AskBuildingNumber(text);
    if (objectType == objtype::kParcelNumber) {
        if (AskParcelNumber(text, quiet ? 1 : 0)) return true;
        // After a failed parcel prompt the general picker is offered only in quiet mode, and not
        // in a drawing open for modification that carries the kNewParcels value.
        TMBFile* f = VQadGlobal().GetF();
        if (f && !f->GetMetaValue(kNewParcels).empty() && f->IsDoModyfikacji()) return false;
        return quiet ? PickText(objectType, text, caption) : false;
    }
    return PickText(objectType, text, caption);
}

}  // namespace

bool CtrlHeld() {
    // Qt reports the modifiers of the last event it handled; the negative key state covers Ctrl
    // pressed since.
    return (QApplication::keyboardModifiers() & Qt::ControlModifier) || win::GetAsyncKeyState(win::VK_CONTROL) < 0;
}

bool AskTextForObjectType(const std::string& caption, std::string& text, std::uint16_t objectType,
                          std::string& numberText, bool quiet) {
    const bool given = Ask(caption, text, objectType, numberText, quiet);
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->MouseMoveClear();
    return given;
}
