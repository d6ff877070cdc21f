#include "text/ask_text.h"

#include <QApplication>

#include "buildings/budnrporz.h"
#include "keys.h"
#include "vqad/model/mb_file.h"
#include "pickers/placetext.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

constexpr const char* kNewParcels = "yqd_nowe_dzialki";

bool Ask(const std::string& caption, std::string& text, std::uint16_t objectType, std::string& numberText,
         bool quiet) {
    if (objectType == 1069 || objectType == 1007) {
        if (!PickText(objectType, numberText, caption)) return false;
        text = numberText;
        return true;
    }
    if (CtrlHeld()) return PickText(objectType, text, caption);
    if (objectType == 1072 || objectType == 1074) return AskBuildingNumber(text);
    if (objectType == 1006) {
        if (AskParcelNumber(text, quiet ? 1 : 0)) return true;
        TMBFile* f = VQadGlobal().GetF();
        if (f && !f->GetMetaValue(kNewParcels).empty() && f->IsDoModyfikacji()) return false;
        return quiet ? PickText(objectType, text, caption) : false;
    }
    return PickText(objectType, text, caption);
}

}  // namespace

bool CtrlHeld() {
    return (QApplication::keyboardModifiers() & Qt::ControlModifier) || win::GetAsyncKeyState(win::VK_CONTROL) < 0;
}

bool AskTextForObjectType(const std::string& caption, std::string& text, std::uint16_t objectType,
                          std::string& numberText, bool quiet) {
    const bool given = Ask(caption, text, objectType, numberText, quiet);
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->MouseMoveClear();
    return given;
}
