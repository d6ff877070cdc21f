/*
 * Copies, compares and frees linked map-object records. An object owns its following parts, its
 * redactions and, when flagged so, its attribute set; a polygon adds a vertex array and further
 * polygons. Copying first empties the target through the virtual Clear, then fills it from the
 * source. Chains are freed by one iterative helper that cuts each link before deleting it.
 */
#include "tools/core/obiektvqad.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vqad/vqmodel/vqatryb.h"

namespace {
// Deletes the chain after `head` from the last link to the first, so that no destructor meets a
// chain of its own: long chains need no deep stack.
template <class T, class Next>
void DeleteChain(T*& first, Next next) {
  std::vector<T*> links;
  for (T* p = first; p; p = next(p)) links.push_back(p);
  first = nullptr;
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    // Without this cut the destructor of the link would go on to the links after it, which are
    // already freed.
    next(*it) = nullptr;
    delete *it;
  }
}
}  // namespace

// --- CRedakcja ---

const DPoint3d& CRedakcja::GetPoint() const { return point1.x != 0 || point1.y != 0 ? point1 : point2; }

void CRedakcja::Assign(const CRedakcja* other) {
  if (!other || other == this) return;
  point1 = other->point1;
  point2 = other->point2;
  kind = other->kind;
  std::memcpy(text, other->text, sizeof text);
  // A source text that fills all 256 bytes without a zero is cut to 255 characters, so the copy is
  // terminated.
  text[sizeof text - 1] = 0;
  size1 = other->size1;
  size2 = other->size2;
  code = other->code;
  angle = other->angle;
  justification = other->justification;
}

bool CRedakcja::operator==(const CRedakcja& o) const {
  // Z takes no part: X values of 10 and 10.000000005 count as equal here, while the angle must
  // match exactly.
  auto near = [](const DPoint3d& a, const DPoint3d& b) {
    return std::fabs(a.x - b.x) <= 1e-8 && std::fabs(a.y - b.y) <= 1e-8;
  };
  return kind == o.kind && std::strncmp(text, o.text, sizeof text) == 0 && near(point1, o.point1) &&
         near(point2, o.point2) && code == o.code && angle == o.angle && justification == o.justification;
}

CRedakcja::~CRedakcja() { DeleteChain(next, [](CRedakcja* r) -> CRedakcja*& { return r->next; }); }

// --- CObiektVQad ---

CObiektVQad::CObiektVQad() : atryb(new TVQAtryb()) {}

CObiektVQad::~CObiektVQad() { CObiektVQad::Clear(); }

void CObiektVQad::Clear() {
  DeleteChain(next, [](CObiektVQad* o) -> CObiektVQad*& { return o->next; });
  if (ownsAttributes) delete atryb;
  atryb = nullptr;
  value1 = 0;
  delete redakcja;
  redakcja = nullptr;
}

void CObiektVQad::AssignOwn(const CObiektVQad* other) {
  state = other->state;
  elementType = other->elementType;
  if (other->atryb) {
    // The old pointer is overwritten, not freed, hence the Clear required beforehand.
    atryb = new TVQAtryb();
    atryb->Assign(*other->atryb);
    ownsAttributes = 1;
  }
  value1 = other->value1;
  value2 = other->value2;
  value3 = other->value3;
  if (other->redakcja) {
    redakcja = new CRedakcja();
    redakcja->Assign(other->redakcja);
  }
}

void CObiektVQad::Assign(const CObiektVQad* other) {
  if (!other || other == this) return;
  Clear();
  AssignOwn(other);
  // The chain part by part, in a loop: each copied part gets the base copy of its source.
  CObiektVQad* tail = this;
  for (const CObiektVQad* src = other->next; src; src = src->next) {
    CObiektVQad* part = src->elementType == 6 ? new CPolygonVQad() : new CObiektVQad();
    // The constructor has already made an attribute set; without this Clear, AssignOwn would
    // overwrite its pointer and leak it.
    part->CObiektVQad::Clear();
    part->AssignOwn(src);
    tail->next = part;
    tail = part;
  }
}

// --- CPolygonVQad ---

CPolygonVQad::CPolygonVQad() { elementType = 6; }

CPolygonVQad::CPolygonVQad(const CPolygonVQad* other) : CPolygonVQad() { Assign(other); }

// The base destructor clears once more afterwards and finds only null pointers.
CPolygonVQad::~CPolygonVQad() { CPolygonVQad::Clear(); }

void CPolygonVQad::Clear() {
  CObiektVQad::Clear();
  DeleteChain(nextPolygon, [](CPolygonVQad* p) -> CPolygonVQad*& { return p->nextPolygon; });
  std::free(vertices);
  vertices = nullptr;
  count = 0;
}

void CPolygonVQad::Assign(const CPolygonVQad* other) {
  if (!other || other == this) return;
  CObiektVQad::Assign(other);  // the virtual Clear: vertices and next polygons go too
  CPolygonVQad* tail = this;
  // The first pass fills this object itself and later ones append a ring: a source with two next
  // polygons takes three passes and makes two rings.
  for (const CPolygonVQad* src = other; src; src = src->nextPolygon) {
    if (src != other) {
      auto* ring = new CPolygonVQad();
      ring->CObiektVQad::Assign(src);
      tail->nextPolygon = ring;
      tail = ring;
    }
    if (src->count > 0 && src->vertices) {
      tail->vertices = static_cast<DPoint3d*>(std::malloc(sizeof(DPoint3d) * static_cast<std::size_t>(src->count)));
      if (!tail->vertices) throw std::bad_alloc();
      std::memcpy(static_cast<void*>(tail->vertices), src->vertices, sizeof(DPoint3d) * static_cast<std::size_t>(src->count));
      // Set after the copy, so the count stays 0 as long as there is no array.
      tail->count = src->count;
    }
  }
}

void ClearOwnedObjectVector(std::vector<CObiektVQad*>& list) {
  for (CObiektVQad* o : list) delete o;
  list.clear();
}
