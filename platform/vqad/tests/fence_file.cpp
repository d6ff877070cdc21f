// The fence file (".wsp"), erasing and drawing the fence, and the fence-changed notice.
#include <gtest/gtest.h>

#include <clocale>

#include "vqad/driver.h"
#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_file.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

// Saves a fence to text, loads it back, and draws and erases it in a view, checking return codes,
// point lists and recorded output. Before a test body runs, the fixture makes its own drawing the
// global one, takes view 0 from the global state and clears the driver's records, so notices seen
// later come from that test. Save and load return 0 on success and 1 on failure.
class FenceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    VQadGlobal().SetF(&drawing);
    view = VQadGlobal().View(0);
    vqad::driver::clearRecords();
  }
  // The drawing is a member and dies after this call, so the global pointer to it must be dropped
  // first.
  void TearDown() override { VQadGlobal().SetF(nullptr); }
  vqtest::TempDir dir;
  TMBFile drawing;
  TVFrm* view = nullptr;
};

TEST_F(FenceFile, SavesCrLfThreeDecimalsAndPointWhateverTheLocale) {
  // The values exercise rounding: .1234 becomes .123, .0006 becomes .001, and -0.0004 must come
  // out as 0.000 without a minus sign.
  drawing.SetFence({{5500000.1234, 4500000.0006}, {5500010, 4500000}, {5500010, -0.0004}});
  // A locale with a decimal comma must not leak into the file.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  // If neither locale is installed, both calls return null and the locale stays unchanged; the
  // rest then checks just the number format.
  if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const std::string path = (dir / "plot.wsp").string();
  const int rc = _SaveFence(path, &drawing, 1, 0);
  // Restored before the first ASSERT, which would leave the test on failure and carry the comma
  // locale into later tests.
  std::setlocale(LC_NUMERIC, old.c_str());
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(vqtest::ReadFile(path),
            "5500000.123 4500000.001\r\n"
            "5500010.000 4500000.000\r\n"
            "5500010.000 0.000\r\n");

  TMBFile other;
  ASSERT_EQ(_LoadFence(path, &other, 0), 0);
  DPoint2dVector pts;
  ASSERT_TRUE(other.GetFencePoints(pts));
  // Three lines in the file become four points, because the closing point is not saved but added
  // again on loading.
  EXPECT_EQ(pts, (DPoint2dVector{{5500000.123, 4500000.001}, {5500010, 4500000}, {5500010, 0}, {5500000.123, 4500000.001}}));
  // Without a fence nothing is written.
  TMBFile none;
  EXPECT_EQ(_SaveFence((dir / "none.wsp").string(), &none), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.wsp"));
  EXPECT_EQ(_SaveFence((dir / "no/such/plot.wsp").string(), &drawing), 1);
}

TEST_F(FenceFile, SavingFollowsNoPlantedLink) {
  drawing.SetFence({{0, 0}, {1, 0}, {1, 1}});
  vqtest::ExpectPlantedLinksNotFollowed("plot.wsp", [&](const std::filesystem::path& p) {
    EXPECT_EQ(_SaveFence(p.string(), &drawing), 0);
  });
}

TEST_F(FenceFile, LoadAcceptsLfAndClosedRingsRefusesBadFilesKeepingTheFence) {
  drawing.SetFence({{0, 0}, {1, 0}, {1, 1}});
  DPoint2dVector before;
  drawing.GetFencePoints(before);
  struct Case {
    std::string text;
    int rc;
    std::size_t points;  // stored, with the closing point
  };
  // An open ring of three lines stores 4 points; one already closed in the file also stores 4, not
  // 5. Refused cases leave the points column unused.
  const Case cases[] = {
      {"0 0\n10 0\n10 10\n", 0, 4},
      {"\xEF\xBB\xBF" "0 0\r\n10 0\r\n10 10\r\n0 0\r\n\r\n", 0, 4},
      {"0.5\t0.25\n  10 0  \n10 10\n0 10\n", 0, 5},
      {"0 0\n10 0\n", 1, 0},          // two points
      {"0 0\n0 0\n10 0\n10 0\n", 1, 0},  // two distinct points
      {"0 0\n10,5 0\n10 10\n", 1, 0},  // decimal comma
      {"0 0\n10 0 7\n10 10\n", 1, 0},  // three numbers
      {"0 0\nabc def\n10 10\n", 1, 0},
      {"0 0\nnan 0\n10 10\n", 1, 0},
      {"", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vqtest::WriteFile(dir / "f.wsp", c.text);
    TMBFile d;
    // Starting from a known fence lets a refused load be compared with it.
    d.SetFence(before);
    EXPECT_EQ(_LoadFence((dir / "f.wsp").string(), &d, 0), c.rc);
    DPoint2dVector pts;
    ASSERT_TRUE(d.GetFencePoints(pts));
    if (c.rc == 0)
      EXPECT_EQ(pts.size(), c.points);
    else
      EXPECT_EQ(pts, before);
  }
  // Redraw is requested here, so the empty notice list below shows that failed loads announce
  // nothing.
  EXPECT_EQ(_LoadFence((dir / "brak.wsp").string(), &drawing, 1), 1);
  EXPECT_EQ(_LoadFence((dir / "f.wsp").string(), nullptr, 1), 1);
  EXPECT_TRUE(vqad::driver::notices().empty());
}

TEST_F(FenceFile, EraseDrawAndNotice) {
  vqtest::WriteFile(dir / "f.wsp", "0 0\n10 0\n10 10\n");
  ASSERT_EQ(_LoadFence((dir / "f.wsp").string(), &drawing, 1), 0);
  // Loaded with redraw: drawn once in the view and announced.
  EXPECT_EQ(view->Recording()->Count(vqad::ViewLayer::Markers), 1u);
  EXPECT_EQ(vqad::driver::notices(), (std::vector<std::pair<int, int>>{{12, 0}}));
  // Drawing again replaces the fence's picture.
  EXPECT_TRUE(DrawFenceIfExists(&drawing, view));
  EXPECT_EQ(view->Recording()->Count(vqad::ViewLayer::Markers), 1u);
  EXPECT_TRUE(EraseFenceIfExists(&drawing, true));
  EXPECT_EQ(drawing.GetFence(), nullptr);
  EXPECT_EQ(view->Recording()->Count(vqad::ViewLayer::Markers), 0u);
  // The first erase removed the fence itself, so further erasing or drawing has nothing to act on
  // and returns false.
  EXPECT_FALSE(EraseFenceIfExists(&drawing, true));
  EXPECT_FALSE(DrawFenceIfExists(&drawing, view));
  EXPECT_FALSE(EraseFenceIfExists(nullptr, true));
}

}  // namespace
