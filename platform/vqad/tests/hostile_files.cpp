// Drawing and fence files from outside: sizes they declare, geometry at the edge of the double
// range, ranges that are not finite, and paths that are no regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>

#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_index.h"
#include "testing/test_support.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 24-byte file declaring 16,777,216 elements used to make 128 MB of empty slots.
TEST(HostileDrawing, CountIsBoundedByTheRecordsPresent) {
  vqtest::TempDir dir;
  vqtest::WriteFile(dir / "tiny.vqd", "VQD 1\r\nN\t16777216\r\nEND\r\n");
  TMBFile d;
  std::string err;
  EXPECT_FALSE(d.LoadVqd((dir / "tiny.vqd").string(), &err));
  EXPECT_EQ(err, (dir / "tiny.vqd").string() + ": wiersz 2: liczba elementów większa niż liczba rekordów pliku");
  // A count the records can carry still loads, the positions past the last element included.
  vqtest::WriteFile(dir / "ok.vqd", "VQD 1\r\nN\t3\r\nEND\r\n");
  ASSERT_TRUE(d.LoadVqd((dir / "ok.vqd").string(), &err)) << err;
  EXPECT_EQ(d.ElementCount(), 3u);
}

// Arcs with a huge sweep or axis stroke to the largest count instead of overflowing the conversion
// (which gave a single chord where it did not trap).
TEST(HostileDrawing, ArcStrokeCountStaysBounded) {
  struct Case {
    double primary, secondary, sweep;
  };
  for (const Case& c : {Case{1, 1, 1e300}, Case{1e300, 1, 1}, Case{1e-300, 1e300, 6}, Case{1, 1, kInf},
                        Case{1, 1, kNaN}}) {
    TMBArcElement arc;
    arc.primary = c.primary;
    arc.secondary = c.secondary;
    arc.sweep = c.sweep;
    DPoint2dVector pts;
    EXPECT_EQ(arc.Stroke2Points(pts, 1e-9), 0);
    EXPECT_EQ(pts.size(), 100001u) << c.primary << " " << c.sweep;
  }
}

// Control points near 1e300 made every span subdivide to full depth (a 10 KB file took 20 s).
TEST(HostileDrawing, CurveStrokeStopsOnOverflowAndIsCapped) {
  TMBCurveElement huge;
  for (int i = 0; i < 200; ++i) huge.add({i % 2 ? 1e300 : -1e300, i * 1e298});
  huge.Refresh();
  DPoint2dVector pts;
  ASSERT_EQ(huge.Stroke2Points(pts), 0);
  EXPECT_LE(pts.size(), 200u);

  // A fine tolerance over many spans stops at the stroke's cap.
  TMBCurveElement wavy;
  for (int i = 0; i < 120; ++i) wavy.add({i * 10.0, i % 2 ? 5.0 : -5.0});
  ASSERT_EQ(wavy.Stroke2Points(pts, 1e-12), 0);
  EXPECT_GT(pts.size(), 100000u);
  EXPECT_LE(pts.size(), 200200u);
}

// A NaN box aborted the bulk load (Debug) or entered the tree where it could never be removed, so
// queries kept returning the position (Release).
TEST(HostileDrawing, NonFiniteBoxesStayOutOfTheTree) {
  vqad::ElementIndex index;
  index.Rebuild({{1, MBRange(kNaN, 0, 1, 1)}, {2, MBRange(0, 0, 10, 10)}, {3, MBRange(-kInf, 0, 5, kInf)}});
  EXPECT_TRUE(index.Contains(1));
  EXPECT_TRUE(index.Contains(3));
  EXPECT_EQ(index.Size(), 1u);
  index.Put(4, MBRange(0, kNaN, 1, 1));
  index.Put(1, MBRange(0, 0, 1, 1));
  std::vector<std::uint32_t> hits;
  index.Query(MBRange(-1, -1, 20, 20), hits);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, (std::vector<std::uint32_t>{1, 2}));
  index.Remove(1, MBRange(0, 0, 1, 1));
  index.Remove(4, MBRange(0, kNaN, 1, 1));
  hits.clear();
  index.Query(MBRange(-1, -1, 20, 20), hits);
  EXPECT_EQ(hits, (std::vector<std::uint32_t>{2}));
  hits.clear();
  index.Query(MBRange(kNaN, kNaN, kNaN, kNaN), hits);
  EXPECT_TRUE(hits.empty());
}

// A pipe would block the loaders and /dev/zero never ends; both are refused as unreadable.
TEST(HostileDrawing, PipesAndDevicesAreRefused) {
  vqtest::TempDir dir;
  const std::string fifo = (dir / "pipe.vqd").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path().string()}) {
    TMBFile d;
    std::string err;
    EXPECT_FALSE(d.LoadVqd(path, &err));
    EXPECT_EQ(err, path + ": to nie jest zwykły plik");
    d.SetFence({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(_LoadFence(path, &d, 0), 1);
    std::string why;
    EXPECT_EQ(_LoadFence(path, &d, 0, &why), 1);
    EXPECT_EQ(why, "to nie jest zwykły plik");
    DPoint2dVector pts;
    EXPECT_TRUE(d.GetFencePoints(pts)) << "the fence stays as it was";
  }
}

// Files far larger than a drawing or a fence (sparse: nothing past the first bytes is on disk), and
// files under the caps that are none: each refused with its reason at once, without reading it whole.
TEST(HostileDrawing, AbsurdFilesAreRefusedAtOnce) {
  vqtest::TempDir dir;
  constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;
  const std::string fence = "0 0\n10 0\n10 10\n";
  struct Case {
    const char* what;
    bool drawing;  // a drawing, else a fence file
    std::string head;
    std::uintmax_t size;
    std::string reason;
  };
  const Case cases[] = {
      {"4 GiB drawing", true, "VQD 1\r\n", 4 * kGiB, "plik jest za duży"},
      {"drawing just over the cap", true, "VQD 1\r\n", kGiB + 1, "plik jest za duży"},
      {"half a GiB of zeros as a drawing", true, "", kGiB / 2, "to nie jest rysunek VQD 1"},
      {"4 GiB fence", false, fence, 4 * kGiB, "plik jest za duży"},
      {"fence just over the cap", false, fence, (std::uintmax_t{64} << 20) + 1, "plik jest za duży"},
      {"fence of zeros under the cap", false, "", std::uintmax_t{32} << 20, "wiersz 1 jest za długi"},
      {"fence followed by zeros", false, fence, std::uintmax_t{32} << 20, "wiersz 4 jest za długi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / "absurd").string();
    vqtest::WriteSparseFile(path, c.head, c.size);
    TMBFile d;
    d.SetFence({{0, 0}, {1, 0}, {1, 1}});
    DPoint2dVector before, after;
    ASSERT_TRUE(d.GetFencePoints(before));
    std::string why;
    const double seconds = vqtest::SecondsTaken([&] {
      if (c.drawing) {
        EXPECT_FALSE(d.LoadVqd(path, &why));
      } else {
        EXPECT_EQ(_LoadFence(path, &d, 0, &why), 1);
      }
    });
    EXPECT_EQ(why, c.drawing ? path + ": " + c.reason : c.reason);
    EXPECT_LT(seconds, 1.0);
    EXPECT_TRUE(d.GetFencePoints(after) && after == before) << "the fence stays as it was";
  }
  // A fence file that is one still loads, with no reason given.
  vqtest::WriteFile(dir / "plot.wsp", fence);
  TMBFile d;
  std::string why;
  EXPECT_EQ(_LoadFence((dir / "plot.wsp").string(), &d, 0, &why), 0);
  EXPECT_EQ(why, "");
}

}  // namespace
