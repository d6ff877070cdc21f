/*
 * Takes the place of the host program and turns the operations called on it into lines of text.
 * The constructor binds it and the destructor binds the previous host again, so nested hosts must
 * end in reverse order. Callbacks are stored and not run: the test calls them itself to play the
 * user's part. Questions about the view and the fence are answered from public fields and leave no
 * line in Calls.
 */
#include "helper_fake_host.h"

#include <cstdio>

namespace vqtest {

namespace {

// Three decimals make coordinates comparable as text: 2.0 gives "2.000", and 1.0004 gives "1.000".
std::string Fixed(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

}  // namespace

// The initialiser reads the old host before the body replaces it.
RecordingHost::RecordingHost() : previous_(Host()) { SetHost(this); }

RecordingHost::~RecordingHost() { SetHost(previous_); }

void RecordingHost::ZoomToRange(double x1, double y1, double x2, double y2, int view, int redraw, int factor) {
    Calls.push_back("ZoomToRange " + Fixed(x1) + " " + Fixed(y1) + " " + Fixed(x2) + " " + Fixed(y2) + " " +
                    std::to_string(view) + " " + std::to_string(redraw) + " " + std::to_string(factor));
}

void RecordingHost::AddBuiltElement(int32_t element, int mode) {
    Calls.push_back("AddBuiltElement " + std::to_string(element) + " " + std::to_string(mode));
}

void RecordingHost::EndBuild() { Calls.push_back("EndBuild"); }

void RecordingHost::StartProgress(int minimum, int maximum, int cancel, int position) {
    Calls.push_back("StartProgress " + std::to_string(minimum) + " " + std::to_string(maximum) + " " +
                    std::to_string(cancel) + " " + std::to_string(position));
}

bool RecordingHost::SetProgress(int percent) {
    Calls.push_back("SetProgress " + std::to_string(percent));
    // The same answer comes back whatever the percentage, until the test changes the flag.
    return CancelProgress;
}

void RecordingHost::SetProgressText(const std::string& text) { Calls.push_back("SetProgressText " + text); }

void RecordingHost::EndProgress(const std::string& text) { Calls.push_back("EndProgress " + text); }

void RecordingHost::RunCommand(const std::string& command) { Calls.push_back("RunCommand " + command); }

void RecordingHost::SetStatusText(const std::string& text) { Calls.push_back("SetStatusText " + text); }

bool RecordingHost::GetViewRange(HostRange& range) {
    // Without a view the caller's range stays untouched, so it must look at the result first; the
    // fence works the same way.
    if (HasView) range = View;
    return HasView;
}

bool RecordingHost::GetFenceRange(HostRange& range) {
    if (HasFence) range = Fence;
    return HasFence;
}

void RecordingHost::PickPoint(PointCallback callback, void* context) {
    Calls.push_back("PickPoint");
    Picked = callback;
    // The context is kept unread and has to be handed back with the callback.
    PickContext = context;
}

void RecordingHost::TrackCursor(PointCallback callback, void* context) {
    Calls.push_back("TrackCursor");
    Tracked = callback;
    TrackContext = context;
}

void RecordingHost::StopTracking() {
    Calls.push_back("StopTracking");
    // A null callback shows the test that tracking ended; TrackContext keeps its last value.
    Tracked = nullptr;
}

void RecordingHost::RunRectangleTool(double aspect, RectangleResult onResult, std::function<void()> onEnd) {
    Calls.push_back("RunRectangleTool " + Fixed(aspect));
    RectangleDone = std::move(onResult);
    RectangleEnd = std::move(onEnd);
}

}  // namespace vqtest
