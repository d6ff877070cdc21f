// The object operations on points, frames, arc marks, land use and description layout, and the
// register helpers of the clean-up tools.
#include <new>
#include <gtest/gtest.h>

#include <cstdlib>

#include "vqad/driver.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_register_helpers.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Runs the exported object operations on a small drawing built in each test and reads the results
// back from the drawing, the elements or the recorded notices. The operations take no drawing
// argument: they work on the one set in the global state, so SetUp puts the fixture's f there and
// TearDown takes it out before f is destroyed. The object behind o and its point defaults outlive
// a test, which is why the default number is cleared first. Several tests unset the drawing
// themselves to check that the operations then fail and change nothing.
class ObiektyDomain : public ::testing::Test {
 protected:
  void SetUp() override {
    VQadGlobal().SetF(&f);
    vqad::driver::clearRecords();
    o.GetPointDefaults().number.clear();
  }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  // The point is a local whose address goes to addElement, so the drawing has to keep a copy of
  // its own. Attribute 103 carries the number; with an empty number the point gets no attribute
  // block. The returned position is what the tests compare later.
  filefposTYP Point(double x, double y, const std::string& number, std::uint32_t doc) {
    TMBPunktElement p;
    p.Setorigin({x, y});
    p.dokId = doc;
    if (!number.empty()) p.Createmzatryb()->Add(103, number);
    p.Refresh();
    return f.addElement(&p);
  }

  TVQadObiekty& o = VQadObiekty();
  TMBFile f;
};

TEST_F(ObiektyDomain, StepPointNumber) {
  OperatLink a;
  a.year = 2020;
  a.number = 7;
  const std::uint32_t docA = GetTMBDokIndeks().Add(a);
  Point(0, 0, "12", docA);
  Point(1, 0, "40", 0);
  Point(2, 0, "x5", docA);  // not a number: ignored by the next-number count
  // A given number is moved by the step, with blanks around it dropped: " 9 " and 2 give 11. An
  // empty one becomes the largest number plus one, whatever the step: 12 in docA gives 13, and
  // with document -1 the 40 counts too and gives 41. Text that is not a whole number is refused
  // and stays as it was.
  struct Case {
    const char* before;
    int step;
    long doc;
    bool ok;
    const char* after;
  } cases[] = {
      {"7", 1, docA, true, "8"},      {"7", -1, docA, true, "6"},   {"7", 0, docA, true, "7"},
      {"", 1, docA, true, "13"},      {"", 0, -1, true, "41"},      {" 9 ", 2, 0, true, "11"},
      {"12a", 1, docA, false, "12a"}, {"1.5", 1, docA, false, "1.5"},
  };
  for (const auto& c : cases) {
    o.GetPointDefaults().number = c.before;
    vqad::driver::clearRecords();
    EXPECT_EQ(o.StepPointNumber(c.step, c.doc, 0), c.ok) << c.before;
    EXPECT_EQ(o.GetPointDefaults().number, c.after) << c.before;
    // A success sends exactly one notice, even when a step of 0 leaves the number unchanged; a
    // refusal sends none.
    EXPECT_EQ(vqad::driver::notices().size(), c.ok ? 1u : 0u) << c.before;
    if (c.ok) {
      EXPECT_EQ(vqad::driver::notices().back().first, 7);
    }
  }
  VQadGlobal().SetF(nullptr);
  o.GetPointDefaults().number = "3";
  EXPECT_FALSE(o.StepPointNumber(1, 0));
  EXPECT_EQ(o.GetPointDefaults().number, "3");
}

TEST_F(ObiektyDomain, FindPointsByNumberInOneDocument) {
  OperatLink a, b, unknown;
  a.year = 2021;
  a.number = 1;
  b.year = 2021;
  b.number = 2;
  unknown.year = 1999;
  unknown.number = 99;
  const std::uint32_t docA = GetTMBDokIndeks().Add(a), docB = GetTMBDokIndeks().Add(b);
  const filefposTYP p1 = Point(0, 0, "5", docA);
  const filefposTYP p2 = Point(5, 0, "5", docB);
  Point(9, 0, "6", docA);
  const filefposTYP gone = Point(7, 0, "5", docA);
  // The deleted point has the same number and document as p1, so counting it would give three
  // points below instead of two, and two in docA instead of one.
  f.delElement(gone);
  EXPECT_EQ(o.FindPointsByNumber("5", nullptr).size(), 2u);
  auto inA = o.FindPointsByNumber(" 5", &a);
  ASSERT_EQ(inA.size(), 1u);
  EXPECT_EQ(inA[0]->GetFpos(), p1);
  auto inB = o.FindPointsByNumber("5", &b);
  ASSERT_EQ(inB.size(), 1u);
  EXPECT_EQ(inB[0]->GetFpos(), p2);
  // This document was never added to the index. The search must then find nothing, and not fall
  // back to all documents as it does for a null link.
  EXPECT_TRUE(o.FindPointsByNumber("5", &unknown).empty());
  EXPECT_TRUE(o.FindPointsByNumber("", nullptr).empty());
  EXPECT_TRUE(o.FindPointsByNumber("7", nullptr).empty());
}

// A drawing made where a searched one was freed, with as many elements and changes, is searched
// anew: the point numbered elsewhere in it is found.
TEST_F(ObiektyDomain, FindPointsByNumberInADrawingMadeInTheFreedOnesPlace) {
  // Both drawings are built in this one buffer with placement new, so they share an address. A
  // search result remembered by address alone would be taken for the new drawing's.
  alignas(TMBFile) unsigned char room[sizeof(TMBFile)];
  const auto make = [&](const char* first, const char* second) {
    auto* d = new (room) TMBFile;
    for (const char* n : {first, second}) {
      TMBPunktElement p;
      p.Createmzatryb()->Add(103, n);
      p.Refresh();
      d->addElement(&p);
    }
    return d;
  };
  TMBFile* a = make("1", "2");
  VQadGlobal().SetF(a);
  ASSERT_EQ(o.FindPointsByNumber("2", nullptr).size(), 1u);
  const std::uint64_t changes = a->ChangeCount();
  // The global pointer is cleared before the destructor is called by hand, so that it never points
  // at a destroyed drawing. Placement new has no matching delete here, hence the explicit call.
  VQadGlobal().SetF(nullptr);
  a->~TMBFile();
  TMBFile* b = make("2", "3");
  // Guards the setup: with a different change count, the new drawing could be told apart by that
  // alone and the case under test would not arise.
  ASSERT_EQ(b->ChangeCount(), changes);
  VQadGlobal().SetF(b);
  EXPECT_EQ(o.FindPointsByNumber("3", nullptr).size(), 1u);
  const auto two = o.FindPointsByNumber("2", nullptr);
  ASSERT_EQ(two.size(), 1u);
  // Number 2 was the second element of the first drawing and is the first of this one, so position
  // 1 proves that the answer comes from the new drawing.
  EXPECT_EQ(two[0]->GetFpos(), 1u);
  VQadGlobal().SetF(&f);
  b->~TMBFile();
}

// The number index follows the drawing between searches: renumbered, added, deleted and a number
// changed in place.
TEST_F(ObiektyDomain, FindPointsByNumberFollowsChangesBetweenSearches) {
  const filefposTYP p = Point(0, 0, "5", 0);
  const auto positions = [&](const std::string& n) {
    std::vector<filefposTYP> out;
    for (TMBElement* e : o.FindPointsByNumber(n, nullptr)) out.push_back(e->GetFpos());
    return out;
  };
  EXPECT_EQ(positions("5"), std::vector<filefposTYP>{p});
  std::unique_ptr<TMBElement> copy(f.getElement(p)->Clone());
  copy->Getmzatryb()->SetText(103, "8");
  // The edited clone replaces the element at the same position, and release() gives up the clone
  // to the drawing. The old number must then find nothing and the new one must find p.
  ASSERT_TRUE(f.updateElement(p, copy.release(), false, nullptr));
  EXPECT_TRUE(positions("5").empty());
  EXPECT_EQ(positions("8"), std::vector<filefposTYP>{p});
  const filefposTYP q = Point(1, 0, "8", 0);
  EXPECT_EQ(positions("8"), (std::vector<filefposTYP>{p, q}));
  f.delElement(p);
  EXPECT_EQ(positions("8"), std::vector<filefposTYP>{q});
  f.getElement(q)->Getmzatryb()->SetText(103, "9");  // in place, not journaled
  // No change was recorded for this edit, so an answer resting only on the drawing's recorded
  // changes would still give q.
  EXPECT_TRUE(positions("8").empty());
}

TEST_F(ObiektyDomain, MarkFoundPointsShowsOrSendsThePoint) {
  const filefposTYP p = Point(300, 200, "1", 0);
  TVFrm* view = VQadGlobal().View(0);
  VQadGlobal().SetActiveView(view);
  view->SetWidoczny(MBRange(0, 0, 100, 80));
  view->Recording()->ClearAll();
  // The point at (300, 200) lies outside the visible range of 100 by 80. With the second flag
  // false a marker is recorded and the view stays centred on (50, 40); with it true the view moves
  // to the point and keeps its width.
  o.MarkFoundPoints(false, false, 0, 0, f.getElement(p));
  EXPECT_EQ(view->Recording()->Count(vqad::ViewLayer::Markers), 1u);
  EXPECT_EQ(view->GetWidoczny().center(), DPoint2d(50, 40));
  o.MarkFoundPoints(false, true, 0, 0, f.getElement(p));
  EXPECT_EQ(view->GetWidoczny().center(), DPoint2d(300, 200));
  EXPECT_NEAR(view->GetWidoczny().width(), 100.0, 1e-9);
  // Nothing is checked afterwards: the call only has to return when there is no point.
  o.MarkFoundPoints(false, true, 0, 0, nullptr);
}

TEST_F(ObiektyDomain, PointDefaultsBecomeAttributes) {
  TVQadObiekty::PointDefaults& d = o.GetPointDefaults();
  // d refers to the shared defaults, and SetUp resets only the number, so the other fields are put
  // back from this copy at the end.
  const TVQadObiekty::PointDefaults saved = d;
  TMBPunktElement p;
  p.Createmzatryb()->Add(103, "old")->AddPlacementAt({1, 1}, 0, 15);
  // The element is the last argument here and the third in the next call; it has to be picked up
  // in both places.
  ASSERT_TRUE(o.AddElementWithAttributes(1, 1, 1, 1, 1, &p));
  EXPECT_EQ(p.Getmzatryb()->get(103)->text, "old");  // nothing set: nothing given
  EXPECT_EQ(p.Getmzatryb()->Count(), 1u);
  d.number = "17";
  d.stabilisation = 2;
  d.origin = 8;
  d.feature = 0;
  d.elevation = 123.45;
  ASSERT_TRUE(o.AddElementWithAttributes(1, 1, &p, 1, 1, 1));
  EXPECT_EQ(p.Getmzatryb()->get(103)->text, "17");
  // Only the text of attribute 103 is replaced; the placement it had before stays.
  EXPECT_EQ(p.Getmzatryb()->get(103)->PlacementCount(), 1u);
  EXPECT_EQ(p.Getmzatryb()->get(109)->text, "2");
  EXPECT_EQ(p.Getmzatryb()->get(110)->text, "8");
  EXPECT_EQ(p.Getmzatryb()->get(111), nullptr);
  // A feature of 0 counts as set and is written as "0", while attribute 111, for which no default
  // was given, is not created at all.
  EXPECT_EQ(p.Getmzatryb()->get(112)->text, "0");
  EXPECT_EQ(p.Getmzatryb()->get(2)->text, "123.45");
  EXPECT_FALSE(o.AddElementWithAttributes(1, 1, 1, 1, 1, nullptr));
  d = saved;
}

TEST_F(ObiektyDomain, LinkedElementsOfAGroup) {
  std::vector<filefposTYP> members;
  for (int i = 0; i < 3; ++i) {
    TMBLineElement l;
    l.Points() = {{0, 0}, {double(i), 1}};
    l.obiekt_typid = i == 0 ? 1896 : 1001;
    members.push_back(f.addElement(&l));
  }
  // The temporary line is destroyed at the end of this statement; the drawing goes on with its own
  // copy.
  const filefposTYP outside = f.addElement(std::make_unique<TMBLineElement>().get());
  f.updateMBgrupa(members, 4);
  f.delElement(members[2]);
  std::vector<std::uint32_t> got;
  // Only the first member has type 1896, and only through it are the group's elements listed. The
  // list includes that member itself, keeps the group's order and drops the deleted third one. A
  // refused call also empties the list.
  EXPECT_TRUE(o.UpdateLinkedElements(f.getElement(members[0]), got));
  EXPECT_EQ(got, (std::vector<std::uint32_t>{members[0], members[1]}));
  EXPECT_FALSE(o.UpdateLinkedElements(f.getElement(members[1]), got));  // not the group's type
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(o.UpdateLinkedElements(f.getElement(outside), got));
  EXPECT_FALSE(o.UpdateLinkedElements(nullptr, got));
}

TEST_F(ObiektyDomain, SectionFrameAndArcMark) {
  TMBRamkaElement frame;
  frame.lowerLeft = {10, 10};
  frame.width = 5;
  frame.height = 3;
  frame.Refresh();
  const std::uint32_t pos = o.AddSectionFrame(1, 0, 0, &frame);
  ASSERT_NE(pos, 0u);
  EXPECT_EQ(f.getElement(pos)->obiekt_typid, 1903);
  // The type 1903 is checked on the stored element, found by the returned position. Position 0
  // means that nothing was added, as for a text or a null element.
  EXPECT_EQ(frame.GetFile(), nullptr);  // a copy was stored
  TMBTextElement notFrame;
  EXPECT_EQ(o.AddSectionFrame(1, 0, 0, &notFrame), 0u);
  EXPECT_EQ(o.AddSectionFrame(1, 0, 0, nullptr), 0u);

  TMBLineElement line;
  EXPECT_EQ(o.GetArcKind(&line), "");
  o.SetArcKind("ARC", &line);
  EXPECT_EQ(o.GetArcKind(&line), "ARC");
  std::unique_ptr<TMBElement> copy(line.Clone());
  EXPECT_EQ(o.GetArcKind(copy.get()), "ARC");
  o.SetArcKind("", &line);
  EXPECT_EQ(o.GetArcKind(&line), "");
  EXPECT_EQ(o.GetArcKind(nullptr), "");
}

TEST_F(ObiektyDomain, LandUseRoundTrip) {
  // The first record has empty texts and a zero, the second fills each field and uses a letter
  // outside ASCII, so the round trip covers both short and multi-byte strings.
  const std::vector<TVQadKlasouz> records{{"RIIIa", "R", 1234.0, "", "", 0.0}, {"ŁIV", "Ł", 56.5, "t4", "t5", 1.25}};
  TMBTextElement label;
  ASSERT_TRUE(o.ApplyLandUse(records, 0, &label));
  std::vector<TVQadKlasouz> back;
  ASSERT_TRUE(o.ReadLandUse(&label, back));
  EXPECT_EQ(back, records);
  // It travels with a clone and through the drawing file.
  std::unique_ptr<TMBElement> clone(label.Clone());
  back.clear();
  EXPECT_TRUE(o.ReadLandUse(clone.get(), back));
  EXPECT_EQ(back, records);
  // An empty list removes the block.
  ASSERT_TRUE(o.ApplyLandUse({}, 0, &label));
  EXPECT_FALSE(o.ReadLandUse(&label, back));
  EXPECT_EQ(back, records);  // untouched
  EXPECT_FALSE(o.ApplyLandUse(records, 0, nullptr));

  // Damaged blocks are refused.
  const std::vector<std::uint8_t> good = vqad::EncodeLandUse(records);
  // The cuts leave nothing, 3 bytes, 10 bytes, and all but the last byte. Each must be refused, as
  // must one byte too many further down, so a block has to be used up exactly.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{10}, good.size() - 1}) {
    std::vector<std::uint8_t> bad(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(vqad::DecodeLandUse(bad, back)) << cut;
  }
  std::vector<std::uint8_t> huge = good;
  huge[3] = 0x7F;  // a count far beyond the bytes
  EXPECT_FALSE(vqad::DecodeLandUse(huge, back));
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(vqad::DecodeLandUse(longer, back));
  // None of the refused decodes may have written to the output, which still holds the records read
  // earlier.
  EXPECT_EQ(back, records);
}

TEST_F(ObiektyDomain, DescriptionLayout) {
  f.Active().textHeight = 2.0;
  f.Active().textWidth = 1.0;
  TVQAtrybXYElement pl;
  pl.point = {10, 10};
  pl.anchor = {5, 5};
  // The anchor counts only with this flag; noAnchor below leaves it out and is refused.
  pl.flags |= TVQAtrybXYElement::kHasAnchor;
  DPoint2d first, second, leader[3];
  // "123.45" has 6 characters of width 1, so the shoulder runs from x = 10 to 16. The texts keep a
  // gap of 0.4, a fifth of the height 2: the upper starts at y = 10.4, the lower at 10 - 0.4 - 2 =
  // 7.6.
  ASSERT_TRUE(o.LayoutAnchoredDescription(first, second, leader, "123.45", "1.2", 2, &pl, nullptr));
  EXPECT_EQ(leader[0], DPoint2d(5, 5));
  EXPECT_EQ(leader[1], DPoint2d(10, 10));
  EXPECT_EQ(leader[2], DPoint2d(16, 10));  // as wide as the longer text
  EXPECT_EQ(first, DPoint2d(10, 10.4));
  EXPECT_EQ(second, DPoint2d(10, 10 - 0.4 - 2.0));
  pl.anchor = {15, 5};  // anchor on the right: the shoulder runs left
  ASSERT_TRUE(o.LayoutAnchoredDescription(first, second, leader, "123.45", "", 2, &pl, nullptr));
  EXPECT_EQ(leader[2], DPoint2d(4, 10));
  // With the shoulder running left from 10 to 4, the text starts at its far end, so it still reads
  // towards the placement point. One empty text is accepted; two are refused below.
  EXPECT_EQ(first.x, 4.0);

  TVQAtrybXYElement noAnchor;
  noAnchor.point = {1, 1};
  TVQAtrybXYElement same = pl;
  same.anchor = same.point;
  EXPECT_FALSE(o.LayoutAnchoredDescription(first, second, leader, "a", "b", 2, &noAnchor, nullptr));
  EXPECT_FALSE(o.LayoutAnchoredDescription(first, second, leader, "a", "b", 2, &same, nullptr));
  EXPECT_FALSE(o.LayoutAnchoredDescription(first, second, leader, "", "", 2, &pl, nullptr));
  EXPECT_FALSE(o.LayoutAnchoredDescription(first, second, leader, "a", "b", 2, nullptr, nullptr));

  DPoint2d up, low;
  // Two characters of width 0.5 make a shoulder of length 1. It ends at x = -1 although the anchor
  // lies to the left as well, and the upper text sits 0.2 above it, a fifth of the height 1.
  ASSERT_TRUE(o.LayoutLeaderText("12", "3", {0, 0}, {-3, -3}, 1, 1.0, 0.5, up, low, leader));
  EXPECT_EQ(leader[0], DPoint2d(-3, -3));
  EXPECT_EQ(leader[2], DPoint2d(-1, 0));
  EXPECT_EQ(up, DPoint2d(-1, 0.2));
  EXPECT_FALSE(o.LayoutLeaderText("", "", {0, 0}, {1, 1}, 0, 1.0, 0.5, up, low, leader));
  EXPECT_FALSE(o.LayoutLeaderText("a", "", {0, 0}, {1, 1}, 0, 0.0, 0.5, up, low, leader));

  // The origin puts the text's justification point on the placement.
  struct Case {
    int just;
    DPoint2d origin;
  } cases[] = {{2, {10, 10}}, {0, {10, 8}}, {7, {8.5, 9}}, {14, {7, 10}}};
  for (const auto& c : cases) {
    // "abc" is 3 wide and 2 high. Justification 2 leaves the origin on the placement, 0 lowers it
    // by the height to y = 8, 7 moves it by half of both to (8.5, 9), and 14 moves it left by the
    // full width to x = 7.
    const DPoint2d got = o.GetDescriptionTextOrigin(c.just, 0, {10, 10}, "abc", 0.0);
    EXPECT_NEAR(got.x, c.origin.x, 1e-12) << c.just;
    EXPECT_NEAR(got.y, c.origin.y, 1e-12) << c.just;
  }
}

TEST_F(ObiektyDomain, RegisterHelpers) {
  for (int i = 0; i < 3; ++i) {
    TMBLacznyPunktElement t;
    t.mapPoint = {double(i), 0};
    t.id = static_cast<std::uint32_t>(10 + i);
    t.Refresh();
    f.addElement(&t);
  }
  const filefposTYP line = f.addElement(std::make_unique<TMBLineElement>().get());
  f.getElement(line)->SetScratchMark(1);
  f.getElement(1)->SetScratchMark(5);
  // Marks are cleared on elements of different kinds, the line as well as the tie point at
  // position 1.
  EXPECT_TRUE(UstawPadded2());
  EXPECT_EQ(f.getElement(line)->GetScratchMark(), 0);
  EXPECT_EQ(f.getElement(1)->GetScratchMark(), 0);

  std::vector<TMBLacznyPunktElement*> ties;
  ASSERT_TRUE(DajListeLacznychPunktow(ties));
  EXPECT_EQ(ties.size(), 3u);
  EXPECT_EQ(NowyIdLacznegoPunktu(), 13);
  // Closes the setup as its own undo step, so that the Undo below brings back the deleted points
  // and does not also take away their creation.
  f.MarkUndo("setup");
  EXPECT_EQ(KasujLacznePunkty(), 3);
  EXPECT_FALSE(DajListeLacznychPunktow(ties));
  EXPECT_EQ(NowyIdLacznegoPunktu(), 13);  // deleted ids are not given again
  f.MarkUndo("kasuj");
  ASSERT_TRUE(f.Undo());
  EXPECT_TRUE(DajListeLacznychPunktow(ties));

  VQadGlobal().SetF(nullptr);
  EXPECT_FALSE(UstawPadded2());
  EXPECT_FALSE(DajListeLacznychPunktow(ties));
  EXPECT_EQ(KasujLacznePunkty(), 0);
  EXPECT_EQ(NowyIdLacznegoPunktu(), 0);
}

TEST(RegisterHelpers, CellAndPointFromAnotherKind) {
  TMBTextElement text;
  text.origin = {4, 5};
  text.text = "12.5";
  text.obiekt_typid = 1740;
  text.color = 3;
  text.Createmzatryb()->Add(2, "12.5");
  text.Refresh();
  std::unique_ptr<TMBCellElement> cell(NewCellFromElement(text));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Gettype(), MBK_SYMBOL);
  EXPECT_EQ(cell->Getorigin(), DPoint2d(4, 5));
  EXPECT_EQ(cell->obiekt_typid, 1740);
  EXPECT_EQ(cell->color, 3);
  ASSERT_NE(cell->Getmzatryb(), nullptr);
  EXPECT_EQ(cell->Getmzatryb()->get(2)->text, "12.5");
  // The attributes are equal in content but belong to a separate block, so the cell does not
  // depend on the text's lifetime.
  EXPECT_NE(cell->Getmzatryb(), text.Getmzatryb());
  EXPECT_EQ(NewCellFromElement(text, MBK_LINE), nullptr);
  std::unique_ptr<TMBPunktElement> point(NewPointFromElement(*cell));
  EXPECT_EQ(point->Gettype(), MBK_PUNKT);
  EXPECT_EQ(point->Origin(), DPoint2d(4, 5));
  EXPECT_EQ(point->GetFile(), nullptr);
}

TEST(RegisterHelpers, WriteIntegerUnderASection) {
  vqtest::TempDir dir;
  // The settings go to a file in a fresh temporary directory, so the first read finds no entry and
  // returns its default 4. The variable is unset at the end so that later tests do not use that
  // path.
  setenv("VQAD_INI", (dir / "host.ini").c_str(), 1);
  TVQadGlobal& g = VQadGlobal();
  EXPECT_EQ(g.ReadInteger("Kalibracja", "Siatka", 4), 4);
  g.WriteInteger("Kalibracja", "Siatka", 9);
  g.WriteInteger("Vqad\\Parametry", "Skala", 500);
  EXPECT_EQ(g.ReadInteger("Kalibracja", "Siatka", 4), 9);
  EXPECT_EQ(g.ReadInteger("Vqad\\Parametry", "Skala", 0), 500);
  EXPECT_EQ(g.ReadInteger("Parametry", "Skala", 0), 0);  // its own section
  unsetenv("VQAD_INI");
}

}  // namespace
