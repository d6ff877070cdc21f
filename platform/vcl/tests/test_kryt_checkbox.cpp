// The criteria control: its field list, the editors of each operator and what a row reports.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "vcl/kryt_checkbox.h"

namespace {

// Pairs are split at semicolons, and the leading [POLA] may be absent. A semicolon between double
// quotes belongs to the value and the quotes are dropped, so FILLSQL keeps "a;b" whole. An empty
// value still makes an entry, while a bare [POLA] makes none.
TEST(KrytCheckBox, FieldListTable) {
  struct Case {
    const char* line;
    std::map<std::string, std::string> fields;
  } const cases[] = {
      {"[POLA]NAZWA=Kondygnacje;POLE=12;OPER=B;TYP=N;USERKRYT=KRYT;",
       {{"NAZWA", "Kondygnacje"}, {"POLE", "12"}, {"OPER", "B"}, {"TYP", "N"}, {"USERKRYT", "KRYT"}}},
      {"[POLA]NAZWA=Sieć;POLE=1;TYP=N;OPER=I;FILLSQL=\"select a;b from t where x='1'\";USERKRYT=KRYT;",
       {{"NAZWA", "Sieć"}, {"POLE", "1"}, {"TYP", "N"}, {"OPER", "I"}, {"FILLSQL", "select a;b from t where x='1'"},
        {"USERKRYT", "KRYT"}}},
      {"NAZWA=;POLE=0", {{"NAZWA", ""}, {"POLE", "0"}}},
      {"[POLA]", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(vcl::ParseKrytFields(c.line), c.fields) << c.line;
}

TEST(KrytCheckBox, EditorsByOperator) {
  vcl::TKrytCheckBox range;
  range.SetPola("[POLA]NAZWA=Pow;POLE=7;OPER=B;TYP=N;USERKRYT=KRYT;");
  // Makes the editors from the fields that SetPola read, so it comes after it and before the
  // editors are asked for.
  range.TworzKryteria();
  EXPECT_EQ(range.Kind(), 3);
  EXPECT_EQ(range.GetKrytPole(), "7");
  ASSERT_NE(range.GetKrytKomponentDo(), nullptr);
  // The cast is unchecked and holds only because this operator's editors are line edits. The typed
  // "9,5" comes back as text, comma included.
  static_cast<QLineEdit*>(range.GetKrytKomponentOd())->setText("5");
  static_cast<QLineEdit*>(range.GetKrytKomponentDo())->setText("9,5");
  EXPECT_EQ(range.ValueOd(), "5");
  EXPECT_EQ(range.ValueDo(), "9,5");
  EXPECT_FALSE(range.Checked());
  range.SetChecked(true);
  EXPECT_TRUE(range.Checked());

  vcl::TKrytCheckBox text;
  text.SetPola("[POLA]NAZWA=Opis;POLE=9;TYP=T;OPER=R;USERKRYT=KRYT;");
  text.TworzKryteria();
  EXPECT_EQ(text.Kind(), 0);
  EXPECT_EQ(text.GetKrytKomponentDo(), nullptr);
  EXPECT_NE(text.GetKrytKomponentOd(), nullptr);

  vcl::TKrytCheckBox other;
  other.SetPola("[POLA]NAZWA=X;POLE=3;USERKRYT=KRYT;");
  // With no OPER in the line there is no kind, and this is known before any editors are made.
  EXPECT_EQ(other.Kind(), -1);
}

TEST(KrytCheckBox, ListFilledThroughTheFillEvent) {
  vcl::TKrytCheckBox list;
  std::string asked;
  // Set before the criteria are made, so that it is there when the list asks for its rows. It gets
  // the FILLSQL text without quotes and returns pairs of id and label.
  list.SetOnFill([&](const std::string& q) {
    asked = q;
    return std::vector<std::pair<std::string, std::string>>{{"21", "wodociąg"}, {"23", "kanalizacja"}};
  });
  list.SetPola("[POLA]NAZWA=Sieć;POLE=1;TYP=N;OPER=I;FILLSQL=\"select id, nazwa from s\";USERKRYT=KRYT;");
  list.TworzKryteria();
  EXPECT_EQ(list.Kind(), 2);
  EXPECT_EQ(asked, "select id, nazwa from s");
  auto* combo = qobject_cast<QComboBox*>(list.GetKrytKomponentOd());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1).toStdString(), "kanalizacja");
  // The signal is raised by hand, as a user's choice would raise it. Row 1 shows "kanalizacja" but
  // the value is its id, 23.
  combo->activated(1);  // choosing an entry puts its id in the value
  EXPECT_EQ(list.ValueOd(), "23");
  // Typed text takes the place of the chosen id and is passed on as it stands, even the part that
  // is no number.
  combo->setEditText("12,abc,7");
  EXPECT_EQ(list.ValueOd(), "12,abc,7");
}

}  // namespace
