/*
 * Adds new elements to a drawing and leads the user on to their attributes.
 * AddElementAskAttributes stores the element, tries to copy the source's group, and then opens
 * either a form or the attribute tool, depending on the element's type and on what rscLib defines.
 * The name of the tool to return to travels along with the call. ConvertCableDescription stands
 * apart and turns a text into an attribute set through rscLib. The functions lean on global state:
 * the active tool, rscLib and the shared forms.
 */
#include "attributes/add_element.h"

#include "objects/atroperat.h"
#include "plugin/child_forms.h"
#include "attributes/modyfatryb.h"
#include "plugin/vqmain.h"
#include "msgbox.h"
#include "vq_boxes.h"
#include "vqmodel/vqatryb.h"
#include "host_binding.h"
#include "model/mb_element.h"
#include "model/mb_file.h"
#include "rsc_abstract.h"
#include "tools/global.h"
#include "tools/tool.h"

bool AskAttributesChecked() { return DigitalFrm && DigitalFrm->AtrybutyChecked(); }

int StartAttributeTool(TMBFile* drawing, TVFrm* view, TMBElement* el, const std::string& returnTool) {
    return StartAttributeToolForElement(drawing, view, el, returnTool) ? 1 : 0;
}

int StartAttributeDescription(TMBElement* el, std::uint16_t attrId, const std::string& text,
                              const std::string& returnTool, TVFrm* view, TMBFile* drawing) {
    if (!drawing || !el) return 0;
    // The tool is reached only through the global active tool, so the cast below confirms that a
    // TMBModyfAtryb is there before it is set up.
    drawing->StartToolByName("atryb", view);
    auto* tool = dynamic_cast<TMBModyfAtryb*>(VQadGlobal().ActiveTool());
    if (!tool) return 0;
    tool->SetText(text);
    tool->SetAttribute(el, el, -1, attrId);
    tool->UpdateMode(false);
    tool->afterResetName = returnTool;
    return 1;
}

namespace {

bool OneOf(std::uint16_t t, std::initializer_list<std::uint16_t> list) {
    for (const std::uint16_t x : list)
        if (x == t) return true;
    return false;
}

constexpr std::initializer_list<std::uint16_t> kGroupOwners = {1009, 1062, 1063, 1064, 1065, 1066, 1090, 1091,
                                                               1093, 1094, 1095, 1097, 1906, 1908, 2500};

}  // namespace

// Both ends must qualify: the drawing's active type has to be in kGroupOwners, while the source
// may also be 1060 or 1072. A source of 1060 with an active type of 1009 passes; the reverse does
// not.
bool CopyGroupToNewElement(TMBFile* drawing, filefposTYP pos, filefposTYP source) {
    if (!drawing || !pos || !source) return false;
    if (!OneOf(drawing->Active().objectType, kGroupOwners)) return false;
    const TMBElement* src = drawing->getElement(source);
    if (!src) return false;
    const std::uint16_t t = src->Getobiekt_typid();
    if (!OneOf(t, kGroupOwners) && t != 1060 && t != 1072) return false;
    return drawing->updateMBgrupa({pos}, src->Getmbgrupa(), src->Getmbgrupa_prior()) != 0;
}

// True means the element was added, whether or not attributes were asked for; pos stays 0
// otherwise. A group that could not be copied does not undo the addition.
bool AddElementAskAttributes(TMBElement* el, TMBFile* drawing, filefposTYP& pos, int mode, filefposTYP source,
                             bool noAsking, const std::string& returnTool) {
    pos = 0;
    if (!el || !drawing) return false;
    pos = drawing->addNarzedzieElement(el, mode != 0);
    if (!pos) return false;
    CopyGroupToNewElement(drawing, pos, source);
    if (noAsking || !AskAttributesChecked()) return true;
    TMBElement* added = drawing->getElement(pos);
    const std::uint16_t type = added->Getobiekt_typid();
    if (type == 1069 || type == 1007) return true;
    if (type == 1899 && rscLib && rscLib->GetDataMode() > 1) {
        if (!AtrOperatFrm) AtrOperatFrm = new TAtrOperatFrm(nullptr);
        static_cast<TAtrOperatFrm*>(AtrOperatFrm)->EditElement(added);
        return true;
    }
    if (rscLib && rscLib->HasAttributeDefinitions(type)) {
        // Without a return tool the currently active one is used, and its name has to be read
        // before the attribute tool is started.
        std::string previous = returnTool;
        if (previous.empty())
            if (TMBTool* current = VQadGlobal().ActiveTool()) previous = current->name;
        StartAttributeToolForElement(drawing, VQadGlobal().GetFACTIVEVIEW(), added, previous);
    }
    return true;
}

// The new set is built aside and assigned only at the end, so a false result leaves attributes
// untouched.
bool ConvertCableDescription(const std::string& text, TVQAtryb& attributes, std::uint16_t type, bool keepText) {
    if (!rscLib) return false;
    TVQAtryb converted;
    std::string message;
    const int code = rscLib->ConvertDescriptionToAttributes(type, text, message, converted);
    // Codes 4504 and 4507 let the user decide, other codes above 990 show the message and stop,
    // and the rest pass silently: 990 goes on, 991 does not.
    if (code == 4504 || code == 4507) {
        if (WarningYesNoBox(message + "\nCzy zmienić atrybuty ?", "Konwersja opisu przewodu na atrybuty") != win::IDYES)
            return false;
    } else if (code > 990) {
        InfoBox(message, "Konwersja opisu przewodu na atrybuty");
        return false;
    }
    // The placements of the description stay with the new set.
    if (const TVQAtrybValue* old = attributes.get(1))
        if (TVQAtrybValue* now = converted.get(1)) now->CopyPlacements(old->Placements(), false);
    if (keepText) converted.SetText(255, rscLib->AttributesToDescription(type, converted));
    attributes.Assign(converted);
    return true;
}
