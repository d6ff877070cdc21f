/*
 * Keeps copies of drawn records, each tied to a view, and rebuilds the views' temporary layers
 * from them. Records enter as pending or directly under a group, and filing moves the pending ones
 * into a group. The methods that add, file or remove graphics first purge those of closed views,
 * then change the store and bring the affected layers up to date. EndWithDrawing instead empties
 * the store and the layers outright.
 */
#include "vqad/exports/temporary_graphics.h"

#include <algorithm>
#include <climits>

#include "vqad/model/mb_element.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace vqad {

namespace {

// Pending graphics carry this group number in their records until they are filed.
constexpr int kPendingGroup = INT_MIN;

// Collects what an element draws.
class CaptureBuffer : public ViewBuffer {
 public:
  // The layer is ignored, so records drawn into different layers end up in one list in drawing
  // order.
  void Append(ViewLayer, DrawRecord record) override { records.push_back(std::move(record)); }
  void ClearLayer(ViewLayer, int) override {}
  void Flush(FlushMark) override {}
  std::vector<DrawRecord> records;
};

// Only the host's views are drawn into; a closed view's graphics are dropped.
bool IsLiveView(const TVFrm* view) {
  // The pointer is only compared with the host's views and never followed, so it may be tested
  // even after its view is gone.
  if (!view) return false;
  for (int i = 0; i < 8; ++i)
    if (VQadGlobal().FindView(i) == view) return true;
  return false;
}

}  // namespace

TemporaryGraphics& Temporary() {
  // Allocated once and never deleted, so it stays usable while other static objects are being
  // destroyed at exit.
  static auto* t = new TemporaryGraphics;
  return *t;
}

std::vector<DrawRecord> TemporaryGraphics::RecordsOf(const TMBElement& el, int mode) {
  CaptureBuffer b;
  el.DrawTo(b, mode);
  return std::move(b.records);
}

void TemporaryGraphics::Purge() {
  // Must run before stored views are repainted, since Repaint follows the pointers and one to a
  // closed view would dangle.
  std::erase_if(pending_, [](const Item& i) { return !IsLiveView(i.view); });
  for (auto it = groups_.begin(); it != groups_.end();) {
    std::erase_if(it->second, [](const Item& i) { return !IsLiveView(i.view); });
    // erase returns the iterator after the removed group; advancing the old one would use an
    // invalid iterator.
    it = it->second.empty() ? groups_.erase(it) : std::next(it);
  }
}

std::vector<TVFrm*> TemporaryGraphics::Views() const {
  std::vector<TVFrm*> out;
  auto add = [&](TVFrm* v) {
    if (v && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  };
  for (const auto& i : pending_) add(i.view);
  for (const auto& [g, items] : groups_)
    for (const auto& i : items) add(i.view);
  return out;
}

void TemporaryGraphics::Repaint(TVFrm* view) const {
  ViewBuffer* b = view ? view->Buffer() : nullptr;
  if (!b) return;
  // The whole layer is cleared and refilled: groups in ascending number, then the pending
  // graphics. Anything put into this layer without being stored here is lost.
  b->ClearLayer(ViewLayer::Temporary);
  for (const auto& [g, items] : groups_)
    for (const auto& i : items)
      if (i.view == view) b->Append(ViewLayer::Temporary, i.record);
  for (const auto& i : pending_)
    if (i.view == view) b->Append(ViewLayer::Temporary, i.record);
}

void TemporaryGraphics::AddPending(TVFrm* view, Kind kind, std::vector<DrawRecord> records) {
  Purge();
  if (!IsLiveView(view)) return;
  bool replaced = false;
  if (kind == Kind::Label) {
    // The old label is taken out before the new records go in, so a label made of several records
    // stays whole. It is replaced even when it was pending in another view.
    replaced = std::erase_if(pending_, [](const Item& i) { return i.kind == Kind::Label; }) > 0;
  }
  ViewBuffer* b = view->Buffer();
  for (auto& r : records) {
    r.group = kPendingGroup;
    // A plain addition can be drawn straight on top. After a replacement the layer has to be
    // rebuilt anyway, and appending here would be wasted.
    if (b && !replaced) b->Append(ViewLayer::Temporary, r);
    pending_.push_back({view, kind, std::move(r)});
  }
  if (replaced) {
    for (TVFrm* v : Views()) Repaint(v);
  }
}

void TemporaryGraphics::FilePending(int group) {
  Purge();
  if (pending_.empty()) return;
  std::vector<TVFrm*> views = Views();
  auto& g = groups_[group];
  for (auto& i : pending_) {
    // The pending mark in the record gives way to the real group number. Filing into an existing
    // group adds to it and keeps what it holds.
    i.record.group = group;
    g.push_back(std::move(i));
  }
  pending_.clear();
  for (TVFrm* v : views) Repaint(v);
}

void TemporaryGraphics::ReplaceGroup(int group, TVFrm* view, std::vector<DrawRecord> records) {
  Purge();
  if (!IsLiveView(view)) return;
  auto& g = groups_[group];
  // Only this view's part of the group is replaced; its graphics in other views stay. An empty
  // records list therefore just clears the group in this view.
  std::erase_if(g, [view](const Item& i) { return i.view == view; });
  for (auto& r : records) {
    r.group = group;
    g.push_back({view, Kind::Element, std::move(r)});
  }
  Repaint(view);
}

std::vector<DrawRecord> TemporaryGraphics::Group(int group, TVFrm* view) const {
  std::vector<DrawRecord> out;
  auto it = groups_.find(group);
  if (it == groups_.end()) return out;
  // A null view collects the group's records from all views.
  for (const auto& i : it->second)
    if (!view || i.view == view) out.push_back(i.record);
  return out;
}

void TemporaryGraphics::EraseGroup(int group, TVFrm* view, int redraw) {
  Purge();
  if (view && !IsLiveView(view)) return;
  auto it = groups_.find(group);
  // Collected before the erasing, because a view whose last graphics go would no longer be found
  // and would keep showing them.
  std::vector<TVFrm*> views = view ? std::vector<TVFrm*>{view} : Views();
  if (it != groups_.end()) {
    if (view)
      std::erase_if(it->second, [view](const Item& i) { return i.view == view; });
    else
      it->second.clear();
    if (it->second.empty()) groups_.erase(it);
  }
  for (TVFrm* v : views) {
    Repaint(v);
    // The repaint happens in any case; redraw only decides whether the buffer is flushed at once.
    if (redraw && v->Buffer()) v->Buffer()->Flush(FlushMark::ImmedFinish);
  }
}

void TemporaryGraphics::EndWithDrawing() {
  pending_.clear();
  groups_.clear();
  // Goes through the host's views and not the stored items, because the other layers may hold
  // graphics in views this store knows nothing of.
  for (int i = 0; i < 8; ++i) {
    TVFrm* v = VQadGlobal().FindView(i);
    ViewBuffer* b = v ? v->Buffer() : nullptr;
    if (!b) continue;
    for (ViewLayer l : {ViewLayer::Highlight, ViewLayer::Dynamics, ViewLayer::Temporary,
                        ViewLayer::PersistentHighlight, ViewLayer::Markers, ViewLayer::Labels})
      b->ClearLayer(l);
  }
}

void TemporaryGraphics::ClearGroup(int group) {
  Purge();
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  // The views must be listed before the group is erased, or one showing nothing else would be left
  // out of the repaint.
  std::vector<TVFrm*> views = Views();
  groups_.erase(it);
  for (TVFrm* v : views) Repaint(v);
}

}  // namespace vqad
