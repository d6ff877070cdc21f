// Map object records in which the registry-drawing module hands objects to the plug-in: an
// object (possibly the head of a chain of parts), a polygon, and the description's redaction.
// The plug-in constructs, copies, compares and frees them; the module fills them.
#pragma once

#include <cstdint>
#include <vector>

#include "numerix/dpoint.h"

class TVQAtryb;

// Cartographic redaction of an object's description; owns the rest of its chain.
class CRedakcja {
 public:
  CRedakcja() = default;
  CRedakcja(const CRedakcja&) = delete;
  CRedakcja& operator=(const CRedakcja&) = delete;
  virtual CRedakcja* GetNext() const { return next; }
  // Replaces the next pointer without deleting the old one.
  virtual void SetNext(CRedakcja* n) { next = n; }
  // The first point when its X or Y is not 0, else the second.
  virtual const DPoint3d& GetPoint() const;
  // Points, kind, text, sizes, code, angle and justification; the chain and the spare values stay.
  virtual void Assign(const CRedakcja* other);
  // Kind, text, points in X and Y within 1e-8, code, angle and justification; sizes aside.
  virtual bool operator==(const CRedakcja& o) const;
  virtual bool operator!=(const CRedakcja& o) const { return !(*this == o); }
  // Frees the rest of the chain (without recursion).
  virtual ~CRedakcja();

  CRedakcja* next = nullptr;
  std::uint8_t kind = 0;
  char text[256] = {};
  DPoint3d point1, point2;
  double size1 = 0, size2 = 0;
  std::uint32_t reserved = 0;
  std::uint32_t code = 0;
  double angle = 0;
  std::uint32_t justification = 15;
  std::uint32_t last = 0;
};

class CObiektVQad {
 public:
  CObiektVQad();
  CObiektVQad(const CObiektVQad&) = delete;
  CObiektVQad& operator=(const CObiektVQad&) = delete;
  // Frees the chain of parts, the attribute set (when owned; the pointer goes in any case) and
  // the redactions; the first value becomes 0.
  virtual void Clear();
  virtual ~CObiektVQad();
  // A copy of the other's chain (each part of the class its element type gives), attribute set,
  // values and first redaction.
  virtual void Assign(const CObiektVQad* other);

  std::uint8_t state = 1;
  std::uint8_t elementType = 17;
  std::uint32_t value1 = 0, value2 = 0, value3 = 0;
  CObiektVQad* next = nullptr;
  CRedakcja* redakcja = nullptr;
  std::uint8_t ownsAttributes = 1;
  TVQAtryb* atryb = nullptr;

 protected:
  // The part's own fields from the other (not its next part), after Clear.
  void AssignOwn(const CObiektVQad* other);
};

class CPolygonVQad : public CObiektVQad {
 public:
  CPolygonVQad();
  explicit CPolygonVQad(const CPolygonVQad* other);
  // The base's Clear, then the next polygons and the vertices.
  void Clear() override;
  ~CPolygonVQad() override;
  using CObiektVQad::Assign;
  // The base's copy, the next polygons and a new vertex array.
  virtual void Assign(const CPolygonVQad* other);
  virtual CPolygonVQad* GetNext() const { return nextPolygon; }

  std::int32_t count = 0;
  DPoint3d* vertices = nullptr;  // malloc'd: the filling module allocates it so
  CPolygonVQad* nextPolygon = nullptr;
};

// Deletes every object of a list that owns them and empties it.
void ClearOwnedObjectVector(std::vector<CObiektVQad*>& list);
