/*
 * Keeps object information in one window: showing an element fills the window InfoFrm() finds or
 * makes a new one, while reading the text never makes one.
 */
#include "tools/information/object_info.h"

#include "tools/information/infofrm.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

void ShowObjectInfo(const TMBElement* el, const std::string& text, std::uint32_t position, TMBFile* drawing) {
    TvqtInfoFrm* w = InfoFrm();
    if (!w) w = new TvqtInfoFrm(ToolsWindowWidget());
    w->ShowElement(el, text, position, drawing);
}

std::string ObjectInfoText() {
    const TvqtInfoFrm* w = InfoFrm();
    return w ? w->PointList().Text() : std::string();
}
