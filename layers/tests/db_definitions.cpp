// Layer definitions of a scale loaded from the suite's own dictionary on a test database of either
// back end: the dictionary reads the scale asked by number, so the records of 1:1000 differ from
// those of the stored 1:500 and the cell library follows the scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "zqsm/tests/dbtest_support.h"
#include "testing/test_support.h"
#include "veduzor_test_support.h"

namespace {

using dbtest::TestDatabase;

// The host INI naming the test database as the dictionary's.
class DictionaryIni {
 public:
  explicit DictionaryIni(const doa::DatabaseSettings& s) {
    ::setenv("VQAD_INI", (dir_.path() / "vqad.ini").c_str(), 1);
    doa::WriteDatabaseSettings(dir_.path() / "vqad.ini", s, "Resbank");
  }
  ~DictionaryIni() {
    _ddlRSC_UnInit(0);
    ::unsetenv("VQAD_INI");
  }

 private:
  vqtest::TempDir dir_;
};

template <class T>
T At(const __zqulma_feature& f, std::size_t offset) {
  T v;
  std::memcpy(&v, f.bytes + offset, sizeof v);
  return v;
}

class RealDictionary : public vtest::Attached, public ::testing::WithParamInterface<doa::Backend> {
 protected:
  void SetUp() override {}  // attached once the database is there
  void TearDown() override {
    if (attached_) Detach();
  }
  void AttachOver(const TestDatabase& db) {
    ini_ = std::make_unique<DictionaryIni>(db.Settings());
    // The real dictionary (linked into the test), the recording drawing library.
    Attach("zqgraf.dll=libveduzor_stubzq.so;ustation.dll=libnotthere.so");
    attached_ = true;
  }
  std::string ZqLog() {
    auto fn = reinterpret_cast<const char* (*)()>(dlsym(win::GetModuleHandle("zqgraf.dll"), "stub_zq_log"));
    return fn ? fn() : "?";
  }
  std::unique_ptr<DictionaryIni> ini_;
  bool attached_ = false;
};

TEST_P(RealDictionary, AScaleIsLoadedByItsNumber) {
  TestDatabase db(GetParam());
  VQ_REQUIRE_DB(db);
  AttachOver(db);
  ASSERT_EQ(_ddlRSC_AktywnaSkala(), 500) << NewTRscAbstractStaticObiect()->GetLastMessage();

  // Parcel numbers (1006): level 62 and text height 2 at any scale, level 7 and height 3 at 1:1000.
  struct Case {
    int scale;
    std::int32_t level;
    double height;
  };
  for (const Case c : {Case{1000, 7, 3.0}, Case{500, 62, 2.0}}) {
    SCOPED_TRACE(c.scale);
    ASSERT_EQ(_LoadATD(c.scale), 0);
    EXPECT_EQ(_ddlRSC_AktywnaSkala(), c.scale) << "the dictionary holds the scale asked";
    EXPECT_EQ(_LoadATD(-1), c.scale);
    EXPECT_EQ(_AktywnaSkala(), c.scale);
    __zqulma_feature f;
    ASSERT_EQ(_LinkiLoadFeatureNrw(1006, &f), 0);
    EXPECT_EQ(At<std::int32_t>(f, 0), c.level);
    EXPECT_DOUBLE_EQ(At<double>(f, 264), c.height);
  }
  // A symbol's cell comes from the library of the loaded scale.
  ASSERT_EQ(_LoadATD(1000), 0);
  ASSERT_EQ(_LinkiUstawParamVeduzorNrw(1002), 0);
  EXPECT_NE(ZqLog().find("attach=zq1000.cel;"), std::string::npos) << ZqLog();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

TEST_P(RealDictionary, AScaleTheAnswerCannotCarryIsRefused) {
  TestDatabase db(GetParam());
  VQ_REQUIRE_DB(db);
  AttachOver(db);
  ASSERT_EQ(_LoadATD(1000), 0);
  EXPECT_EQ(_LoadATD(50000), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Skala 1:50000 jest poza zakresem definicji warstw (od 1:1 do 1:32767).");
  EXPECT_EQ(_AktywnaSkala(), 1000) << "not -15536";
  EXPECT_EQ(_ddlRSC_AktywnaSkala(), 1000) << "the dictionary was not asked";
}

VQ_BOTH_BACKENDS(RealDictionary);

}  // namespace
