// Map object records: defaults, copies of chains and rings, release, redaction equality.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "tools/core/obiektvqad.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// A new object already owns an empty attribute set, so code that puts in another set has to delete
// this one first.
TEST(CObiektVQad, Defaults) {
  const CObiektVQad o;
  EXPECT_EQ(o.state, 1);
  EXPECT_EQ(o.elementType, 17);
  EXPECT_EQ(o.value1 + o.value2 + o.value3, 0u);
  EXPECT_EQ(o.next, nullptr);
  EXPECT_EQ(o.redakcja, nullptr);
  EXPECT_EQ(o.ownsAttributes, 1);
  ASSERT_NE(o.atryb, nullptr);
  EXPECT_TRUE(o.atryb->Empty());
  const CPolygonVQad p;
  EXPECT_EQ(p.elementType, 6);
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.vertices, nullptr);
  EXPECT_EQ(p.nextPolygon, nullptr);
  const CRedakcja r;
  EXPECT_EQ(r.justification, 15u);
  EXPECT_EQ(r.text[0], 0);
}

// Clear drops the pointer to a foreign set without deleting the set. It also resets value1 and
// frees the redaction but leaves value2 alone, so a cleared object is not the same as a new one.
TEST(CObiektVQad, ClearKeepsASetItDoesNotOwn) {
  TVQAtryb shared;
  shared.Add(5, "x");
  CObiektVQad o;
  // The set made by the constructor goes first, since overwriting the pointer would leak it.
  delete o.atryb;
  o.atryb = &shared;
  // The shared set is a local variable, so nothing may delete it. The flag has to be 0 before
  // Clear or the destructor runs.
  o.ownsAttributes = 0;
  o.value1 = o.value2 = 9;
  o.redakcja = new CRedakcja();
  o.Clear();
  EXPECT_EQ(o.atryb, nullptr);
  EXPECT_EQ(shared.Count(), 1u);  // still alive
  EXPECT_EQ(o.value1, 0u);
  EXPECT_EQ(o.value2, 9u);
  EXPECT_EQ(o.redakcja, nullptr);
}

// Assign makes a deep copy: the head's values, its attributes, its first redaction and then each
// following part. The copy shares no pointers with the source, because both chains are freed at
// the end of the test.
TEST(CObiektVQad, ChainCopiedPartByPartByClass) {
  CObiektVQad src;
  src.atryb->Add(1, "head");
  src.value2 = 2;
  src.redakcja = new CRedakcja();
  std::strcpy(src.redakcja->text, "opis");
  src.redakcja->next = new CRedakcja();  // only the first redaction is copied
  // The middle part is of the derived class. The typeid checks below fail if the copy makes plain
  // base objects for the whole chain.
  src.next = new CPolygonVQad();
  src.next->atryb->Add(2, "ring");
  src.next->next = new CObiektVQad();
  src.next->next->value3 = 33;

  CObiektVQad copy;
  copy.next = new CObiektVQad();  // replaced
  copy.Assign(&src);
  EXPECT_EQ(copy.value2, 2u);
  EXPECT_EQ(copy.atryb->get(1)->text, "head");
  EXPECT_NE(copy.atryb, src.atryb);
  ASSERT_NE(copy.redakcja, nullptr);
  EXPECT_STREQ(copy.redakcja->text, "opis");
  EXPECT_EQ(copy.redakcja->next, nullptr);
  ASSERT_NE(copy.next, nullptr);
  EXPECT_NE(copy.next, src.next);
  EXPECT_EQ(typeid(*copy.next), typeid(CPolygonVQad));
  EXPECT_EQ(copy.next->atryb->get(2)->text, "ring");
  ASSERT_NE(copy.next->next, nullptr);
  EXPECT_EQ(typeid(*copy.next->next), typeid(CObiektVQad));
  EXPECT_EQ(copy.next->next->value3, 33u);
  EXPECT_EQ(copy.next->next->next, nullptr);
}

// Builds one ring that the caller owns. Vertex i is (base + i, base - i, 1), so Ring(4, 10) ends
// at (13, 7, 1). The array comes from malloc and not from new[], so it has to be released with
// free. The count must match the number of vertices filled in.
CPolygonVQad* Ring(int n, double base) {
  auto* p = new CPolygonVQad();
  p->vertices = static_cast<DPoint3d*>(std::malloc(sizeof(DPoint3d) * static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) p->vertices[i] = DPoint3d(base + i, base - i, 1);
  p->count = n;
  return p;
}

// The copy constructor follows nextPolygon and gives each ring a vertex array of its own. Shared
// arrays would be freed twice, once with the source and once with the copy.
TEST(CPolygonVQad, CopiesEveryRingsVertices) {
  CPolygonVQad* src = Ring(4, 10);
  src->nextPolygon = Ring(3, 50);
  src->value1 = 7;
  CPolygonVQad copy(src);
  EXPECT_EQ(copy.value1, 7u);
  ASSERT_EQ(copy.count, 4);
  EXPECT_NE(copy.vertices, src->vertices);
  EXPECT_EQ(copy.vertices[3], DPoint3d(13, 7, 1));
  ASSERT_NE(copy.GetNext(), nullptr);
  ASSERT_EQ(copy.GetNext()->count, 3);
  EXPECT_NE(copy.GetNext()->vertices, src->nextPolygon->vertices);
  EXPECT_EQ(copy.GetNext()->vertices[2], DPoint3d(52, 48, 1));
  delete src;  // the copy stands on its own
  EXPECT_EQ(copy.GetNext()->vertices[0], DPoint3d(50, 50, 1));

  CPolygonVQad again;
  again.Assign(&copy);
  // The cast selects the overload that takes a base object. Without it this line would repeat the
  // full ring copy above.
  again.Assign(static_cast<const CObiektVQad*>(&copy));  // the base copy: rings and vertices go
  EXPECT_EQ(again.count, 0);
  EXPECT_EQ(again.GetNext(), nullptr);
}

// Long chains of parts, rings and redactions go without a deep stack.
void* FreeLongChains(void*) {
  // Even a recursive release with only 16 bytes per call would need about 1.6 MB for this many
  // parts, far more than the 256 KB stack of the thread that runs this.
  constexpr int kParts = 100000;
  auto* head = new CObiektVQad();
  CObiektVQad* tail = head;
  auto* poly = new CPolygonVQad();
  CPolygonVQad* ptail = poly;
  for (int i = 0; i < kParts; ++i) {
    // Appending through a tail pointer keeps the building linear; walking from the head for each
    // part would be quadratic.
    tail = tail->next = new CObiektVQad();
    ptail = ptail->nextPolygon = new CPolygonVQad();
    auto* r = new CRedakcja();
    // Redactions are pushed at the front, which needs no tail pointer, as their order does not
    // matter here.
    r->next = head->redakcja;
    head->redakcja = r;
  }
  auto* copy = new CObiektVQad();
  // Copying has to walk the 100000 parts without recursion too, so it runs on the same small
  // stack.
  copy->Assign(head);
  delete head;
  delete poly;
  delete copy;
  // Any non-null value will do: it shows that the function reached its end.
  return reinterpret_cast<void*>(1);
}

TEST(CObiektVQad, LongChainFreedOnSmallStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The size has to be set before pthread_create, which reads the attributes when it starts the
  // thread.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, &FreeLongChains, nullptr), 0);
  void* result = nullptr;
  // The join both waits for the thread and fetches its return value, so result may be read only
  // after it.
  pthread_join(t, &result);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(result, reinterpret_cast<void*>(1));
}

// The vector mixes base objects and a polygon, and its first entry has a chain behind it.
// Releasing it therefore has to reach the polygon's vertices and the linked part, and not just the
// three entries.
TEST(CObiektVQad, ClearOwnedObjectVector) {
  std::vector<CObiektVQad*> list{new CObiektVQad(), Ring(3, 0), new CObiektVQad()};
  list[0]->next = new CObiektVQad();
  ClearOwnedObjectVector(list);  // the sanitizer finds what is left
  EXPECT_TRUE(list.empty());
}

TEST(CRedakcja, EqualityAndPoint) {
  CRedakcja a;
  std::strcpy(a.text, "Dz 12");
  a.point1 = DPoint3d(1, 2, 3);
  a.point2 = DPoint3d(4, 5, 6);
  a.angle = 0.5;
  a.code = 3;
  a.size1 = 2;
  // Assign does not carry reserved over: it is 8 in the source and 0 in the copy, and the two
  // still compare equal.
  a.reserved = a.last = 8;
  CRedakcja b;
  b.Assign(&a);
  EXPECT_EQ(b.reserved, 0u);
  EXPECT_EQ(b.size1, 2);
  EXPECT_TRUE(b == a);

  // Equality allows a small difference in the x and y of both points: 5e-9 passes and 1e-6 does
  // not. The angle gets no such allowance, so the next representable double already differs.
  // Heights and sizes are not compared at all.
  struct Change {
    const char* what;
    void (*apply)(CRedakcja&);
    bool equal;
  } const changes[] = {
      {"x by 5e-9", [](CRedakcja& r) { r.point1.x += 5e-9; }, true},
      {"second y by 5e-9", [](CRedakcja& r) { r.point2.y -= 5e-9; }, true},
      {"z only", [](CRedakcja& r) { r.point1.z = 99; }, true},
      {"sizes", [](CRedakcja& r) { r.size2 = 7; }, true},
      {"x by 1e-6", [](CRedakcja& r) { r.point1.x += 1e-6; }, false},
      {"angle by a hair", [](CRedakcja& r) { r.angle = std::nextafter(r.angle, 1.0); }, false},
      {"text case", [](CRedakcja& r) { r.text[0] = 'd'; }, false},
      {"code", [](CRedakcja& r) { r.code = 4; }, false},
      {"justification", [](CRedakcja& r) { r.justification = 0; }, false},
      {"kind", [](CRedakcja& r) { r.kind = 1; }, false},
  };
  for (const Change& c : changes) {
    // Each row starts from a fresh copy, so that one change does not add to the next.
    CRedakcja r;
    r.Assign(&a);
    c.apply(r);
    EXPECT_EQ(r == a, c.equal) << c.what;
    EXPECT_EQ(r != a, !c.equal) << c.what;
  }

  EXPECT_EQ(a.GetPoint(), a.point1);
  // GetPoint falls back to point2 when x and y of point1 are both zero, whatever its z: (0, 0, 5)
  // counts as unset. One non-zero coordinate, as in (0, 1, 0), is enough to keep point1.
  a.point1 = DPoint3d(0, 0, 5);
  EXPECT_EQ(a.GetPoint(), a.point2);
  a.point1 = DPoint3d(0, 1, 0);
  EXPECT_EQ(a.GetPoint(), a.point1);
}

}  // namespace
