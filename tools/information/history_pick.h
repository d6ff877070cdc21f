#pragma once
// The object history: a pick whose element's register history the history window shows.
#include <cstdint>

// Starts a host pick run whose callback shows the history of the picked object; returns at once.
void PickObjectForHistory();

// The history window (made on first use, owned by the tools window) with the history of the
// object at a position of the active drawing.
void ShowObjectHistory(std::uint32_t position);
// The position last handed to the history window (0 none).
std::uint32_t LastHistoryPosition();
