// The area pick of the digitising window as the registry library answers it: the parcel, contour
// or building around the point, named and measured, or why there is none.
#include <gtest/gtest.h>


#include <cstdint>
#include <string>
#include <vector>

#include "ulmadgn/area_at_point.h"
#include "win/msgbox.h"
#include "vqad/model/mb_file.h"
#include "vqad/tests/parcel_grid.h"
#include "vqad/state/global.h"

extern "C" int _GetCPolygonVQadInPoint(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                       std::intptr_t, std::intptr_t);
extern "C" int _RozliczRysunek();

namespace {

class AreaAtPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two 20 m parcels side by side with their numbers, a building in the first.
    parcelgrid::Make(drawing, 2, 20.0, false, false);
    parcelgrid::AddLine(drawing, 1060, {{2, 2}, {8, 2}, {8, 7}, {2, 7}, {2, 2}}, MBK_SHAPE);
    parcelgrid::AddText(drawing, 1072, {3, 3}, "12");
    drawing.uorPerMaster = 1000;
    VQadGlobal().SetF(&drawing);
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
  }
  void TearDown() override {
    win::SetMessageBoxAnswerer({});
    VQadGlobal().SetF(nullptr);
  }
  int Pick(double x, double y, int mode) {
    DPoint3d uors = drawing.ToUors(DPoint3d(x, y, 0));
    return _GetCPolygonVQadInPoint(reinterpret_cast<std::intptr_t>(&uors), 0, 0, mode, 0, 0, 0);
  }
  TMBFile drawing;
  std::vector<win::MessageBoxCall> boxes;
};

TEST_F(AreaAtPoint, TheAreaOfTheModesKindIsNamedAndMeasured) {
  const struct {
    double x, y;
    int mode;
    int result;
    std::string text;
  } cases[] = {
      {25, 5, 1, 1, "Działka ewidencyjna nr 1/0\nPowierzchnia: 400,00 m² (0,0400 ha)"},
      {5, 5, 8, 1, "Budynek nr 12\nPowierzchnia: 30,00 m² (0,0030 ha)"},
      {5, 5, 77, 0, "Nieznany rodzaj powierzchni: 77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    boxes.clear();
    EXPECT_EQ(Pick(c.x, c.y, c.mode), c.result);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Pomiar powierzchni");
  }
}

TEST_F(AreaAtPoint, NoAreaThereSaysWhy) {
  EXPECT_EQ(Pick(500, 500, 2), 0);  // no contours in this drawing
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_EQ(boxes[0].style & win::MB_ICONWARNING, win::MB_ICONWARNING);
}

TEST_F(AreaAtPoint, TheSettlementItCannotDoIsRefusedAloud) {
  EXPECT_EQ(_RozliczRysunek(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("nie zostało wykonane"), std::string::npos);
}

}  // namespace
