/*
 * Stores a new element in a drawing and passes it on for group, attributes or description, keeping
 * this code free of the windows that do the asking. Those windows lend function pointers, held in
 * file-level variables that start null; until one is lent, a call through it is skipped or yields
 * false or 0. Adding runs in a fixed order: store, copy the group, then ask, since the later steps
 * need the position that storing gives.
 */
#include "tools/core/add_element.h"

#include "tools/core/object_codes.h"
#include "tools/core/one_of.h"
#include "win/msgbox.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vqad/tools/tool.h"

namespace {
TAskAttributesChecked askChecked = nullptr;
TEditOperat editOperat = nullptr;
TStartAttributeTool startTool = nullptr;
TDescribeAttribute describe = nullptr;
}  // namespace

bool LendAskAttributesChecked(TAskAttributesChecked checked) {
    askChecked = checked;
    return true;
}

bool LendOperatEditor(TEditOperat edit) {
    editOperat = edit;
    return true;
}

bool LendAttributeTool(TStartAttributeTool start, TDescribeAttribute describeAttribute) {
    startTool = start;
    describe = describeAttribute;
    return true;
}

bool AskAttributesChecked() { return askChecked && askChecked(); }

int StartAttributeTool(TMBFile* drawing, TVFrm* view, TMBElement* el, const std::string& returnTool) {
    return startTool && startTool(drawing, view, el, returnTool) ? 1 : 0;
}

int StartAttributeDescription(TMBElement* el, std::uint16_t attrId, const std::string& text,
                              const std::string& returnTool, TVFrm* view, TMBFile* drawing) {
    if (!drawing || !el) return 0;
    // The tool has to be started before describe runs, because describe fills in the tool that is
    // current.
    drawing->StartToolByName("atryb", view);
    return describe && describe(el, attrId, text, returnTool) ? 1 : 0;
}

bool IsBuildingPartType(int type) {
    return OneOf(type, {1009, 1062, 1063, 1064, 1065, 1066, 1090, 1091, 1093, 1094, 1095, 1097, 1906, 1908, 2500});
}

// Both ends are checked: the active type must be a building part, and the source a part, an
// outline or a number. With active type 1001, which is not in the list, it returns false before
// the source is read.
bool CopyGroupToNewElement(TMBFile* drawing, filefposTYP pos, filefposTYP source) {
    if (!drawing || !pos || !source) return false;
    if (!IsBuildingPartType(drawing->Active().objectType)) return false;
    const TMBElement* src = drawing->getElement(source);
    if (!src) return false;
    const std::uint16_t t = src->Getobiekt_typid();
    if (!IsBuildingPartType(t) && t != objtype::kBuildingOutline && t != objtype::kBuildingNumber) return false;
    return drawing->updateMBgrupa({pos}, src->Getmbgrupa(), src->Getmbgrupa_prior()) != 0;
}

bool AddElementAskAttributes(TMBElement* el, TMBFile* drawing, filefposTYP& pos, int mode, filefposTYP source,
                             bool noAsking, const std::string& returnTool) {
    pos = 0;
    if (!el || !drawing) return false;
    pos = drawing->addNarzedzieElement(el, mode != 0);
    if (!pos) return false;
    // The result is ignored on purpose of the return value: an element without a group still
    // counts as added.
    CopyGroupToNewElement(drawing, pos, source);
    if (noAsking || !AskAttributesChecked()) return true;
    // Read back by position, because with a nonzero mode the drawing holds a copy and el is not
    // the stored element.
    TMBElement* added = drawing->getElement(pos);
    const std::uint16_t type = added->Getobiekt_typid();
    if (objtype::IsNumberText(type)) return true;
    if (type == objtype::kSurveyDocument && rscLib && rscLib->GetDataMode() > 1) {
        if (editOperat) editOperat(added);
        return true;
    }
    if (rscLib && rscLib->HasAttributeDefinitions(type)) {
        // The current tool's name is taken before startTool runs, as starting another tool may
        // replace it.
        std::string previous = returnTool;
        if (previous.empty())
            if (TMBTool* current = VQadGlobal().ActiveTool()) previous = current->name;
        if (startTool) startTool(drawing, VQadGlobal().GetFACTIVEVIEW(), added, previous);
    }
    return true;
}

bool ConvertCableDescription(const std::string& text, TVQAtryb& attributes, std::uint16_t type, bool keepText) {
    if (!rscLib) return false;
    // Parsing fills a local set, so a refusal or an error leaves the caller's attributes
    // untouched.
    TVQAtryb converted;
    std::string message;
    const int code = rscLib->ConvertDescriptionToAttributes(type, text, message, converted);
    if (errcode::IsDoubtful(code)) {
        if (WarningYesNoBox(message + "\nCzy zmienić atrybuty ?", "Konwersja opisu przewodu na atrybuty") != win::IDYES)
            return false;
    } else if (code > errcode::kParsed) {
        InfoBox(message, "Konwersja opisu przewodu na atrybuty");
        return false;
    }
    // The placements of the description stay with the new set.
    if (const TVQAtrybValue* old = attributes.get(1))
        if (TVQAtrybValue* now = converted.get(1)) now->CopyPlacements(old->Placements(), false);
    // The full description is rebuilt from the parsed attributes, not copied from the text passed
    // in.
    if (keepText) converted.SetText(attrid::kFullDescription, rscLib->AttributesToDescription(type, converted));
    attributes.Assign(converted);
    return true;
}
