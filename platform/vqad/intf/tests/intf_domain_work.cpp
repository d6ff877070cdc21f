// The domain work of the interface object reaches the engine: a tool's recolouring and label
// conversion each end as one undo step, and a refused call leaves the drawing and its journal.
#include <gtest/gtest.h>

#include "vqad/tests/label_fixtures.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/operatlink.h"

namespace {

// Makes the fixture's own drawing the global one for the length of a test. TearDown clears the
// global pointer while f still exists, so it is not left pointing at a destroyed drawing.
class InterfaceDomain : public ::testing::Test {
 protected:
  void SetUp() override { VQadGlobal().SetF(&f); }
  void TearDown() override { VQadGlobal().SetF(nullptr); }
  TMBFile f;
  TVQadInterface& intf = *NewTVQadInterface();
};

TEST_F(InterfaceDomain, RecolouringIsOneStep) {
  TMBLineElement a = labeltest::Line(1001), b = labeltest::Line(1001);
  // Two different colours, so that the undo must bring back each line's own and not one common
  // value.
  a.Setcolor(3);
  b.Setcolor(4);
  const std::uint32_t pa = f.addElement(&a), pb = f.addElement(&b);
  // Closes the adding of the lines as a step of its own; the Undo below then takes back the
  // recolouring and not the lines.
  f.MarkUndo("setup");
  const std::size_t steps = f.UndoStepCount();

  // One position that holds no element refuses the whole list. No open undo afterwards shows that
  // the valid pa was not changed first.
  EXPECT_FALSE(intf.ProcessElementList({pa, pb + 1}, 1));
  EXPECT_FALSE(f.HasOpenUndo());
  ASSERT_TRUE(intf.ProcessElementList({pa, pb}, 1));
  f.MarkUndo("Ustawienie koloru na czarny");
  EXPECT_EQ(f.UndoStepCount(), steps + 1);
  EXPECT_EQ(f.getElement(pb)->Getcolor(), 0);
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(f.getElement(pa)->Getcolor(), 3);
  EXPECT_EQ(f.getElement(pb)->Getcolor(), 4);
}

TEST_F(InterfaceDomain, ContourLabelsAndTexts) {
  TMBLineElement line = labeltest::Line(1839);
  TMBTextElement t1 = labeltest::Text(20, "305"), t2 = labeltest::Text(70, "305.0"), bad = labeltest::Text(40, "3o5");
  std::vector<TMBElement*> problems;
  std::string message;
  // The letter in "3o5" makes it no number. Only that text is reported, and the line gets no
  // attributes, although the two others could be read.
  EXPECT_EQ(intf.ConvertLabelToAttributes(nullptr, &line, {&t1, &bad, &t2}, false, false, problems, message, 0), 4507);
  EXPECT_EQ(problems, (std::vector<TMBElement*>{&bad}));
  EXPECT_EQ(line.Getmzatryb(), nullptr);
  // The texts are passed in reverse: t2 at 70, then t1 at 20. The value "305" comes from t1, so
  // place along the line decides, not order in the list.
  ASSERT_EQ(intf.ConvertLabelToAttributes(nullptr, &line, {&t2, &t1}, false, false, problems, message, 0), 0);
  EXPECT_EQ(labeltest::Value(line.Getmzatryb(), 2), "305") << "the first along the line";

  TVQAtryb set;
  std::vector<TMBElement*> used;
  ASSERT_TRUE(intf.TextToAttributes(set, {&t1}, 1740, used, message));
  EXPECT_EQ(labeltest::Value(&set, 2), "305");
}

TEST_F(InterfaceDomain, PositionsOfADocument) {
  OperatLink doc;
  doc.SetMainPart("GK.6640");
  doc.SetNumber(7);
  doc.SetYear(2021);
  TMBLineElement a = labeltest::Line(1001);
  a.SetDokSygn(doc, 75);
  f.addElement(&a);
  // The same line is added a second time, so two elements carry the document and the third line
  // does not: the count is 2.
  const std::uint32_t pb = f.addElement(&a);
  TMBLineElement c = labeltest::Line(1001);
  f.addElement(&c);
  std::vector<std::uint32_t> out;
  EXPECT_EQ(intf.ChooseOperatDocuments(out, doc), 2);
  EXPECT_EQ(out.back(), pb);
}

}  // namespace
