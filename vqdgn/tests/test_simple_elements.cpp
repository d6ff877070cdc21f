// Simple elements of a design file into host elements: geometry, symbology, rotation, text
// fonts and slant, fills, the colour table and the per-element log lines.
#include <gtest/gtest.h>

#include <cmath>

#include "dgn_fixture.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// The header word is 0x1007, low byte first. Its low byte counts the words after it, so 2 + 7 x 2
// gives the 16 bytes listed. The colour stands at byte 8: two bytes of header, two of id, then
// data bytes 0 to 3.
std::vector<std::uint8_t> FillLinkage(std::uint8_t colour) {
  // id 0x0041, 7 words: data byte 4 is the colour
  return {0x07, 0x10, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, colour, 0, 0, 0, 0, 0, 0, 0};
}

// Builds a text-marker linkage with a chosen flag word and value, so a case can vary one and hold
// the other. The flags go in at data offset 0 and the value at data offset 4; the rest stays zero.
std::vector<std::uint8_t> SlantLinkage(std::uint16_t flags, std::uint32_t value) {
  std::vector<std::uint8_t> l(16, 0);
  Write16(l.data(), 0x1007);
  Write16(l.data() + 2, kLinkTextMarker);
  Write16(l.data() + 4, flags);
  Write16(l.data() + 6, 0x65C0);
  Write32(l.data() + 8, value);
  return l;
}

}  // namespace

// The four numbers given to the writer are level, colour, weight and style, as the first line
// shows when read back: {5, 3, 2, 1}. Five elements are written and four come back in file order,
// so els[3] is the six-point curve.
TEST(DgnSimpleElements, LinesShapesCurvesAndTheirSymbology) {
  Fixture f;
  auto line = f.w.MultiPoint(DGNT_LINE, {P(1, 2), P(3, 4)}, {5, 3, 2, 1});
  EXPECT_TRUE(f.w.Write(line));
  auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 0), P(1, 1)}, {6, 7, 1, 7});
  auto fill = FillLinkage(9);
  f.w.AddLinkage(ls, fill.data(), fill.size());  // a fill on an open line string counts too
  EXPECT_TRUE(f.w.Write(ls));
  auto shape = f.w.MultiPoint(DGNT_SHAPE, {P(0, 0), P(2, 0), P(2, 2), P(0, 0)}, {1, 1, 0, 2});
  EXPECT_TRUE(f.w.Write(shape));
  std::vector<DGNPoint> five, six;
  for (int i = 0; i < 5; ++i) five.push_back(P(i, i % 2));
  for (int i = 0; i < 6; ++i) six.push_back(P(i, i % 2));
  auto c5 = f.w.MultiPoint(DGNT_CURVE, five);
  EXPECT_TRUE(f.w.Write(c5));
  auto c6 = f.w.MultiPoint(DGNT_CURVE, six, {1, 1, 1, 2});
  EXPECT_TRUE(f.w.Write(c6));
  Imported r = ImportFixture(f);
  ASSERT_EQ(r.rc, 0);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 4u);  // the 5-point curve gives nothing

  auto* l = As<TMBLineElement>(els[0]);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Gettype(), MBK_LINESTRING);  // the type a new host line has
  EXPECT_EQ(l->GetnumPoints(), 2);
  EXPECT_EQ(l->Points()[1], DPoint2d(3, 4));
  EXPECT_EQ(l->level, 5);
  EXPECT_EQ(l->color, 3);
  EXPECT_EQ(l->weight, 2);
  EXPECT_EQ(l->style, 1);
  EXPECT_FALSE(l->IsComplexComponent());

  auto* s = As<TMBLineElement>(els[1]);
  EXPECT_EQ(s->Gettype(), MBK_LINESTRING);
  EXPECT_EQ(s->style, 7);
  ASSERT_NE(s->GetFill(), nullptr);
  ASSERT_EQ(s->GetFill()->fills().size(), 1u);
  EXPECT_EQ(s->GetFill()->fills()[0], (TMBFillInfo{true, 9}));
  // The fill linkage is read, not kept.
  EXPECT_EQ(s->Hasattribdata() ? s->Hasattribdata()->get(kLinkFill) : nullptr, nullptr);

  EXPECT_EQ(els[2]->Gettype(), MBK_SHAPE);
  EXPECT_EQ(els[2]->GetFill(), nullptr);
  auto* curve = As<TMBCurveElement>(els[3]);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->GetnumPoints(), 6);
  EXPECT_EQ(curve->style, 2);
}

// Arc takes the centre, the primary and secondary axes and the rotation, then for arcs the start
// and sweep, all angles in degrees. The import gives radians: rotation 30, start 90 and sweep 180
// come back as pi/6, pi/2 and pi.
TEST(DgnSimpleElements, EllipsesArcsAndTheRotationRule) {
  Fixture f;
  auto e0 = f.w.Arc(DGNT_ELLIPSE, 10, 20, 5, 3, 0);
  auto fill = FillLinkage(4);
  f.w.AddLinkage(e0, fill.data(), fill.size());
  EXPECT_TRUE(f.w.Write(e0));
  auto e360 = f.w.Arc(DGNT_ELLIPSE, 10, 20, 5, 3, 360);
  EXPECT_TRUE(f.w.Write(e360));
  auto arc = f.w.Arc(DGNT_ARC, 1, 2, 4, 4, 30, 90, 180);
  EXPECT_TRUE(f.w.Write(arc));
  // A zero length on either axis drops the element and leaves a log line: here the secondary axis
  // is zero, in the arc below the primary.
  auto flat = f.w.Arc(DGNT_ELLIPSE, 0, 0, 5, 0, 0);
  EXPECT_TRUE(f.w.Write(flat));
  auto flatArc = f.w.Arc(DGNT_ARC, 0, 0, 0, 2, 0, 0, 90);
  EXPECT_TRUE(f.w.Write(flatArc));
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 3u);
  auto* a = As<TMBEllipseElement>(els[0]);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->centre, DPoint2d(10, 20));
  EXPECT_EQ(a->primary, 5);
  EXPECT_EQ(a->secondary, 3);
  EXPECT_EQ(a->angle, 0.0);
  EXPECT_EQ(a->cosA, 1.0);
  EXPECT_EQ(a->sinA, 0.0);
  ASSERT_NE(a->GetFill(), nullptr);
  EXPECT_EQ(a->GetFill()->fills()[0].color, 4);
  // 360 degrees: the cosine and sine of 2 pi, not the exact pair of a zero angle.
  auto* b = As<TMBEllipseElement>(els[1]);
  EXPECT_NEAR(b->angle, 2 * M_PI, 1e-12);
  EXPECT_EQ(b->cosA, std::cos(b->angle));
  EXPECT_EQ(b->sinA, std::sin(b->angle));
  // No double is an exact multiple of pi, so the sine of the stored angle is a tiny non-zero
  // number. This tells a computed pair from the fixed 1 and 0 of a zero rotation.
  EXPECT_NE(b->sinA, 0.0);
  auto* c = As<TMBArcElement>(els[2]);
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->start, M_PI / 2, 1e-12);
  EXPECT_NEAR(c->sweep, M_PI, 1e-12);
  EXPECT_NEAR(c->angle, M_PI / 6, 1e-12);
  // The numbers run two ahead of the writes in this test: the flat ellipse is the fourth write and
  // is logged as 6. An element written before it would shift both. The whole log is compared, so
  // an extra line fails too.
  const std::vector<std::string> want = {"Element nr 6:DGNT_ELLIPSE - primary/secondary = 0.0 !",
                                         "Element nr 7:DGNT_ARC - primary/secondary = 0.0 !"};
  EXPECT_EQ(r.log, want);
}

TEST(DgnSimpleElements, TextsFontsJustificationAndSlant) {
  struct Case {
    int font;
    std::vector<std::uint8_t> link;
    int fontFlag;
    int slant;
  };
  // The expected slant is in half degrees. Value 54 gives 10 degrees and so 20; 82 x 5/27 is about
  // 15.19, which counts as 15 and gives 30. With flags 9 the value no longer matters in this way:
  // 54 gives 30 as well. Of the fonts here only 27 sets the font flag.
  const std::vector<Case> cases = {
      {27, {}, 1, 0},
      {23, {}, 0, 0},
      {0, {}, 0, 0},
      {1, SlantLinkage(8, 82), 0, 30},
      {1, SlantLinkage(8, 54), 0, 20},  // 54 x 5/27 = 10 degrees
      {1, SlantLinkage(9, 54), 0, 30},  // other bits with bit 3: 15 degrees
      {1, SlantLinkage(1, 82), 0, 0},   // bit 3 clear: no slant
  };
  Fixture f;
  for (const Case& c : cases) {
    auto t = f.w.Text("Ab", 100, 200, 2.5, 1.5, 0, c.font, 8);
    if (!c.link.empty()) f.w.AddLinkage(t, c.link.data(), c.link.size());
    EXPECT_TRUE(f.w.Write(t));
  }
  // Written last, so that dropping it leaves els[i] in step with cases[i].
  auto empty = f.w.Text("", 0, 0, 1, 1);
  EXPECT_TRUE(f.w.Write(empty));
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto* t = As<TMBTextElement>(els[i]);
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->font, cases[i].fontFlag) << i;
    EXPECT_EQ(t->slant, cases[i].slant) << i;
    EXPECT_EQ(t->text, "Ab");
    EXPECT_EQ(t->origin, DPoint2d(100, 200));
    EXPECT_NEAR(t->height, 2.5, 1e-3);
    EXPECT_NEAR(t->width, 1.5, 1e-3);
    EXPECT_EQ(t->just, 8);
    // The slant linkage is read, not kept.
    EXPECT_EQ(t->Hasattribdata() ? t->Hasattribdata()->get(kLinkTextMarker) : nullptr, nullptr);
  }
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_NE(r.log[0].find(":DGNT_TEXT - strlen = 0 !"), std::string::npos);
}

TEST(DgnSimpleElements, WindowsTextsBecomeUtf8) {
  Fixture f;
  // The d is spelled \x64 because a hex escape takes in every hex digit after it, and a plain d
  // would join \xF3.
  auto t = f.w.Text("\xA3\xF3\x64\x9F", 0, 0, 1, 1);  // "Łódź" in Windows-1250
  EXPECT_TRUE(f.w.Write(t));
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(As<TMBTextElement>(els[0])->text, "Łódź");
}

TEST(DgnSimpleElements, ColourTableGoesToThePaletteAndDeletedElementsAreSkipped) {
  Fixture f;
  std::uint8_t rgb[256][3];
  // Each channel gets its own pattern, so swapped channels show up. Green halves with truncation:
  // entry 255 gives 127.
  for (int i = 0; i < 256; ++i) {
    rgb[i][0] = static_cast<std::uint8_t>(i);
    rgb[i][1] = static_cast<std::uint8_t>(i / 2);
    rgb[i][2] = 200;
  }
  auto ct = f.w.ColourTable(rgb);
  EXPECT_TRUE(f.w.Write(ct));
  // The line has sound geometry, so only the deleted mark can keep it out. The colour table yields
  // no element either, which is why the list must be empty.
  auto gone = f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 1)});
  DgnWriter::SetDeleted(gone, true);
  EXPECT_TRUE(f.w.Write(gone));
  Imported r = ImportFixture(f);
  EXPECT_TRUE(r.Elements().empty());
  EXPECT_EQ(r.d().red[255], 255);
  EXPECT_EQ(r.d().green[255], 127);
  EXPECT_EQ(r.d().red[3], 3);
  EXPECT_EQ(r.d().blue[0], 200);
}
