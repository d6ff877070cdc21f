#pragma once
// A long step of the window thread (a raster read) run on a worker thread while the window thread
// keeps the host's progress box moving: each move lets the host's windows take their events, so
// the box shows and the screen is drawn again under a closed dialog. Without a host it runs on the
// calling thread.
#include <functional>

// The stretch of the host's bar (percent) the steps run from now on move through.
void SetHostProgressSpan(int from, int to);
// work() on a worker thread, the host's bar moved every tick by the time spent against
// expectedSeconds (near the span's end it creeps), its code returned; an exception of work is
// thrown again here. work must not touch the windows.
int RunWithHostProgress(const std::function<int()>& work, double expectedSeconds);
// Milliseconds between two moves (tests shorten it; 0 goes back to the default).
void SetHostProgressTick(int milliseconds);
