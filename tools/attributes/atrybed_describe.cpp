// Describing an attribute from the attribute window: the text (or pair) to place, the placement
// mode on the tools window's bar, and the cable-description panel.
#include <QLineEdit>
#include <QPushButton>

#include "tools/core/add_element.h"
#include "tools/attributes/atrybed.h"
#include "tools/attributes/attr_description.h"
#include "vqshared/host_binding.h"
#include "tools/core/last_command.h"
#include "tools/attributes/modyfatryb.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vcl/text_to_float.h"
#include "vcl/vq_boxes.h"
#include "vcl/vcl.h"
#include "tools/core/object_codes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

std::string TOknoAtrybFrm::DisplayValue(std::uint16_t a) const { return GetEditorValue(a, false, 2); }

// An elevation's display value normalised by the dictionary; "" when it is no number.
std::string TOknoAtrybFrm::NormalisedElevation(std::uint16_t a) const {
    // Text that is no number gives the fallback value and so an empty result. Without rscLib the
    // displayed text is returned as it is.
    const std::string text = DisplayValue(a);
    constexpr double kNone = -1999999999.0;
    if (vcl::TextToFloatDef(text, kNone) == kNone) return {};
    return rscLib ? rscLib->FormatDictionaryValue(text, objectType_) : text;
}

// The attribute id is what follows the first character of the sender's object name: "B12" gives
// 12. A null sender or a name without a number ends in the same message as a value that cannot be
// described.
void TOknoAtrybFrm::OpiszSBClick(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    bool ok = false;
    const int a = name.mid(1).toInt(&ok);
    if (ok && PrepareDescription(static_cast<std::uint16_t>(a))) {
        done(mrDescribe);
        return;
    }
    InfoBox("Atrybut ma niepoprawną wartość - nie można opisać !", "Opis atrybutu");
}

// Clears what an earlier call left in the members, picks the text by group and attribute, and sets
// the placement mode last. Without a description type it returns false before any text is built;
// otherwise one non-empty text of the two is enough for true.
bool TOknoAtrybFrm::PrepareDescription(std::uint16_t a) {
    mainText.clear();
    secondText.clear();
    descriptionType = 0;
    pairFlag = false;
    attributeToDescribe = a;
    descriptionType = FindDescriptionObjectType(objectType_, a);
    if (!descriptionType) return false;
    if (groupName_ == "1123") {
        if (a == 1) {
            // The values saved into a scratch set give the full description (attribute 255).
            TVQAtryb scratch;
            if (atryb) scratch.Assign(*atryb);
            TVQAtryb* own = atryb;
            // The member is swapped so that SaveAttributes works on the scratch copy; it must be
            // put back before anything else uses atryb.
            atryb = &scratch;
            SaveAttributes(objectType_);
            atryb = own;
            if (const TVQAtrybValue* full = scratch.get(attrid::kFullDescription)) mainText = full->text;
        } else if (a == 6) {
            int code = -1;
            // A text that is no integer goes to the dictionary as -1, while code 0 leaves the text
            // empty, so the call returns false.
            if (!vcl::TryStrToInt(GetEditorValue(6, true, 1), code)) code = -1;
            if (code != 0 && rscLib) mainText = rscLib->FormatAttribute(6, code, 1);
        } else {
            mainText = DisplayValue(a);
        }
    } else if (groupName_ == "BUDYNEK") {
        if (a == attrid::kFunction || a == attrid::kStoreys) {
            mainText = BuildingDescriptionText();
            // The text may come from the storeys alone, so the function attribute gets an entry
            // here when the set has none.
            if (!mainText.empty() && atryb && !atryb->get(attrid::kFunction)) atryb->GetOrCreate(attrid::kFunction);
        } else {
            mainText = DisplayValue(a);
        }
    } else if (groupName_ == "BUDYNEKPODZ") {
        mainText = DisplayValue(a);
        if (a == attrid::kFunction) mainText = vcl::UpperCase(mainText);
    } else if ((a == 2 && Editor(3)) || (a == 3 && Editor(2))) {
        // With editors for both elevations, a click on either one gives the pair: 2 as the main
        // text, 3 as the second. One of them may be empty.
        mainText = NormalisedElevation(2);
        secondText = NormalisedElevation(3);
        pairFlag = true;
    } else {
        mainText = a == 2 ? NormalisedElevation(2) : DisplayValue(a);
    }
    if (pairFlag) {
        TMBModyfAtryb::PressButton("odnAuto");
    } else {
        ChooseDescriptionMode(a, descriptionType);
        // Read after ChooseDescriptionMode has pressed its button, so the flag follows the mode
        // chosen there.
        pairFlag = ToolsWindow() && ToolsWindow()->GetTextPlacementMode() == 2;
    }
    return !mainText.empty() || !secondText.empty();
}

// The remembered command is looked up under the type passed in, before k becomes the first layer
// type; only the layer parameters use the new k. A layer command counts only while flag bit 0x08
// is clear. With no command text the attribute decides, so 1 gives opisNa; a command without a
// known mode word falls back to the plain mode.
void TOknoAtrybFrm::ChooseDescriptionMode(std::uint16_t a, std::uint16_t k) {
    std::string last;
    ReadLastCommand(last, k, static_cast<std::int16_t>(a));
    if (rscLib) {
        const RscTypeList layers = rscLib->GetDescriptionLayer(k);
        if (layers.count > 0 && !layers.types.empty()) k = layers.types.front();
    }
    std::string layerCommand;
    if (const RscLayerParams* p = rscLib ? rscLib->GetLayerParams(k) : nullptr; p && !(p->flags & 0x08))
        layerCommand = p->command;
    const std::string mode = ChooseModeText(last, UseRememberedPlacement(), layerCommand);
    const char* button = mode.empty() ? DefaultModeButton(a) : ModeButtonForCommand(mode);
    if (button) TMBModyfAtryb::PressButton(button);
    else if (ToolsWindow()) ToolsWindow()->opisProstyClick(nullptr);
}

std::string TOknoAtrybFrm::CableDescriptionText() {
    if (!descriptionType || !rscLib || !atryb) return {};
    // The dictionary's description takes the set only; the survey-work link stays with the element.
    return rscLib->DescribeAttributes(objectType_, *atryb);
}

std::string TOknoAtrybFrm::BuildingDescriptionText() {
    if (!descriptionType || !rscLib || !atryb) return {};
    return rscLib->BuildAttributeText(DisplayValue(117), DisplayValue(118), *atryb);
}

void TOknoAtrybFrm::KonwerTBClick() {
    const std::string text = OpisPrzewED->text().toStdString();
    if (text.empty()) {
        InfoBox("Wrowadź opis przewodu !", "Konwersja opisu przewodu na atrybuty");
        OpisPrzewED->setFocus();
        return;
    }
    // A failed conversion returns before the editors are rebuilt. B1 is looked up after the
    // rebuild, and nothing is clicked when the panel has no such button.
    if (!atryb || !ConvertCableDescription(text, *atryb, objectType_, false)) return;
    BuildEditors();
    if (auto* b = GoraPan->findChild<QPushButton*>(QStringLiteral("B1"))) b->click();
}

void TOknoAtrybFrm::ToolbarButton971Click() {
    std::string text;
    if (!PickText(objectType_, text, "Wybierz opis przewodu")) return;
    OpisPrzewED->setText(QString::fromStdString(text));
    // Clicking the convert button sends a picked text down the same path as a typed one.
    KonwerTB->click();
}
