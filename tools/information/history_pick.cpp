#include "history_pick.h"

#include "element_pick.h"

namespace {
std::uint32_t lastHistoryPosition = 0;
}

void PickObjectForHistory() {
    StartElementPick([](std::uint32_t position) {
        ShowObjectHistory(position);
        return true;
    });
}

void ShowObjectHistory(std::uint32_t position) { lastHistoryPosition = position; }

std::uint32_t LastHistoryPosition() { return lastHistoryPosition; }
