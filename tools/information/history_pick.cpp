/*
 * Ties the host's element pick to the history window, which is made when its global pointer is
 * null and then loaded with the picked position.
 */
#include "tools/information/history_pick.h"

#include <exception>

#include "tools/core/element_pick.h"
#include "tools/information/historiafrm.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
std::uint32_t lastHistoryPosition = 0;
}

void PickObjectForHistory() {
    StartElementPick([](std::uint32_t position) {
        ShowObjectHistory(position);
        return true;
    });
}

void ShowObjectHistory(std::uint32_t position) {
    // Stored before the load, so LastHistoryPosition reports this position even when loading
    // throws.
    lastHistoryPosition = position;
    if (!InfoHistoriaFrm) InfoHistoriaFrm = new TInfoHistoriaFrm(ToolsWindowWidget());
    InfoHistoriaFrm->show();
    try {
        InfoHistoriaFrm->LoadObjectHistory(position);
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "");
    }
}

std::uint32_t LastHistoryPosition() { return lastHistoryPosition; }
