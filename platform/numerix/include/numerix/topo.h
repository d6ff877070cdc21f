// Polygons with holes and the topology assembler: areas from line work, labels by point in area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

// A polygon: the first ring is the outline, the others are holes.
class TVQPolygon {
 public:
  std::vector<DPoint2dVector> rings;

  // All points, ring after ring, each closing on its start. Returns the count.
  int calosc(DPoint2dVector& out) const;
  double Area() const;
};

// Line work of one object: id and vertices.
struct TVQTopoLinia {
  int id = 0;
  DPoint2dVector points;
};

// A label: id, insertion point and text.
struct TVQTopoOpis {
  int id = 0;
  DPoint2d point;
  std::string text;
};

// An assembled area.
struct TVQTopoObszar {
  static constexpr int kLabelled = 1;   // exactly one label
  static constexpr int kLabelError = 2; // no label or more than one

  int id = 0;           // 1, 2, ... in assembly order
  TVQPolygon polygon;
  double area = 0;
  int flags = 0;
  int labels = 0;       // labels inside
  TVQTopoOpis opis;     // the (first) label
};

// One area of a second assembler found in an area of this one.
struct TVQTopoKontur {
  DPoint2dVector polygon;  // rings, each closing on its start
  int obszarId = 0;
  bool hasOpis = false;
  TVQTopoOpis opis;
};

// Settlement of one area against the areas of a second assembler.
struct TVQTopoRozliczenie {
  bool blad = false;
  std::string bladTekst;
  int obszarId = 0;
  DPoint2dVector polygon;  // rings, each closing on its start
  bool hasOpis = false;
  TVQTopoOpis opis;
  std::vector<TVQTopoKontur> kontury;

  bool IsBlad() const { return blad; }
};

class TVQTopoSkladacz {
 public:
  TVQTopoSkladacz();
  ~TVQTopoSkladacz();
  TVQTopoSkladacz(const TVQTopoSkladacz&) = delete;
  TVQTopoSkladacz& operator=(const TVQTopoSkladacz&) = delete;

  // Drops the line work, labels and areas.
  void clearTopoSkladacz();
  void DodajLinie(const TVQTopoLinia& l);
  void DodajLinie(int id, const DPoint2dVector& points) { DodajLinie(TVQTopoLinia{id, points}); }
  void DodajOpis(const TVQTopoOpis& o);
  void DodajOpis(int id, const DPoint2d& p, const std::string& text) { DodajOpis(TVQTopoOpis{id, p, text}); }

  // Nodes the line work and forms the areas (faces); returns their count, -1 when GEOS fails.
  int ZlozObszary();
  // Puts every label into the area holding its point; areas with none or several get kLabelError
  // and a message. Returns the number of such areas.
  int PrzypiszOpisy();

  const std::vector<TVQTopoObszar>& Obszary() const { return obszary_; }
  const std::vector<std::string>& Komunikaty() const { return komunikaty_; }
  const TVQTopoObszar* DajObszar(int id) const;
  // Outline of an area (rings, each closing on its start): 0 ok, 1 no such area.
  int DajPktObszaruId(int id, DPoint2dVector& points) const;
  // Id of the area holding the point (the smallest, should areas nest), 0 when none.
  int ZnajdzObszar(const DPoint2d& p) const;
  // For every labelled or unlabelled area of this assembler, in id order: its outline, label and the
  // areas of `kontury` that overlap it (clipped to it when `przytnij`). An area without exactly one
  // label, or an overlapping area without exactly one label, makes the result an error; the
  // offending area is then the last in the list. Returns the number of error results.
  int RozliczPoligony(std::vector<TVQTopoRozliczenie>& wyniki, const TVQTopoSkladacz& kontury,
                      bool przytnij) const;

  // Overlaps smaller than this (square units) are slivers and ignored.
  double minPole = 1e-4;
  // Lines are noded where they cross; false: they meet only at common vertices.
  bool przecinanie = true;

 private:
  struct Index;
  void BuildIndex() const;

  std::vector<TVQTopoLinia> linie_;
  std::vector<TVQTopoOpis> opisy_;
  std::vector<TVQTopoObszar> obszary_;
  std::vector<std::string> komunikaty_;
  mutable std::unique_ptr<Index> index_;
};
