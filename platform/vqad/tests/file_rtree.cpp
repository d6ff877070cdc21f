// The drawing's spatial index answers range queries exactly like a scan of every element.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/vqatryb.h"

#include <unistd.h>

namespace {

// Live elements whose range meets q; with placements, also those with a description placement in q.
std::vector<filefposTYP> BruteForce(const TMBFile& f, const MBRange& q, bool placements = false) {
  std::vector<filefposTYP> out;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
    const TMBElement* e = f.getElement(p);
    if (!e || e->IsDeleted()) continue;
    bool hit = e->GetRange().intersects(q);
    if (placements && e->Getmzatryb())
      for (const auto& v : e->Getmzatryb()->Values())
        for (unsigned i = 0; i < v->PlacementCount(); ++i) hit = hit || q.cmpPktIn(v->GetPlacement(i)->point);
    if (hit) out.push_back(p);
  }
  return out;
}

std::unique_ptr<TMBElement> RandomShape(std::mt19937& rng) {
  std::uniform_real_distribution<double> at(0, 1000), len(0, 20);
  const double x = at(rng), y = at(rng);
  switch (rng() % 4) {
    case 0: {
      auto l = std::make_unique<TMBLineElement>(MBK_LINESTRING);
      l->add({x, y});
      l->add({x + len(rng), y + len(rng) - 10});
      if (rng() % 2) l->add({x - len(rng), y + len(rng)});
      return l;
    }
    case 1: {
      auto t = std::make_unique<TMBTextElement>();
      t->origin = {x, y};
      t->text = "N" + std::to_string(rng() % 1000);
      t->SetAngle(len(rng) / 5);
      return t;
    }
    case 2: {
      auto p = std::make_unique<TMBPunktElement>();
      p->origin = {x, y};  // zero-size range
      return p;
    }
    default: {
      auto a = std::make_unique<TMBArcElement>();
      a->centre = {x, y};
      a->primary = a->secondary = 1 + len(rng);
      a->start = len(rng) / 4;
      a->sweep = len(rng) / 5;
      return a;
    }
  }
}

// Every fourth element carries a description placed up to 150 away from it.
std::unique_ptr<TMBElement> RandomElement(std::mt19937& rng) {
  std::unique_ptr<TMBElement> e = RandomShape(rng);
  if (rng() % 4 == 0) {
    std::uniform_real_distribution<double> off(-150, 150);
    const DPoint2d c = e->GetRange().center();
    e->Createmzatryb()->Add(17, "opis")->AddPlacementAt(DPoint2d(c.x + off(rng), c.y + off(rng)), 0.0, 2);
  }
  return e;
}

MBRange RandomQuery(std::mt19937& rng) {
  std::uniform_real_distribution<double> at(-50, 1050), size(0, 120);
  const double x = at(rng), y = at(rng);
  return MBRange(x, y, x + size(rng), y + size(rng));
}

// The live elements' ranges and description placements, read once: the drawing does not change
// while a batch of queries is checked against it.
struct Snapshot {
  struct Entry {
    filefposTYP pos;
    MBRange range;
    std::vector<DPoint2d> placements;
  };
  std::vector<Entry> live;

  explicit Snapshot(const TMBFile& f) {
    for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
      const TMBElement* e = f.getElement(p);
      if (!e || e->IsDeleted()) continue;
      Entry entry{p, e->GetRange(), {}};
      if (e->Getmzatryb())
        for (const auto& v : e->Getmzatryb()->Values())
          for (unsigned i = 0; i < v->PlacementCount(); ++i) entry.placements.push_back(v->GetPlacement(i)->point);
      live.push_back(std::move(entry));
    }
  }

  // What BruteForce answers for q, without and with the placements.
  void Answer(const MBRange& q, std::vector<filefposTYP>& ranges, std::vector<filefposTYP>& reach) const {
    for (const Entry& e : live) {
      bool hit = e.range.intersects(q);
      if (hit) ranges.push_back(e.pos);
      for (const DPoint2d& pt : e.placements) hit = hit || q.cmpPktIn(pt);
      if (hit) reach.push_back(e.pos);
    }
  }
};

void ExpectSameAsBruteForce(const TMBFile& f, std::mt19937& rng, int queries) {
  const Snapshot snapshot(f);
  for (int i = 0; i < queries; ++i) {
    const MBRange q = RandomQuery(rng);
    std::vector<filefposTYP> want, reach;
    snapshot.Answer(q, want, reach);
    std::vector<filefposTYP> got;
    f.QueryRange(q, got);
    ASSERT_EQ(got, want) << "query " << i;
    // Description placements widen only what locate searches, never the range answer.
    got.clear();
    f.QueryReach(q, got);
    ASSERT_TRUE(std::is_sorted(got.begin(), got.end()));
    ASSERT_TRUE(std::includes(got.begin(), got.end(), reach.begin(), reach.end())) << "query " << i;
  }
  // A box over the whole drawing is answered from the positions held, one hugging its range by the
  // tree: the same answer.
  const MBRange whole = f.Lar();
  for (const MBRange& q : {MBRange(whole.xlow - 500, whole.ylow - 500, whole.xhigh + 500, whole.yhigh + 500), whole}) {
    std::vector<filefposTYP> want, reach, got;
    snapshot.Answer(q, want, reach);
    f.QueryRange(q, got);
    ASSERT_EQ(got, want) << "the whole drawing";
  }
}

}  // namespace

TEST(FileRTree, RangeQueriesEqualBruteForceThroughWritesAndUndo) {
  std::mt19937 rng(20240611);
  TMBFile f;
  for (int i = 0; i < 10000; ++i) ASSERT_NE(f.addElement(RandomElement(rng).release(), nullptr, false), 0u);
  f.MarkUndo("build");
  ExpectSameAsBruteForce(f, rng, 300);

  // Touching and zero-size ranges count.
  const TMBElement* e = f.getElement(1);
  std::vector<filefposTYP> hit;
  f.QueryRange(MBRange(e->GetRange().xhigh, e->GetRange().yhigh, e->GetRange().xhigh + 5, e->GetRange().yhigh + 5), hit);
  EXPECT_TRUE(std::binary_search(hit.begin(), hit.end(), 1u));

  // Updates (moved copies, taken and copied), deletes and an undone group.
  std::uniform_int_distribution<filefposTYP> pick(1, 10000);
  std::uniform_real_distribution<double> shift(-300, 300);
  for (int i = 0; i < 2000; ++i) {
    const filefposTYP p = pick(rng);
    if (f.getElement(p)->IsDeleted()) continue;
    if (i % 5 == 0) {
      f.delElement(p);
    } else {
      std::unique_ptr<TMBElement> c(f.getElement(p)->Clone());
      c->Move(shift(rng), shift(rng));
      const bool take = i % 2;
      ASSERT_EQ(f.updateElement(p, take ? c.get() : c.get(), !take), 1);
      if (take) c.release();
    }
  }
  f.MarkUndo("edits");
  ExpectSameAsBruteForce(f, rng, 300);
  for (int i = 0; i < 500; ++i) {
    const filefposTYP p = pick(rng);
    if (!f.getElement(p)->IsDeleted()) f.delElement(p);
    f.addElement(RandomElement(rng).release(), nullptr, false);
  }
  ExpectSameAsBruteForce(f, rng, 100);
  ASSERT_TRUE(f.Undo());
  ExpectSameAsBruteForce(f, rng, 100);
  ASSERT_TRUE(f.Undo());
  ExpectSameAsBruteForce(f, rng, 100);
  EXPECT_EQ(f.LiveCount(), 10000u);
  EXPECT_EQ(f.SpatialIndex().Size(), 10000u);

  // A loaded drawing's packed index answers the same.
  const auto path = std::filesystem::temp_directory_path() / ("rtree_" + std::to_string(::getpid()) + ".vqd");
  std::string err;
  ASSERT_TRUE(f.SaveVqd(path.string(), &err)) << err;
  TMBFile loaded;
  ASSERT_TRUE(loaded.LoadVqd(path.string(), &err)) << err;
  std::filesystem::remove(path);
  ExpectSameAsBruteForce(loaded, rng, 100);
}

// Hits come back in position order whatever their count, including windows whose positions run
// across a 2^16 boundary: a grid of points, one row every 257 positions.
TEST(FileRTree, WindowHitsComeInPositionOrderAtEveryCount) {
  TMBFile f;
  constexpr int kRow = 257, kCount = 70000;
  f.BeginBulkLoad();
  for (int i = 0; i < kCount; ++i) {
    auto p = std::make_unique<TMBPunktElement>();
    p->origin = {double(i % kRow), double(i / kRow)};
    ASSERT_NE(f.addElement(p.release(), nullptr, false), 0u);
  }
  f.UpdateIdentity();
  const struct {
    const char* what;
    MBRange q;
  } cases[] = {
      {"a few", MBRange(3, 10, 7, 13)},
      {"about a hundred across 2^16", MBRange(0, 250, 9, 260)},
      {"a few hundred across 2^16", MBRange(100, 240, 130, 265)},
      {"thousands across 2^16", MBRange(0, 200, 256, 270)},
  };
  for (const auto& c : cases) {
    std::vector<filefposTYP> got{42};  // answers are appended after what the list holds
    f.QueryRange(c.q, got);
    std::vector<filefposTYP> want{42};
    for (filefposTYP p : BruteForce(f, c.q)) want.push_back(p);
    EXPECT_EQ(got, want) << c.what;
  }
}

// National-grid coordinates lie half a unit apart as floats: boxes rounded outwards must still give
// exact answers for query edges that touch, just miss or just overlap an element's edges.
TEST(FileRTree, GridCoordinatesAtFloatStepEdgesEqualBruteForce) {
  std::mt19937 rng(7512);
  std::uniform_real_distribution<double> at(0, 400), len(0, 3);
  constexpr double kX = 7500000.0, kY = 5500000.0;
  TMBFile f;
  std::vector<MBRange> ranges;
  for (int i = 0; i < 3000; ++i) {
    auto l = std::make_unique<TMBLineElement>(MBK_LINESTRING);
    const double x = kX + at(rng) + 0.123456789, y = kY + at(rng) + 0.987654321;
    l->add({x, y});
    if (i % 3) l->add({x + len(rng), y + len(rng)});  // every third a point-like line
    ASSERT_NE(f.addElement(l.release(), nullptr, false), 0u);
    ranges.push_back(f.getElement(static_cast<filefposTYP>(i + 1))->GetRange());
  }
  // Query edges at an element's edge, and a hair (far below a float step) inside or outside it.
  const double hairs[] = {0.0, 1e-9, -1e-9, 1e-6, -1e-6, 0.25, -0.25};
  std::uniform_int_distribution<std::size_t> pick(0, ranges.size() - 1);
  const Snapshot snapshot(f);
  for (int i = 0; i < 400; ++i) {
    const MBRange& e = ranges[pick(rng)];
    const double h = hairs[i % std::size(hairs)];
    const MBRange qs[] = {
        MBRange(e.xhigh + h, e.ylow - 1, e.xhigh + h + 2, e.yhigh + 1),  // left edge at the element's right
        MBRange(e.xlow - 2 - h, e.ylow, e.xlow - h, e.yhigh),            // right edge at its left
        MBRange(e.xlow - 1, e.yhigh + h, e.xhigh + 1, e.yhigh + h + 1),  // bottom edge at its top
        MBRange(e.xlow, e.ylow - 3 - h, e.xhigh, e.ylow - h),            // top edge at its bottom
        MBRange(e.xhigh + h, e.yhigh + h, e.xhigh + h, e.yhigh + h),     // a point at its corner
    };
    for (const MBRange& q : qs) {
      std::vector<filefposTYP> got, want, reach;
      f.QueryRange(q, got);
      snapshot.Answer(q, want, reach);
      ASSERT_EQ(got, want) << "query " << i << " hair " << h;
    }
  }
}

// The index keeps no box of its own for an exact entry: a stored element changed in place moves
// its entry when its range changes (refreshed, assigned over), before the drawing is told.
// Descriptions moved in place are found again once the element is written back.
TEST(FileRTree, ElementsChangedInPlaceStayFound) {
  std::mt19937 rng(4409);
  TMBFile f;
  for (int i = 0; i < 3000; ++i) ASSERT_NE(f.addElement(RandomElement(rng).release(), nullptr, false), 0u);
  std::uniform_int_distribution<filefposTYP> pick(1, 3000);
  std::uniform_real_distribution<double> shift(-300, 300);
  for (int i = 0; i < 1500; ++i) {
    const filefposTYP p = pick(rng);
    TMBElement* stored = f.getElement(p);
    switch (i % 4) {
      case 0:  // moved, the drawing told afterwards
        stored->Move(shift(rng), shift(rng));
        ASSERT_EQ(f.updateElement(p, stored, false), 1);
        break;
      case 1:  // moved and refreshed, then written back
        stored->Move(shift(rng), shift(rng));
        stored->Refresh();
        ASSERT_EQ(f.updateElement(p, stored, false), 1);
        break;
      case 2: {  // another element of the same class assigned over it
        std::unique_ptr<TMBElement> other(f.getElement(pick(rng))->Clone());
        other->Move(shift(rng), shift(rng));
        if (stored->Assign(*other)) {
          ASSERT_EQ(f.updateElement(p, stored, false), 1);
        }
        break;
      }
      default:  // a description placed far away, then written back
        TVQAtryb* at = stored->Getmzatryb() ? stored->Getmzatryb() : stored->Createmzatryb();
        if (at->Values().empty()) at->Add(17, "opis");
        at->Values().front()->AddPlacementAt(DPoint2d(shift(rng) + 500, shift(rng) + 500), 0.0, 2);
        ASSERT_EQ(f.updateElement(p, stored, false), 1);
        break;
    }
  }
  ExpectSameAsBruteForce(f, rng, 300);
  EXPECT_EQ(f.SpatialIndex().Size(), f.LiveCount());
  // Moved and refreshed but never written back: range queries follow at once.
  TMBElement* moved = f.getElement(7);
  const MBRange before = moved->GetRange();
  moved->Move(5000, 5000);
  moved->Refresh();
  std::vector<filefposTYP> got;
  f.QueryRange(moved->GetRange(), got);
  EXPECT_EQ(got, std::vector<filefposTYP>{7});
  got.clear();
  f.QueryRange(before, got);
  EXPECT_FALSE(std::binary_search(got.begin(), got.end(), 7u));
}

// Removing an entry with a range other than the one it was made from still takes it out.
TEST(FileRTree, IndexEntryGivenTheWrongRangeIsStillRemoved) {
  vqad::ElementIndex index;
  index.Put(1, MBRange(0, 0, 1, 1));
  index.Put(2, MBRange(5, 5, 6, 6));
  index.Remove(1, MBRange(100, 100, 101, 101));
  index.Put(2, MBRange(50, 50, 60, 60));  // held already: found and moved
  std::vector<std::uint32_t> hits;
  index.Query(MBRange(-10, -10, 100, 100), hits);
  EXPECT_EQ(hits, (std::vector<std::uint32_t>{2}));
  hits.clear();
  index.Query(MBRange(4, 4, 7, 7), hits);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(index.Size(), 1u);
}

// Removed and moved entries are swept out of the tree in batches: through thousands of removes,
// moves (some back to the box an entry had before, some to a grown box) and puts again, every
// query answers what a plain list of the live boxes answers, and the size counts live entries.
TEST(FileRTree, IndexAnswersLikeAListThroughManyRemovesAndMoves) {
  std::mt19937 rng(20261224);
  std::uniform_real_distribution<double> coord(0, 1000), size(0, 20);
  const auto box = [&] {
    const double x = coord(rng), y = coord(rng);
    return MBRange(x, y, x + size(rng), y + size(rng));
  };
  constexpr std::uint32_t kPositions = 6000;
  vqad::ElementIndex index;
  std::vector<MBRange> live(kPositions + 1), before(kPositions + 1);
  std::vector<bool> held(kPositions + 1, false);
  for (std::uint32_t p = 1; p <= kPositions; ++p) {
    live[p] = before[p] = box();
    index.Put(p, live[p]);
    held[p] = true;
  }
  std::uniform_int_distribution<std::uint32_t> pick(1, kPositions);
  std::vector<std::uint32_t> hits, expected;
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 3000; ++i) {
      const std::uint32_t p = pick(rng);
      const int what = static_cast<int>(rng() % 4);
      if (!held[p]) {
        live[p] = what == 0 ? before[p] : box();  // the box it had, or a new one
        index.Put(p, live[p]);
        held[p] = true;
      } else if (what == 0) {
        index.Remove(p, live[p]);
        held[p] = false;
      } else {
        const MBRange to = what == 1 ? before[p] : box();
        index.Move(p, live[p], to, what != 3, 0);  // 3: a grown box, kept by the index
        before[p] = live[p];
        live[p] = to;
      }
    }
    std::size_t count = 0;
    for (std::uint32_t p = 1; p <= kPositions; ++p) count += held[p];
    ASSERT_EQ(index.Size(), count) << "round " << round;
    for (int q = 0; q < 50; ++q) {
      const MBRange r = box();
      hits.clear();
      expected.clear();
      index.Query(r, hits);
      for (std::uint32_t p = 1; p <= kPositions; ++p)
        if (held[p] && live[p].intersects(r)) expected.push_back(p);
      std::sort(hits.begin(), hits.end());
      // Float boxes rounded outwards may add a candidate at the edge, never lose one or repeat one.
      ASSERT_TRUE(std::adjacent_find(hits.begin(), hits.end()) == hits.end()) << "round " << round;
      ASSERT_TRUE(std::includes(hits.begin(), hits.end(), expected.begin(), expected.end())) << "round " << round;
      const MBRange near(r.xlow - 1e-3, r.ylow - 1e-3, r.xhigh + 1e-3, r.yhigh + 1e-3);
      for (std::uint32_t p : hits)
        ASSERT_TRUE(held[p] && live[p].intersects(near)) << "stale entry " << p << ", round " << round;
    }
  }
}

// Queries filtered by tag answer what a list answers: through puts, moves that change the tag,
// removes (entries left stale) and a rebuild, with filters that keep every tag the index holds,
// some of them (a component tag among them), tags it never held only, or none.
TEST(FileRTree, TagFilteredQueriesEqualAListThroughEditsAndRebuild) {
  std::mt19937 rng(20261225);
  std::uniform_real_distribution<double> coord(0, 500), size(0, 20);
  const auto box = [&] {
    const double x = coord(rng), y = coord(rng);
    return MBRange(x, y, x + size(rng), y + size(rng));
  };
  const std::uint8_t tags[] = {4, 6, 68};  // 68: a component's tag
  constexpr std::uint32_t kPositions = 3000;
  vqad::ElementIndex index;
  std::vector<MBRange> live(kPositions + 1);
  std::vector<std::uint8_t> tag(kPositions + 1);
  std::vector<bool> held(kPositions + 1, false);
  // Which tags a filter keeps; the index first holds tag 4 only.
  struct Filter {
    const char* name;
    std::vector<std::uint8_t> kept;
  };
  const Filter filters[] = {{"every tag held", {4, 6, 68}}, {"4 and 6", {4, 6}}, {"68 alone", {68}},
                            {"6 alone", {6}},               {"none held", {5, 100}}, {"none", {}}};
  const auto check = [&](const char* stage) {
    for (const Filter& flt : filters) {
      vqad::ElementIndex::TagFilter keep{};
      for (std::uint8_t t : flt.kept) keep[t] = 1;
      for (int q = 0; q < 30; ++q) {
        const MBRange r = box();
        std::vector<std::uint32_t> hits, open, expected;
        index.Query(r, hits, &open, &keep);
        hits.insert(hits.end(), open.begin(), open.end());
        std::sort(hits.begin(), hits.end());
        for (std::uint32_t p = 1; p <= kPositions; ++p)
          if (held[p] && keep[tag[p]] && live[p].intersects(r)) expected.push_back(p);
        ASSERT_TRUE(std::includes(hits.begin(), hits.end(), expected.begin(), expected.end()))
            << stage << ", " << flt.name;
        for (std::uint32_t p : hits)
          ASSERT_TRUE(held[p] && keep[tag[p]]) << stage << ", " << flt.name << ": " << p;
      }
      // Over everything: every held position the filter keeps, ascending, grown boxes apart; a box
      // that may leave one out is refused untouched.
      std::vector<std::uint32_t> sure, grown, expected;
      ASSERT_TRUE(index.QueryCovering(MBRange(-10, -10, 600, 600), sure, grown, &keep)) << stage;
      EXPECT_TRUE(grown.empty());
      for (std::uint32_t p = 1; p <= kPositions; ++p)
        if (held[p] && keep[tag[p]]) expected.push_back(p);
      ASSERT_EQ(sure, expected) << stage << ", " << flt.name;
      sure.clear();
      EXPECT_FALSE(index.QueryCovering(MBRange(-10, -10, 400, 600), sure, grown, &keep)) << stage;
      EXPECT_TRUE(sure.empty());
    }
  };
  for (std::uint32_t p = 1; p <= kPositions; ++p) {
    live[p] = box();
    tag[p] = 4;
    index.Put(p, live[p], true, 4);
    held[p] = true;
  }
  check("tag 4 only");
  std::uniform_int_distribution<std::uint32_t> pick(1, kPositions);
  for (int i = 0; i < 4000; ++i) {
    const std::uint32_t p = pick(rng);
    const std::uint8_t t = tags[rng() % 3];
    if (!held[p]) {
      live[p] = box();
      tag[p] = t;
      index.Put(p, live[p], true, t);
      held[p] = true;
    } else if (rng() % 3 == 0) {
      index.Remove(p, live[p]);
      held[p] = false;
    } else {
      // The same box under another tag, or another box.
      const MBRange to = rng() % 2 ? live[p] : box();
      index.Move(p, live[p], to, true, t);
      live[p] = to;
      tag[p] = t;
    }
  }
  check("after edits");
  std::vector<vqad::ElementIndex::Item> items;
  for (std::uint32_t p = 1; p <= kPositions; ++p) {
    if (!held[p]) continue;
    tag[p] = p % 2 ? 6 : 68;
    items.push_back({p, live[p], true, tag[p]});
  }
  index.Rebuild(items);
  check("rebuilt with tags 6 and 68");
}
