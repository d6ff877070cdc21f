// What a fault that brings up a box no test expects costs: the test program's main fails the
// running test at once with the box's text, where the box would otherwise wait for a click until
// CTest's timeout. A design file with nothing after its control block is imported and the import
// says so in a box, which this test does not answer. CTest expects the failure.
#include <gtest/gtest.h>

#include "dgn_fixture.h"
#include "vqdgn/import/dgn_import.h"
#include "vqad/model/mb_file.h"

namespace vqdgn::test {

TEST(UnansweredBox, FailsTheTestAtOnceNamingTheBox) {
  Fixture f;
  f.Close();
  TMBFile d;
  EXPECT_EQ(DgnImport(&d, f.path()), 0);
}

}  // namespace vqdgn::test
