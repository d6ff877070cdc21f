/*
 * Measures distances, coordinates and areas from the points the user gives. Start resets the tool
 * through Begin and sets up the bar; in the distance and drawn-area tools a point is then stored
 * in points, and the dynamics handler rebuilds working from them plus the cursor, measures it and
 * draws it. ShowResults reads the visibility and labels of the bar, so the bar must be set up
 * before it, and it leaves the texts that DrawLabels draws, so it must run before that. The
 * coordinate tool writes its caption directly, and area by point gets its outline from the finder
 * at a single click.
 */
#include "tools/measure/pomiar.h"

#include <cmath>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "tools/measure/measure_bar.h"
#include "vqad/model/mb_file.h"
#include "win/keys.h"
#include "win/msgbox.h"
#include "numerix/numerix.h"
#include "tools/information/object_info.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {

// Initialising these constants is what registers the tools; nothing reads the values. The
// registered name is the same one the constructor passes to DescribeTool.
[[maybe_unused]] const bool kOdl = RegisterTool<TMBPomiarOdl>("TMBPomiarOdl");
[[maybe_unused]] const bool kXY = RegisterTool<TMBPomiarXY>("TMBPomiarXY");
[[maybe_unused]] const bool kArea = RegisterTool<TMBPomiarArea>("TMBPomiarArea");
[[maybe_unused]] const bool kAreaByPkt = RegisterTool<TMBPomiarAreaByPkt>("TMBPomiarAreaByPkt");

// Can still give null when there is no active view either, which DrawLabels checks for.
TVFrm* ViewOf(TVFrm* v) { return v ? v : VQadGlobal().GetFACTIVEVIEW(); }

double Distance(const DPoint2d& a, const DPoint2d& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The top bit of the returned short means the key is down now, which makes the value negative; a
// press since the last call sets just the low bit and does not count.
bool CtrlHeld() { return win::GetAsyncKeyState(win::VK_CONTROL) < 0; }

}  // namespace

// Walks the rings one after another, each ending where its first point comes again. An outline of
// 10 by 10 in points 0 to 4 and a hole of 2 by 2 in points 5 to 9 give an area of 100 - 4 = 96 and
// a perimeter of 40 + 8 = 48. An empty vector gives zeros.
void RingsAreaPerimeter(const DPoint2dVector& rings, double& area, double& perimeter) {
    area = perimeter = 0.0;
    const int n = rings.count();
    int start = 0;
    bool outline = true;
    while (start < n) {
        int end = start + 1;
        while (end < n && !(rings[end] == rings[start])) ++end;
        // When the last ring never returns to its start, end stops at n, and the min keeps the
        // count within the vector: four unclosed points give end 4 and count 4. A closed ring
        // includes its closing point.
        const int count = std::min(end, n - 1) - start + 1;
        const double a = dpmArea(&rings[start], count, 0);
        area += outline ? a : -a;
        perimeter += dpmPerimeter(&rings[start], count);
        outline = false;
        start = end + 1;
    }
}

// --- TMBPomiar --------------------------------------------------------------------------------

TMBPomiar::TMBPomiar(TToolsWindow* form) {
    if (form) {
        optionWindow1 = form->Bar("pomiaryInfoTB");
        // Done before any Start, because SetupMeasureBar and ShowResults find these controls by
        // name.
        measurebar::Complete(form);
    }
}

// C (67) and S (83) act like a click on the first and the second value button. With Shift or Ctrl
// held the key passes on, so Ctrl+C and Ctrl+S keep their own meaning. The key is zeroed only when
// it was handled here.
void TMBPomiar::ToolKeyDown(TVFrm* /*sender*/, std::uint16_t& key, TShiftState shift) {
    if (shift & (ssShift | ssCtrl)) return;
    const char* button = key == 67 ? "pomiarOdlTB" : key == 83 ? "pomiarOdlSumaTB" : nullptr;
    if (!button || !ToolsWindow()) return;
    ToolsWindow()->pomiarOdlTBClick(ToolsWindow()->Button(QString::fromLatin1(button)));
    key = 0;
}

// What is shown here also decides what ShowResults reports, since that method asks the bar and not
// the tool. The area-by-point buttons are hidden for whichever tool calls this; TMBPomiarAreaByPkt
// shows them again in its override.
void TMBPomiar::SetupMeasureBar(bool showSecond, const std::string& firstLabel, const std::string& secondLabel,
                                int width) {
    for (const char* n : {"pomiarSep1", "pomiarSep2", "pomiaryEtyk2L", "pomiarOdlSumaTB", "pomiarStop"})
        measurebar::SetShown(n, showSecond);
    measurebar::SetCaption("pomiaryEtyk1L", firstLabel);
    measurebar::SetCaption("pomiaryEtyk2L", secondLabel);
    measurebar::SetWidth("pomiarOdlTB", width);
    for (const char* n : {"PomiarAreaByPktPrzecieciaTB", "PomiarAreaByPktUstTB", "PomiarAreaByPktInfoTB"})
        measurebar::SetShown(n, false);
}

// Hidden value buttons are left out of the texts. With both shown, values 5 and 12 of the distance
// tool give the status text "Odl. [m]:5, Suma [m]:12". The texts are cleared first, so a value
// hidden since the last call leaves nothing behind for DrawLabels.
void TMBPomiar::ShowResults(const std::string& value1, const std::string& value2, bool quiet) {
    statusText.clear();
    firstText.clear();
    secondText.clear();
    const bool first = measurebar::Shown("pomiarOdlTB");
    const bool second = measurebar::Shown("pomiarOdlSumaTB");
    if (first) {
        firstText = measurebar::Caption("pomiaryEtyk1L") + value1;
        statusText = firstText;
    }
    if (second) {
        secondText = measurebar::Caption("pomiaryEtyk2L") + value2;
        if (!statusText.empty()) statusText += ", ";
        statusText += secondText;
    }
    if (vqi) vqi->ShowStatusText(statusText);
    // While the cursor moves, the status line and labels follow it, but the value buttons keep the
    // result of the confirmed points.
    if (quiet) return;
    if (first) measurebar::SetCaption("pomiarOdlTB", value1);
    if (second) measurebar::SetCaption("pomiarOdlSumaTB", value2);
}

// Draws the texts of the last ShowResults, the second at the point and the first above it. Sizes
// follow the view scale: at scale 2 the height is 26, the width 33.8, and the first text stands
// 31.2 higher.
void TMBPomiar::DrawLabels(const DPoint3d& at, int drawMode, bool flush) {
    TVFrm* v = ViewOf(view);
    if (statusText.empty() || !vqObiekty || !v) return;
    const double h = v->GetScale() * 13.0;
    const double w = h * 1.3;
    vqObiekty->DrawMeasureLabel(at, secondText, v, drawMode, 1, 0, w, h);
    if (flush) vqObiekty->ClearTemporary(-3, 0, 1);
    vqObiekty->DrawMeasureLabel(DPoint3d(at.x, at.y + h * 1.2, at.z), firstText, v, drawMode, 1, 0, w, h);
    if (flush) vqObiekty->ClearTemporary(-3, 0, 1);
}

// Draws whatever working holds, so the caller fills it first, including a closing point if the
// shape needs one.
void TMBPomiar::DrawPolyline(int drawMode) {
    if (vqObiekty && !working.empty())
        vqObiekty->DrawHighlight(working.data(), working.count(), ViewOf(view), drawMode, 0, 0, 0);
}

void TMBPomiar::Begin(const std::function<void(const DPoint3d&)>& onPoint) {
    SetCursor(crPoint);
    // The handler is captured by copy because onPoint is a reference to a temporary that is gone
    // once Begin returns.
    OnDataPoint = [onPoint](DPoint3d* p) {
        if (p) onPoint(*p);
    };
    // Reset and dynamics stay off until a tool installs them with its first point; before that
    // there is nothing to take back or to stretch to the cursor.
    OnReset = nullptr;
    OnDynamics = nullptr;
    points.clear();
}

void TMBPomiar::StepBack(const std::function<void()>& onePoint, const std::function<void()>& more) {
    if (!points.empty()) points.del(points.count() - 1);
    // One point needs its own callback: the dynamics methods return early below two points and
    // would leave the previous values on the bar.
    if (points.count() == 1)
        onePoint();
    else if (points.count() > 1)
        more();
    else
        Start();
}

// --- distance ---------------------------------------------------------------------------------

TMBPomiarOdl::TMBPomiarOdl(TToolsWindow* form) : TMBPomiar(form) {
    DescribeTool(*this, "TMBPomiarOdl", form);
}

int TMBPomiarOdl::Start() {
    ShowOptionWindows();
    Begin([this](const DPoint3d& p) { OnDistancePoint(p); });
    // The bar first, so that the zeros reach both value buttons.
    SetupMeasureBar(true, "Odl. [m]:", "Suma [m]:", 80);
    ShowResults(FormatCoord(0), FormatCoord(0), false);
    return 0;
}

// Handlers are set again at each point, which does no harm. The first point shows nothing yet, as
// DistanceDynamics needs two.
void TMBPomiarOdl::OnDistancePoint(const DPoint3d& p) {
    OnReset = [this] { OnDistanceBack(); };
    OnDynamics = [this](DPoint3d* c, int mode) { DistanceDynamics(c, mode); };
    points.add(p.xy());
    DistanceDynamics(nullptr, -1);
}

// With a cursor this is a preview; with null it measures the confirmed points and updates the bar.
// For points (0,0) and (3,4) and the cursor at (3,10) the last segment is 6 and the sum 5 + 6 =
// 11.
void TMBPomiarOdl::DistanceDynamics(const DPoint3d* cursor, int drawMode) {
    working = points;
    if (cursor) working.add(cursor->xy());
    const int n = working.count();
    if (n < 2) return;
    DrawPolyline(drawMode);
    const double total = dpmOdlegloscTab(working);
    const double last = Distance(working[n - 2], working[n - 1]);
    ShowResults(FormatCoord(last), FormatCoord(total), cursor != nullptr);
    if (cursor) DrawLabels(*cursor, drawMode, false);
    glDynFlushFinish();
}

void TMBPomiarOdl::OnDistanceBack() {
    StepBack([this] { ShowResults(FormatCoord(0), FormatCoord(0), false); },
             [this] { DistanceDynamics(nullptr, -1); });
}

// --- coordinates ------------------------------------------------------------------------------

TMBPomiarXY::TMBPomiarXY(TToolsWindow* form) : TMBPomiar(form) {
    DescribeTool(*this, "TMBPomiarXY", form);
}

// Neither points nor reset and dynamics handlers are used after Begin: each point simply replaces
// the shown coordinates.
int TMBPomiarXY::Start() {
    ShowOptionWindows();
    Begin([this](const DPoint3d& p) { OnCoordPoint(p); });
    measurebar::SetCaption("pomiarOdlTB", "");
    SetupMeasureBar(false, "Współrzędne:", "", 150);
    return 0;
}

void TMBPomiarXY::OnCoordPoint(const DPoint3d& p) {
    std::string text;
    // With Ctrl held the point goes through the file's ToUors and is shown in whole numbers, y
    // before x. Without a file the coordinates are taken unconverted.
    if (CtrlHeld()) {
        const TMBFile* f = GetF();
        const DPoint2d u = f ? f->ToUors(p.xy()) : p.xy();
        text = vcl::FormatFloat("#", u.y) + "," + vcl::FormatFloat("#", u.x);
    } else {
        text = FormatPoint2d(p.xy());
    }
    measurebar::SetCaption("pomiarOdlTB", text);
}

// --- area -------------------------------------------------------------------------------------

TMBPomiarArea::TMBPomiarArea(TToolsWindow* form) : TMBPomiar(form) {
    DescribeTool(*this, "TMBPomiarArea", form);
}

int TMBPomiarArea::Start() {
    // The call is virtual, so TMBPomiarAreaByPkt reuses this Start and receives the points in its
    // own AddAreaPoint.
    Begin([this](const DPoint3d& p) { AddAreaPoint(p); });
    ShowOptionWindows();
    // Also a virtual call. The unit in the label and the formatter in ShowAreaResults both depend
    // on hectares, so a change of the flag needs a new Start to bring the label in line.
    SetupMeasureBar(true, hectares ? "Pow.[ha]:" : "Pow.[m2]:", "Obw. [m]:", 150);
    ShowAreaResults(0, 0, false);
    return 0;
}

void TMBPomiarArea::AddAreaPoint(const DPoint3d& p) {
    points.add(p.xy());
    AreaDynamics(nullptr, -1);
    OnReset = [this] { OnAreaBack(); };
    OnDynamics = [this](DPoint3d* c, int mode) { AreaDynamics(c, mode); };
}

// Measures the shape closed from its last point, or the cursor, back to the first. Points (0,0)
// and (4,0) with the cursor at (4,3) give n = 3, a fourth point that closes the ring, a perimeter
// of 12 and an area of 6.
void TMBPomiarArea::AreaDynamics(const DPoint3d* cursor, int drawMode) {
    working = points;
    if (cursor) working.add(cursor->xy());
    const int n = working.count();
    if (n < 2) return;
    // The closing point goes into working and not into points, so the next click continues the
    // outline. n keeps the count without it, which the label test below relies on.
    if (n > 2) working.add(working[0]);
    DrawPolyline(drawMode);
    const double perimeter = dpmPerimeter(working);
    const double area = dpmArea(working.data(), working.count(), 0);
    ShowAreaResults(area, perimeter, cursor != nullptr);
    if (cursor && n >= 3) DrawLabels(*cursor, drawMode, false);
    glDynFlushFinish();
}

void TMBPomiarArea::OnAreaBack() {
    StepBack([this] { ShowAreaResults(0, 0, false); }, [this] { AreaDynamics(nullptr, -1); });
}

void TMBPomiarArea::ShowAreaResults(double area, double perimeter, bool quiet) {
    ShowResults(hectares ? FormatArea(area) : FormatNumber(area), FormatCoord(perimeter), quiet);
}

// --- area by point ----------------------------------------------------------------------------

TMBPomiarAreaByPkt::TMBPomiarAreaByPkt(TToolsWindow* form) : TMBPomiarArea(form) {
    DescribeTool(*this, "TMBPomiarAreaByPkt", form);
}

void TMBPomiarAreaByPkt::SetupMeasureBar(bool showSecond, const std::string& firstLabel,
                                         const std::string& secondLabel, int width) {
    // The base call comes first because it hides these three buttons.
    TMBPomiar::SetupMeasureBar(showSecond, firstLabel, secondLabel, width);
    if (!showAreaButtons) return;
    for (const char* n : {"PomiarAreaByPktPrzecieciaTB", "PomiarAreaByPktUstTB", "PomiarAreaByPktInfoTB"})
        measurebar::SetShown(n, true);
}

void TMBPomiarAreaByPkt::CleanUp() {
    ClearAreaHighlight();
    TMBPomiarArea::CleanUp();
}

// Removes the previous result from the temporary store. The group is erased in the view before it
// is emptied; keep that order.
void TMBPomiarAreaByPkt::ClearAreaHighlight() {
    TVQadFileObject* files = vqFileStatic ? vqFileStatic : BindVQadNewFileStatic(0);
    TVQadTemporaryStore* store = files ? files->TemporaryStore(0) : nullptr;
    if (!store) return;
    store->EraseGroup(finder.tempGroup, VQadGlobal().GetFACTIVEVIEW(), 1);
    store->ClearGroup(finder.tempGroup);
}

void TMBPomiarAreaByPkt::PrepareFinder() {
    finder.clear();
    finder.createskaner(true);
    // Read at each click, so pressing or releasing the button takes effect with the next point.
    finder.przecinanie = measurebar::Down("PomiarAreaByPktPrzecieciaTB");
}

// One click is a whole measurement: nothing is added to points and no reset or dynamics handler is
// installed. When no polygon is found, the finder's message is shown and the bar keeps its earlier
// values, although the old highlight is gone.
void TMBPomiarAreaByPkt::AddAreaPoint(const DPoint3d& p) {
    ClearAreaHighlight();
    PrepareFinder();
    finder.punkt = p.xy();
    if (!finder.ZnajdzPolygonByPunkt()) {
        InfoBoxCaption(finder.Komunikat(), caption);
        return;
    }
    const DPoint2dVector& pts = finder.Wynik().points;
    double area = 0, perimeter = 0;
    RingsAreaPerimeter(pts, area, perimeter);
    ShowAreaResults(area, perimeter, false);
    if (vqObiekty) {
        // The outline and its holes go in as one point list, which is then marked closed and
        // styled before being added. The info window takes the element just built, so it has to
        // follow AddBuiltElement.
        vqObiekty->NewObjectLine(1928, pts.data(), 0, pts.count());
        vqObiekty->SetClosed(1);
        if (ToolsWindow()) vqObiekty->ApplyPresentation(ToolsWindow()->AreaPresentation().bytes);
        vqObiekty->AddBuiltElement(nullptr, 0);
        if (measurebar::Down("PomiarAreaByPktInfoTB"))
            ShowObjectInfo(vqObiekty->BuiltElement(), "Pomiar powierzchni wskazanego poligonu", 0, nullptr);
        // Uses the group number that ClearAreaHighlight erases at the next point.
        vqObiekty->ClearTemporary(finder.tempGroup, 0, 0);
    }
    DrawLabels(p, 2, true);
    glFlushFinish();
}
