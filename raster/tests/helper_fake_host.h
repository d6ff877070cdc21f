#pragma once
// A host that records every call the raster windows make on it, bound for the life of the
// object (the previous host, usually none, is bound again afterwards).
#include <string>
#include <vector>

#include "raster/forms/host_services.h"

namespace vqtest {

class RecordingHost : public HostServices {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // One entry per call: the operation's name and its arguments, e.g.
    // "ZoomToRange 1.000 2.000 3.000 4.000 0 1 2", "AddBuiltElement 0 2", "RunCommand Select".
    std::vector<std::string> Calls;
    bool CancelProgress = false;  // what SetProgress answers

    void ZoomToRange(double x1, double y1, double x2, double y2, int view, int redraw, int factor) override;
    void AddBuiltElement(int32_t element, int mode) override;
    void EndBuild() override;
    void StartProgress(int minimum, int maximum, int cancel, int position) override;
    bool SetProgress(int percent) override;
    void SetProgressText(const std::string& text) override;
    void EndProgress(const std::string& text) override;
    void RunCommand(const std::string& command) override;
    void SetStatusText(const std::string& text) override;

    // Host state the raster program reads, and the callbacks it hands over ("PickPoint",
    // "TrackCursor", "StopTracking", "RunRectangleTool 0.500" are recorded as calls too).
    bool HasView = false, HasFence = false;
    HostRange View, Fence;
    PointCallback Picked = nullptr, Tracked = nullptr;
    void* PickContext = nullptr;
    void* TrackContext = nullptr;
    RectangleResult RectangleDone;
    std::function<void()> RectangleEnd;

    bool GetViewRange(HostRange& range) override;
    bool GetFenceRange(HostRange& range) override;
    void PickPoint(PointCallback callback, void* context) override;
    void TrackCursor(PointCallback callback, void* context) override;
    void StopTracking() override;
    void RunRectangleTool(double aspect, RectangleResult onResult, std::function<void()> onEnd) override;

private:
    HostServices* previous_;
};

}  // namespace vqtest
