// Criteria on the attributes of a map element: one criterion, or a list of them whose node
// says whether every criterion or any one must hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TVQAtryb;

// The value that stands for an undefined number.
constexpr double kUndefinedNumber = -999999999;

// Reads a text as a number with the user's decimal separator; the default when it is none.
double TextToFloatDef(const std::string& text, double def);

class TKryt {
 public:
  // The compare rule; a copy keeps its source's rule.
  enum class Rule : std::uint8_t { None, InList, InRange, EqualsValue, MatchesText, AnyTextMatches };

  bool InList(const TVQAtryb& set, std::uint16_t objectType) const;
  bool InRange(const TVQAtryb& set, std::uint16_t objectType) const;
  bool EqualsValue(const TVQAtryb& set, std::uint16_t objectType) const;
  bool MatchesText(const TVQAtryb& set, std::uint16_t objectType) const;
  bool AnyTextMatches(const TVQAtryb& set, std::uint16_t objectType) const;
  // The criterion's rule applied; a criterion without a rule does not hold.
  bool Evaluate(const TVQAtryb& set, std::uint16_t objectType) const;

  std::vector<TKryt> children;
  bool all = false;
  std::uint16_t id = 0;
  std::vector<std::uint32_t> values;
  bool acceptUndefined = false;
  std::string mask;
  double minimum = 0;
  double maximum = 0;
  std::uint8_t operatorKind = 0;  // 0 text, 2 list, 3 range
  Rule rule = Rule::None;
};

// Walks the list node's own children: an all-list stops at the first that fails, an any-list at
// the first that holds; the last result otherwise, false without children.
bool EvaluateKrytList(const TKryt& list, const TVQAtryb& set, std::uint16_t objectType);

// What a criteria row of the form reports: its check, field (attribute id), operator kind (0 text,
// 2 list, 3 range) and the texts of its first and second editor.
struct KrytRow {
  bool checked = false;
  std::string field;
  int kind = 0;
  std::string from, to;
  bool acceptUndefined = false;
};

// The criterion of a checked row; false for an unchecked row, a row of an unknown kind, a range
// without a minimum and a text without a mask (after its apostrophes go).
bool KrytFromRow(const KrytRow& row, TKryt& out);
