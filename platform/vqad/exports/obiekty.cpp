/*
 * Builds one drawing element at a time and serves the host's drawing, picking and zoom calls. A
 * new line or text passes through Start, which gives it the active feature and keeps it in built_;
 * the setters then change that element, or another one passed to them, until it is written to a
 * drawing. EndBuild or the next new object frees it. Drawing calls don't touch the file: they turn
 * elements and points into records for a view's buffer or the temporary graphics. Where no view is
 * passed, the active one is used.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "vqad/exports/temporary_graphics.h"
#include "vqad/exports/obiekty_domain.h"
#include "vqad/exports/vqad_dictionary_port.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vqad/views/vfrm.h"

namespace {

class ObiektyImpl : public TVQadObiektyDomain {
 public:
  // The returned pointer stays owned by built_ and is valid only until EndBuild or the next new
  // object. Null points or a count of zero give a line without points.
  TMBElement* NewObjectLine(int objectType, const DPoint2d* pts, int, int count) override {
    auto line = std::make_unique<TMBLineElement>(MBK_LINESTRING);
    if (pts && count > 0) line->add(pts, count);
    Start(std::move(line), objectType);
    return built_.get();
  }

  TMBElement* NewObjectText(int objectType, const DPoint3d& at, double angle, const std::string& text) override {
    auto t = std::make_unique<TMBTextElement>();
    t->origin = at.xy();
    // Without an open file the text keeps its default size, font and justification.
    if (const TMBFile* f = VQadGlobal().GetF()) {
      t->height = f->Active().textHeight;
      t->width = f->Active().textWidth;
      t->font = f->Active().font;
      t->just = f->Active().just;
    }
    t->SetAngle(std::isfinite(angle) ? angle : 0.0);
    t->text = text;
    Start(std::move(t), objectType);
    return built_.get();
  }

  TMBElement* BuiltElement() const override { return built_.get(); }

  void SetClosed(int closed, TMBElement* el) override {
    auto* line = dynamic_cast<TMBLineElement*>(Target(el));
    // Curves and segment-coded lines are left as they are, since closing works by editing a plain
    // point list.
    if (!line || line->Gettype() == MBK_CURVE || line->IsSegmentCoded()) return;
    DPoint2dVector& p = line->Points();
    if (closed) {
      // A shape repeats its start at the end: four corners become five points. Fewer than three
      // points get no repeat, though the type still changes.
      if (p.size() >= 3 && !(p.front() == p.back())) p.push_back(p.front());
      line->Settype(MBK_SHAPE);
    } else {
      // Only a shape loses its repeated point, so a line string that happens to end on its start
      // keeps its last one.
      if (line->Gettype() == MBK_SHAPE && p.size() >= 2 && p.front() == p.back()) p.pop_back();
      line->Settype(MBK_LINESTRING);
    }
    line->Refresh();
  }

  void SetSymbology(int color, int weight, TMBElement* el, int style) override {
    TMBElement* e = Target(el);
    if (!e) return;
    // A value out of range leaves that property unchanged; ApplyPresentation passes -1 as the
    // style for this reason.
    if (color >= 0 && color <= 255) e->Setcolor(static_cast<std::uint8_t>(color));
    if (weight >= 0 && weight <= 15) e->weight = static_cast<std::uint8_t>(weight);
    if (style >= 0 && style <= 0xFFFF) e->style = static_cast<std::uint16_t>(style);
  }

  void SetFill(int color, TMBElement* el) override {
    TMBElement* e = Target(el);
    if (!e || color < 0 || color > 255) return;
    // The old fill is dropped first so that the new one replaces it. A color out of range returns
    // earlier and keeps the old fill.
    e->Fill().DropFill();
    e->Fill().AddFill(true, static_cast<std::uint8_t>(color));
  }

  void SetHatch(const void*, TMBElement* el) override {
    // Only a flag is set; the hatch data passed in is not read.
    if (TMBElement* e = Target(el)) e->Extras().hatch = 1;
  }

  void ApplyPresentation(const std::uint8_t* rec, TMBElement* el) override {
    if (!rec || !Target(el)) return;
    // Byte 20 switches the symbology on, with the color in byte 21 and a two-byte weight at 22,
    // copied because the address may be unaligned. Byte 6 switches the hatch, with its data from
    // byte 8, and byte 4 the fill, with its color in byte 5. The record must reach byte 23 when
    // byte 20 is set.
    if (rec[20]) {
      std::int16_t weight = 0;
      std::memcpy(&weight, rec + 22, sizeof weight);
      SetSymbology(rec[21], weight, el, -1);
    }
    if (rec[6]) SetHatch(rec + 8, el);
    if (rec[4]) SetFill(rec[5], el);
  }

  bool AddBuiltElement(TMBElement* el, int mode) override {
    // Shows the element as pending temporary graphics without adding it to a drawing; false when
    // there is no element or no view.
    const TMBElement* e = el ? el : built_.get();
    TVFrm* view = ActiveView();
    if (!e || !view) return false;
    vqad::Temporary().AddPending(view, vqad::TemporaryGraphics::Kind::Element,
                                 vqad::TemporaryGraphics::RecordsOf(*e, mode));
    return true;
  }

  bool AddBuiltElement(std::int32_t position, int mode) override {
    // Position 0 stands for the element being built. The cast picks the pointer overload, which a
    // plain null would leave ambiguous.
    if (position == 0) return AddBuiltElement(static_cast<TMBElement*>(nullptr), mode);
    TMBElement* e = GetElement(static_cast<std::uint32_t>(position));
    return e && AddBuiltElement(e, mode);
  }

  std::uint32_t WriteBuiltElement(TMBFile* drawing, TMBElement* el, int) override {
    TMBElement* e = Target(el);
    // 0 means that nothing was written. The call doesn't release built_.
    if (!drawing || !e) return 0;
    return drawing->addElement(e, nullptr, true);
  }

  std::uint32_t CommitObject(TMBElement* handle, int) override {
    TMBElement* e = Target(handle);
    TMBFile* f = VQadGlobal().GetF();
    if (!e || !f) return 0;
    // Unlike WriteBuiltElement, this adds to the current file and passes the active view along.
    return f->addNarzedzieElement(e, true, VQadGlobal().GetFACTIVEVIEW());
  }

  void EndBuild() override { built_.reset(); }

  void ClearTemporary(int group, int, int flush) override {
    // Pending graphics are filed under the group before the flush, which a nonzero flush requests
    // and which needs an active view with a buffer.
    vqad::Temporary().FilePending(group);
    if (flush)
      if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW(); v && v->Buffer()) v->Buffer()->Flush(vqad::FlushMark::ImmedFinish);
  }

  void DrawHighlight(const DPoint2d* pts, int count, TVFrm* view, int mode, int color, int weight,
                     int closed) override {
    view = view ? view : ActiveView();
    if (!pts || count <= 0 || !view || !view->Buffer()) return;
    vqad::DrawRecord r;
    r.kind = closed ? vqad::DrawKind::Polygon : vqad::DrawKind::Polyline;
    r.mode = mode;
    r.color = static_cast<std::uint8_t>(color);
    r.weight = static_cast<std::uint8_t>(weight);
    for (int i = 0; i < count; ++i) r.points.emplace_back(pts[i]);
    // The mode picks the layer, so the same highlight can land in different layers.
    view->Buffer()->Append(vqad::LayerOfMode(mode), std::move(r));
  }

  void DrawMeasureLabel(const DPoint3d& at, const std::string& text, TVFrm* view, int mode, int, int, double width,
                        double height) override {
    view = view ? view : ActiveView();
    if (!view) return;
    vqad::DrawRecord r;
    r.kind = vqad::DrawKind::Text;
    r.mode = mode;
    r.text = text;
    // The first point is the text's anchor and the next four are the corners of its outline. Five
    // characters of width 2 and height 3 at (0,0) give corners (0,0), (10,0), (10,3) and (0,3).
    r.points.push_back(at);
    // The outline: the text's length in characters times width by height.
    const double len = static_cast<double>(text.size()) * std::max(width, 0.0);
    const double h = std::max(height, 0.0);
    r.points.push_back(at);
    r.points.emplace_back(at.x + len, at.y, at.z);
    r.points.emplace_back(at.x + len, at.y + h, at.z);
    r.points.emplace_back(at.x, at.y + h, at.z);
    // A label drawn with the pointer's picture is part of it: it goes when that picture goes.
    if (vqad::LayerOfMode(mode) == vqad::ViewLayer::Dynamics) {
      if (view->Buffer()) view->Buffer()->Append(vqad::ViewLayer::Dynamics, std::move(r));
      return;
    }
    vqad::Temporary().AddPending(view, vqad::TemporaryGraphics::Kind::Label, {std::move(r)});
  }

  void DrawMarker(const DPoint3d& at, double size, int color, int mode, int weight, int) override {
    TVFrm* view = ActiveView();
    if (!view || !view->Buffer() || !std::isfinite(size)) return;
    // Half the side of the square, so size 2 at (10,10) spans 8 to 12, and a negative size draws
    // the same marker. The fifth point closes the square.
    const double s = std::fabs(size);
    vqad::DrawRecord r;
    r.kind = vqad::DrawKind::Polygon;
    r.mode = mode;
    r.color = static_cast<std::uint8_t>(color);
    r.weight = static_cast<std::uint8_t>(weight);
    r.points = {{at.x - s, at.y - s, at.z}, {at.x + s, at.y - s, at.z}, {at.x + s, at.y + s, at.z},
                {at.x - s, at.y + s, at.z}, {at.x - s, at.y - s, at.z}};
    view->Buffer()->Append(vqad::ViewLayer::Markers, std::move(r));
  }

  void DrawTemporary(const TMBElement* el, int group, TVFrm* view, int, int mode, int weight) override {
    view = view ? view : ActiveView();
    if (!el || !view) return;
    auto records = vqad::TemporaryGraphics::RecordsOf(*el, mode);
    // A weight of zero or less keeps the weights the records came with; larger ones are capped at
    // 15.
    if (weight > 0)
      for (auto& r : records) r.weight = static_cast<std::uint8_t>(std::min(weight, 15));
    vqad::Temporary().ReplaceGroup(group, view, std::move(records));
  }

  void DrawTemporaryElement(const TMBElement* el) override {
    TVFrm* view = ActiveView();
    if (!el || !view) return;
    vqad::Temporary().AddPending(view, vqad::TemporaryGraphics::Kind::Element,
                                 vqad::TemporaryGraphics::RecordsOf(*el, 0));
  }

  TVQadPickContext* MakePickContext() override { return vqad::PickContext(); }

  void PickPoint(int, PointCallback callback, void* context) override {
    // The callback and context are copied into the handler, so whatever context points to must
    // live until the pick is done.
    vqad::PickPoint([callback, context](const DPoint3d& p) {
      if (callback) callback(context, p.x, p.y, p.z);
    });
  }

  void TrackCursor(int, PointCallback callback, void* context, void*) override {
    // A null callback ends the tracking, which is why the handler below calls it without a test.
    if (!callback) {
      vqad::StopTracking();
      return;
    }
    vqad::TrackCursor([callback, context](const DPoint3d& p) { callback(context, p.x, p.y, p.z); });
  }

  void StopTracking() override { vqad::StopTracking(); }

  TVQadToolObject* CreateTool() override { return vqad::CreateToolObject(); }

  TMBElement* GetElement(std::uint32_t position) override {
    const TMBFile* f = VQadGlobal().GetF();
    return f ? f->getElement(position) : nullptr;
  }

  bool GetElementPoints(std::uint32_t position, DPoint2dVector& out) override {
    const TMBElement* e = GetElement(position);
    // Cleared even when there is no such element, so old points don't survive a failed call.
    out.clear();
    return e && e->Stroke2Points(out, 0.01) == 0;
  }

  void ZoomToRange(double x1, double y1, double x2, double y2, TVFrm* view, int redraw, double factor) override {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    view = view ? view : ActiveView();
    if (!view) return;
    const double f = (std::isfinite(factor) && factor > 0) ? factor : 1.0;
    // The corners may come in any order. For 0 to 10 by 0 to 4 and factor 1.5, the half sizes are
    // 7.5 and 3, and the view gets -2.5 to 12.5 by -1 to 5.
    MBRange r(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    const DPoint2d c = r.center();
    double hw = r.width() / 2 * f, hh = r.height() / 2 * f;
    // A point or a line still shows some area around it.
    if (hw <= 0 && hh <= 0) hw = hh = 0.5;
    // A vertical or horizontal line has one zero side, which takes the other's size, so a square
    // is shown.
    if (hw <= 0) hw = hh;
    if (hh <= 0) hh = hw;
    view->SetWidoczny(MBRange(c.x - hw, c.y - hh, c.x + hw, c.y + hh));
    if (redraw) view->Redraw();
  }

  void ZoomToRange(const MBRange& range, double factor) override {
    // Leaves the view alone for an empty range; otherwise the active view is zoomed and redrawn.
    if (range.isEmpty()) return;
    ZoomToRange(range.xlow, range.ylow, range.xhigh, range.yhigh, nullptr, 1, factor);
  }

 private:
  // Null only when no element is passed and none is being built, so callers must test the result.
  TMBElement* Target(TMBElement* el) const { return el ? el : built_.get(); }

  static TVFrm* ActiveView() { return VQadGlobal().ViewOrActive(nullptr); }

  void Start(std::unique_ptr<TMBElement> el, int objectType) {
    TMBFeature feature;
    if (const TMBFile* f = VQadGlobal().GetF()) feature = f->Active().feature;
    // Starts from the active feature, lets TypeFeature adjust it for the object type, and only
    // then applies it to the element.
    TypeFeature(objectType, feature);
    el->FromFeat(feature);
    // Clamped so that a type outside 16 bits doesn't wrap into another one: -5 becomes 0 and 70000
    // becomes 65535.
    el->obiekt_typid = static_cast<std::uint16_t>(std::clamp(objectType, 0, 0xFFFF));
    el->Refresh();
    // Frees the element built before, so pointers handed out for it are no longer valid.
    built_ = std::move(el);
  }

  std::unique_ptr<TMBElement> built_;
};

}  // namespace

TVQadObiekty& VQadObiekty() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static auto* o = new ObiektyImpl;
  return *o;
}
