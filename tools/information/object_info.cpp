#include "information/object_info.h"

#include "information/infofrm.h"
#include "plugin/vqmain.h"
#include "plugin/vqtmain.h"

void ShowObjectInfo(const TMBElement* el, const std::string& text, std::uint32_t position, TMBFile* drawing) {
    TvqtInfoFrm* w = InfoFrm();
    if (!w) w = new TvqtInfoFrm(vqtmainFrm);
    w->ShowElement(el, text, position, drawing);
}

std::string ObjectInfoText() {
    const TvqtInfoFrm* w = InfoFrm();
    return w ? w->PointList().Text() : std::string();
}
