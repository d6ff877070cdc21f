// R-tree of axis-aligned rectangles indexing data items by their extent. The host engine's
// classes fill and search their trees; here the tree keeps its layout and frees its nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/vcl.h"

namespace rtree_detail {
// Where an assertion met while freeing goes; the default writes it to stderr.
using ReportFn = void (*)(const std::string& text);
inline void DefaultReport(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
inline ReportFn report = &DefaultReport;
// Called with every node just before it is freed (for diagnostics); null by default.
inline void (*nodeFreed)(const void* node) = nullptr;

[[noreturn]] inline void AssertFailed(const char* cond, const char* file, int line) {
  throw vcl::Exception(std::string("Assertion failed:\ncond: ") + cond + "\nfile: " + file +
                       "\nline: " + std::to_string(line));
}
}  // namespace rtree_detail

#define RTREE_ASSERT(x) \
  do {                  \
    if (!(x)) rtree_detail::AssertFailed(#x, __FILE__, __LINE__); \
  } while (0)

template <class DATATYPE, class ELEMTYPE, int NUMDIMS, class ELEMTYPEREAL = ELEMTYPE, int TMAXNODES = 8,
          int TMINNODES = TMAXNODES / 2>
class RTree {
  static_assert(NUMDIMS > 0 && TMAXNODES > TMINNODES && TMINNODES > 0);
  static_assert(std::is_trivially_copyable_v<DATATYPE>, "branches hold a child or a data item in one place");

 public:
  enum { MAXNODES = TMAXNODES, MINNODES = TMINNODES };

  struct Node;
  // Minimum in each dimension, then maximum in each dimension.
  struct Rect {
    ELEMTYPE m_min[NUMDIMS];
    ELEMTYPE m_max[NUMDIMS];
  };
  // A child node in an inner node, a data item in a leaf.
  struct Branch {
    Rect m_rect;
    union {
      Node* m_child;
      DATATYPE m_data;
    };
  };
  struct Node {
    int m_count = 0;  // branches in use
    int m_level = 0;  // 0 leaf, above 0 inner node
    Branch m_branch[MAXNODES];
    bool IsInternalNode() const { return m_level > 0; }
    bool IsLeaf() const { return m_level == 0; }
  };

  RTree() : m_root(AllocNode()) {}
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;
  // Frees every node; an assertion met on the way is reported and its branch left alone,
  // since an exception out of a destructor would end the process.
  virtual ~RTree() { RemoveAllRec(m_root); }

  // Replaces the contents with the items, packed bottom-up (sort-tile-recursive) into full nodes:
  // for data that does not change once loaded.
  void Load(const std::vector<std::pair<Rect, DATATYPE>>& items) {
    RemoveAllRec(m_root);
    m_root = nullptr;
    std::vector<Branch> level;
    level.reserve(items.size());
    for (const auto& [rect, data] : items) {
      Branch b;
      b.m_rect = rect;
      b.m_data = data;
      level.push_back(b);
    }
    if (level.empty()) {
      m_root = AllocNode();
      return;
    }
    for (int height = 0;; ++height) {
      SortTiles(level);
      std::vector<Branch> parents;
      parents.reserve(level.size() / MAXNODES + 1);
      for (std::size_t i = 0; i < level.size(); i += MAXNODES) {
        Node* node = AllocNode();
        node->m_level = height;
        const std::size_t end = std::min(level.size(), i + static_cast<std::size_t>(MAXNODES));
        Branch parent;
        parent.m_rect = level[i].m_rect;
        for (std::size_t j = i; j < end; ++j) {
          node->m_branch[node->m_count++] = level[j];
          parent.m_rect = Cover(parent.m_rect, level[j].m_rect);
        }
        parent.m_child = node;
        parents.push_back(parent);
      }
      if (parents.size() == 1) {
        m_root = parents.front().m_child;
        return;
      }
      level.swap(parents);
    }
  }

  // Depth-first search: a subtree (or a leaf item) is entered when enter(rect) answers true;
  // visit(data, rect) answers false to stop. False when stopped.
  template <class Enter, class Visit>
  bool Search(Enter&& enter, Visit&& visit) const {
    return SearchRec(m_root, enter, visit);
  }

  static Rect Cover(const Rect& a, const Rect& b) {
    Rect r;
    for (int d = 0; d < NUMDIMS; ++d) {
      r.m_min[d] = std::min(a.m_min[d], b.m_min[d]);
      r.m_max[d] = std::max(a.m_max[d], b.m_max[d]);
    }
    return r;
  }

 private:
  template <class Enter, class Visit>
  static bool SearchRec(const Node* node, Enter& enter, Visit& visit) {
    for (int i = 0; i < node->m_count; ++i) {
      const Branch& b = node->m_branch[i];
      if (!enter(b.m_rect)) continue;
      if (node->IsInternalNode()) {
        if (!SearchRec(b.m_child, enter, visit)) return false;
      } else if (!visit(b.m_data, b.m_rect)) {
        return false;
      }
    }
    return true;
  }

  // Orders branches so that runs of MAXNODES lie close together: slices along the first axis,
  // each sorted along the second; the slice count follows the data's aspect, so that long thin
  // data (an edge along a road) packs into short boxes.
  static void SortTiles(std::vector<Branch>& v) {
    const auto centre = [](const Branch& b, int d) { return b.m_rect.m_min[d] + b.m_rect.m_max[d]; };
    std::sort(v.begin(), v.end(), [&](const Branch& a, const Branch& b) { return centre(a, 0) < centre(b, 0); });
    if (NUMDIMS < 2 || v.empty()) return;
    double lo[2] = {centre(v.front(), 0), centre(v.front(), 1)}, hi[2] = {lo[0], lo[1]};
    for (const Branch& b : v)
      for (int d = 0; d < 2; ++d) {
        lo[d] = std::min(lo[d], centre(b, d));
        hi[d] = std::max(hi[d], centre(b, d));
      }
    const double pages = std::ceil(static_cast<double>(v.size()) / static_cast<double>(MAXNODES));
    const double width = hi[0] - lo[0], height = hi[1] - lo[1];
    double slices = height > 0 ? std::ceil(std::sqrt(pages * width / height)) : pages;
    slices = std::clamp(slices, 1.0, pages);
    const std::size_t perSlice = static_cast<std::size_t>(std::ceil(pages / slices)) * MAXNODES;
    for (std::size_t i = 0; i < v.size(); i += perSlice)
      std::sort(v.begin() + static_cast<std::ptrdiff_t>(i),
                v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), i + perSlice)),
                [&](const Branch& a, const Branch& b) { return centre(a, 1) < centre(b, 1); });
  }

 protected:
  static Node* AllocNode() { return new Node(); }

  static void FreeNode(Node* a_node) {
    RTREE_ASSERT(a_node);
    if (rtree_detail::nodeFreed) rtree_detail::nodeFreed(a_node);
    delete a_node;
  }

  // Post-order: the children of an inner node, in branch order, then the node itself.
  static void RemoveAllRec(Node* a_node) {
    try {
      RTREE_ASSERT(a_node);
      RTREE_ASSERT(a_node->m_level >= 0);
    } catch (const vcl::Exception& e) {
      rtree_detail::report(e.what());
      return;
    }
    if (a_node->IsInternalNode()) {
      const int count = a_node->m_count < MAXNODES ? a_node->m_count : MAXNODES;
      for (int index = 0; index < count; ++index) RemoveAllRec(a_node->m_branch[index].m_child);
    }
    FreeNode(a_node);
  }

  Node* m_root;
};
