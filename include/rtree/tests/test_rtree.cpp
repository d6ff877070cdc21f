// Layout of the tree and the freeing of its nodes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "rtree/rtreetemplate.h"

namespace {

// Left incomplete on purpose of the layout checks: the tree holds only pointers to it and never
// needs its definition.
struct TextItem;
using Tree = RTree<TextItem*, double, 2, double, 8, 4>;

static_assert(sizeof(Tree::Rect) == 4 * sizeof(double));
static_assert(offsetof(Tree::Branch, m_child) == sizeof(Tree::Rect));
static_assert(offsetof(Tree::Node, m_level) == 4 && offsetof(Tree::Node, m_branch) == 8);
// With 8-byte pointers a branch takes 32 + 8 = 40 bytes, so a node takes 8 + 8 * 40 = 328. The
// first 8 is the two ints, the second the branch capacity.
static_assert(sizeof(Tree::Node) == 8 + 8 * sizeof(Tree::Branch));

// Builds trees by hand: the host's insertion does not run here.
class TestTree : public Tree {
 public:
  Node* Root() { return m_root; }
  // The tree that receives the node frees the children too. Pass at most 8, as the array bound is
  // not checked; rectangles are not set, since freeing does not read them.
  static Node* Inner(int level, std::vector<Node*> children) {
    Node* n = AllocNode();
    n->m_level = level;
    for (Node* c : children) n->m_branch[n->m_count++].m_child = c;
    return n;
  }
  // Only the count is set: freeing does not look at a leaf's items.
  static Node* Leaf(int items) {
    Node* n = AllocNode();
    n->m_count = items;
    return n;
  }
  // Frees just the old root node, not its children, which suits a new tree whose root is an empty
  // leaf. That call also reaches the hook, so tests clear the list afterwards.
  void ReplaceRoot(Node* r) {
    FreeNode(m_root);
    m_root = r;
  }
};

class RTreeFreeing : public ::testing::Test {
 protected:
  void SetUp() override {
    freed.clear();
    reports.clear();
    // The hooks are plain function pointers, so these lambdas cannot capture; that is why both
    // lists are static and need clearing for each test.
    rtree_detail::nodeFreed = [](const void* n) { freed.push_back(n); };
    rtree_detail::report = [](const std::string& t) { reports.push_back(t); };
  }
  void TearDown() override {
    rtree_detail::nodeFreed = nullptr;
    rtree_detail::report = &rtree_detail::DefaultReport;
  }
  static inline std::vector<const void*> freed;
  static inline std::vector<std::string> reports;
};

TEST_F(RTreeFreeing, EmptyTreeFreesItsRootLeafOnly) {
  const void* root = nullptr;
  {
    TestTree t;
    root = t.Root();
    EXPECT_EQ(t.Root()->m_count, 0);
    EXPECT_EQ(t.Root()->m_level, 0);
  }
  EXPECT_EQ(freed, std::vector<const void*>{root});
  EXPECT_TRUE(reports.empty());
}

TEST_F(RTreeFreeing, ThreeLevelsFreedPostOrderEachOnce) {
  std::vector<const void*> expected;
  {
    TestTree t;
    auto* l1 = TestTree::Leaf(3);
    auto* l2 = TestTree::Leaf(1);
    auto* l3 = TestTree::Leaf(2);
    auto* i1 = TestTree::Inner(1, {l1, l2});
    auto* i2 = TestTree::Inner(1, {l3});
    auto* root = TestTree::Inner(2, {i1, i2});
    t.ReplaceRoot(root);
    freed.clear();
    // Children come before their parent, in branch order; the items counted in the leaves add
    // nothing.
    expected = {l1, l2, i1, l3, i2, root};
  }
  EXPECT_EQ(freed, expected);
  EXPECT_TRUE(reports.empty());
}

// An assertion while freeing is reported and its branch skipped; the rest is still freed.
TEST_F(RTreeFreeing, AssertionsReportedAndBranchSkipped) {
  TestTree::Node* bad = nullptr;
  std::vector<const void*> expected;
  {
    TestTree t;
    auto* leaf = TestTree::Leaf(1);
    bad = TestTree::Leaf(0);
    bad->m_level = -1;
    // The two faulty branches come first, so freeing the leaf proves that the loop carries on past
    // them.
    auto* root = TestTree::Inner(1, {nullptr, bad, leaf});
    t.ReplaceRoot(root);
    freed.clear();
    expected = {leaf, root};
  }
  EXPECT_EQ(freed, expected);
  ASSERT_EQ(reports.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the file path open.
  EXPECT_EQ(reports[0].rfind("Assertion failed:\ncond: a_node\nfile: ", 0), 0u) << reports[0];
  EXPECT_EQ(reports[1].rfind("Assertion failed:\ncond: a_node->m_level >= 0\nfile: ", 0), 0u) << reports[1];
  for (const auto& r : reports) {
    EXPECT_NE(r.find("rtreetemplate.h\nline: "), std::string::npos) << r;
  }
  delete bad;  // the skipped branch stays with whoever made it
}

}  // namespace
