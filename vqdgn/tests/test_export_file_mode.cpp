// Design files written by the export take the mode of any new file, or keep the replaced one's.
#include <gtest/gtest.h>

#include "export_fixture.h"

using namespace vqdgn::test;

namespace {

TEST(DgnExportFile, TakesTheUsualMode) {
  ExportRun r;
  r.Add(Line(MBK_LINESTRING, Zigzag(5)));
  vqtest::ExpectUsualFileModes("plan.dgn", [&](const std::filesystem::path& p) {
    EXPECT_EQ(r.handler.Export(p.string(), r.drawing.get(), 0, &r.request), 0);
  });
}

}  // namespace
