#pragma once
// The host's element pick, as the plug-in's commands start it.
#include <cstdint>
#include <functional>

class TVQLokalnyScanner;

// A local (pick-area) scanner made by the host engine when it is loaded; null otherwise.
TVQLokalnyScanner* NewLokalnyScanner();

// Starts a pick run over the active one; onPick gets the picked element's position and answers
// whether the pick ends. closedShapes: closed shapes holding the clicked point are hit. False when
// the host offers no pick.
bool StartElementPick(std::function<bool(std::uint32_t position)> onPick, bool closedShapes = false);
