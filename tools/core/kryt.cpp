/*
 * Tests an element's attributes against criteria and builds criteria from form rows. KrytFromRow
 * chooses the rule and fills the operands that rule reads; Evaluate later dispatches on it, and
 * EvaluateKrytList combines the results of a list's direct children. The numeric rules share
 * NumberRule and the text rules share TextHolds, which keeps their handling of undefined values
 * alike.
 */
#include "tools/core/kryt.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/supermsk.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

double TextToFloatDef(const std::string& text, double def) {
  double v = 0;
  return vcl::TryStrToFloat(text, v) ? v : def;
}

namespace {

constexpr std::uint16_t kNetworkTypeAttribute = 1;

// Absent: accept undefined; undefined number: accept undefined; else the test on the number.
template <class Test>
bool NumberRule(const TKryt& k, const TVQAtryb& set, Test test) {
  const TVQAtrybValue* v = set.get(k.id);
  if (!v) return k.acceptUndefined;
  const double x = TextToFloatDef(v->text, kUndefinedNumber);
  if (x == kUndefinedNumber && k.acceptUndefined) return true;
  return test(x);
}

bool TextHolds(const TKryt& k, const std::string& text) {
  // An empty text counts as undefined, so it can pass even where the mask does not match it.
  return SuperMatch(text, k.mask, false, false, 1) || (text.empty() && k.acceptUndefined);
}

}  // namespace

bool TKryt::InList(const TVQAtryb& set, std::uint16_t objectType) const {
  return NumberRule(*this, set, [&](double x) {
    // Elements may carry only the network type below 10; the list holds kind * 10 + type.
    if (id == kNetworkTypeAttribute && x < 10) {
      const int kind = rscLib ? rscLib->GetNetworkKind(objectType) : 0;
      // Kind 3 with a stored type 2 gives 32, which is what the list is searched for. Without
      // rscLib the value stays 2.
      x += 10.0 * kind;
    }
    // The fraction is dropped before comparing, so 12.7 matches a listed 12.
    const double whole = std::trunc(x);
    for (std::uint32_t value : values)
      if (whole == static_cast<double>(value)) return true;
    return false;
  });
}

bool TKryt::InRange(const TVQAtryb& set, std::uint16_t) const {
  return NumberRule(*this, set, [&](double x) { return minimum <= x && x <= maximum; });
}

bool TKryt::EqualsValue(const TVQAtryb& set, std::uint16_t) const {
  return NumberRule(*this, set, [&](double x) { return x == minimum; });
}

bool TKryt::MatchesText(const TVQAtryb& set, std::uint16_t) const {
  const TVQAtrybValue* v = set.get(id);
  return v ? TextHolds(*this, v->text) : acceptUndefined;
}

// Ignores id and tries the values in turn. A set without values fails even when undefined is
// accepted.
bool TKryt::AnyTextMatches(const TVQAtryb& set, std::uint16_t) const {
  for (const auto& v : set.Values())
    if (TextHolds(*this, v->text)) return true;
  return false;
}

bool TKryt::Evaluate(const TVQAtryb& set, std::uint16_t objectType) const {
  switch (rule) {
    case Rule::InList: return InList(set, objectType);
    case Rule::InRange: return InRange(set, objectType);
    case Rule::EqualsValue: return EqualsValue(set, objectType);
    case Rule::MatchesText: return MatchesText(set, objectType);
    case Rule::AnyTextMatches: return AnyTextMatches(set, objectType);
    case Rule::None: break;
  }
  return false;
}

bool EvaluateKrytList(const TKryt& list, const TVQAtryb& set, std::uint16_t objectType) {
  bool r = false;
  for (const TKryt& k : list.children) {
    r = k.Evaluate(set, objectType);
    // For results true, false, true an all-list returns false at the second child and an any-list
    // returns true at the first. A child's own children are not visited.
    if (list.all != r) return r;
  }
  return r;
}

bool KrytFromRow(const KrytRow& row, TKryt& out) {
  if (!row.checked) return false;
  // Built aside, so out keeps its old content whenever the row is refused.
  TKryt k;
  int id = 0;
  // A field that is no number gives id 0, which turns a text row into a search through all
  // attributes.
  k.id = vcl::TryStrToInt(row.field, id) ? static_cast<std::uint16_t>(id) : 0;
  switch (row.kind) {
    case 2: {
      std::stringstream words(row.from);
      std::string word;
      while (std::getline(words, word, ',')) {
        int v = 0;
        // A word that is no integer stays in the list as 4294967295.
        k.values.push_back(static_cast<std::uint32_t>(vcl::TryStrToInt(word, v) ? v : -1));
      }
      k.rule = TKryt::Rule::InList;
      break;
    }
    case 3:
      if (row.from.empty()) return false;
      k.minimum = TextToFloatDef(row.from, kUndefinedNumber);
      // A lone first value asks for equality: "5" gives the range 5 to 5.
      k.maximum = row.to.empty() ? k.minimum : TextToFloatDef(row.to, kUndefinedNumber);
      k.rule = TKryt::Rule::InRange;
      break;
    case 0:
      k.mask = row.from;
      k.mask.erase(std::remove(k.mask.begin(), k.mask.end(), '\''), k.mask.end());
      if (k.mask.empty()) return false;
      k.rule = k.id != 0 ? TKryt::Rule::MatchesText : TKryt::Rule::AnyTextMatches;
      break;
    default:
      return false;  // nothing to evaluate
  }
  k.operatorKind = static_cast<std::uint8_t>(row.kind);
  k.acceptUndefined = row.acceptUndefined;
  out = std::move(k);
  return true;
}
