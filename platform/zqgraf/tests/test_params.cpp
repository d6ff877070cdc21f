// Active parameters, cell libraries and the state object over the host's active drawing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "zqgraf/zqgr_state.h"
#include "zqgraf/zqgraf_params.h"

namespace {

// Sets the host's active drawing parameters through numbered calls, and attaches a cell library
// and looks for cells in it. Known ids end up in the drawing's active settings, and other ids are
// kept as raw bytes in the library's own state. That state and the global drawing pointer outlive
// a test, so the fixture resets both before and after. The drawing f belongs to the fixture and
// must be taken out of the global before it dies.
class Params : public ::testing::Test {
 protected:
  void SetUp() override {
    ZqgrResetState();
    VQadGlobal().SetF(&f);
  }
  void TearDown() override {
    VQadGlobal().SetF(nullptr);
    ZqgrResetState();
  }
  // Some ids carry their number in the pointer argument itself. Such a pointer is no address and
  // must not be followed.
  static void* ByValue(std::intptr_t v) { return reinterpret_cast<void*>(v); }
  TMBFile f;
};

TEST_F(Params, ActiveSettingsOfTheDrawing) {
  f.uorPerMaster = 100;
  EXPECT_DOUBLE_EQ(__SKALAUORS_(), 100);
  struct Case {
    int id;
    std::intptr_t value;
  };
  for (const Case c : {Case{1, 3}, Case{3, 99}, Case{4, 2}, Case{5, 10}, Case{7, 4}, Case{13, 7}})
    EXPECT_EQ(_mdlParams_setActive(ByValue(c.value), c.id), 0) << c.id;
  // Sizes are passed by address in storage units. With 100 units to a master unit, 250 is stored
  // as 2.5 and 120 as 1.2.
  double height = 250, width = 120;
  EXPECT_EQ(_mdlParams_setActive(&height, 10), 0);
  EXPECT_EQ(_mdlParams_setActive(&width, 11), 0);
  char cell[] = "KOM";
  EXPECT_EQ(_mdlParams_setActive(cell, 15), 0);
  const TMBActiveSettings& a = f.Active();
  EXPECT_EQ(a.feature.color, 3);
  EXPECT_EQ(a.feature.style, 99);
  EXPECT_EQ(a.feature.weight, 2);
  EXPECT_EQ(a.feature.level, 10);
  EXPECT_EQ(a.font, 4);
  EXPECT_EQ(a.just, 7);
  EXPECT_DOUBLE_EQ(a.textHeight, 2.5) << "storage units to master units";
  EXPECT_DOUBLE_EQ(a.textWidth, 1.2);
  EXPECT_EQ(a.cell, "KOM");

  // Other ids are kept as given.
  double angle = 1.5, scale[3] = {2, 2, 2};
  std::uint8_t block[68];
  // Each byte holds its own index, so finding 67 at the end shows that the block was copied to its
  // last byte.
  for (int i = 0; i < 68; ++i) block[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(_mdlParams_setActive(&angle, 6), 0);
  EXPECT_EQ(_mdlParams_setActive(scale, 38), 0);
  EXPECT_EQ(_mdlParams_setActive(block, 44), 0);
  EXPECT_EQ(_mdlParams_setActive(ByValue(-1), 33), 0);
  const auto& kept = ZqgrKeptParameters();
  // Ids 6, 38, 44 and 33 are kept. The ones applied to the drawing above must not appear here too.
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept.at(6).size(), 8u);
  // Three doubles of 8 bytes each, so the id alone tells how much to copy from the pointer.
  EXPECT_EQ(kept.at(38).size(), 24u);
  ASSERT_EQ(kept.at(44).size(), 68u);
  EXPECT_EQ(kept.at(44)[67], 67);
  std::intptr_t cls = 0;
  std::memcpy(&cls, kept.at(33).data(), sizeof cls);
  EXPECT_EQ(cls, -1);
  // Null is refused both for an id that goes to the drawing and for one that is merely kept.
  EXPECT_EQ(_mdlParams_setActive(nullptr, 10), 1);
  EXPECT_EQ(_mdlParams_setActive(nullptr, 6), 1);
  VQadGlobal().SetF(nullptr);
  EXPECT_EQ(_mdlParams_setActive(ByValue(1), 1), 1) << "no drawing";
  // Without a drawing the scale falls back to 1000 instead of failing.
  EXPECT_DOUBLE_EQ(__SKALAUORS_(), 1000);
}

TEST_F(Params, CellLibraryInTheMainFolder) {
  QTemporaryDir dir;
  // The library is given below by its bare name, so the folder must be set before the first
  // attach.
  setenv("VQAD_MAIN_DIR", dir.path().toUtf8().constData(), 1);
  ZqGrState* state = zqgrNewZqGrTCB();
  // Asking again gives the same object, so settings made through one pointer are seen through the
  // other.
  ASSERT_EQ(state, zqgrNewZqGrTCB());
  EXPECT_STREQ(state->CellLibraryName(), "");
  char full[ZqGrState::kFileNameMax] = {};
  EXPECT_EQ(_mdlCell_attachLibrary(full, "zq500.vqd", nullptr, 1), 1) << "not there";
  EXPECT_EQ(_mdlCell_existsInLibrary("KOM"), 0);

  TMBFile lib(TMBFile::Scratch);
  auto* cell = new TMBCellElement(MBK_LIBCELL);
  cell->name = "KOM";
  ASSERT_NE(lib.addElement(cell, nullptr, false), 0u);
  const std::string path = dir.filePath("zq500.vqd").toStdString();
  ASSERT_TRUE(lib.SaveVqd(path, nullptr));
  // The same call that failed above succeeds now that the file exists, and the full path reaches
  // both the caller's buffer and the state object.
  EXPECT_EQ(_mdlCell_attachLibrary(full, "zq500.vqd", nullptr, 1), 0);
  EXPECT_EQ(std::string(full), path);
  EXPECT_EQ(std::string(state->CellLibraryName()), path);
  EXPECT_NE(_mdlCell_existsInLibrary("KOM"), 0);
  EXPECT_EQ(_mdlCell_existsInLibrary("INNA"), 0);
  EXPECT_EQ(_mdlCell_existsInLibrary(nullptr), 0);
  EXPECT_EQ(_mdlCell_attachLibrary(nullptr, nullptr, nullptr, 1), 1);

  state->SetDoubleParam(0.25);
  state->SetModeParam(3);
  EXPECT_DOUBLE_EQ(state->GetDoubleParam(), 0.25);
  EXPECT_EQ(state->GetModeParam(), 3);
  EXPECT_EQ(_mdlDialog_synonymsSynch(0, -6310, 0), 0);
  // The temporary folder goes away with this test, so the variable must not keep pointing to it.
  unsetenv("VQAD_MAIN_DIR");
}

}  // namespace
