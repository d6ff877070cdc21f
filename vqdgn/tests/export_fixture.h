// Fixtures of the export's tests: host drawings built in the test, exported into a temporary
// folder, and the design files read back with GDAL's DGN library.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vqdgn/export/dgn_export.h"
#include "vqdgn/dgnlib/dgn_file.h"
#include "vqad/exports/vqad_formats.h"
#include "vqdgn/plugin/format_ust.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "testing/test_support.h"
#include "vqad/vqmodel/vqatryb.h"

namespace vqdgn::test {

// An element read back: its core, the points of multi-point elements, the text, and the group
// fields of headers.
struct Out {
  int type = 0, level = 0, colour = 0, weight = 0, style = 0, complex = 0, offset = 0, size = 0;
  int stype = 0, totlength = -1, numelems = -1, font = -1, just = -1, properties = 0;
  std::string name, text;
  std::vector<std::uint8_t> attr;
  std::vector<DPoint2d> pts;
  double rotation = 0, lengthMult = 0, heightMult = 0, xscale = 0, yscale = 0;
  DPoint2d origin;
};

// The graphic elements of a file after the seed's (control blocks, set-ups, views, colour and
// application elements are left out).
inline std::vector<Out> ReadBack(const std::string& path) {
  std::vector<Out> out;
  DgnFile f(DGNOpen(path.c_str(), 0));
  if (!f) return out;
  for (DgnElement e = ReadElement(f.get()); e; e = ReadElement(f.get())) {
    const int t = e->type;
    if (t == DGNT_TCB || t == 8 || t == 10 || t == DGNT_GROUP_DATA || t == DGNT_APPLICATION_ELEM || e->deleted)
      continue;
    Out o;
    o.type = t;
    o.level = e->level;
    o.colour = e->color;
    o.weight = e->weight;
    o.style = e->style;
    o.complex = e->complex;
    o.offset = e->offset;
    o.size = e->size;
    o.stype = e->stype;
    o.properties = e->properties;
    o.attr.assign(e->attr_data, e->attr_data + e->attr_bytes);
    if (e->stype == DGNST_MULTIPOINT) {
      const auto* mp = e.as<DGNElemMultiPoint>();
      for (int i = 0; i < mp->num_vertices; ++i) o.pts.emplace_back(mp->vertices[i].x, mp->vertices[i].y);
    } else if (e->stype == DGNST_TEXT) {
      const auto* tx = e.as<DGNElemText>();
      o.text = tx->string;
      o.font = tx->font_id;
      o.just = tx->justification;
      o.rotation = tx->rotation;
      o.lengthMult = tx->length_mult;
      o.heightMult = tx->height_mult;
      o.origin = DPoint2d(tx->origin.x, tx->origin.y);
    } else if (e->stype == DGNST_CELL_HEADER) {
      const auto* c = e.as<DGNElemCellHeader>();
      o.totlength = c->totlength;
      o.name = std::string(c->name, strnlen(c->name, 7));
      o.origin = DPoint2d(c->origin.x, c->origin.y);
      o.rotation = c->rotation;
      o.xscale = c->xscale;
      o.yscale = c->yscale;
    } else if (e->stype == DGNST_COMPLEX_HEADER) {
      const auto* c = e.as<DGNElemComplexHeader>();
      o.totlength = c->totlength;
      o.numelems = c->numelems;
    } else if (e->stype == DGNST_ARC) {
      const auto* a = e.as<DGNElemArc>();
      o.origin = DPoint2d(a->origin.x, a->origin.y);
      o.rotation = a->rotation;
      o.pts = {DPoint2d(a->primary_axis, a->secondary_axis), DPoint2d(a->startang, a->sweepang)};
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Every group header's length ends its group at the start of the next element outside it, and
// every element inside is a component. Empty when so; else what is wrong.
inline std::string GroupsAreWhole(const std::vector<Out>& els) {
  for (std::size_t i = 0; i < els.size(); ++i) {
    if (els[i].totlength < 0) continue;
    const long end = els[i].offset + els[i].totlength * 2L + 38;
    std::size_t j = i + 1;
    while (j < els.size() && els[j].offset < end) {
      if (!els[j].complex) return "element " + std::to_string(j) + " inside header " + std::to_string(i) + " is no component";
      ++j;
    }
    if (j < els.size() && els[j].offset != end) return "header " + std::to_string(i) + " ends inside an element";
  }
  return {};
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<std::uint8_t> v;
  for (int x : b) v.push_back(static_cast<std::uint8_t>(x));
  return v;
}

// A drawing to export and the handler that writes it.
struct ExportRun {
  std::unique_ptr<TMBFile> drawing = std::make_unique<TMBFile>();
  TVQadFormatUST handler;
  TVQadSaveDgnExParams params;
  TVQadSaveRequest request;
  vqtest::TempDir dir;

  ExportRun() {
    params.AutoOrigin = 0;
    // lower-left corner of the plane at 0, 0
    params.GlobalOrigin[0] = params.GlobalOrigin[1] = OriginFromWindowValue(0);
    request.Params = &params;
  }
  TMBFile& d() { return *drawing; }
  std::string path(const std::string& name = "plan.dgn") const { return (dir / name).string(); }
  // Stores an element (the drawing takes it).
  template <typename T>
  T* Add(T* el) {
    el->Refresh();
    d().addElement(el, nullptr, false);
    return el;
  }
  int Run(const std::string& name = "plan.dgn") { return handler.Export(path(name), drawing.get(), 0, &request); }
  std::vector<Out> Read(const std::string& name = "plan.dgn") const { return ReadBack(path(name)); }
};

inline TMBLineElement* Line(std::uint8_t kind, const std::vector<DPoint2d>& pts) {
  auto* l = new TMBLineElement(kind);
  for (const DPoint2d& p : pts) l->add(p);
  return l;
}

// n points along a zigzag from (100, 100).
inline std::vector<DPoint2d> Zigzag(std::size_t n, bool closed = false) {
  std::vector<DPoint2d> pts;
  for (std::size_t i = 0; i < n; ++i) pts.emplace_back(100.0 + static_cast<double>(i), 100.0 + (i % 2 ? 1.0 : 0.0));
  if (closed && n > 2) pts.back() = pts.front();
  return pts;
}

}  // namespace vqdgn::test
