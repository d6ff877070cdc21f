// The element pool: chunks never overlap, are aligned, come back for their own size only, and
// survive use from several threads; element objects go through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "vqad/model/element_pool.h"
#include "vqad/model/mb_elements.h"

using vqad::ElementPool;

namespace {

struct Chunk {
  unsigned char* p;
  std::size_t n;
};

// Fills each chunk with its own byte and checks that no other chunk wrote over it.
void ExpectDisjoint(const std::vector<Chunk>& chunks) {
  for (std::size_t i = 0; i < chunks.size(); ++i) std::memset(chunks[i].p, static_cast<int>(i & 0xFF), chunks[i].n);
  for (std::size_t i = 0; i < chunks.size(); ++i)
    for (std::size_t k = 0; k < chunks[i].n; ++k)
      ASSERT_EQ(chunks[i].p[k], static_cast<unsigned char>(i & 0xFF)) << "chunk " << i << " byte " << k;
}

}  // namespace

TEST(ElementPool, ChunksAreAlignedDisjointAndReusedBySize) {
  ElementPool pool;
  std::vector<Chunk> chunks;
  // Enough for several blocks; sizes across every class and beyond the largest.
  const std::size_t sizes[] = {1, 8, 16, 17, 40, 160, 168, 200, 511, 512, 513, 4000};
  for (int round = 0; round < 300; ++round)
    for (std::size_t n : sizes) {
      auto* p = static_cast<unsigned char*>(pool.Allocate(n));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
      chunks.push_back({p, n});
    }
  EXPECT_GT(pool.ReservedBytes(), ElementPool::kBlock);
  ExpectDisjoint(chunks);

  // A freed chunk comes back for a request of the same rounded size, never for another size.
  const struct {
    std::size_t freed, asked;
    bool same;
  } cases[] = {{160, 160, true}, {168, 176, true}, {160, 176, false}, {40, 48, true}, {16, 32, false}};
  for (const auto& c : cases) {
    void* p = pool.Allocate(c.freed);
    pool.Free(p, c.freed);
    void* q = pool.Allocate(c.asked);
    EXPECT_EQ(p == q, c.same) << c.freed << " -> " << c.asked;
    pool.Free(q, c.asked);
  }

  // Used bytes count rounded chunks; large objects are not the pool's.
  const std::size_t used = pool.UsedBytes();
  void* a = pool.Allocate(100);
  void* big = pool.Allocate(1000);
  EXPECT_EQ(pool.UsedBytes(), used + 112);
  pool.Free(big, 1000);
  pool.Free(a, 100);
  EXPECT_EQ(pool.UsedBytes(), used);
  for (const Chunk& c : chunks) pool.Free(c.p, c.n);
  EXPECT_EQ(pool.UsedBytes(), 0u);
}

TEST(ElementPool, PassThroughTakesNothingAndThreadsShareAPool) {
  ElementPool direct(true);
  void* p = direct.Allocate(160);
  direct.Free(p, 160);
  EXPECT_EQ(direct.ReservedBytes(), 0u);

  ElementPool pool;
  constexpr int kThreads = 4, kEach = 5000;
  std::vector<std::vector<Chunk>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&pool, &kept, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::size_t n = 16 * static_cast<std::size_t>(1 + (i + t) % 12);
        auto* c = static_cast<unsigned char*>(pool.Allocate(n));
        if (i % 3 == 0) pool.Free(c, n);  // churn: freed chunks go round between threads
        else kept[static_cast<std::size_t>(t)].push_back({c, n});
      }
    });
  for (auto& th : threads) th.join();
  std::vector<Chunk> all;
  for (const auto& k : kept) all.insert(all.end(), k.begin(), k.end());
  ExpectDisjoint(all);
  for (const Chunk& c : all) pool.Free(c.p, c.n);
  EXPECT_EQ(pool.UsedBytes(), 0u);
}

// Elements of every class are made, cloned and freed through their base class (sized deletes of
// the right class: a wrong size would hand a chunk to another class's list).
TEST(ElementPool, ElementsOfEveryKindCloneAndFreeThroughTheBase) {
  const std::uint8_t kinds[] = {MBK_CELL, MBK_LINE, MBK_LINESTRING, MBK_SHAPE, MBK_CURVE, MBK_ELLIPSE, MBK_ARC,
                                MBK_TEXT, MBK_PUNKT, MBK_LINEJEZ, MBK_TWOPOINT, MBK_RAMKA, MBK_POLETEKSTOWE,
                                MBK_LACZNYPUNKT};
  std::vector<std::unique_ptr<TMBElement>> made;
  for (int round = 0; round < 50; ++round)
    for (std::uint8_t k : kinds) {
      std::unique_ptr<TMBElement> e(NewElementOfKind(k));
      ASSERT_TRUE(e) << int{k};
      e->Setcolor(static_cast<std::uint8_t>(round));
      e->AppendAttrib(7, &round, sizeof round);
      std::unique_ptr<TMBElement> c(e->Clone());
      EXPECT_EQ(c->Gettype(), k);
      EXPECT_EQ(c->Getcolor(), round);
      int back = -1;
      EXPECT_EQ(c->ExtractAttrib(7, &back, sizeof back), 0);
      EXPECT_EQ(back, round);
      if (round % 2) made.push_back(std::move(c));
      else made.push_back(std::move(e));
    }
  // Freed in another order than made; chunks handed out again must not clash with live ones.
  for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset();
  for (std::uint8_t k : kinds) made.emplace_back(NewElementOfKind(k));
  for (const auto& e : made)
    if (e) {
      EXPECT_EQ(std::unique_ptr<TMBElement>(e->Clone())->Gettype(), e->Gettype());
    }
}
