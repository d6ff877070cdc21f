/*
 * Lets the user click parcels and puts a register text at each clicked point as a highlight, not
 * as an element of the drawing. StartParcelTextPick stores the mode and hooks its callbacks into
 * the host's shared pick context. A click then goes to OnParcelPoint, which finds the parcel and
 * its number, builds the register id, asks the provider for the text and draws it. The mode, the
 * first-pick mark and the end mark are kept at file level because the callbacks capture nothing.
 */
#include "tools/legibility/parcel_text.h"

#include <algorithm>
#include <utility>

#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_znajdz_polygon.h"
#include "vqshared/host_binding.h"
#include "win/module.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_text.h"
#include "tools/core/object_codes.h"
#include "tools/core/outside_bindings.h"
#include "tools/legibility/register_provider.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

int parcelTextMode = 0;
// True from a restart until a text has been drawn; a click that fails leaves it set, so the next
// good one still counts as the first.
bool firstPick = false;
// Set by a click that found the register library missing: the run ends there.
bool endPick = false;

// Multiplied by the view scale this gives the height in drawing units: at scale 0.5 the text is 6
// units high.
constexpr double kTextPixels = 12.0;

}  // namespace

// The caller owns the provider; when the binding returns null the pointer is empty and has to be
// tested.
std::unique_ptr<RegisterDataProvider> NewRegisterDataProvider() {
    return std::unique_ptr<RegisterDataProvider>(static_cast<RegisterDataProvider*>(BindSwdeioProvider()));
}

// The part after the first underscore moves to the front: 12/3_4 becomes AR_4.12/3, and for a
// building AR_4.12/3_BUD. At most 50 characters of that part are used, and a number without an
// underscore stays as it is.
std::string ParcelRegisterKey(const std::string& number, bool building) {
    std::string key = number;
    if (const auto u = number.find('_'); u != std::string::npos)
        key = "AR_" + number.substr(u + 1, 50) + "." + number.substr(0, u);
    if (building) key += "_BUD";
    return key;
}

// Without a precinct attribute the result is false and id is left untouched. An element that is
// not a text gives an empty number, so its id ends with the dot.
bool ParcelIdOf(const TMBElement& numberText, std::string& id) {
    const TVQAtryb* set = numberText.Getmzatryb();
    const TVQAtrybValue* precinct = set ? set->Find(attrid::kPrecinct) : nullptr;
    if (!precinct) return false;
    const auto* text = dynamic_cast<const TMBTextElement*>(&numberText);
    id = precinct->text + "." + ParcelRegisterKey(text ? text->text : std::string());
    return true;
}

void DressParcelText(TMBTextElement& text, const DPoint2d& at, int mode, double viewScale) {
    text.origin = at;
    text.height = viewScale * kTextPixels;
    text.width = 0.9 * text.height;
    // Modes 1, 2 and 3 give colours 0, 1 and 2; a mode outside that range takes the nearest of
    // them.
    text.color = static_cast<std::uint8_t>(std::clamp(mode - 1, 0, 2));
    text.weight = 3;
    text.Adjust(nullptr, 0);
}

// Does nothing beyond storing the mode when the host gives no pick context.
void StartParcelTextPick(int mode) {
    parcelTextMode = mode;
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    TVQadPickContext* ctx = objects ? objects->MakePickContext() : nullptr;
    if (!ctx) return;
    // The host's context is shared: every field of an earlier run is set again.
    // The run goes on until reset, or until the register library is found missing.
    endPick = false;
    // Reads the end mark and lowers it in one step, so it ends one run and does not carry over.
    ctx->callback = [](TVQadPickContext*) { return std::exchange(endPick, false); };
    ctx->pointCallback = [](TVQadPickContext*, const DPoint3d& p) { OnParcelPoint(p); };
    ctx->secondCallback = [](TVQadPickContext* c) { RestartParcelPick(c); };
    ctx->optionFlag = 1;  // every click, on a parcel's inside as well
    ctx->pickFlag = 0;
    RestartParcelPick(ctx);
}

int ParcelTextPickMode() { return parcelTextMode; }

void RestartParcelPick(TVQadPickContext* context) {
    if (context) context->Run();
    if (TMBFile* f = VQadGlobal().GetF()) {
        // The draw has to come before the clear, while the category still holds the texts that are
        // to be redrawn.
        f->Hilite().Draw(kTextFieldHiliteCategory, VQadGlobal().GetFACTIVEVIEW(), true);
        f->Hilite().Clear(kTextFieldHiliteCategory);
    }
    firstPick = true;
}

void OnParcelPoint(const DPoint3d& point) {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    TVQadZnajdzPolygon finder;
    finder.plik = f;
    finder.punkt = point.xy();
    if (!finder.ZnajdzPoligonZNumerem4Warstwa(objtype::kParcel)) {
        ErrorBoxCaption("Błąd poszukiwania poligonu:" + finder.Komunikat() + " !", "");
        return;
    }
    const TVQadZnajdzPolygonWynik& found = finder.Wynik();
    const auto* number = dynamic_cast<const TMBTextElement*>(found.opis.get());
    std::string id;
    if (!number || !ParcelIdOf(*number, id)) {
        ErrorBox("Działka nie ma przypisanego gusu obrębu !", "");
        return;
    }
    std::unique_ptr<RegisterDataProvider> provider = NewRegisterDataProvider();
    if (!provider) {
        // A missing module was said by the binding already.
        if (win::GetModuleHandle("swdeio.dll")) ErrorBox("Brak funkcji do pobierania danych z swdeio !", "");
        else endPick = true;
        return;
    }
    // Works on a copy of the number's text element, so the one in the drawing keeps its own text
    // and place.
    TMBTextElement text(*number);
    text.text = provider->ParcelText(id, parcelTextMode, firstPick);
    provider.reset();
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    DressParcelText(text, point.xy(), parcelTextMode, view ? view->GetScale() : 1.0);
    f->Hilite().Add(&text, true, kTextFieldHiliteCategory, false);
    f->Hilite().Draw(kTextFieldHiliteCategory, nullptr, false);
    firstPick = false;
}
