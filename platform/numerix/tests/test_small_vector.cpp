/*
 * Compares SmallVector with std::vector through a long run of random edits, then checks where the
 * points of a DPoint2dVector are stored. Each random step makes the same edit on both containers
 * and compares them at once, so a failure names the step that caused it.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "numerix/dpoint.h"
#include "numerix/small_vector.h"

namespace {

using SV = SmallVector<int, 2>;

// The size is checked first, because std::equal reads as many elements from ref as v has. A failed
// ASSERT leaves just this helper, which is why the caller asks HasFatalFailure.
void ExpectSame(const SV& v, const std::vector<int>& ref, int step) {
  ASSERT_EQ(v.size(), ref.size()) << "step " << step;
  EXPECT_TRUE(std::equal(v.begin(), v.end(), ref.begin())) << "step " << step;
  EXPECT_GE(v.capacity(), v.size());
}

// Random edits, many of them across the inline/heap boundary and from the vector's own values,
// give the same values as std::vector.
TEST(SmallVector, RandomEditsMatchStdVector) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(7);
  SV v;
  std::vector<int> ref;
  // Gives an index below n, or 0 when n is 0, where n - 1 would wrap round. Callers pass size + 1
  // when the end position is allowed too.
  auto pick = [&](std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; };
  for (int step = 0; step < 20000; ++step) {
    const int value = static_cast<int>(rng() % 1000);
    switch (rng() % 14) {
      case 0: v.push_back(value); ref.push_back(value); break;
      // v[i] refers to the vector's own storage, so its value must survive when push_back moves to
      // a larger block.
      case 1: if (!ref.empty()) { const std::size_t i = pick(ref.size()); v.push_back(v[i]); ref.push_back(ref[i]); } break;
      case 2: { const std::size_t i = pick(ref.size() + 1); v.insert(v.begin() + i, value); ref.insert(ref.begin() + i, value); } break;
      case 3: { // insert of its own range
        const std::size_t a = pick(ref.size() + 1), b = a + pick(ref.size() - a + 1), at = pick(ref.size() + 1);
        // std::vector does not allow inserting a range of itself, so the reference works from a
        // copy.
        const std::vector<int> part(ref.begin() + a, ref.begin() + b);
        v.insert(v.begin() + at, v.begin() + a, v.begin() + b);
        ref.insert(ref.begin() + at, part.begin(), part.end());
      } break;
      case 4: { // insert of its own values reversed
        const std::vector<int> part(ref.rbegin(), ref.rend());
        v.insert(v.end(), v.rbegin(), v.rend());
        ref.insert(ref.end(), part.begin(), part.end());
      } break;
      case 5: if (!ref.empty()) { const std::size_t i = pick(ref.size()); v.erase(v.begin() + i); ref.erase(ref.begin() + i); } break;
      case 6: { const std::size_t a = pick(ref.size() + 1), b = a + pick(ref.size() - a + 1);
                v.erase(v.begin() + a, v.begin() + b); ref.erase(ref.begin() + a, ref.begin() + b); } break;
      case 7: { const std::size_t n = pick(6); v.resize(n, value); ref.resize(n, value); } break;
      case 8: if (!ref.empty()) { v.pop_back(); ref.pop_back(); } break;
      case 9: { const std::size_t a = pick(ref.size() + 1), b = a + pick(ref.size() - a + 1);
                const std::vector<int> part(ref.begin() + a, ref.begin() + b);
                v.assign(v.begin() + a, v.begin() + b); ref = part; } break;
      // The values go out by move and come back by copy into the moved-from vector. The two swaps
      // cancel out, but exchange a heap vector of three values with one that may be inline.
      case 10: { SV moved(std::move(v)); v = moved; SV other{value, value + 1, value + 2}; other.swap(v); v.swap(other); } break;
      case 11: v.shrink_to_fit(); break;
      case 12: { const std::size_t i = pick(ref.size() + 1), n = pick(4); v.insert(v.begin() + i, n, value); ref.insert(ref.begin() + i, n, value); } break;
      // Clearing now and then keeps the sizes near the inline limit of 2, although case 4 doubles
      // the length.
      case 13: if (ref.size() > 8) { v.clear(); ref.clear(); } break;
    }
    ExpectSame(v, ref, step);
    if (HasFatalFailure()) return;
  }
}

// Up to two points stay inside the vector; a third goes to the heap, and moving a heap vector
// hands its block over.
TEST(SmallVector, TwoPointsInlineAndMovesKeepHeapBlocks) {
  EXPECT_EQ(sizeof(DPoint2dVector), 40u);
  DPoint2dVector v{{1, 2}, {3, 4}};
  const auto* inside = reinterpret_cast<const unsigned char*>(&v);
  EXPECT_GE(reinterpret_cast<const unsigned char*>(v.data()), inside);
  EXPECT_LT(reinterpret_cast<const unsigned char*>(v.data()), inside + sizeof v);
  v.add(5, 6);
  const DPoint2d* block = v.data();
  DPoint2dVector w(std::move(v));
  // The same address proves that the points were not copied.
  EXPECT_EQ(w.data(), block);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(w, (std::vector<DPoint2d>{{1, 2}, {3, 4}, {5, 6}}));
  w.resize(2);
  w.shrink_to_fit();  // back inside
  EXPECT_EQ(w.capacity(), 2u);
  EXPECT_EQ(w, (std::vector<DPoint2d>{{1, 2}, {3, 4}}));
  const std::vector<DPoint2d> copy = w;
  EXPECT_EQ(copy.size(), 2u);
}

}  // namespace
