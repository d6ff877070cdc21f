#include "buildings/placebudynek.h"

#include "digitising/digitalfrm.h"
#include "plugin/tool_factory.h"
#include "plugin/vqmain.h"
#include "plugin/vqtmain.h"

namespace {
[[maybe_unused]] const bool kRegistered = RegisterTool<TMBToolPlaceBudynek>("TMBToolPlaceBudynek");
}  // namespace

TMBToolPlaceBudynek::TMBToolPlaceBudynek(TvqtmainFrm* form) : TMBToolCompCurve(form) {
    name = "place budynek";
    caption = "Wstaw budynek";
    commandId = 0;
    modeWord = 17;
}

int TMBToolPlaceBudynek::MatchKeyIn(const std::string& keyin) {
    fenceShape = false;
    parcelWithContour = false;
    return keyin == name ? 0 : 1;
}

int TMBToolPlaceBudynek::Start() {
    if (vqtmainFrm) vqtmainFrm->SetCurvPVisible(true);
    // A refused type sends the host back to its default command.
    if (ActivateObjectType(1060, true, false) != 0) return 1;
    return CallRestart();
}
