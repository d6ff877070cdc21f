// The peer tests' reading of a design file through GDAL's OGR DGN driver: one row per feature
// with the driver's generic fields, every vertex and the ULink linkages as JSON.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gdal.h>
#include "numerix/dpoint.h"
#include <ogr_api.h>

namespace vqdgn::test {

// ogrinfo's exit code and everything it wrote.
inline std::pair<int, std::string> OgrInfo(const std::string& path) {
  std::string out;
  FILE* p = popen(("ogrinfo -ro -al '" + path + "' 2>&1").c_str(), "r");
  if (!p) return {-1, out};
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  return {pclose(p), out};
}

struct OgrRow {
  int type = 0, level = 0, colour = 0, weight = 0, style = 0;
  std::string text, ogrStyle;  // ogrStyle: the OGR style string
  std::string geometry;  // the geometry's type name ("POLYGON", "LINESTRING", ...); empty without one
  int interiorRings = 0;   // of a polygon
  std::vector<DPoint2d> pts;  // every vertex; with dropRepeats consecutive repeats once
  QJsonObject ulink;
};

inline void CollectVertices(OGRGeometryH g, std::vector<DPoint2d>& out, bool dropRepeats) {
  const int parts = OGR_G_GetGeometryCount(g);
  if (parts > 0) {
    for (int i = 0; i < parts; ++i) CollectVertices(OGR_G_GetGeometryRef(g, i), out, dropRepeats);
    return;
  }
  for (int i = 0; i < OGR_G_GetPointCount(g); ++i) {
    const DPoint2d p(OGR_G_GetX(g, i), OGR_G_GetY(g, i));
    if (!dropRepeats || out.empty() || !(out.back() == p)) out.push_back(p);
  }
}

inline std::vector<OgrRow> ReadWithOgr(const std::string& path, bool dropRepeats = false) {
  GDALAllRegister();
  std::vector<OgrRow> out;
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!ds) return out;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  OGR_L_ResetReading(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    OgrRow r;
    auto field = [&](const char* name) { return OGR_F_GetFieldAsInteger(f, OGR_F_GetFieldIndex(f, name)); };
    r.type = field("Type");
    r.level = field("Level");
    r.colour = field("ColorIndex");
    r.weight = field("Weight");
    r.style = field("Style");
    r.text = OGR_F_GetFieldAsString(f, OGR_F_GetFieldIndex(f, "Text"));
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
      CollectVertices(g, r.pts, dropRepeats);
      r.geometry = OGR_G_GetGeometryName(g);
      if (wkbFlatten(OGR_G_GetGeometryType(g)) == wkbPolygon) r.interiorRings = OGR_G_GetGeometryCount(g) - 1;
    }
    if (const char* st = OGR_F_GetStyleString(f)) r.ogrStyle = st;
    const int ul = OGR_F_GetFieldIndex(f, "ULink");
    if (ul >= 0 && OGR_F_IsFieldSetAndNotNull(f, ul))
      r.ulink = QJsonDocument::fromJson(OGR_F_GetFieldAsString(f, ul)).object();
    out.push_back(r);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return out;
}

}  // namespace vqdgn::test
