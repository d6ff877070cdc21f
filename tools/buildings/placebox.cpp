#include "buildings/placebox.h"

#include "model/mb_file.h"
#include "plugin/tool_factory.h"
#include "toolbar97.h"
#include "plugin/vqmain.h"
#include "plugin/vqtmain.h"

namespace {
[[maybe_unused]] const bool kRegistered = RegisterTool<TMBToolPlaceBox>("TMBToolPlaceBox");

const char* CaptionForType(std::uint16_t type) {
    switch (type) {
    case 1095: return "Wstaw rampę do budynku";
    case 1094: return "Wstaw świetlik do budynku";
    default: return "Wstaw element dodatkowy do budynku";
    }
}
}  // namespace

TMBToolPlaceBox::TMBToolPlaceBox(TvqtmainFrm* form) : TMBToolPlaceBudynek(form) {
    name = "ccplace domek pdol";
    caption = "Wstaw element dodatkowy do budynku";
    modeWord = 273;
}

int TMBToolPlaceBox::Start() {
    if (vqtmainFrm) {
        vqtmainFrm->SetCurvPVisible(false);
        // Pressed as the user would: the polyline then asks for a wall and draws a rectangle on it.
        if (vcl::TToolbarButton97* b = vqtmainFrm->Button(QStringLiteral("curvBoxPrzylegle"))) {
            b->SetDown(true);
            if (b->OnClick) b->OnClick(b);
        }
    }
    const TMBFile* f = GetF();
    caption = CaptionForType(f ? f->GetAktywnaWarstwa() : 0);
    return CallRestart();
}
