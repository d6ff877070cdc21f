#include "vqad/model/mb_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <iterator>
#include <type_traits>
#include <unordered_map>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Boost 1.74's geometry pulls in headers it has since deprecated; the notice is not ours.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/index/detail/rtree/utilities/view.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace vqad {

namespace {

// Tree nodes come from large blocks and go back to a free list of their size, so that the nodes
// of one tree lie together instead of spread through the heap among the elements (a query then
// walks fewer cache lines).
class NodeArena {
 public:
  void* Allocate(std::size_t bytes) {
    bytes = Round(bytes);
    if (bytes > kBlock / 8) return ::operator new(bytes);
    FreeNode*& head = FreeList(bytes);
    if (head) {
      void* p = head;
      head = head->next;
      return p;
    }
    if (left_ < bytes) {
      blocks_.push_back(std::make_unique<std::byte[]>(kBlock));
      next_ = blocks_.back().get();
      left_ = kBlock;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }
  void Free(void* p, std::size_t bytes) noexcept {
    bytes = Round(bytes);
    if (bytes > kBlock / 8) {
      ::operator delete(p);
      return;
    }
    auto* n = static_cast<FreeNode*>(p);
    FreeNode*& head = FreeList(bytes);
    n->next = head;
    head = n;
  }

 private:
  struct FreeNode {
    FreeNode* next;
  };
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  static std::size_t Round(std::size_t b) { return (b + 15) & ~std::size_t{15}; }
  // A tree has a few node sizes only.
  FreeNode*& FreeList(std::size_t bytes) noexcept {
    for (auto& [size, head] : free_)
      if (size == bytes) return head;
    return free_.emplace_back(bytes, nullptr).second;
  }
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::vector<std::pair<std::size_t, FreeNode*>> free_;
};

template <class T>
struct NodeAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  template <class U>
  struct rebind {
    using other = NodeAllocator<U>;
  };
  NodeAllocator() : arena(std::make_shared<NodeArena>()) {}
  template <class U>
  NodeAllocator(const NodeAllocator<U>& o) noexcept : arena(o.arena) {}
  T* allocate(std::size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { arena->Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const NodeAllocator<U>& o) const noexcept { return arena == o.arena; }
  template <class U>
  bool operator!=(const NodeAllocator<U>& o) const noexcept { return arena != o.arena; }
  std::shared_ptr<NodeArena> arena;
};

// Float boxes rounded outwards: half the size of double boxes; callers filter candidates exactly.
using Point = bg::model::point<float, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Entry = std::pair<Box, std::uint32_t>;
// Nodes of 32: entries of 20 bytes fill a few cache lines, and a tree this wide is shallower.
using Params = bgi::rstar<32>;
using Tree = bgi::rtree<Entry, Params, bgi::indexable<Entry>, bgi::equal_to<Entry>, NodeAllocator<Entry>>;

float Down(double v) {
  float f = static_cast<float>(v);
  return static_cast<double>(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float Up(double v) {
  float f = static_cast<float>(v);
  return static_cast<double>(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

bool Finite(const MBRange& r) {
  return std::isfinite(r.xlow) && std::isfinite(r.ylow) && std::isfinite(r.xhigh) && std::isfinite(r.yhigh);
}

// Elements without extent, or with a range that is not finite (NaN would break the tree and could
// never be found to be removed), are kept out of the tree (an inverted box marks them); a NaN box
// marks a position that is not indexed.
Box ToBox(const MBRange& r) {
  if (r.isEmpty() || !Finite(r)) return Box(Point(1, 1), Point(0, 0));
  return Box(Point(Down(r.xlow), Down(r.ylow)), Point(Up(r.xhigh), Up(r.yhigh)));
}
bool SameBox(const Box& a, const Box& b) {
  return a.min_corner().get<0>() == b.min_corner().get<0>() && a.min_corner().get<1>() == b.min_corner().get<1>() &&
         a.max_corner().get<0>() == b.max_corner().get<0>() && a.max_corner().get<1>() == b.max_corner().get<1>();
}
bool Inverted(const Box& b) { return b.min_corner().get<0>() > b.max_corner().get<0>(); }

// The entry's value: the position in the low 24 bits, the tag above it and the top bit set for a
// grown box, so that a query answers from the tree's own nodes without a second lookup.
constexpr std::uint32_t kGrownBit = 0x80000000u;
constexpr std::uint32_t kPosBits = 0x00FFFFFFu;
std::uint8_t Meta(std::uint8_t tag, bool grown) { return static_cast<std::uint8_t>((tag & 0x7F) | (grown ? 0x80 : 0)); }
std::uint32_t Value(std::uint32_t pos, std::uint8_t meta) { return pos | (static_cast<std::uint32_t>(meta) << 24); }

namespace rt = bgi::detail::rtree;
using Members = rt::utilities::view<Tree>::members_holder;

// A box's four floats (min x, min y, max x, max y) with the max corner negated, so that one
// compare against (x high, y high, -x low, -y low) tests all four edges.
static_assert(sizeof(Box) == 4 * sizeof(float));
#if defined(__SSE2__)
using Edges = __m128;
Edges EdgesOf(const Box& b) {
  const __m128 flip = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));
  return _mm_xor_ps(_mm_loadu_ps(reinterpret_cast<const float*>(&b)), flip);
}
Edges Bound(float xl, float yl, float xh, float yh) { return _mm_setr_ps(xh, yh, -xl, -yl); }
bool AtMost(Edges e, Edges bound) { return _mm_movemask_ps(_mm_cmple_ps(e, bound)) == 15; }
bool Below(Edges e, Edges bound) { return _mm_movemask_ps(_mm_cmplt_ps(e, bound)) == 15; }
#else
using Edges = std::array<float, 4>;
Edges EdgesOf(const Box& b) {
  return {b.min_corner().get<0>(), b.min_corner().get<1>(), -b.max_corner().get<0>(), -b.max_corner().get<1>()};
}
Edges Bound(float xl, float yl, float xh, float yh) { return {xh, yh, -xl, -yl}; }
bool AtMost(const Edges& e, const Edges& b) { return (e[0] <= b[0]) & (e[1] <= b[1]) & (e[2] <= b[2]) & (e[3] <= b[3]); }
bool Below(const Edges& e, const Edges& b) { return (e[0] < b[0]) & (e[1] < b[1]) & (e[2] < b[2]) & (e[3] < b[3]); }
#endif

// The walk of a query: the nodes whose box meets the query's (closed, as the tree's own
// intersects), and in a leaf every entry tested without a branch, its position written to the
// sure or the open run of the leaf and the run's end moved by the test. Keep drops hits (tags,
// stale entries).
template <class Keep>
struct Walk : Members::visitor_const {
  // The query box and the bounds of a sure hit (the true range lies strictly within them).
  Edges meet, sure;
  std::vector<std::uint32_t>& out;
  std::vector<std::uint32_t>& open;
  Keep keep;

  Walk(const Box& query, const Box& sureBox, std::vector<std::uint32_t>& sureOut,
       std::vector<std::uint32_t>& openOut, Keep k)
      : meet(Bound(query.min_corner().get<0>(), query.min_corner().get<1>(), query.max_corner().get<0>(),
                   query.max_corner().get<1>())),
        sure(Bound(sureBox.min_corner().get<0>(), sureBox.min_corner().get<1>(), sureBox.max_corner().get<0>(),
                   sureBox.max_corner().get<1>())),
        out(sureOut),
        open(openOut),
        keep(k) {}
  void operator()(const Members::internal_node& n) {
    for (const auto& c : rt::elements(n))
      if (AtMost(EdgesOf(c.first), meet)) rt::apply_visitor(*this, *c.second);
  }
  void operator()(const Members::leaf& n) {
    // A leaf holds one entry over its most while it is split.
    constexpr std::size_t kMost = Params::max_elements + 1;
    std::uint32_t sureAt[kMost], openAt[kMost];
    std::size_t ns = 0, no = 0;
    for (const Entry& e : rt::elements(n)) {
      const std::uint32_t v = e.second;
      const Edges edges = EdgesOf(e.first);
      bool hit = AtMost(edges, meet);
      if constexpr (!std::is_same_v<Keep, std::nullptr_t>) hit = hit && keep(e);
      const bool s = !(v & kGrownBit) & Below(edges, sure);
      sureAt[ns] = v & kPosBits;
      openAt[no] = v & kPosBits;
      ns += hit & s;
      no += hit & !s;
    }
    out.insert(out.end(), sureAt, sureAt + ns);
    if (no) open.insert(open.end(), openAt, openAt + no);
  }
};
}  // namespace

struct ElementIndex::Impl {
  Tree tree;
  // Per position: held by the index, entry in the tree (a held position with an empty or
  // non-finite box is not), and the top byte of the entry's value (tag and grown mark).
  std::vector<bool> held, inTree;
  std::vector<std::uint8_t> meta;
  // Holds every entry's box (grown as entries come, made exact when the tree is packed; removals
  // leave it as it is): a query over all of it needs no walk of the tree.
  Box extent = Empty();
  static Box Empty() {
    Box b;
    bg::assign_inverse(b);
    return b;
  }
  // Boxes larger than the range (description placements outside it); exact boxes are not kept:
  // callers give the range an entry was made from.
  std::unordered_map<std::uint32_t, Box> grown;
  // Entries of removed or moved positions left in the tree (at most one a position, hasStale
  // marks it): taking an entry out of an R*-tree costs more than the rest of an edit, so it is
  // only skipped by queries until the stale entries are a good part of the tree, which is then
  // packed afresh from the live ones.
  // Its nodes come from an arena of its own: an edit of many elements would otherwise ask the
  // heap for a node and give it back for every entry it leaves.
  using StaleMap = std::unordered_map<std::uint32_t, Entry, std::hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                                      NodeAllocator<std::pair<const std::uint32_t, Entry>>>;
  StaleMap stale;
  std::vector<bool> hasStale;
  // Every tag an entry was marked with since the last rebuild or clear (a bit a tag): a filter
  // keeping all of them drops nothing.
  std::uint64_t tags[2] = {0, 0};

  bool DropsAny(const TagFilter& keep) const {
    for (int half = 0; half < 2; ++half)
      for (std::uint64_t m = tags[half]; m; m &= m - 1)
        if (!keep[static_cast<std::size_t>(half * 64 + std::countr_zero(m))]) return true;
    return false;
  }
  void Grow(std::uint32_t pos) {
    if (pos < meta.size()) return;
    // Grown by a quarter (resize alone would double the capacity).
    const std::size_t n = std::max<std::size_t>(pos + 1, meta.size() * 5 / 4);
    meta.reserve(n);
    held.reserve(n);
    inTree.reserve(n);
    hasStale.reserve(n);
    meta.resize(n, 0);
    held.resize(n, false);
    inTree.resize(n, false);
    hasStale.resize(n, false);
  }
  Box BoxOf(std::uint32_t pos, const MBRange& indexed) const {
    if (meta[pos] & 0x80) {
      const auto it = grown.find(pos);
      if (it != grown.end()) return it->second;
    }
    return ToBox(indexed);
  }
  static bool SameEntry(const Entry& a, const Entry& b) { return a.second == b.second && SameBox(a.first, b.first); }
  // A stale entry (queries skip it). A position out of the tree has no other entry; only a moved
  // one has a live entry beside its stale one.
  bool IsStale(const Entry& e) const {
    const std::uint32_t pos = e.second & kPosBits;
    if (!hasStale[pos]) return false;
    if (!inTree[pos]) return true;
    const auto it = stale.find(pos);
    return it != stale.end() && SameEntry(it->second, e);
  }
  // The live entry e is in the tree (found the way a removal would walk to it).
  bool Present(const Entry& e) const {
    const Entry wanted = e;
    return tree.qbegin(bgi::covers(e.first) &&
                       bgi::satisfies([wanted](const Entry& x) { return SameEntry(x, wanted); })) != tree.qend();
  }
  void DropStale(std::uint32_t pos) {
    if (!hasStale[pos]) return;
    hasStale[pos] = false;
    stale.erase(pos);
  }
  // Leaves the live entry e in the tree as a stale one.
  void Retire(const Entry& e) {
    const std::uint32_t pos = e.second & kPosBits;
    if (hasStale[pos]) {
      tree.remove(stale[pos]);
      stale[pos] = e;
    } else {
      hasStale[pos] = true;
      stale.emplace(pos, e);
    }
    if (stale.size() >= kRepackAt && stale.size() * 4 >= tree.size()) Repack();
  }
  // The tree packed afresh from its live entries; the old nodes go back to the arena first, and
  // the new tree takes them again.
  void Repack() {
    std::vector<Entry> live;
    live.reserve(tree.size() - stale.size());
    for (const Entry& e : tree)
      if (!IsStale(e)) live.push_back(e);
    for (const auto& s : stale) hasStale[s.first] = false;
    StaleMap().swap(stale);
    tree.clear();
    tree = Tree(live.begin(), live.end(), Params(), bgi::indexable<Entry>(), bgi::equal_to<Entry>(),
                tree.get_allocator());
    extent = tree.empty() ? Empty() : tree.bounds();
  }
  // Takes a position's entry out of the tree; when the box it is looked for with is not the one
  // it went in with (a range changed without the index being told), the whole tree is searched.
  void Unlink(std::uint32_t pos, const Box& b) {
    if (!inTree[pos]) return;
    inTree[pos] = false;
    const Entry e(b, Value(pos, meta[pos]));
    if (!Inverted(b) && Present(e)) return Retire(e);
    std::vector<Entry> found;
    tree.query(bgi::satisfies([pos](const Entry& x) { return (x.second & kPosBits) == pos; }),
               std::back_inserter(found));
    for (const Entry& x : found) tree.remove(x);
    DropStale(pos);  // among the found, if there was one
  }
  // Marks a position held with box b; true when its entry goes into the tree (the caller puts it).
  bool Mark(std::uint32_t pos, const Box& b, bool exact, std::uint8_t tag) {
    held[pos] = true;
    meta[pos] = Meta(tag, !exact);
    tags[(tag >> 6) & 1] |= std::uint64_t{1} << (tag & 63);
    if (!exact) grown[pos] = b;
    inTree[pos] = !Inverted(b);
    return inTree[pos];
  }
  void Link(std::uint32_t pos, const Box& b, bool exact, std::uint8_t tag) {
    Grow(pos);
    if (!Mark(pos, b, exact, tag)) return;
    const Entry e(b, Value(pos, meta[pos]));
    if (IsStale(e)) DropStale(pos);  // the entry it had before: live again
    else {
      tree.insert(e);
      bg::expand(extent, b);
    }
  }
  void Drop(std::uint32_t pos, const MBRange& indexed) {
    Unlink(pos, BoxOf(pos, indexed));
    held[pos] = false;
    if (meta[pos] & 0x80) grown.erase(pos);
    meta[pos] = 0;
  }
  // A held position whose entry's range is not known: only a search of the whole tree finds it.
  void DropUnknown(std::uint32_t pos) { Drop(pos, MBRange()); }

  // Stale entries are never swept below this many.
  static constexpr std::size_t kRepackAt = 1024;
};

ElementIndex::ElementIndex() : impl_(std::make_unique<Impl>()) {}
ElementIndex::~ElementIndex() = default;
ElementIndex::ElementIndex(ElementIndex&&) noexcept = default;
ElementIndex& ElementIndex::operator=(ElementIndex&&) noexcept = default;

void ElementIndex::Put(std::uint32_t pos, const MBRange& box, bool exact, std::uint8_t tag) {
  if (Contains(pos)) impl_->DropUnknown(pos);
  impl_->Link(pos, ToBox(box), exact, tag);
}

void ElementIndex::Move(std::uint32_t pos, const MBRange& indexed, const MBRange& box, bool exact, std::uint8_t tag) {
  if (!Contains(pos)) return Put(pos, box, exact, tag);
  const Box b = ToBox(box);
  const Box old = impl_->BoxOf(pos, indexed);
  if (impl_->meta[pos] == Meta(tag, !exact) && SameBox(old, b) && impl_->inTree[pos] == !Inverted(b)) return;
  impl_->Drop(pos, indexed);
  impl_->Link(pos, b, exact, tag);
}

void ElementIndex::Remove(std::uint32_t pos, const MBRange& indexed) {
  if (Contains(pos)) impl_->Drop(pos, indexed);
}

bool ElementIndex::Contains(std::uint32_t pos) const { return pos < impl_->held.size() && impl_->held[pos]; }

void ElementIndex::Rebuild(const std::vector<Item>& entries) {
  std::vector<Entry> packed;
  packed.reserve(entries.size());
  std::uint32_t maxPos = 0;
  for (const auto& e : entries) maxPos = std::max(maxPos, e.pos);
  const std::size_t n = entries.empty() ? 0 : maxPos + 1;
  impl_->meta.assign(n, 0);
  impl_->held.assign(n, false);
  impl_->inTree.assign(n, false);
  impl_->hasStale.assign(n, false);
  impl_->grown.clear();
  impl_->stale.clear();
  impl_->tags[0] = impl_->tags[1] = 0;
  for (const auto& e : entries) {
    if (impl_->held[e.pos]) continue;
    const Box b = ToBox(e.box);
    if (impl_->Mark(e.pos, b, e.exact, e.tag)) packed.emplace_back(b, Value(e.pos, impl_->meta[e.pos]));
  }
  // Packed with the same arena, so that the old nodes are simply given back to it.
  impl_->tree = Tree(packed.begin(), packed.end(), Params(), bgi::indexable<Entry>(), bgi::equal_to<Entry>(),
                     impl_->tree.get_allocator());
  impl_->extent = impl_->tree.empty() ? Impl::Empty() : impl_->tree.bounds();
}

void ElementIndex::Clear() {
  impl_->tree.clear();
  impl_->extent = Impl::Empty();
  impl_->meta.clear();
  impl_->held.clear();
  impl_->inTree.clear();
  impl_->hasStale.clear();
  impl_->grown.clear();
  impl_->stale.clear();
  impl_->tags[0] = impl_->tags[1] = 0;
}

std::size_t ElementIndex::Size() const { return impl_->tree.size() - impl_->stale.size(); }

void ElementIndex::Query(const MBRange& r, std::vector<std::uint32_t>& out, std::vector<std::uint32_t>* uncertain,
                         const TagFilter* keep) const {
  if (r.isEmpty() || !Finite(r)) return;
  // The true range lies within one float step inside the box; only a box edge that close to the
  // query's edge leaves the answer open. Stepping a box edge inwards and comparing with the query
  // edge is the same as comparing the box edge with the query edge rounded to a float inwards.
  const float xHigh = Down(r.xhigh), yHigh = Down(r.yhigh), xLow = Up(r.xlow), yLow = Up(r.ylow);
  const Box query = ToBox(r);
  std::vector<std::uint32_t>& open = uncertain ? *uncertain : out;
  const Box sureBox(Point(xLow, yLow), Point(xHigh, yHigh));
  const auto walk = [&](auto drop) {
    Walk<decltype(drop)> w(query, sureBox, out, open, drop);
    rt::utilities::view<Tree>(impl_->tree).apply_visitor(w);
  };
  // A filter keeping every tag the tree holds drops nothing.
  if (keep && !impl_->DropsAny(*keep)) keep = nullptr;
  const bool anyStale = !impl_->stale.empty();
  if (!keep && !anyStale) return walk(nullptr);
  walk([this, keep, anyStale](const Entry& e) {
    if (keep && !(*keep)[(e.second >> 24) & 0x7F]) return false;
    return !(anyStale && impl_->IsStale(e));
  });
}

bool ElementIndex::QueryCovering(const MBRange& r, std::vector<std::uint32_t>& out, std::vector<std::uint32_t>& grown,
                                 const TagFilter* keep) const {
  if (r.isEmpty() || !Finite(r)) return false;
  // Every entry's box (stale ones too) strictly inside the box of Query's sure hits.
  if (!impl_->tree.empty()) {
    const Box& b = impl_->extent;
    if (!(b.min_corner().get<0>() > Up(r.xlow) && b.min_corner().get<1>() > Up(r.ylow) &&
          b.max_corner().get<0>() < Down(r.xhigh) && b.max_corner().get<1>() < Down(r.yhigh)))
      return false;
  }
  if (keep && !impl_->DropsAny(*keep)) keep = nullptr;
  const std::vector<bool>& held = impl_->held;
  const std::vector<bool>& inTree = impl_->inTree;
  const std::vector<std::uint8_t>& meta = impl_->meta;
  const auto n = static_cast<std::uint32_t>(held.size());
  for (std::uint32_t pos = 0; pos < n; ++pos) {
    if (!held[pos] || !inTree[pos]) continue;
    const std::uint8_t m = meta[pos];
    if (keep && !(*keep)[m & 0x7F]) continue;
    (m & 0x80 ? grown : out).push_back(pos);
  }
  return true;
}

std::size_t ElementIndex::MemoryBytes() const {
  // Leaves hold up to 33 entries; the R*-tree keeps them about 70 % full. Inner nodes add ~1/20.
  std::size_t n = impl_->tree.size();  // stale entries too
  std::size_t leaves = n / 22 + 1;
  std::size_t nodeBytes = 33 * sizeof(Entry) + 16 + 16;
  return leaves * nodeBytes * 21 / 20 + impl_->meta.capacity() + impl_->held.capacity() / 4 +
         impl_->grown.size() * (sizeof(Box) + 32) + impl_->stale.size() * (sizeof(Entry) + 32) +
         impl_->hasStale.capacity() / 8;
}

}  // namespace vqad
