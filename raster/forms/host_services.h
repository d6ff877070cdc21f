#pragma once
// The host's engine services the raster windows call when the program runs inside a host CAD
// program. Running alone there is no host: Host() is null and every host step is skipped.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HostPoint {
    double X = 0.0, Y = 0.0, Z = 0.0;
};
struct HostRange {  // x1, y1 low; x2, y2 high
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
};

class HostServices {
public:
    virtual ~HostServices() = default;

    // View and element builder.
    virtual void ZoomToRange(double x1, double y1, double x2, double y2, int view, int redraw, int factor) = 0;
    virtual void AddBuiltElement(int32_t element, int mode) = 0;
    virtual void EndBuild() = 0;

    // Progress of long operations; SetProgress answers true when the user cancelled.
    virtual void StartProgress(int minimum, int maximum, int cancel, int position) = 0;
    virtual bool SetProgress(int percent) = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    virtual void EndProgress(const std::string& text) = 0;

    // Commands ("Refresh", "Select") and the status line.
    virtual void RunCommand(const std::string& command) = 0;
    virtual void SetStatusText(const std::string& text) = 0;

    // Ranges the raster program reads from the active view and drawing; false when absent.
    virtual bool GetViewRange(HostRange& range) { (void)range; return false; }
    virtual bool GetFenceRange(HostRange& range) { (void)range; return false; }
    virtual bool GetFencePolygon(std::vector<HostPoint>& points) { (void)points; return false; }
    // One range per section frame of the active drawing.
    virtual bool GetSectionFrames(std::vector<HostRange>& frames) { (void)frames; return false; }

    // A point pick (called back once; a reset gives DBL_MAX in x, y and z) and the cursor tracking
    // (called back at every motion until StopTracking or the next tracking).
    using PointCallback = void (*)(void* context, double x, double y, double z);
    virtual void PickPoint(PointCallback callback, void* context) { (void)callback; (void)context; }
    virtual void TrackCursor(PointCallback callback, void* context) { (void)callback; (void)context; }
    virtual void StopTracking() {}

    // The host's rectangle tool (aspect height/width, 0 free): onResult gets the four corners when
    // the user has drawn it, onEnd runs when the tool ends.
    using RectangleResult = std::function<bool(const std::vector<HostPoint>& corners)>;
    virtual void RunRectangleTool(double aspect, RectangleResult onResult, std::function<void()> onEnd) {
        (void)aspect; (void)onResult; (void)onEnd;
    }

    // The host's element tool: the user picks elements in a view; onResult gets the vertices of
    // each picked element's outline (curves stroked), in the order picked.
    using ElementsResult = std::function<void(const std::vector<std::vector<HostPoint>>& outlines)>;
    virtual void RunElementTool(ElementsResult onResult) { (void)onResult; }
};

// The bound host, or null. The binder keeps ownership; binding also routes HostProgressStep
// to the host's SetProgress.
HostServices* Host();
void SetHost(HostServices* host);
