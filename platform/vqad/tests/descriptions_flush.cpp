// Flush functions on the views; description texts and extents through the dictionary port.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>

#include "vqad/model/mb_cell.h"
#include "vqad/tools/descriptions.h"
#include "vqad/tools/segment_symbols.h"
#include "vqad/state/global.h"
#include "vqad/views/flush.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

using vqad::FlushMark;

namespace {

TEST(Flush, MarksReachTheViews) {
  TVFrm* v0 = VQadGlobal().View(0);
  TVFrm* v1 = VQadGlobal().View(1);
  VQadGlobal().SetActiveView(v1);
  // The views belong to the global object and outlive a test, so earlier marks must go before
  // counting.
  v0->Recording()->ClearAll();
  v1->Recording()->ClearAll();
  glFlushFinish();
  EXPECT_EQ(v0->Recording()->FlushCount(FlushMark::Finish), 1u);
  EXPECT_EQ(v1->Recording()->FlushCount(FlushMark::Finish), 1u);
  glDynFlushFinish();
  EXPECT_EQ(v0->Recording()->FlushCount(FlushMark::DynFinish), 0u) << "only the active view";
  EXPECT_EQ(v1->Recording()->FlushCount(FlushMark::DynFinish), 1u);
  // A false first argument leaves no mark, which is why the count reaches 1 only after the next
  // call.
  VQadImmedFinish(false, 0);
  EXPECT_EQ(v1->Recording()->FlushCount(FlushMark::ImmedFinish), 0u);
  VQadImmedFinish(true, 1);
  EXPECT_EQ(v1->Recording()->FlushCount(FlushMark::ImmedFinish), 1u);
  // Puts view 0 back as the active one, because the global object carries the choice over to later
  // tests.
  VQadGlobal().SetActiveView(v0);
}

// Fills the shared dictionary port with small fixed answers, so that the expected texts and
// extents can be worked out by hand.
class Descriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    HostDictionaryPort& p = VQadDictionaryPort();
    p.attributeKind = [](std::uint16_t a) { return a == 116 ? "SLO_ID" : a == 2 || a == 3 ? "NUMBER" : "STRING"; };
    p.codeText = [](std::uint16_t, int code, int mode) {
      // An empty answer means the code is unknown; the caller then falls back to the stored text.
      if (code != 1) return std::string();
      return std::string(mode == 0 ? "m" : "m - mieszkalny");
    };
    p.formatValue = [](std::uint16_t, double v) { return QString::number(v, 'f', 2).toStdString(); };
    p.descriptionSize = [](std::uint16_t type, std::uint16_t, double& h, double& w) {
      // Only type 1740 has a size: height 2 and one unit per character, so a text's width equals
      // its length. Other types stand for features without a description.
      if (type != 1740) return false;
      h = 2.0;
      w = 1.0;
      return true;
    };
  }
  // The port is global, so it is emptied here or the stubs would answer in later tests.
  void TearDown() override { VQadDictionaryPort() = {}; }
};

// The description flag picks the short or the long code text: code 1 gives "m" or "m -
// mieszkalny". Number attributes go through formatValue, so 12.3456 becomes "12.35", while "10,5x"
// is no number and stays as stored.
TEST_F(Descriptions, DisplayTexts) {
  TVQAtryb set;
  set.SetText(116, "1");
  set.SetText(2, "12.3456");
  set.SetText(3, "10,5x");
  set.SetText(17, "etykieta");
  const std::tuple<std::uint16_t, bool, const char*> cases[] = {
      {116, true, "m"}, {116, false, "m - mieszkalny"}, {2, true, "12.35"}, {3, true, "10,5x"}, {17, true, "etykieta"}};
  for (const auto& [id, description, text] : cases)
    EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(id), 1740, description), text) << id;
  set.SetText(116, "9");
  EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(116), 1740, true), "9") << "an unknown code stays as stored";
  EXPECT_EQ(OpisAtrybutuGetValue(&set, nullptr, 1740, true), "");
  // Asking for attribute 2 gives the text of attribute 3 as the lower line; attribute 3 has no
  // such partner and gives an empty text.
  EXPECT_EQ(GetOdnosnikDownString(&set, 2), "10,5x");
  EXPECT_EQ(GetOdnosnikDownString(&set, 3), "");
  EXPECT_EQ(GetOdnosnikDownString(nullptr, 2), "");
  VQadDictionaryPort() = {};
  set.SetText(116, "1");
  EXPECT_EQ(OpisAtrybutuGetValue(&set, set.Find(116), 1740, true), "1") << "without a dictionary as stored";
}

TEST_F(Descriptions, ExtentFollowsJustificationAndAngle) {
  TVQAtrybXYElement p;
  p.point = {100, 200};
  p.SetJustification(0);  // left top
  MBRange r;
  // Five characters of width 1 and one line of height 2, hung from the point (100, 200): x runs
  // 100 to 105 and y 198 to 200.
  ASSERT_TRUE(CalculateRangeVQAtryb(r, "12.34", "", 1740, 2, &p, 0));
  EXPECT_DOUBLE_EQ(r.xlow, 100);
  EXPECT_DOUBLE_EQ(r.xhigh, 105);
  EXPECT_DOUBLE_EQ(r.ylow, 198);
  EXPECT_DOUBLE_EQ(r.yhigh, 200);
  p.SetJustification(TVQAtrybXYElement::kJustNone);  // centre
  // Two lines make the block 4 high and the longer one makes it 5 wide, so centring on (100, 200)
  // gives x 97.5 to 102.5 and y 198 to 202.
  ASSERT_TRUE(CalculateRangeVQAtryb(r, "12.34", "9.1", 1740, 2, &p, 0));
  EXPECT_DOUBLE_EQ(r.xlow, 97.5);
  EXPECT_DOUBLE_EQ(r.xhigh, 102.5);
  EXPECT_DOUBLE_EQ(r.ylow, 198) << "two lines";
  EXPECT_DOUBLE_EQ(r.yhigh, 202);
  // A quarter turn swaps the sides to 4 by 5. The angle is stored as a float, hence the tolerance
  // in the checks.
  p.angle = static_cast<float>(M_PI / 2);
  ASSERT_TRUE(CalculateRangeVQAtryb(r, "12.34", "9.1", 1740, 2, &p, 0));
  EXPECT_NEAR(r.xhigh - r.xlow, 4, 1e-5);
  EXPECT_NEAR(r.yhigh - r.ylow, 5, 1e-5);
  EXPECT_FALSE(CalculateRangeVQAtryb(r, "x", "", 1001, 2, &p, 0)) << "no description feature";
  EXPECT_FALSE(CalculateRangeVQAtryb(r, "x", "", 1740, 2, nullptr, 0));
}

TEST_F(Descriptions, DrawnIntoTheViewBuffer) {
  TVFrm* v = VQadGlobal().View(0);
  VQadGlobal().SetActiveView(v);
  v->Recording()->ClearAll();
  TVQAtrybXYElement p;
  p.point = {100, 200};
  p.SetJustification(0);  // left top
  // With a null view the text goes to the active view, set above. The zero sizes leave height and
  // width to the dictionary.
  ASSERT_TRUE(DrawOpisText2Buff(nullptr, 0, "12.34", "9.10", &p, 0, 0, 1740, 2));
  const auto& log = v->Recording()->Log();
  ASSERT_EQ(log.size(), 2u);
  const auto& upper = std::get<vqad::DrawRecord>(log[0].what);
  const auto& lower = std::get<vqad::DrawRecord>(log[1].what);
  EXPECT_EQ(upper.text, "12.34");
  EXPECT_EQ(lower.text, "9.10");
  EXPECT_EQ(upper.kind, vqad::DrawKind::Text);
  ASSERT_EQ(upper.points.size(), 5u);
  EXPECT_DOUBLE_EQ(upper.points[0].x, 100);
  EXPECT_DOUBLE_EQ(upper.points[0].y, 198) << "upper line from 198 to 200";
  EXPECT_DOUBLE_EQ(upper.points[3].y, 200);
  EXPECT_DOUBLE_EQ(lower.points[0].y, 196) << "lower line below it";
  EXPECT_DOUBLE_EQ(upper.points[2].x, 105) << "five characters of width 1";
  // Erasing draws in mode 1; given sizes win over the dictionary's.
  ASSERT_TRUE(DrawOpisText2Buff(v, 1, "x", "", &p, 4, 3, 1001, 2));
  const auto& erase = std::get<vqad::DrawRecord>(v->Recording()->Log().back().what);
  EXPECT_EQ(erase.mode, 1);
  EXPECT_DOUBLE_EQ(erase.points[3].x - erase.points[2].x, 0) << "a vertical side";
  EXPECT_DOUBLE_EQ(erase.points[2].x - erase.points[1].x, 3);
  EXPECT_FALSE(DrawOpisText2Buff(v, 0, "x", "", &p, 0, 0, 1001, 2)) << "no size known";
  // Two empty texts draw nothing, even with sizes given.
  EXPECT_FALSE(DrawOpisText2Buff(v, 0, "", "", &p, 2, 1, 1740, 2));
  EXPECT_FALSE(DrawOpisText2Buff(v, 0, "x", "", nullptr, 2, 1, 1740, 2));
}

TEST(LineStyles, SymbolCellThroughThePort) {
  // The "-" marks let the last check show that a failed lookup leaves the caller's strings
  // untouched.
  std::string cell = "-", library = "-";
  EXPECT_FALSE(GetLineStyleSymbol(10, cell, library)) << "no dictionary";
  VQadDictionaryPort().lineStyleSymbol = [](int style, std::string& c, std::string& l) {
    if (style == 10) c = "OGRODZ", l = "style.vqd";
    // The port answers true for style 11 but names no cell, and the lookup must still report
    // failure.
    if (style == 11) c = "";
    return style == 10 || style == 11;
  };
  EXPECT_TRUE(GetLineStyleSymbol(10, cell, library));
  EXPECT_EQ(cell, "OGRODZ");
  EXPECT_EQ(library, "style.vqd");
  cell = "-";
  EXPECT_FALSE(GetLineStyleSymbol(11, cell, library)) << "a style without a cell";
  EXPECT_FALSE(GetLineStyleSymbol(3, cell, library));
  EXPECT_EQ(cell, "-");
  VQadDictionaryPort() = {};
}

}  // namespace

namespace {

// The imported point link as the element writer lays it out: attributes 111, 110, 109, 112.
TEST(PointLink, BecomesAttributesAndIsDropped) {
  TMBPunktElement point;
  point.Createmzatryb()->SetText(103, "12");
  // Set beforehand so that the zero for 110 in the link can be seen not to overwrite it.
  point.Getmzatryb()->SetText(110, "9");
  // The values after the first two bytes are signed 16-bit numbers, low byte first: FE FF reads as
  // -2.
  const std::uint8_t link[12] = {10, 1, 0xFE, 0xFF, 0, 0, 3, 0, 7, 0, 0, 0};  // 111 = -2, 110 = 0, 109 = 3, 112 = 7
  // An unrelated linkage, there to show that only the point link is removed.
  point.AppendAttrib(18126, "layerrecord!", 12);
  point.AppendAttrib(kPointLinkId, link, sizeof link);
  ASSERT_TRUE(KonwertujPunktLink2TVQAtryb(&point));
  const TVQAtryb* set = point.Getmzatryb();
  EXPECT_EQ(set->get(111)->text, "-2");
  EXPECT_EQ(set->get(109)->text, "3");
  EXPECT_EQ(set->get(112)->text, "7");
  EXPECT_EQ(set->get(110)->text, "9") << "a zero in the link is no value";
  EXPECT_EQ(set->get(103)->text, "12");
  ASSERT_NE(point.Hasattribdata(), nullptr);
  EXPECT_EQ(point.Hasattribdata()->get(kPointLinkId), nullptr);
  EXPECT_NE(point.Hasattribdata()->get(18126), nullptr) << "other linkages stay";
  // No link, a short link, no element: nothing changes.
  EXPECT_FALSE(KonwertujPunktLink2TVQAtryb(&point));
  TMBPunktElement shortLink;
  // Only 6 of the 12 bytes: the conversion refuses the link and must not leave an empty attribute
  // set behind.
  shortLink.AppendAttrib(kPointLinkId, link, 6);
  EXPECT_FALSE(KonwertujPunktLink2TVQAtryb(&shortLink));
  EXPECT_FALSE(shortLink.Hasmzatryb());
  EXPECT_FALSE(KonwertujPunktLink2TVQAtryb(nullptr));
}

TEST(SegmentSymbols, FindByCode) {
  TJezLineSymbVEC t;
  EXPECT_EQ(t.find(1318), nullptr);
  // The codes are unsorted and 1318 comes twice; the later duplicate is dropped, so four entries
  // give a size of 3.
  t.assign({{1850, 1853}, {1318, 1968}, {1318, 1}, {1091, 1090}});
  EXPECT_EQ(t.size(), 3u);
  ASSERT_NE(t.find(1318), nullptr);
  EXPECT_EQ(t.find(1318)->type, 1968) << "the first entry of a code";
  EXPECT_EQ(t.find(1091)->type, 1090);
  EXPECT_EQ(t.find(1850)->type, 1853);
  // 1000 lies below the lowest code and 2000 above the highest, so a lookup past either end must
  // give null.
  EXPECT_EQ(t.find(1000), nullptr);
  EXPECT_EQ(t.find(2000), nullptr);
}

}  // namespace
