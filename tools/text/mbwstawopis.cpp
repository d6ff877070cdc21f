#include "mbwstawopis.h"

#include "vqmain.h"
#include "vqtmain.h"

TMBWstawOpis::TMBWstawOpis() {
    name = "ccplace text";
    caption = "Wstaw tekst";
    if (vqtmainFrm) optionWindow1 = vqtmainFrm->Bar("atrybTB");
}

void TMBWstawOpis::RefreshMode() {
    if (!vqtmainFrm) return;
    placementMode = vqtmainFrm->GetTextPlacementMode();
    referenceSide = vqtmainFrm->GetReferenceSide();
}
