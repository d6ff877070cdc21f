// R-tree of axis-aligned rectangles indexing data items by their extent. The host engine's
// classes fill and search their trees; here the tree keeps its layout and frees its nodes.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

#include "vcl.h"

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
