#pragma once
// The host's element pick, as the plug-in's commands start it.
#include <cstdint>
#include <functional>

#include "tools/core/scanners.h"

// Starts a pick run over the active one; onPick gets the picked element's position and answers
// whether the pick ends. closedShapes: closed shapes holding the clicked point are hit. False when
// the host offers no pick.
bool StartElementPick(std::function<bool(std::uint32_t position)> onPick, bool closedShapes = false);
