// A bulk load leaves the spatial index alone until UpdateIdentity() or EndBulkLoad() packs it.
#include <gtest/gtest.h>

#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"

TEST(FileBulkLoad, TheIndexIsPackedOnceAtTheEnd) {
  TMBFile f;
  f.BeginBulkLoad();
  for (int i = 0; i < 500; ++i) {
    auto* l = new TMBLineElement(MBK_LINE);
    l->Points().push_back(DPoint2d(i, i));
    l->Points().push_back(DPoint2d(i + 0.5, i + 0.5));
    ASSERT_NE(f.addElement(l, nullptr, false), 0u);
  }
  std::vector<filefposTYP> found;
  f.QueryRange(MBRange(0, 0, 1000, 1000), found);
  EXPECT_TRUE(found.empty());  // not indexed yet
  EXPECT_EQ(f.UpdateIdentity(), 500u);
  f.QueryRange(MBRange(10, 10, 12, 12), found);
  EXPECT_EQ(found, (std::vector<filefposTYP>{11, 12, 13}));
  // Afterwards writes are indexed one by one again.
  auto* l = new TMBLineElement(MBK_LINE);
  l->Points().push_back(DPoint2d(2000, 2000));
  l->Points().push_back(DPoint2d(2001, 2001));
  const filefposTYP p = f.addElement(l, nullptr, false);
  found.clear();
  f.QueryRange(MBRange(1999, 1999, 2002, 2002), found);
  EXPECT_EQ(found, std::vector<filefposTYP>{p});
  EXPECT_TRUE(f.Undo());
  found.clear();
  f.QueryRange(MBRange(1999, 1999, 2002, 2002), found);
  EXPECT_TRUE(found.empty());
}

TEST(FileBulkLoad, EndingItKeepsTheRangesGivenMeanwhile) {
  // A cell without its definition is its origin; a range given during the load is what it is found by.
  TMBFile f;
  f.BeginBulkLoad();
  auto* c = new TMBCellElement(MBK_CELL);
  c->origin = DPoint2d(5, 5);
  const filefposTYP p = f.addElement(c, nullptr, false);
  ASSERT_NE(p, 0u);
  f.getElement(p)->SetRange(MBRange(0, 0, 10, 10));
  EXPECT_EQ(f.EndBulkLoad(), 1u);
  EXPECT_EQ(f.getElement(p)->GetRange(), MBRange(0, 0, 10, 10));
  std::vector<filefposTYP> found;
  f.QueryRange(MBRange(1, 1, 2, 2), found);
  EXPECT_EQ(found, std::vector<filefposTYP>{p});
  // UpdateIdentity computes it afresh.
  EXPECT_EQ(f.UpdateIdentity(), 1u);
  found.clear();
  f.QueryRange(MBRange(1, 1, 2, 2), found);
  EXPECT_TRUE(found.empty());
}
