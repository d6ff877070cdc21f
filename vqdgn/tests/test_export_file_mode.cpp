// Design files written by the export take the mode of any new file, or keep the replaced one's,
// with its owner, group, links and place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqdgn/export/seed_dgn.h"

using namespace vqdgn::test;

namespace {

TEST(DgnExportFile, TakesTheUsualMode) {
  ExportRun r;
  r.Add(Line(MBK_LINESTRING, Zigzag(5)));
  vqtest::ExpectUsualFileModes("plan.dgn", [&](const std::filesystem::path& p) {
    EXPECT_EQ(r.handler.Export(p.string(), r.drawing.get(), 0, &r.request), 0);
  });
}

// A design file of an office's shared folder keeps its owner, group, mode, links and place.
TEST(DgnExportFile, ASharedDrawingKeepsItsOwnerGroupLinksAndTarget) {
  ExportRun r;
  r.Add(Line(MBK_LINESTRING, Zigzag(5)));
  // a seed any user reads (the session's temporary folder is the first writer's own)
  vqtest::TempDir seeds;
  ::chmod(seeds.path().c_str(), 0755);
  r.params.SeedFile = (seeds / "seed.rdl").string();
  ASSERT_TRUE(SeedDgn::WriteTo(r.params.SeedFile));
  vqtest::ExpectSharedFilesKept("plan.dgn", [&](const std::filesystem::path& p) {
    Boxes boxes;
    if (r.handler.Export(p.string(), r.drawing.get(), 0, &r.request) == 0) return std::string();
    return boxes.calls.empty() ? std::string("?") : boxes.calls.back().text;
  });
}

}  // namespace
