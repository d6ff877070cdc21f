/*
 * Turns HostServices calls into calls on two host objects, converting ranges, points and callbacks
 * on the way. BindLoadedHost finds the factories of those objects in modules already present in
 * the process and hands what they return to BindHostObjects, which builds the adapter and
 * registers it through SetHost. One file-level pointer owns the adapter, while the adapter keeps
 * the host objects as plain pointers and deletes neither. Once an adapter exists, a further lookup
 * registers it again instead of creating new host objects.
 */
#include "host_services_binding.h"

#include <memory>

#include "vqad/exports/vqad_obiekty.h"
#include "host_services.h"
#include "vqad/intf/vqadintf.h"
#include "win/module.h"
#include "vqad/scan/scanner.h"
#include "vqad/tools/picks.h"

namespace {

// HostServices over the host's TVQadInterface and TVQadObiekty.
class VqadHost : public HostServices {
public:
    VqadHost(TVQadInterface* intf, TVQadObiekty* obj) : intf_(intf), obj_(obj) {}

    // The fifth argument is dropped: the host gets a null pointer in that position whatever the
    // caller passed.
    void ZoomToRange(double x1, double y1, double x2, double y2, int, int redraw, int factor) override {
        obj_->ZoomToRange(x1, y1, x2, y2, nullptr, redraw, factor);
    }
    void AddBuiltElement(int32_t element, int mode) override { obj_->AddBuiltElement(element, mode); }
    void EndBuild() override { obj_->EndBuild(); }
    void StartProgress(int minimum, int maximum, int cancel, int position) override {
        intf_->StartProgress(minimum, maximum, cancel != 0, position);
    }
    bool SetProgress(int percent) override { return intf_->SetProgress(percent); }
    void SetProgressText(const std::string& text) override { intf_->SetProgressText(text); }
    void EndProgress(const std::string& text) override { intf_->EndProgress(text); }
    void RunCommand(const std::string& command) override { intf_->RunCommand(command); }
    void SetStatusText(const std::string& text) override { intf_->ShowStatusText(text); }

    bool GetViewRange(HostRange& range) override { return Range(&TVQadInterface::GetViewRange, range); }
    bool GetFenceRange(HostRange& range) override { return Range(&TVQadInterface::GetFenceRange, range); }
    // Points are added to whatever the caller's vector already holds, with z set to 0. The loop
    // stops at the smaller of the reported count and the vector's size, so a mismatch between the
    // two can't read past the end.
    bool GetFencePolygon(std::vector<HostPoint>& points) override {
        DPoint2dVector pts;
        int count = 0;
        if (!intf_->GetFencePolygon(pts, count)) return false;
        for (int i = 0; i < count && i < static_cast<int>(pts.size()); ++i) points.push_back({pts[i].x, pts[i].y, 0.0});
        return true;
    }
    bool GetSectionFrames(std::vector<HostRange>& frames) override {
        // The host gives the rectangle around the drawing's section frames.
        DPoint2dVector pts;
        int count = 0;
        // An empty answer counts as a failure even when the host reports success, because pts[0]
        // starts the box below.
        if (!intf_->GetSectionFramePolygon(pts, count) || count <= 0 || pts.empty()) return false;
        // Starting from the first point instead of zeros keeps the origin out of the box. Points
        // (5,2), (1,8), (3,4) give 1,2 to 5,8.
        HostRange r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (int i = 0; i < count && i < static_cast<int>(pts.size()); ++i) {
            r.X1 = std::min(r.X1, pts[i].x);
            r.Y1 = std::min(r.Y1, pts[i].y);
            r.X2 = std::max(r.X2, pts[i].x);
            r.Y2 = std::max(r.Y2, pts[i].y);
        }
        frames.push_back(r);
        return true;
    }
    void PickPoint(PointCallback callback, void* context) override { obj_->PickPoint(0, callback, context); }
    void TrackCursor(PointCallback callback, void* context) override {
        obj_->TrackCursor(0, callback, context, nullptr);
    }
    void StopTracking() override { obj_->StopTracking(); }
    void RunRectangleTool(double aspect, RectangleResult onResult, std::function<void()> onEnd) override {
        TVQadToolObject* tool = obj_->CreateTool();
        // Without a tool neither callback is called.
        if (!tool) return;
        tool->mode = 4;  // rectangle
        tool->aspect = aspect;
        // The handler is captured by value, so the caller's function object may be gone by the
        // time the tool reports.
        tool->onResult = [onResult](TVQadToolObject* t) {
            std::vector<HostPoint> corners;
            for (const DPoint3d& p : t->points) corners.push_back({p.x, p.y, p.z});
            return onResult ? onResult(corners) : true;
        };
        tool->onEnd = [onEnd](TVQadToolObject*) {
            if (onEnd) onEnd();
        };
        tool->Run();
    }

    void RunElementTool(ElementsResult onResult) override {
        TVQadToolObject* tool = obj_->CreateTool();
        if (!tool) return;
        tool->mode = 0;  // element picks
        // The scanner factory is looked up only for a tool that has none. If the module or its
        // export is missing, the scanner stays null and the tool still runs.
        if (!tool->scanner) {
            using NewScannerFn = TVQLokalnyScanner* (*)();
            if (const win::HMODULE engine = win::GetModuleHandle("vqad.dll"))
                if (auto make = reinterpret_cast<NewScannerFn>(win::GetProcAddress(engine, "_NewTVQLokalnyScanner")))
                    tool->scanner = make();
        }
        if (tool->scanner) tool->scanner->Reset();
        // The lambda takes a copy of the host pointer instead of this, so a result that arrives
        // after the adapter was replaced doesn't touch a destroyed object.
        TVQadObiekty* obj = obj_;
        tool->onResult = [obj, onResult](TVQadToolObject* t) {
            std::vector<std::vector<HostPoint>> outlines;
            for (const auto position : t->positions) {
                DPoint2dVector points;
                std::vector<HostPoint> outline;
                if (obj->GetElementPoints(static_cast<std::uint32_t>(position), points))
                    for (const auto& p : points) outline.push_back({p.x, p.y, 0.0});
                // An outline is added even when its points could not be read. It is then empty,
                // which keeps outlines[i] matched with positions[i].
                outlines.push_back(std::move(outline));
            }
            if (onResult) onResult(outlines);
            return true;
        };
        tool->Run();
    }

private:
    // Shared by the view and fence queries, which differ only in the member called. The caller's
    // range is written only on success.
    bool Range(bool (TVQadInterface::*query)(double[4]), HostRange& range) {
        double r[4] = {};
        if (!(intf_->*query)(r)) return false;
        range = HostRange{r[0], r[1], r[2], r[3]};
        return true;
    }
    TVQadInterface* intf_;
    TVQadObiekty* obj_;
};

// Owns the adapter that SetHost is given as a raw pointer, so it has to live as long as that
// registration.
std::unique_ptr<VqadHost> g_bound;

}  // namespace

bool BindHostObjects(TVQadInterface* intf, TVQadObiekty* obj) {
    // A refusal leaves an earlier binding in place.
    if (!intf || !obj) return false;
    // Assigning destroys the previous adapter, so SetHost must follow at once, and a HostServices
    // pointer taken before this call must not be used afterwards.
    g_bound = std::make_unique<VqadHost>(intf, obj);
    SetHost(g_bound.get());
    return true;
}

bool BindLoadedHost() {
    if (g_bound) {
        SetHost(g_bound.get());
        return true;
    }
    using NewInterfaceFn = TVQadInterface* (*)();
    using NewObiektyFn = TVQadObiekty* (*)(std::uint8_t);
    const win::HMODULE intfModule = win::GetModuleHandle("vqadintf.dll");
    const win::HMODULE engineModule = win::GetModuleHandle("vqad.dll");
    if (!intfModule || !engineModule) return false;
    auto newInterface = reinterpret_cast<NewInterfaceFn>(win::GetProcAddress(intfModule, "NewTVQadInterface"));
    auto newObiekty = reinterpret_cast<NewObiektyFn>(win::GetProcAddress(engineModule, "_NewTVQadObiekty"));
    // A missing export becomes a null argument, which BindHostObjects turns into false.
    return BindHostObjects(newInterface ? newInterface() : nullptr, newObiekty ? newObiekty(1) : nullptr);
}
