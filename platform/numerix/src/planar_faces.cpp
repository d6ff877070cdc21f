#include "planar_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "orientation.h"
#include "packed_rtree.h"

namespace numerix_planar {

namespace {

using Id = std::uint32_t;
constexpr Id kNone = 0xFFFFFFFFu;

std::uint64_t Bits(double d) {
  d += 0.0;  // -0 and 0 are one coordinate
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 31;
  h *= 0x7fb5d329728ea185ull;
  h ^= h >> 27;
  h *= 0x81dadef4bc2dd44dull;
  return h ^ (h >> 33);
}

// Open-addressing table from keys to ids 0, 1, ... in order of first sight.
class IdTable {
 public:
  explicit IdTable(std::size_t expected) {
    std::size_t cap = 16;
    while (cap < expected * 2) cap *= 2;
    slots_.assign(cap, kNone);
  }
  // The id of the key; `isNew` says whether it got one just now (the next free one, `next`).
  template <class Eq>
  Id Find(std::uint64_t hash, Id next, Eq&& equal, bool& isNew) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Mix(hash) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kNone) {
        slots_[i] = next;
        isNew = true;
        return next;
      }
      if (equal(slots_[i])) {
        isNew = false;
        return slots_[i];
      }
    }
  }

 private:
  std::vector<Id> slots_;
};

struct Segment {
  Id a, b;
};

bool Within(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Signed area of a closed ring, positive counter-clockwise (relative to the first x, for precision).
double SignedArea(const DPoint2dVector& r) {
  const std::size_t n = r.size();
  if (n < 4) return 0;
  const double x0 = r[0].x;
  double sum = 0;
  for (std::size_t i = 1; i + 1 < n; ++i) sum += (r[i].x - x0) * (r[i + 1].y - r[i - 1].y);
  return sum * 0.5;
}

Box BoxOf(const DPoint2dVector& r) { return Box::Of(r.data(), r.size()); }

class Builder {
 public:
  Builder(const std::vector<TVQTopoLinia>& lines, bool splitAtVertices) : lines_(lines), split_(splitAtVertices) {}

  bool Run(std::vector<Face>& out) {
    if (!MakeSegments()) return false;
    if (!NodeAtVertices()) return false;
    MakeStar();
    RemoveDangles();
    Link();
    if (RemoveBridges()) Link();
    Faces(out);
    return true;
  }

 private:
  // Nodes at distinct coordinates, distinct segments between them in order of first sight.
  bool MakeSegments() {
    std::size_t points = 0;
    for (const auto& l : lines_) points += l.points.size();
    IdTable nodeIds(points);
    std::vector<Id> line;
    std::vector<Segment> raw;
    raw.reserve(points);
    for (const auto& l : lines_) {
      line.clear();
      for (const DPoint2d& p : l.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        const std::uint64_t bx = Bits(p.x), by = Bits(p.y);
        bool isNew = false;
        const Id id = nodeIds.Find(bx * 0x9E3779B97F4A7C15ull ^ by, static_cast<Id>(nodes_.size()),
                                   [&](Id k) { return Bits(nodes_[k].x) == bx && Bits(nodes_[k].y) == by; }, isNew);
        if (isNew) nodes_.push_back(p);
        if (line.empty() || line.back() != id) line.push_back(id);
      }
      for (std::size_t i = 1; i < line.size(); ++i) raw.push_back({line[i - 1], line[i]});
    }
    Distinct(raw);
    return true;
  }

  // segs_ = the distinct segments of raw (either direction), in order.
  void Distinct(const std::vector<Segment>& raw) {
    segs_.clear();
    IdTable segIds(raw.size());
    for (const Segment& s : raw) {
      const std::uint64_t key = (static_cast<std::uint64_t>(std::min(s.a, s.b)) << 32) | std::max(s.a, s.b);
      bool isNew = false;
      segIds.Find(key, static_cast<Id>(segs_.size()),
                  [&](Id k) {
                    const Segment& t = segs_[k];
                    return ((static_cast<std::uint64_t>(std::min(t.a, t.b)) << 32) | std::max(t.a, t.b)) == key;
                  },
                  isNew);
      if (isNew) segs_.push_back(s);
    }
  }

  // Finds where segments meet other than at common ends: a vertex on another segment splits it
  // (when allowed); a crossing between vertices fails.
  bool NodeAtVertices() {
    std::vector<Box> boxes(segs_.size());
    for (std::size_t i = 0; i < segs_.size(); ++i) {
      const DPoint2d &a = nodes_[segs_[i].a], &b = nodes_[segs_[i].b];
      boxes[i] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    const PackedRTree tree(boxes);
    std::vector<std::pair<Id, Id>> splits;  // segment, node on it
    bool crossing = false;
    for (Id i = 0; i < segs_.size() && !crossing; ++i) {
      tree.Query(boxes[i], [&](Id j) {
        if (j > i && !crossing) crossing = !Meet(i, j, splits);
      });
    }
    if (crossing || (!split_ && !splits.empty())) return false;
    if (!splits.empty()) Split(splits);
    return true;
  }

  // Records the vertices of each of two segments lying inside the other; false when they cross.
  bool Meet(Id i, Id j, std::vector<std::pair<Id, Id>>& splits) const {
    const Segment s = segs_[i], t = segs_[j];
    const DPoint2d &a = nodes_[s.a], &b = nodes_[s.b], &c = nodes_[t.a], &d = nodes_[t.b];
    const bool shared = s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b;
    const int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
    if (shared) {
      // Collinear segments from a common end overlap when they go the same way.
      if (o1 != 0 || o2 != 0) return true;
    } else {
      const int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
      if (o1 * o2 > 0 || o3 * o4 > 0) return true;
      if (o1 && o2 && o3 && o4) return false;
    }
    const auto on = [&](Id p, const Segment& seg, Id segId) {
      if (p == seg.a || p == seg.b) return;
      const DPoint2d& q = nodes_[p];
      if (Orientation(nodes_[seg.a], nodes_[seg.b], q) == 0 && Within(q, nodes_[seg.a], nodes_[seg.b]))
        splits.emplace_back(segId, p);
    };
    on(t.a, s, i);
    on(t.b, s, i);
    on(s.a, t, j);
    on(s.b, t, j);
    return true;
  }

  // Every segment cut at the nodes on it, in order along it.
  void Split(std::vector<std::pair<Id, Id>>& splits) {
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    std::vector<Segment> raw;
    raw.reserve(segs_.size() + splits.size());
    std::size_t k = 0;
    std::vector<Id> on;
    for (Id i = 0; i < segs_.size(); ++i) {
      const Segment s = segs_[i];
      on.clear();
      for (; k < splits.size() && splits[k].first == i; ++k) on.push_back(splits[k].second);
      if (on.empty()) {
        raw.push_back(s);
        continue;
      }
      const DPoint2d &a = nodes_[s.a], &b = nodes_[s.b];
      // Collinear points: their order along the segment is the order of one coordinate.
      const bool byX = a.x != b.x;
      const bool up = byX ? a.x < b.x : a.y < b.y;
      std::sort(on.begin(), on.end(), [&](Id p, Id q) {
        const double u = byX ? nodes_[p].x : nodes_[p].y, v = byX ? nodes_[q].x : nodes_[q].y;
        return up ? u < v : u > v;
      });
      Id from = s.a;
      for (Id p : on) {
        raw.push_back({from, p});
        from = p;
      }
      raw.push_back({from, s.b});
    }
    Distinct(raw);
  }

  Id Origin(Id h) const { return (h & 1) ? segs_[h >> 1].b : segs_[h >> 1].a; }
  Id Dest(Id h) const { return Origin(h ^ 1); }

  // The half-edges leaving each node, counter-clockwise from the direction of +x.
  void MakeStar() {
    const std::size_t nn = nodes_.size();
    starAt_.assign(nn + 1, 0);
    for (const Segment& s : segs_) {
      ++starAt_[s.a + 1];
      ++starAt_[s.b + 1];
    }
    for (std::size_t i = 0; i < nn; ++i) starAt_[i + 1] += starAt_[i];
    star_.resize(segs_.size() * 2);
    std::vector<Id> fill(starAt_.begin(), starAt_.end() - 1);
    for (Id h = 0; h < star_.size(); ++h) star_[fill[Origin(h)]++] = h;
    for (std::size_t v = 0; v < nn; ++v) {
      const DPoint2d& o = nodes_[v];
      const auto half = [&](Id h) {
        const DPoint2d& q = nodes_[Dest(h)];
        return q.y > o.y || (q.y == o.y && q.x > o.x) ? 0 : 1;
      };
      std::sort(star_.begin() + starAt_[v], star_.begin() + starAt_[v + 1], [&](Id g, Id h) {
        const int hg = half(g), hh = half(h);
        if (hg != hh) return hg < hh;
        return Orientation(o, nodes_[Dest(g)], nodes_[Dest(h)]) > 0;
      });
    }
    alive_.assign(segs_.size(), 1);
  }

  // Drops open ends, again and again: what is left has every node on two edges or more.
  void RemoveDangles() {
    std::vector<Id> degree(nodes_.size());
    for (std::size_t v = 0; v < nodes_.size(); ++v) degree[v] = starAt_[v + 1] - starAt_[v];
    std::vector<Id> queue;
    for (Id v = 0; v < nodes_.size(); ++v)
      if (degree[v] == 1) queue.push_back(v);
    while (!queue.empty()) {
      const Id v = queue.back();
      queue.pop_back();
      if (degree[v] != 1) continue;
      for (Id k = starAt_[v]; k < starAt_[v + 1]; ++k) {
        const Id h = star_[k];
        if (!alive_[h >> 1]) continue;
        alive_[h >> 1] = 0;
        degree[v] = 0;
        const Id w = Dest(h);
        if (--degree[w] == 1) queue.push_back(w);
        break;
      }
    }
  }

  // next_ of every live half-edge: the one leaving its end next clockwise from its return, so that
  // each walk keeps its face on the left; cycle_ numbers the walks in order of their first edge.
  void Link() {
    const std::size_t nh = segs_.size() * 2;
    next_.assign(nh, kNone);
    std::vector<Id> live;
    for (std::size_t v = 0; v < nodes_.size(); ++v) {
      live.clear();
      for (Id k = starAt_[v]; k < starAt_[v + 1]; ++k)
        if (alive_[star_[k] >> 1]) live.push_back(star_[k]);
      const std::size_t n = live.size();
      // The half-edge arriving along live[i] goes on along live[i - 1].
      for (std::size_t i = 0; i < n; ++i) next_[live[i] ^ 1] = live[(i + n - 1) % n];
    }
    cycle_.assign(nh, kNone);
    cycles_ = 0;
    for (Id h = 0; h < nh; ++h) {
      if (!alive_[h >> 1] || cycle_[h] != kNone) continue;
      for (Id g = h; cycle_[g] == kNone; g = next_[g]) cycle_[g] = cycles_;
      ++cycles_;
    }
  }

  // Edges with the same face on both sides; true when there were any.
  bool RemoveBridges() {
    bool any = false;
    for (std::size_t e = 0; e < segs_.size(); ++e)
      if (alive_[e] && cycle_[2 * e] == cycle_[2 * e + 1]) {
        alive_[e] = 0;
        any = true;
      }
    return any;
  }

  struct Loop {
    DPoint2dVector ring;
    double area;
    Id component;
  };

  // Components of the live graph (each node's root).
  std::vector<Id> Components() const {
    std::vector<Id> parent(nodes_.size());
    for (Id v = 0; v < parent.size(); ++v) parent[v] = v;
    const auto find = [&](Id v) {
      while (parent[v] != v) v = parent[v] = parent[parent[v]];
      return v;
    };
    for (std::size_t e = 0; e < segs_.size(); ++e)
      if (alive_[e]) {
        const Id a = find(segs_[e].a), b = find(segs_[e].b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
      }
    for (Id v = 0; v < parent.size(); ++v) parent[v] = find(v);
    return parent;
  }

  // Every walk cut into simple loops where it passes a node again; counter-clockwise loops are
  // outlines, clockwise ones holes: of the outline of the same walk, else of the smallest outline
  // of another piece around them.
  void Faces(std::vector<Face>& out) {
    const std::vector<Id> component = Components();
    std::vector<Loop> shells, freeHoles;
    std::vector<std::vector<DPoint2dVector>> holesOf;
    std::vector<Id> mark(nodes_.size(), kNone), stack;
    std::vector<Loop> loops;
    std::vector<char> seen(cycles_, 0);
    for (Id h0 = 0; h0 < next_.size(); ++h0) {
      if (!alive_[h0 >> 1] || seen[cycle_[h0]]) continue;
      seen[cycle_[h0]] = 1;
      loops.clear();
      stack.clear();
      const auto visit = [&](Id v) {
        if (mark[v] == kNone) {
          mark[v] = static_cast<Id>(stack.size());
          stack.push_back(v);
          return;
        }
        Loop l;
        for (std::size_t k = mark[v]; k < stack.size(); ++k) l.ring.push_back(nodes_[stack[k]]);
        l.ring.push_back(nodes_[v]);
        for (std::size_t k = mark[v] + 1; k < stack.size(); ++k) mark[stack[k]] = kNone;
        stack.resize(mark[v] + 1);
        l.area = SignedArea(l.ring);
        l.component = component[v];
        loops.push_back(std::move(l));
      };
      Id h = h0;
      do {
        visit(Origin(h));
        h = next_[h];
      } while (h != h0);
      visit(Origin(h0));
      for (Id v : stack) mark[v] = kNone;
      const std::size_t outlines = std::count_if(loops.begin(), loops.end(), [](const Loop& l) { return l.area > 0; });
      for (Loop& l : loops) {
        if (l.area > 0) {
          shells.push_back(std::move(l));
          holesOf.emplace_back();
        }
      }
      for (Loop& l : loops) {
        if (!(l.area < 0)) continue;
        if (outlines == 1) holesOf.back().push_back(std::move(l.ring));
        else freeHoles.push_back(std::move(l));
      }
    }
    AssignHoles(shells, freeHoles, holesOf);
    for (std::size_t i = 0; i < shells.size(); ++i) {
      Face f;
      f.area = shells[i].area;
      f.rings.reserve(1 + holesOf[i].size());
      f.rings.push_back(std::move(shells[i].ring));
      for (DPoint2dVector& r : holesOf[i]) {
        f.area += SignedArea(r);
        f.rings.push_back(std::move(r));
      }
      if (f.area > 0) out.push_back(std::move(f));
    }
  }

  // A hole goes to the smallest outline of another piece holding its first vertex.
  static void AssignHoles(const std::vector<Loop>& shells, std::vector<Loop>& holes,
                          std::vector<std::vector<DPoint2dVector>>& holesOf) {
    if (holes.empty() || shells.empty()) return;
    std::vector<Box> boxes(shells.size());
    for (std::size_t i = 0; i < shells.size(); ++i) boxes[i] = BoxOf(shells[i].ring);
    const PackedRTree tree(boxes);
    for (Loop& hole : holes) {
      const Box hb = BoxOf(hole.ring);
      const DPoint2d p = hole.ring[0];
      Id best = kNone;
      tree.Query({p.x, p.y, p.x, p.y}, [&](Id s) {
        const Box& sb = boxes[s];
        if (shells[s].component == hole.component || sb.xlo > hb.xlo || sb.ylo > hb.ylo || sb.xhi < hb.xhi || sb.yhi < hb.yhi)
          return;
        if (best != kNone && shells[best].area <= shells[s].area) return;
        if (LocateInRing(p, shells[s].ring.data(), shells[s].ring.size()) == Location::kInside) best = s;
      });
      if (best != kNone) holesOf[best].push_back(std::move(hole.ring));
    }
  }

  const std::vector<TVQTopoLinia>& lines_;
  const bool split_;
  std::vector<DPoint2d> nodes_;
  std::vector<Segment> segs_;
  std::vector<Id> starAt_, star_;  // half-edges leaving node v: star_[starAt_[v] .. starAt_[v + 1])
  std::vector<char> alive_;        // of each segment
  std::vector<Id> next_, cycle_;
  Id cycles_ = 0;
};

}  // namespace

bool FacesOfNodedLines(const std::vector<TVQTopoLinia>& lines, bool splitAtVertices, std::vector<Face>& out) {
  out.clear();
  Builder b(lines, splitAtVertices);
  if (b.Run(out)) return true;
  out.clear();
  return false;
}

}  // namespace numerix_planar
