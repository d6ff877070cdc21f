#include "add_element.h"

#include "child_forms.h"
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
    if (!drawing || !el) return 0;
    const std::uint16_t type = el->Getobiekt_typid();
    if (type == 1069 || type == 1007) return 0;
    TMBTool* before = VQadGlobal().ActiveTool();
    if (drawing->StartToolByName("atryb", view) != 0) return 0;
    TMBTool* now = VQadGlobal().ActiveTool();
    if (!now || now == before) return 0;
    if (!returnTool.empty()) now->afterResetName = returnTool;
    return 1;
}

int StartAttributeDescription(TMBElement* el, std::uint16_t /*attrId*/, const std::string& /*text*/,
                              const std::string& returnTool, TVFrm* view, TMBFile* drawing) {
    return StartAttributeTool(drawing, view, el, returnTool);
}

bool AddElementAskAttributes(TMBElement* el, TMBFile* drawing, filefposTYP& pos, int mode, filefposTYP source,
                             bool noAsking, const std::string& returnTool) {
    pos = 0;
    if (!el || !drawing) return false;
    pos = drawing->addNarzedzieElement(el, mode != 0);
    if (!pos) return false;
    if (source)
        if (const TMBElement* src = drawing->getElement(source); src && src->Getmbgrupa())
            drawing->updateMBgrupa({pos}, src->Getmbgrupa(), src->Getmbgrupa_prior());
    if (noAsking || !AskAttributesChecked()) return true;
    TMBElement* added = drawing->getElement(pos);
    const std::uint16_t type = added->Getobiekt_typid();
    if (type == 1069 || type == 1007) return true;
    if (rscLib && rscLib->HasAttributeDefinitions(type))
        StartAttributeTool(drawing, VQadGlobal().GetFACTIVEVIEW(), added, returnTool);
    return true;
}

bool ConvertCableDescription(const std::string& text, TVQAtryb& attributes, std::uint16_t type, bool keepText) {
    if (!rscLib) return false;
    TVQAtryb converted;
    std::string message;
    const int code = rscLib->ConvertDescriptionToAttributes(type, text, message, converted);
    if (code == 4504 || code == 4507) {
        if (WarningYesNoBox(message + "\nCzy zmienić atrybuty ?", "Konwersja opisu przewodu na atrybuty") != win::IDYES)
            return false;
    } else if (code == 990) {
        return false;
    } else if (code > 990) {
        InfoBox(message, "Konwersja opisu przewodu na atrybuty");
        return false;
    }
    // The placements of the description stay with the new set.
    if (const TVQAtrybValue* old = attributes.get(1))
        if (TVQAtrybValue* now = converted.get(1)) now->CopyPlacements(old->Placements(), false);
    if (keepText) converted.SetText(255, text);
    attributes.Assign(converted);
    return true;
}
