/*
 * Rotates or scales one picked element, or the current selection, about a centre. The shared base
 * class runs the clicks as a chain of handlers: Restart installs OnCentrePoint, AfterCentre in the
 * derived class decides what the next click means, and OnTransformPoint finally calls TransformAll
 * with mode 0 to write. Other modes only draw a preview. The centre, the reference point and the
 * list of file positions are the state passed along this chain, so they must be filled in that
 * order.
 */
#include "tools/editing/rotscale.h"

#include <cmath>
#include <memory>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_transform.h"
#include "tools/core/format_coord.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "tools/editing/transform_geometry.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kRotate = RegisterTool<TMBRotateElement>("TMBRotateElement");
[[maybe_unused]] const bool kScale = RegisterTool<TMBScaleElement>("TMBScaleElement");

constexpr TButtonDesc kRotateButtons[] = {
    {.name = "rotObUseCenterTB", .caption = "C", .group = 3, .flat = true, .down = true}};
constexpr TButtonDesc kScaleButtons[] = {
    {.name = "scaleObValTB", .caption = "SK", .group = 1, .flat = true},
    {.name = "scaleOb3ptTB", .caption = "3pt", .group = 1, .flat = true, .down = true},
    {.name = "scaleLockTB", .caption = "L", .flat = true}};
// The union of the listed elements' ranges; false when none can be read.
bool UnionRange(const TMBFile* f, const std::vector<filefposTYP>& list, MBRange& r) {
    bool any = false;
    for (const filefposTYP pos : list)
        if (const TMBElement* e = f ? f->getElement(pos) : nullptr) {
            // The first readable element sets r and later ones widen it, so whatever r held before
            // never enters the union. When none is readable, r is left untouched.
            if (any) r.RangeUnion(e->GetRange());
            else r = e->GetRange();
            any = true;
        }
    return any;
}
}  // namespace

TMBCentredTransformTool::TMBCentredTransformTool(TToolsWindow* form, const char* barName,
                                                 std::span<const TButtonDesc> buttons) {
    flagByte = 1;
    modeWord = 39;
    if (form) {
        toolopt::CompleteBar(form, barName, buttons, {});
        optionWindow1 = form->Bar(barName);
    }
}

int TMBCentredTransformTool::Restart() {
    ClearTMouse(true, true, true);
    SetTMouse(true, true, false);
    OnElementAccepted = [this] { OnElementPicked(); };
    OnDynamics = nullptr;
    OnDataPoint = [this](DPoint3d* p) { OnCentrePoint(p); };
    locateActive = true;
    list.clear();
    // A non-empty selection fills the list and skips picking, so the first click is already the
    // centre. When nothing is selected, the tool falls back to locating an element.
    if (toolopt::Down(Names().selection))
        if (TMBFile* f = GetF(); f && f->getSelect(list) && !list.empty()) locateActive = false;
    if (list.empty()) locateActive = true;
    ShowOptionWindows();
    SetCursor(locateActive ? crLocate : crPoint);
    return 0;
}

void TMBCentredTransformTool::OnElementPicked() {
    TMBFile* f = GetF();
    if (!f) return;
    // The pick is added only to an empty list, so it cannot extend a selection or an earlier pick.
    if (const filefposTYP pos = GetLocate(f).GetFpos(); pos && list.empty()) list.push_back(pos);
    locateActive = false;
    SetCursor(crPoint);
}

void TMBCentredTransformTool::OnCentrePoint(DPoint3d* p) {
    locateActive = false;
    TMBFile* f = GetF();
    const bool useCentre = toolopt::Down(Names().useCentre);
    if (useCentre && f) {
        const TMBElement* one = list.size() == 1 ? f->getElement(list[0]) : nullptr;
        const int kind = one ? one->Gettype() : 0;
        // A single element of these kinds turns about its own origin, and a text about its snap
        // point. Everything else, including several elements, uses the middle of the common range:
        // x from 10 to 30 and y from 0 to 8 give (20, 4).
        if (kind == MBK_CELL || kind == MBK_SYMBOL || kind == MBK_PUNKT) {
            centre = one->Origin();
        } else if (kind == MBK_TEXT) {
            centre = static_cast<const TMBTextElement*>(one)->snapPoint();
        } else {
            MBRange r;
            UnionRange(f, list, r);
            centre = {(r.xlow + r.xhigh) / 2, (r.ylow + r.yhigh) / 2};
        }
    } else {
        centre = p->xy();
    }
    // True means that AfterCentre has already transformed the elements with entered values, so the
    // click is used up.
    if (AfterCentre(p)) return;
    // When the centre came from the elements, the click's position is still unused, so it is
    // passed on to the handler that AfterCentre has just installed.
    if (useCentre) CallDataPoint(p);
}

// From here on, cursor movement previews the transformation and each further click writes it, both
// measured from this reference point.
void TMBCentredTransformTool::OnReferencePoint(DPoint3d* p) {
    OnDataPoint = [this](DPoint3d* q) { OnTransformPoint(q); };
    OnDynamics = [this](DPoint3d* q, int m) { TransformAll(q, m); };
    referencePoint = p->xy();
}

void TMBCentredTransformTool::OnTransformPoint(DPoint3d* p) {
    TransformAll(p, 0);
    // The target becomes the next reference, so repeated clicks add only the difference: after
    // turning to 30 degrees, a click at 50 turns by another 20.
    referencePoint = p->xy();
    if (view) view->Redraw();
}

TMBRotateElement::TMBRotateElement(TToolsWindow* form) : TMBCentredTransformTool(form, "RotObiektTBar", kRotateButtons) {
    DescribeTool(*this, "TMBRotateElement", form);
}

bool TMBRotateElement::AfterCentre(DPoint3d* p) {
    if (toolopt::Down("rotObValTB")) {
        OnTransformPoint(p);
        return true;
    }
    if (toolopt::Down("rotOb2ptTB")) {
        OnDynamics = [this](DPoint3d* q, int m) { TransformAll(q, m); };
        OnDataPoint = [this](DPoint3d* q) { OnTransformPoint(q); };
        // With no reference click in this mode, a point one unit along x stands in for it: centre
        // (100, 50) gives (101, 50), and the angle is measured from the x direction.
        referencePoint = centre + DPoint2d{1, 0};
    } else {
        OnDataPoint = [this](DPoint3d* q) { OnReferencePoint(q); };
    }
    return false;
}

void TMBRotateElement::TransformAll(DPoint3d* p, int mode) {
    // An entered angle is in degrees and is converted to radians, 90 becoming about 1.5708;
    // otherwise the angle is the one at the centre between the reference and the cursor.
    const double theta = toolopt::Down("rotObValTB") ? toolopt::Value("rotAngleED") * M_PI / 180.0
                                                     : dpmAngleBeetw2Lines(centre, referencePoint, centre, p->xy());
    const transformgeom::Affine t = transformgeom::Rotation(centre, theta);
    TMBFile* f = GetF();
    // The turned frame is a preview aid, so it is skipped when writing and when no listed element
    // can be read.
    if (MBRange r; mode != 0 && UnionRange(f, list, r)) {
        TMBLineElement frame(MBK_SHAPE);
        frame.Prostokat(r);
        VQadTransformujObiekt(&frame, modyfWspByTransform, t.v);
        frame.Adjust();
        frame.Draw2Buff(view, mode);
        // The same local element is reused for the guide line from the reference through the
        // centre to the cursor; it is never added to the drawing.
        frame.clear();
        frame.Settype(MBK_LINESTRING);
        frame.add(referencePoint);
        frame.add(centre);
        frame.add(p->xy());
        frame.Adjust();
        frame.Draw2Buff(view, mode);
    }
    const std::size_t n = list.size();
    VQadTransformujObiektyByFPos(list, modyfWspByTransform, t.v, mode, n >= 2 && n <= 99 ? view : nullptr, mode == 0, 0);
    if (mode != 4) glFlushFinish();
}

TMBScaleElement::TMBScaleElement(TToolsWindow* form) : TMBCentredTransformTool(form, "ScaleObiektTB", kScaleButtons) {
    DescribeTool(*this, "TMBScaleElement", form);
}

bool TMBScaleElement::AfterCentre(DPoint3d* p) {
    if (toolopt::Down("scaleObValTB")) {
        OnTransformPoint(p);
        return true;
    }
    OnDataPoint = [this](DPoint3d* q) { OnReferencePoint(q); };
    return false;
}

void TMBScaleElement::TransformAll(DPoint3d* p, int mode) {
    double sx = 1, sy = 1;
    if (toolopt::Down("scaleObValTB")) {
        // The two axes can have different entered factors, and in this case the reference point
        // plays no part.
        sx = toolopt::Value("scaleXED");
        sy = toolopt::Value("scaleYED");
    } else {
        transformgeom::ScaleFactors(centre, referencePoint, p->xy(), toolopt::Down("scaleLockTB"), sx, sy);
    }
    if (mode == 4) VQadGlobal().SBM(FormatCoordPair(sx, sy, ","));
    const transformgeom::Affine t = transformgeom::Scaling(centre, sx, sy);
    TMBFile* f = GetF();
    if (!f) return;
    // Work is done on clones, so the drawing's elements keep their geometry during a preview. Each
    // clone carries its file position for the later update, and positions that cannot be read are
    // left out.
    std::vector<std::pair<filefposTYP, std::unique_ptr<TMBElement>>> clones;
    for (const filefposTYP pos : list)
        if (const TMBElement* e = f->getElement(pos)) clones.emplace_back(pos, e->Clone());
    // This has to come before the transformation, while the clones still have the old geometry and
    // can be drawn at the old place.
    if (mode == 0)
        for (const auto& c : clones) c.second->Draw2Buff(view, 1);
    std::size_t drawn = 0;
    for (const auto& c : clones) {
        VQadTransformujObiekt(c.second.get(), modyfWspByTransform, t.v);
        // Only the first 100 clones are drawn, which limits the cost of each cursor movement. The
        // 101st is still transformed and, in mode 0, written.
        if (drawn++ < 100) c.second->Draw2Buff(view, mode);
    }
    if (mode == 0)
        for (auto& c : clones)
            if (f->updateElement(c.first, c.second.get(), false, nullptr)) c.second.release();
    if (mode != 4) glDynFlushFinish();
}
