/*
 * Asks for an additional number of storeys for a picked building element and passes the accepted
 * text on to be placed on the map. DataPoint chooses the attribute id with ChooseAttribute,
 * repeats the input box until StoreysError has no objection, and then calls the registered starter
 * or, without one, StartAttributeDescription. The building itself is not changed here, because the
 * id is worked out on a clone.
 */
#include "tools/buildings/kondygnacje.h"

#include <cmath>
#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vcl/text_to_float.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {
[[maybe_unused]] const bool kTMBModifyDodatkkondygn = RegisterTool<TMBModifyDodatkkondygn>("TMBModifyDodatkkondygn");
constexpr const char* kCaption = "kondygnacje";
constexpr std::uint16_t kFirst = attrid::kExtraStoreysFirst, kLast = attrid::kExtraStoreysLast;

TMBModifyDodatkkondygn::DescriptionStarter& Starter() {
    // Built on the first call, so a starter can be set whatever the order of static
    // initialisation. One starter serves all instances of the tool.
    static TMBModifyDodatkkondygn::DescriptionStarter s;
    return s;
}

bool IsStoreysAttribute(int id) { return id >= kFirst && id <= kLast; }
}  // namespace

namespace kondygnacje {

// The function check gets the whole text, code included, and only the rest is read as a number. If
// it accepts "m2.5", then 2.5 passes; "2.3" fails the half step and "0.5" fails the minimum of 1.
std::optional<std::string> StoreysError(const std::string& text,
                                        const std::function<bool(const std::string&)>& functionValid) {
    std::string number = text;
    if (!text.empty() && !(text[0] >= '0' && text[0] <= '9')) {
        if (!functionValid || !functionValid(text)) return std::string("Nieprawidłowa funkcja budynku !");
        number = text.substr(1, 200);
    }
    // Text that cannot be read becomes -1 and is refused by the v < 1 test with the same message.
    // Comparing with 0.5 is exact, as halves have an exact binary form.
    const double v = vcl::TextToFloatDef(number, -1.0);
    if (!std::isfinite(v) || v < 1 || (v - std::floor(v) != 0 && v - std::floor(v) != 0.5))
        return std::string("Wprowadź prawidłową liczbę (1..n co 0.5) !");
    return std::nullopt;
}

// Changes the set it is given, so callers pass a copy. With 1200 placed and 1201 present but
// without a placement, 1201 is removed and then returned as the lowest free id. A picked id is
// returned even if its own value has just been removed.
std::uint16_t ChooseAttribute(TVQAtryb& set, int picked) {
    for (std::uint16_t id = kFirst; id <= kLast; ++id)
        if (const TVQAtrybValue* v = set.Find(id); v && v->PlacementCount() == 0) set.Remove(id);
    if (IsStoreysAttribute(picked)) return static_cast<std::uint16_t>(picked);
    for (std::uint16_t id = kFirst; id <= kLast; ++id)
        if (!set.Find(id)) return id;
    return 0;
}

}  // namespace kondygnacje

TMBModifyDodatkkondygn::TMBModifyDodatkkondygn(TToolsWindow* form) {
    DescribeTool(*this, "TMBModifyDodatkkondygn", form);
    modeWord = 40;
}

void TMBModifyDodatkkondygn::SetDescriptionStarter(DescriptionStarter starter) { Starter() = std::move(starter); }

int TMBModifyDodatkkondygn::Restart() {
    ShowOptionWindows();
    ClearTMouse(true, true, true);
    SetTMouse(true, true, false);
    locateActive = true;
    if (TMBFile* f = GetF()) GetLocate(f).optionFlag = 1;
    SetCursor(crLocate);
    return 0;
}

bool TMBModifyDodatkkondygn::AcceptElement(TMBElement* el, int, int, bool) {
    return el && el->Getobiekt_typid() == objtype::kBuildingNumber;
}

void TMBModifyDodatkkondygn::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    TLocate* loc = f ? &GetLocate(f) : nullptr;
    TMBElement* building = loc ? loc->GetElement() : nullptr;
    if (!building) {
        CallRestart();
        return;
    }
    // ChooseAttribute removes values, so it works on a clone; a cancelled input then leaves the
    // building as it was.
    std::unique_ptr<TMBElement> copy(building->Clone());
    TVQAtryb* set = copy->Hasmzatryb() ? copy->Getmzatryb() : copy->Createmzatryb();
    const std::uint16_t attr = kondygnacje::ChooseAttribute(*set, loc->attrId);
    if (attr == 0) {
        InfoBox("Brak miejsca na kolejną dodatkową liczbę kondygnacji (przekroczona liczba 100 atrybutów dodatkowej "
                "ilości kondygnacji) !",
                kCaption);
        return;
    }
    // Must follow the reading of attrId above, which belongs to the pick that is being restarted.
    loc->restart(view);
    // An existing value is offered for editing; a newly chosen id has none and starts with an
    // empty text.
    const TVQAtrybValue* current = set->Find(attr);
    std::string text = current ? current->text : std::string();
    // Without the resource library no function code is accepted, but plain numbers still pass.
    const auto functionValid = [](const std::string& t) { return rscLib && rscLib->CheckBuildingFunction(t); };
    // A refused text stays in the variable, so the user corrects it instead of typing it again;
    // cancelling is the other way out.
    for (;;) {
        if (!vcl::InputQuery("Podaj dodatkową ilość kondygnacji", "", text)) {
            CallRestart();
            return;
        }
        const auto error = kondygnacje::StoreysError(text, functionValid);
        if (!error) break;
        InfoBox(*error, kCaption);
    }
    // The pointers set and current end with the clone. Only attr and text, which hold their own
    // values, are used from here on.
    copy.reset();
    if (Starter()) Starter()(building, attr, text, name, view, f);
    else StartAttributeDescription(building, attr, text, name, view, f);
}
