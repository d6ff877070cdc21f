#pragma once
// The host's engine services the raster windows call when the program runs inside a host CAD
// program. Running alone there is no host: Host() is null and every host step is skipped.
#include <cstdint>
#include <string>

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
};

// The bound host, or null. The binder keeps ownership; binding also routes HostProgressStep
// to the host's SetProgress.
HostServices* Host();
void SetHost(HostServices* host);
