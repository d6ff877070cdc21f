// Element search at a point: the drawing's locate state that tools read after a pick, and copies of
// it that tools run themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "numerix/dpoint.h"
#include "vqad/scan/scanner.h"

class TMBFile;
class TMBElement;
class TVFrm;

struct TLocateHit {
  filefposTYP fpos = 0;     // with the reference slot in the high byte
  TMBFile* file = nullptr;  // drawing holding the element
  int segment = -1;
  DPoint2d foot;            // nearest point on the element
  double distance = 0.0;
  int attrId = 0;           // description placement hit: attribute id (0 none)
  int placement = -1;       // and placement index (-1 none)
};

class TLocate {
 public:
  // Asked of each candidate (check false) and of the chosen one (check true); i1 placement index + 1
  // (0 none), i2 attribute id.
  using Acceptor = std::function<bool(TMBElement* el, int i1, int i2, bool check)>;

  TLocate() = default;
  TLocate(const TLocate&) = default;
  TLocate& operator=(const TLocate&) = default;

  // New search in a view: found element and hits cleared.
  void restart(TVFrm* v);
  // Found element and hits cleared.
  void resetfposy();
  // The snapped point goes back to the hit point.
  void ClearSnap();
  // Searches at `point` (or p) in the view (null: the one of restart); returns the hit count and
  // leaves the chosen hit as the found element.
  int findElement(TVFrm* v = nullptr);
  int findElement(const DPoint3d& p, TVFrm* v = nullptr);
  // Kind switches of the search.
  void setAllTypesSearch(bool on) { filter.SetAllTypes(on); }
  void setTypesSearch(int kind, bool on = true) { filter.SetType(kind, on); }
  void setTypesSearch(std::initializer_list<int> kinds, bool on = true) { filter.SetTypes(kinds, on); }

  // Search radius in world units: the set tolerance, else 5 pixels of the view (0.05 without one).
  double Tolerance(TVFrm* v) const;
  void SetTolerance(double t) { tolerance = t; }

  // The found element, its drawing and position (null / 0 when none).
  TMBElement* GetElement() const;
  TMBFile* GetFile() const { return fpos ? hitFile : nullptr; }
  filefposTYP GetFpos() const { return fpos; }
  bool HasElement() const { return fpos != 0; }
  // Makes a given hit the found one (the driver's injected locate).
  void SetFound(const TLocateHit& hit, const DPoint3d& at);

  TVQScanFilter filter;       // kinds, object types and the other scan settings
  TMBFile* file = nullptr;    // drawing searched (null: the active drawing)
  TVFrm* view = nullptr;
  DPoint3d point;             // search point
  DPoint3d hitPoint;          // where the element was identified
  DPoint3d snapPoint;         // nearest point on the element (hitPoint after ClearSnap)
  bool hasSnap = false;
  filefposTYP fpos = 0;
  TMBFile* hitFile = nullptr;
  int segment = -1;
  int attrId = 0;
  int placement = -1;
  std::vector<TLocateHit> hits;  // nearest first; ties: higher position first
  std::uint8_t optionFlag = 0;   // 1: reference drawings too
  bool ownDrawingOnly = false;   // set from the tool's flags for one search
  bool withReferences = false;   // set from the tool's flags for one search
  double tolerance = 0.0;        // 0: the default
  Acceptor acceptor;             // set by the host while a tool locates

 private:
  void Choose(const TLocateHit& h);
};

// The drawing's own locate (kept with the drawing).
TLocate& GetLocate(TMBFile* file);
