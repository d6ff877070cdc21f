// Our declarations of GDAL's DGN structures against the GDAL in the process.
#include <gtest/gtest.h>

#include <cpl_error.h>
#include "vqdgn/dgnlib/dgn_file.h"
#include "vqdgn/dgnlib/dgnlib_selftest.h"
#include "vqdgn/export/seed_dgn.h"
#include "testing/test_support.h"

TEST(DgnLibrary, LayoutSelfTestPasses) {
  vqtest::TempDir dir;
  std::string why;
  EXPECT_TRUE(vqdgn::DgnLayoutSelfTest(dir.path().string(), why)) << why;
  // on the built-in seed, as the plug-in checks when it loads
  const std::string seed = (dir / "seed.dgn").string();
  ASSERT_TRUE(vqdgn::SeedDgn::WriteTo(seed));
  EXPECT_TRUE(vqdgn::DgnLayoutSelfTest(dir.path().string(), why, seed)) << why;
  EXPECT_FALSE(vqdgn::DgnLayoutSelfTest(dir.path().string(), why, (dir / "brak.dgn").string()));
  EXPECT_NE(why.find("nie powstał plik próbny"), std::string::npos) << why;
}

TEST(DgnLibrary, CellNamesAreRad50) {
  EXPECT_EQ(vqdgn::Rad50Name("jez"), "JEZ   ");
  EXPECT_EQ(vqdgn::Rad50Name("A-B$.9xyz"), "A B$.9");
  EXPECT_EQ(vqdgn::Rad50Name(""), "      ");
}

// GDAL's texts reach the sink, not stderr, each naming the file: those about a broken file in our
// words, the others as the library gives them.
TEST(DgnLibrary, GdalErrorsGoToTheSinkInOurWords) {
  std::vector<std::string> got;
  {
    vqdgn::ScopedDgnErrors scope([&](const std::string& t) { got.push_back(t); }, "/dane/plan.dgn");
    CPLError(CE_Failure, CPLE_AppDefined, "zepsuty element");
    CPLError(CE_Failure, CPLE_AppDefined, "File does not have expected DGN header.\n");
    CPLError(CE_Failure, CPLE_AppDefined, "File `/dane/plan.dgn' does not have expected DGN header.");
    CPLError(CE_Failure, CPLE_AppDefined, "DGNLoadTCB() - unable to find TCB in file.");
  }
  EXPECT_EQ(got, (std::vector<std::string>{
                     "/dane/plan.dgn: błąd biblioteki DGN (GDAL): zepsuty element",
                     "/dane/plan.dgn: to nie jest plik DGN V7: nie ma nagłówka pliku DGN",
                     "/dane/plan.dgn: to nie jest plik DGN V7: nie ma nagłówka pliku DGN",
                     "/dane/plan.dgn: w pliku DGN nie ma bloku ustawień rysunku",
                 }));
}
