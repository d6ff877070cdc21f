// Attribute criteria: the compare rules, list evaluation and copies.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vqshared/host_binding.h"
#include "tools/core/kryt.h"
#include "resbank/rsc_dictionary.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Object type 500 belongs to network kind 2; the others to none.
class NetworkDictionary : public rsc::TRscDictionary {
 public:
  // Kind 2 for type 500 is what turns a network type 3 into 23 in the list test below.
  int GetNetworkKind(std::uint16_t type) override { return type == 500 ? 2 : 0; }
};

class KrytTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dictionary and the decimal separator are shared by the whole process, so both are saved
    // here and restored in TearDown.
    savedRsc = rscLib;
    rscLib = &dictionary;
    savedSep = vcl::DecimalSeparator();
    // The tables below write their numbers with a point, whatever the user's settings are.
    vcl::SetDecimalSeparator('.');
  }
  void TearDown() override {
    rscLib = savedRsc;
    vcl::SetDecimalSeparator(savedSep);
  }
  // A set holding attribute `id` with the text, or an empty set.
  static TVQAtryb SetWith(std::uint16_t id, std::optional<std::string> text) {
    // nullopt and "" are different cases: the first leaves the attribute out, the second stores it
    // with an empty text.
    TVQAtryb s;
    if (text) s.Add(id, *text);
    return s;
  }
  NetworkDictionary dictionary;
  TRscAbstract* savedRsc = nullptr;
  char savedSep = '.';
};

// Sets only what the rules share; bounds, values and mask keep their defaults until the test fills
// them in.
TKryt Criterion(TKryt::Rule rule, std::uint16_t id, bool acceptUndefined) {
  TKryt k;
  k.rule = rule;
  k.id = id;
  k.acceptUndefined = acceptUndefined;
  return k;
}

TEST_F(KrytTest, NewCriterionDefaults) {
  // A fresh criterion has no rule and so holds for nothing, not even with undefined values
  // accepted, as the last row of the rule table shows.
  const TKryt k;
  EXPECT_TRUE(k.children.empty() && k.values.empty() && k.mask.empty());
  EXPECT_EQ(k.id, 0);
  EXPECT_FALSE(k.acceptUndefined);
  EXPECT_EQ(k.minimum, 0);
  EXPECT_EQ(k.maximum, 0);
  EXPECT_EQ(k.operatorKind, 0);
  EXPECT_EQ(k.rule, TKryt::Rule::None);
}

struct RuleCase {
  const char* what;
  TKryt::Rule rule;
  bool acceptUndefined;
  std::optional<std::string> text;  // attribute 7's text; none: the element lacks it
  bool holds;
};

TEST_F(KrytTest, NumberAndTextRules) {
  using R = TKryt::Rule;
  // The rows share one criterion: bounds 10 to 20, values 7 and 12, mask "B%". Both bounds belong
  // to the range, so "20" holds and "20.5" does not. A list compares the integer part, so "7.9"
  // counts as 7. A missing attribute, an empty text or a text that is no number holds only when
  // undefined values are accepted.
  const RuleCase cases[] = {
      {"range low bound", R::InRange, false, "10", true},
      {"range inside", R::InRange, false, "15", true},
      {"range high bound", R::InRange, false, "20", true},
      {"range above", R::InRange, false, "20.5", false},
      {"range absent", R::InRange, false, std::nullopt, false},
      {"range absent, undefined accepted", R::InRange, true, std::nullopt, true},
      {"range no number", R::InRange, false, "abc", false},
      {"range no number, undefined accepted", R::InRange, true, "abc", true},
      {"equals the minimum", R::EqualsValue, false, "10", true},
      {"equals other", R::EqualsValue, false, "10.5", false},
      {"equals no number, undefined accepted", R::EqualsValue, true, "x", true},
      {"list integer part", R::InList, false, "7.9", true},
      {"list other", R::InList, false, "8", false},
      {"list absent, undefined accepted", R::InList, true, std::nullopt, true},
      {"text mask", R::MatchesText, false, "BUD", true},
      {"text mask is case-sensitive", R::MatchesText, false, "bud", false},
      {"text empty", R::MatchesText, false, "", false},
      {"text empty, undefined accepted", R::MatchesText, true, "", true},
      {"text absent, undefined accepted", R::MatchesText, true, std::nullopt, true},
      {"no rule", R::None, true, "15", false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKryt k = Criterion(c.rule, 7, c.acceptUndefined);
    // The equality rule reads only the minimum; the maximum matters to the range alone.
    k.minimum = 10;
    k.maximum = 20;
    k.values = {7, 12};
    k.mask = "B%";
    // Object type 0 has no network kind, so no value is corrected here.
    EXPECT_EQ(k.Evaluate(SetWith(7, c.text), 0), c.holds);
  }
}

// The user's decimal separator reads the values.
TEST_F(KrytTest, NumbersUseTheUsersSeparator) {
  // With a comma as separator "1,5" reads as 1.5 and lies in the range, while "1.5" is no number
  // and fails because undefined values are not accepted.
  vcl::SetDecimalSeparator(',');
  TKryt k = Criterion(TKryt::Rule::InRange, 7, false);
  k.minimum = 1;
  k.maximum = 2;
  EXPECT_TRUE(k.Evaluate(SetWith(7, "1,5"), 0));
  EXPECT_FALSE(k.Evaluate(SetWith(7, "1.5"), 0));
}

// For attribute 1 the network kind becomes the tens digit: kind 2 and text "3" give 2 * 10 + 3 =
// 23, which is in the list. A text that is already "23" is not raised again. With kind 0 the 3
// stays 3 and fails.
TEST_F(KrytTest, NetworkTypeListAddsTheKind) {
  TKryt k = Criterion(TKryt::Rule::InList, 1, false);
  k.values = {23};
  EXPECT_TRUE(k.Evaluate(SetWith(1, "3"), 500));
  EXPECT_TRUE(k.Evaluate(SetWith(1, "23"), 500));
  EXPECT_FALSE(k.Evaluate(SetWith(1, "3"), 501));  // a type without a network kind
  rscLib = nullptr;                               // no dictionary: kind 0
  EXPECT_FALSE(k.Evaluate(SetWith(1, "3"), 500));
  k.id = 2;  // only the network-type attribute is corrected
  rscLib = &dictionary;
  EXPECT_FALSE(k.Evaluate(SetWith(2, "3"), 500));
}

TEST_F(KrytTest, AnyAttributeText) {
  // The id is 0 because this rule goes through the whole set instead of reading one attribute.
  TKryt k = Criterion(TKryt::Rule::AnyTextMatches, 0, false);
  k.mask = "B%";
  TVQAtryb set;
  set.Add(3, "abc");
  set.Add(9, "BUD");
  EXPECT_TRUE(k.Evaluate(set, 0));
  EXPECT_FALSE(k.Evaluate(TVQAtryb(), 0));
  // Only "abc" is left, which the mask "B%" does not match.
  set.Remove(9);
  EXPECT_FALSE(k.Evaluate(set, 0));
  // An empty text does not match by itself; it counts as undefined and holds only once that is
  // accepted below.
  set.Add(4, "");
  EXPECT_FALSE(k.Evaluate(set, 0));
  k.acceptUndefined = true;
  EXPECT_TRUE(k.Evaluate(set, 0));
}

// A criterion that holds or fails on the set {50: "1"}.
TKryt Fixed(bool holds) {
  // The set holds the value 1, so a minimum of 1 makes the criterion hold and a minimum of 2 makes
  // it fail.
  TKryt k = Criterion(TKryt::Rule::EqualsValue, 50, false);
  k.minimum = holds ? 1 : 2;
  return k;
}

// With all set, each child must hold; otherwise one is enough. An empty list fails either way, so
// a caller cannot use it to mean "no restriction".
TEST_F(KrytTest, ListEvaluation) {
  struct Case {
    std::vector<bool> children;
    bool all;
    bool result;
  } const cases[] = {
      {{true, false}, true, false}, {{true, false}, false, true}, {{false}, true, false},
      {{false}, false, false},      {{}, true, false},            {{}, false, false},
      {{true, true}, true, true},   {{false, false, true}, false, true},
  };
  const TVQAtryb set = SetWith(50, "1");
  for (const Case& c : cases) {
    TKryt list;
    list.all = c.all;
    for (bool b : c.children) list.children.push_back(Fixed(b));
    EXPECT_EQ(EvaluateKrytList(list, set, 0), c.result) << "all " << c.all << " children " << c.children.size();
  }
}

// Evaluation stops early: a later criterion without a rule or with a grandchild is never asked.
TEST_F(KrytTest, ListShortCircuitsAndIgnoresGrandchildren) {
  const TVQAtryb set = SetWith(50, "1");
  TKryt all;
  all.all = true;
  // The first child already settles the result: a failure ends an all list, a success ends the
  // other kind.
  all.children = {Fixed(false), Fixed(true)};
  EXPECT_FALSE(EvaluateKrytList(all, set, 0));
  TKryt any;
  any.children = {Fixed(true), Fixed(false)};
  EXPECT_TRUE(EvaluateKrytList(any, set, 0));

  // Its child would hold, but its own rule is None, so the outer list finds nothing that holds.
  TKryt nested;  // a child that is a list itself is evaluated by its own rule only
  nested.children = {Fixed(true)};
  TKryt outer;
  outer.children = {nested};
  EXPECT_FALSE(EvaluateKrytList(outer, set, 0));
}

TEST_F(KrytTest, CopiesKeepEverythingAndTheirRule) {
  TKryt src = Criterion(TKryt::Rule::InRange, 7, true);
  src.minimum = 1;
  src.maximum = 5;
  src.mask = "m";
  src.values = {1, 2};
  src.operatorKind = 3;
  src.all = true;
  src.children = {Fixed(true)};
  TKryt copy(src);
  // Built first and assigned afterwards, so that assignment is tested separately from copy
  // construction.
  TKryt assigned;
  assigned = src;
  // If a copy followed the source, its range would become 100 to 5 and the text "3" below would
  // fail.
  src.minimum = 100;  // the copies do not follow the source
  src.children.clear();
  for (const TKryt* k : {&copy, &assigned}) {
    EXPECT_EQ(k->rule, TKryt::Rule::InRange);
    EXPECT_EQ(k->id, 7);
    EXPECT_TRUE(k->acceptUndefined && k->all);
    EXPECT_EQ(k->mask, "m");
    EXPECT_EQ(k->values, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(k->operatorKind, 3);
    ASSERT_EQ(k->children.size(), 1u);
    EXPECT_TRUE(k->Evaluate(SetWith(7, "3"), 0));
    // The list call judges the copied child, which needs attribute 50, while Evaluate above used
    // the copy's own range on attribute 7.
    EXPECT_TRUE(EvaluateKrytList(*k, SetWith(50, "1"), 0));
  }
}

}  // namespace

namespace {

// A form row turned into its criterion, or dropped.
TEST_F(KrytTest, RowsToCriteria) {
  using R = TKryt::Rule;
  // A row gives, in order: checked, attribute number, kind, first value, second value, undefined
  // accepted. Kind 3 makes a range, 2 a list and 0 a text mask; other kinds are dropped, as 5
  // shows. A range without an upper value takes the lower one for both, so "5" gives 5 to 5. In
  // "12,abc,7" the word becomes 0xFFFFFFFF and keeps its place. Apostrophes are stripped from a
  // mask, and a row left with nothing is dropped. Attribute 0 selects the rule that searches every
  // attribute.
  struct Case {
    const char* what;
    KrytRow row;
    bool made;
    R rule = R::None;
    double min = 0, max = 0;
    std::vector<std::uint32_t> values = {};
    std::string mask = {};
  } const cases[] = {
      {"unchecked", {false, "7", 3, "5", "9", false}, false},
      {"range", {true, "7", 3, "5", "9.5", false}, true, R::InRange, 5, 9.5},
      {"range lower bound only", {true, "7", 3, "5", "", false}, true, R::InRange, 5, 5},
      {"range without minimum", {true, "7", 3, "", "9", false}, false},
      {"range of words", {true, "7", 3, "x", "y", false}, true, R::InRange, kUndefinedNumber, kUndefinedNumber},
      {"list", {true, "1", 2, "12,abc,7", "", false}, true, R::InList, 0, 0, {12, 0xFFFFFFFFu, 7}},
      {"text", {true, "9", 0, "'B%'", "", false}, true, R::MatchesText, 0, 0, {}, "B%"},
      {"text on any attribute", {true, "0", 0, "B%", "", false}, true, R::AnyTextMatches, 0, 0, {}, "B%"},
      {"text of apostrophes only", {true, "9", 0, "'''", "", false}, false},
      {"unknown kind", {true, "9", 5, "x", "", false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new criterion for each row, so values from an earlier row cannot hide a field left unset.
    TKryt k;
    ASSERT_EQ(KrytFromRow(c.row, k), c.made);
    // For a dropped row only the return value is checked; the criterion is not to be used.
    if (!c.made) continue;
    EXPECT_EQ(k.rule, c.rule);
    EXPECT_EQ(k.operatorKind, c.row.kind);
    EXPECT_EQ(k.id, std::stoi(c.row.field));
    EXPECT_EQ(k.minimum, c.min);
    EXPECT_EQ(k.maximum, c.max);
    EXPECT_EQ(k.values, c.values);
    EXPECT_EQ(k.mask, c.mask);
  }
}

// A range row with only its lower value selects exactly that value; "Nie zdefiniowany" takes part.
TEST_F(KrytTest, RowCriteriaEvaluate) {
  TKryt list;
  list.all = true;
  TKryt k;
  // The missing upper value becomes 5 as well, so "5" lies in the range and "5.5" is above it. The
  // last field accepts an element without attribute 7.
  ASSERT_TRUE(KrytFromRow({true, "7", 3, "5", "", true}, k));
  list.children.push_back(k);
  EXPECT_TRUE(EvaluateKrytList(list, SetWith(7, "5"), 0));
  EXPECT_FALSE(EvaluateKrytList(list, SetWith(7, "5.5"), 0));
  EXPECT_TRUE(EvaluateKrytList(list, SetWith(8, "1"), 0));  // lacks the attribute: undefined accepted
}

}  // namespace
