// Label and text conversion without the dictionary (contour heights, numbers), object types, and
// the host functions over element lists: all or nothing, one undo step for the caller.
#include <gtest/gtest.h>

#include "vqad/exports/vqad_dictionary_port.h"
#include "vqad/exports/vqad_domain_work.h"
#include "vqad/exports/vqad_labels.h"
#include "label_fixtures.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/exports/vqad_znajdz_polygon.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using labeltest::Line;
using labeltest::Text;
using labeltest::Value;

// Each case uses a fresh line of type 1841 and a null attribute set, so the height must land in
// the line's own attributes, under code 2. Labels are compared as numbers: "212,5" and "212.50"
// agree on 212.5. Labels that disagree or do not parse in full, such as "212.5 m", give 4507 and
// leave the height unset.
TEST(ConvertLabels, ContourHeights) {
  struct Case {
    std::vector<std::string> labels;
    int code;
    std::string height;
    // Indexes into labels of the texts to be reported back. Two good numbers that disagree are
    // both reported, since neither can be preferred; beside a good number, an unreadable text is
    // reported alone.
    std::vector<std::size_t> problems;
  } cases[] = {
      {{"212.5"}, 0, "212.5", {}},
      {{"212,5", "212.50"}, 0, "212.5", {}},
      {{}, 5000, "-", {}},  // no label: nothing to give the contour its height
      {{"212.5", "213"}, 4507, "-", {0, 1}},
      {{"212.5", "x12"}, 4507, "-", {1}},
      {{"212.5 m"}, 4507, "-", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels.empty() ? "none" : c.labels.front());
    TMBLineElement line = Line(1841);
    std::vector<TMBTextElement> texts;
    for (std::size_t i = 0; i < c.labels.size(); ++i) texts.push_back(Text(10.0 * double(i), c.labels[i]));
    std::vector<TMBElement*> labels, problems;
    // Pointers are taken only after texts is full, because push_back may move the elements and
    // leave earlier pointers dangling.
    for (TMBTextElement& t : texts) labels.push_back(&t);
    std::string message;
    EXPECT_EQ(vqad::ConvertLabelToAttributes(nullptr, &line, labels, true, true, problems, message), c.code);
    EXPECT_EQ(Value(line.Getmzatryb(), 2), c.height);
    std::vector<TMBElement*> want;
    // Problems are compared as pointers and in label order, so the call has to hand back the very
    // elements it was given.
    for (std::size_t i : c.problems) want.push_back(labels[i]);
    EXPECT_EQ(problems, want);
    EXPECT_EQ(message.empty(), c.code == 0);
  }
  // A contour that has its height already needs no label.
  TMBLineElement described = Line(1841);
  // The empty label list that gives 5000 in the table gives 0 here, because attribute 2 is already
  // filled, and its value must come through unchanged.
  described.Createmzatryb()->SetText(2, "212.5");
  std::vector<TMBElement*> problems;
  std::string message;
  EXPECT_EQ(vqad::ConvertLabelToAttributes(nullptr, &described, {}, true, true, problems, message), 0);
  EXPECT_EQ(Value(described.Getmzatryb(), 2), "212.5");
}

TEST(ConvertLabels, RefusedInputsChangeNothing) {
  TMBLineElement line = Line(1700);
  TMBTextElement label = Text(5, "PE 110");
  TMBPunktElement point;
  TVQAtryb set;
  // One attribute is put in beforehand, so the count at the end shows both that nothing was added
  // and that nothing was cleared.
  set.SetText(6, "x");
  std::vector<TMBElement*> problems;
  std::string message;
  // The four calls from here each break one argument: no target element, a text as the target, a
  // point among the labels, a null label. All give the same code, 5000.
  EXPECT_EQ(vqad::ConvertLabelToAttributes(&set, nullptr, {&label}, false, false, problems, message), 5000);
  EXPECT_EQ(vqad::ConvertLabelToAttributes(&set, &label, {&label}, false, false, problems, message), 5000);
  EXPECT_EQ(vqad::ConvertLabelToAttributes(&set, &line, {&point}, false, false, problems, message), 5000);
  EXPECT_EQ(vqad::ConvertLabelToAttributes(&set, &line, {nullptr}, false, false, problems, message), 5000);
  // A pipe's description needs the dictionary's grammar.
  EXPECT_EQ(vqad::ConvertLabelToAttributes(&set, &line, {&label}, false, false, problems, message), 5000);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(set.Count(), 1u);
  // A refusal must not even create an empty attribute set on the line.
  EXPECT_EQ(line.Getmzatryb(), nullptr);
}

// The text "12.5/11" is split at the slash into attributes 2 and 3, while a text that is no number
// goes to attribute 17. Elements that are not texts and blank texts are passed over without
// failing the call.
TEST(TextToAttributes, NumbersAndLabelsWithoutTheDictionary) {
  TMBTextElement a = Text(1, "12.5/11"), b = Text(2, "przepust"), blank = Text(3, "  ");
  TMBLineElement notText = Line(1700);
  TVQAtryb set;
  std::vector<TMBElement*> used;
  std::string message;
  ASSERT_TRUE(vqad::TextToAttributes(set, {&a, &notText, &blank, &b}, 1740, used, message));
  // Only the texts that gave something are listed, in input order, so a caller can tell which
  // elements were consumed.
  EXPECT_EQ(used, (std::vector<TMBElement*>{&a, &b}));
  EXPECT_EQ(Value(&set, 2), "12.5");
  EXPECT_EQ(Value(&set, 3), "11");
  EXPECT_EQ(Value(&set, 17), "przepust");
  // The attribute also remembers where its label stood: one placement, at the origin of the source
  // text.
  ASSERT_EQ(set.Find(2)->PlacementCount(), 1u);
  EXPECT_EQ(set.Find(2)->GetPlacement(0)->point, a.origin);

  TVQAtryb untouched;
  // With nothing usable the call fails. The vector still holds two entries from the call above, so
  // finding it empty afterwards shows that a failed call clears it too.
  EXPECT_FALSE(vqad::TextToAttributes(untouched, {&blank, &notText}, 1740, used, message));
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(untouched.Empty());
  EXPECT_TRUE(used.empty());
}

TEST(AssignObjectType, WithoutTheDictionaryOnlyTheTypeChanges) {
  TVQadObiekty& o = VQadObiekty();
  TMBLineElement line = Line(0);
  line.Setcolor(9);
  EXPECT_EQ(o.AssignObjectType(1001, 0, &line), 1);
  EXPECT_EQ(line.Getobiekt_typid(), 1001);
  EXPECT_EQ(line.Getcolor(), 9);
  // Types must fit 16 bits and be above zero. 0x10000 is the first value too large, and cut to 16
  // bits it would turn into 0. The line keeps the type it had.
  for (int bad : {0, -1, 0x10000}) {
    EXPECT_EQ(o.AssignObjectType(bad, 0, &line), 0) << bad;
    EXPECT_EQ(line.Getobiekt_typid(), 1001);
  }
  // The object is shared, so any element still being built is dropped first. A null element means
  // the one under construction, and without one the call returns 0.
  o.EndBuild();
  EXPECT_EQ(o.AssignObjectType(1001, 0, nullptr), 0) << "no built element";
  const DPoint2d pts[] = {{0, 0}, {1, 1}};
  o.NewObjectLine(1002, pts, 0, 2);
  EXPECT_EQ(o.AssignObjectType(1001, 0, nullptr), 1);
  EXPECT_EQ(o.BuiltElement()->Getobiekt_typid(), 1001);
  o.EndBuild();

  // A dictionary that knows only 1001: its feature, and other types refused.
  VQadDomainPort().feature = [](std::uint16_t type, TMBFeature& f) {
    // Returning false tells the caller that the type is unknown; AssignObjectType then returns 0
    // and leaves the element's type alone.
    if (type != 1001) return false;
    f.color = 3;
    f.level = 57;
    return true;
  };
  line.weight = 4;
  EXPECT_EQ(o.AssignObjectType(1001, 0, &line), 1);
  EXPECT_EQ(line.Getcolor(), 3);
  EXPECT_EQ(line.level, 57);
  EXPECT_EQ(line.weight, 4) << "what the type leaves unset stays";
  EXPECT_EQ(o.AssignObjectType(1002, 0, &line), 0);
  EXPECT_EQ(line.Getobiekt_typid(), 1001);
  // The port is global, so it is emptied again for the tests that expect no dictionary. The checks
  // above are EXPECT, not ASSERT, so a failed one still reaches this line.
  VQadDomainPort() = {};
}

TEST(FinderLabelTypes, FromTheDictionaryElseTheFixedPairs) {
  TVQadZnajdzPolygon finder;
  EXPECT_EQ(finder.typOpisu(1060), 1072);
  EXPECT_EQ(finder.typOpisu(4001), 0);
  // The two types answer under different attributes, 4001 under 17 and 4003 under 120, so the
  // finder has to ask for both before it falls back to the fixed pair.
  VQadDomainPort().descriptionType = [](std::uint16_t type, std::uint16_t attribute) -> std::uint16_t {
    if (type == 4001 && attribute == 17) return 4002;
    if (type == 4003 && attribute == 120) return 4004;
    return 0;
  };
  EXPECT_EQ(finder.typOpisu(4001), 4002);
  EXPECT_EQ(finder.typOpisu(4003), 4004);
  EXPECT_EQ(finder.typOpisu(1060), 1072) << "not in this dictionary: the fixed pair";
  VQadDomainPort() = {};
}

// Four lines coloured 1 to 4, none of them 0, with the last one deleted, so pos[3] is a position
// that exists but may not be changed.
class ElementLists : public ::testing::Test {
 protected:
  void SetUp() override {
    VQadGlobal().SetF(&f);
    for (int i = 0; i < 4; ++i) {
      TMBLineElement l = Line(1001);
      l.Setcolor(static_cast<std::uint8_t>(i + 1));
      pos.push_back(f.addElement(&l));
    }
    f.delElement(pos[3]);
    // Closes the setup's undo step, so that an open step seen later can only come from the call
    // under test.
    f.MarkUndo("setup");
  }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  TMBFile f;
  std::vector<std::uint32_t> pos;
};

TEST_F(ElementLists, BlackIsOneStepOrNothing) {
  const std::size_t steps = f.UndoStepCount();
  // The good position comes first in these lists, so an unchanged colour on pos[0] shows that one
  // bad entry stops the whole list.
  EXPECT_FALSE(vqad::ProcessElementList({pos[0], pos[3]}, 1)) << "a deleted position";
  EXPECT_FALSE(vqad::ProcessElementList({pos[0], 999}, 1)) << "out of range";
  EXPECT_FALSE(vqad::ProcessElementList({pos[0]}, 2)) << "unknown mode";
  EXPECT_EQ(f.getElement(pos[0])->Getcolor(), 1);
  EXPECT_FALSE(f.HasOpenUndo());

  f.RefuseNextWrites(1);
  EXPECT_FALSE(vqad::ProcessElementList({pos[0], pos[1]}, 1)) << "a refused write";
  EXPECT_EQ(f.getElement(pos[0])->Getcolor(), 1);
  EXPECT_EQ(f.getElement(pos[1])->Getcolor(), 2);
  // Clears the refusal count, so that a leftover refusal cannot hit the writes below.
  f.RefuseNextWrites(0);

  TMBLineElement black = Line(1001);
  black.Setcolor(0);
  // An element that is black already must not make the call fail.
  const std::uint32_t already = f.addElement(&black);
  f.MarkUndo("more");
  ASSERT_TRUE(vqad::ProcessElementList({pos[0], pos[1], already}, 1));
  EXPECT_EQ(f.getElement(pos[0])->Getcolor(), 0);
  EXPECT_EQ(f.getElement(pos[1])->Getcolor(), 0);
  EXPECT_EQ(f.getElement(pos[2])->Getcolor(), 3);
  // The call leaves its undo step open for the caller to close and name. Together with "more" that
  // makes two new steps, and a single Undo brings back both colours.
  f.MarkUndo("Ustawienie koloru na czarny");
  EXPECT_EQ(f.UndoStepCount(), steps + 2);
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(f.getElement(pos[0])->Getcolor(), 1);
  EXPECT_EQ(f.getElement(pos[1])->Getcolor(), 2);
}

TEST_F(ElementLists, BlackIsThePalettesBlack) {
  f.SetDefaultPalette();
  // Entry 0 becomes white and entry 9 black, so the index has to be looked up by colour value: 9
  // is written, not 0.
  f.red[0] = f.green[0] = f.blue[0] = 255;
  f.red[9] = f.green[9] = f.blue[9] = 0;
  ASSERT_TRUE(vqad::ProcessElementList({pos[0]}, 1));
  EXPECT_EQ(f.getElement(pos[0])->Getcolor(), 9);
}

TEST_F(ElementLists, AllPositionsAndDocuments) {
  // The 77 shows that the list is replaced, not added to. The deleted fourth line is left out,
  // which gives 3.
  std::vector<std::uint32_t> out{77};
  EXPECT_EQ(VqFillAllElements4File(out), 3);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{pos[0], pos[1], pos[2]}));

  OperatLink doc, other;
  doc.SetMainPart("GK.6640");
  doc.SetNumber(12);
  doc.SetYear(2020);
  other = doc;
  other.SetNumber(13);
  TMBElement* copy = f.getElement(pos[1])->Clone();
  copy->SetDokSygn(doc, 75);
  ASSERT_NE(f.updateElement(pos[1], copy, true), 0);
  delete copy;
  // The list is both input and output: it goes in with three positions and comes back with those
  // that carry the document.
  EXPECT_EQ(vqad::ChooseOperatDocuments(out, doc), 1);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{pos[1]}));
  // The index now knows this document, yet no element carries it, so the list ends up empty.
  GetTMBDokIndeks().Add(other);
  EXPECT_EQ(vqad::ChooseOperatDocuments(out, other), 0);
  EXPECT_TRUE(out.empty());

  VQadGlobal().SetF(nullptr);
  EXPECT_EQ(VqFillAllElements4File(out), 0);
  EXPECT_EQ(vqad::ChooseOperatDocuments(out, doc), 0);
}

TEST(SideSymbols, RecordedOnly) {
  TMBFile f;
  VQadGlobal().SetF(&f);
  const bool flags[7] = {true, false, true, false, false, false, true};
  // The record is shared between tests and has to be emptied before counting. Checking the last of
  // the seven flags shows that the array was taken over to its end.
  vqad::SideSymbolCalls().clear();
  EXPECT_EQ(vqad::UstawSymbolePoboczne(flags, 0.01), 0);
  ASSERT_EQ(vqad::SideSymbolCalls().size(), 1u);
  EXPECT_TRUE(vqad::SideSymbolCalls()[0].flags[6]);
  EXPECT_FALSE(f.HasOpenUndo());
  VQadGlobal().SetF(nullptr);
}

}  // namespace
