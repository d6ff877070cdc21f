#pragma once
// The object history: a pick whose element's register history is shown. First home: the pick
// and the position it hands to the history window, which comes with the information windows.
#include <cstdint>

// Starts a host pick run whose callback shows the history of the picked object; returns at once.
void PickObjectForHistory();

// The history window of the object at a position of the active drawing.
void ShowObjectHistory(std::uint32_t position);
// The position last handed to the history window (0 none).
std::uint32_t LastHistoryPosition();
