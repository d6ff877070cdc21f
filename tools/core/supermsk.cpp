/*
 * Turns a mask into a list of elements and matches it by recursive backtracking. Unescape marks
 * which characters are plain, Parse builds the elements and calls itself for the masks inside
 * groups, and Matcher tries each element and hands the remaining text to the next one. The covered
 * length is summed as successful calls return. Results beyond yes or no go to two process-wide
 * variables that every call resets, so a caller reads them before the next match.
 */
#include "tools/core/supermsk.h"

#include <bitset>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
__attribute__((visibility("default"))) std::int32_t SM_MATCHED_CHARS = 0;
__attribute__((visibility("default"))) std::int32_t SM_MATCHED_POSITION = 0;
}

namespace {

// A literal run keeps its first 20 characters; the rest of that run is dropped from the mask. The
// extra characters of a number are cut to the same length.
constexpr std::size_t kMaxLiteral = 20;

enum Kind : std::uint8_t { kLiteral, kOneChar, kAnyChars, kSetRun, kAlternatives, kNegation, kNumber };

struct WildcardRec;
using aWildcard = std::vector<std::unique_ptr<WildcardRec>>;

// One mask element; kind decides which of the other fields count. A required element fails when no
// text is left, an optional one may cover nothing.
struct WildcardRec {
  std::string literal;  // literal text; number element: the extra characters
  std::vector<aWildcard> subMasks;
  bool required = false;
  Kind kind = kLiteral;
  // An empty allowed set admits every character that is not excluded; each needed character must
  // occur in the run at least once.
  std::bitset<256> allowed, excluded, needed;
  double numMin = 0, numMax = 0;
  char separator = '.';
  int countMax = 0;  // set run: below 1 no limit
  int countMin = 0;
};

// One mask character after escapes; an escaped one is always plain.
struct Ch {
  unsigned char c;
  bool esc;
};
using Chars = std::vector<Ch>;

// Syntax tests go through the escape flag, so an escaped bracket, colon or semicolon never acts as
// one.
bool Is(const Ch& ch, char c) { return !ch.esc && ch.c == static_cast<unsigned char>(c); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Chars Unescape(std::string_view m) {
  Chars out;
  out.reserve(m.size());
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m[i] != '\\') {
      out.push_back({static_cast<unsigned char>(m[i]), false});
      continue;
    }
    if (++i >= m.size()) break;  // a trailing backslash is dropped
    const char e = m[i];
    unsigned char c = static_cast<unsigned char>(e);
    if (e == 'c') c = 13;
    else if (e == 'l') c = 10;
    else if (e == 's') c = 32;
    else if (e == 't') c = 9;
    else if (e == '$' && i + 1 < m.size() && HexDigit(m[i + 1]) >= 0) {
      // Takes one or two hex digits: \$41 is code 65, while \$4G is code 4 followed by a plain G.
      // Without a digit the dollar sign stands for itself.
      int v = HexDigit(m[++i]);
      if (i + 1 < m.size() && HexDigit(m[i + 1]) >= 0) v = v * 16 + HexDigit(m[++i]);
      c = static_cast<unsigned char>(v);
    }
    out.push_back({c, true});
  }
  return out;
}

std::string Plain(const Chars& s) {
  std::string r;
  for (const Ch& ch : s) r.push_back(static_cast<char>(ch.c));
  return r;
}

// Splits at ';' outside any bracket pair.
std::vector<Chars> SplitTopLevel(const Chars& s) {
  std::vector<Chars> parts(1);
  int depth = 0;
  for (const Ch& ch : s) {
    // strchr also finds the terminating zero, so a zero character is ruled out separately. Any
    // closer lowers the depth, whichever bracket opened it.
    if (!ch.esc && std::strchr("([<{", ch.c) && ch.c) ++depth;
    else if (!ch.esc && std::strchr(")]>}", ch.c) && ch.c && depth > 0) --depth;
    else if (Is(ch, ';') && depth == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back().push_back(ch);
  }
  return parts;
}

// Parts in order up to the first empty one.
std::vector<Chars> ItemsUntilEmpty(const Chars& s) {
  std::vector<Chars> items;
  for (Chars& p : SplitTopLevel(s)) {
    if (p.empty()) break;
    items.push_back(std::move(p));
  }
  return items;
}

// The whole text must be a number: "1.2.3", a leading plus or a trailing space fail. The decimal
// sign is a point in every locale.
bool ParseDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// Anything but a whole number that fits an int reads as 1, so the count "-3" means 1 to 3.
int WholeOr1(const std::string& s) {
  int v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) ? 1 : v;
}

aWildcard Parse(const Chars& m);

// The part before the first plain colon is the count: no colon means exactly one character, an
// empty count at most one, % one or more, * any number, 2-4 two to four. For example,
// [2-4:az;!q;?x] takes two to four letters from a to z, without q and with at least one x.
std::unique_ptr<WildcardRec> ParseSet(const Chars& text) {
  auto rec = std::make_unique<WildcardRec>();
  rec->kind = kSetRun;
  std::size_t colon = text.size();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Is(text[i], ':')) {
      colon = i;
      break;
    }
  Chars items = text;
  if (colon == text.size()) {
    rec->countMin = rec->countMax = 1;
    rec->required = true;
  } else {
    const Chars countCh(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon));
    items.assign(text.begin() + static_cast<std::ptrdiff_t>(colon) + 1, text.end());
    if (countCh.empty()) {
      rec->countMin = 0;
      rec->countMax = 1;
    } else if (Is(countCh[0], '%') || Is(countCh[0], '*')) {
      rec->countMin = rec->countMax = 0;
      rec->required = Is(countCh[0], '%');
    } else {
      const std::string count = Plain(countCh);
      const auto dash = count.find('-');
      rec->countMin = WholeOr1(count.substr(0, dash));
      rec->countMax = dash == std::string::npos ? rec->countMin : WholeOr1(count.substr(dash + 1));
      rec->required = rec->countMin > 0;
    }
    // Zero stands for no upper limit.
    if (rec->countMax < 1) rec->countMax = 0;
  }
  for (const Chars& item : ItemsUntilEmpty(items)) {
    std::bitset<256>* target = &rec->allowed;
    std::size_t from = 0;
    if (Is(item[0], '!')) target = &rec->excluded, from = 1;
    else if (Is(item[0], '?')) target = &rec->needed, from = 1;
    std::bitset<256> codes;
    const std::size_t len = item.size() - from;
    // One character stands for itself and two rising ones for a range; other items add nothing.
    // The loop variable is wider than a byte, so a range ending at 255 still terminates.
    if (len == 1) codes.set(item[from].c);
    else if (len == 2 && item[from].c < item[from + 1].c)
      for (unsigned c = item[from].c; c <= item[from + 1].c; ++c) codes.set(c);
    *target |= codes;
    // Without this, [%:09;?x] would demand an x and yet reject it as outside 0 to 9.
    if (target == &rec->needed) rec->allowed |= codes;
  }
  return rec;
}

// Null when the number text is unusable (the element is dropped).
std::unique_ptr<WildcardRec> ParseNumber(const Chars& text) {
  // The fields are minimum, maximum, decimal separator and characters to skip. With (0;5000;,; )
  // the text "1 250,5" is read as 1250.5 and accepted. An empty separator field keeps the point.
  const std::vector<Chars> fields = SplitTopLevel(text);
  if (fields.size() < 2) return nullptr;
  auto rec = std::make_unique<WildcardRec>();
  rec->kind = kNumber;
  rec->required = true;
  if (!ParseDouble(Plain(fields[0]), rec->numMin) || !ParseDouble(Plain(fields[1]), rec->numMax)) return nullptr;
  if (fields.size() > 2) {
    if (fields[2].size() > 1) return nullptr;
    if (fields[2].size() == 1) rec->separator = static_cast<char>(fields[2][0].c);
  }
  if (fields.size() > 3) rec->literal = Plain(fields[3]).substr(0, kMaxLiteral);
  return rec;
}

// Index of the closer of the group opened at `open`, or npos while it stays open.
std::size_t GroupEnd(const Chars& m, std::size_t open) {
  // A stack of the closers still awaited, innermost last. Only < and { are tracked, so a plain }
  // inside a set can close the group around it and has to be escaped there.
  std::string expected(1, Is(m[open], '<') ? '>' : '}');
  for (std::size_t i = open + 1; i < m.size(); ++i) {
    if (m[i].esc) continue;
    if (m[i].c == static_cast<unsigned char>(expected.back())) {
      expected.pop_back();
      if (expected.empty()) return i;
    } else if (m[i].c == '<') expected.push_back('>');
    else if (m[i].c == '{') expected.push_back('}');
  }
  return std::string::npos;
}

std::size_t FindPlain(const Chars& m, std::size_t from, char c) {
  for (std::size_t i = from; i < m.size(); ++i)
    if (Is(m[i], c)) return i;
  return std::string::npos;
}

aWildcard Parse(const Chars& m) {
  aWildcard out;
  std::string lit;
  bool litFull = false;
  auto flush = [&] {
    if (!lit.empty()) {
      auto rec = std::make_unique<WildcardRec>();
      rec->literal = lit;
      rec->required = true;
      rec->countMax = static_cast<int>(lit.size());
      out.push_back(std::move(rec));
    }
    lit.clear();
    litFull = false;
  };
  for (std::size_t i = 0; i < m.size(); ++i) {
    const Ch ch = m[i];
    // Zero is tested separately because strchr would find it as the end of the list.
    if (ch.esc || !std::strchr("#%(*<?[_{", ch.c) || ch.c == 0) {
      if (lit.size() < kMaxLiteral && !litFull) lit.push_back(static_cast<char>(ch.c));
      else litFull = true;
      continue;
    }
    // Stores the literal before the element, also ahead of the early returns below: "ab[c" still
    // matches as the literal ab.
    flush();
    auto rec = std::make_unique<WildcardRec>();
    switch (ch.c) {
      case '?':
      case '_':
        rec->kind = kOneChar;
        rec->required = ch.c == '?';
        break;
      case '%':
      case '*':
        rec->kind = kAnyChars;
        rec->required = ch.c == '%';
        break;
      case '#':
        rec->kind = kSetRun;
        rec->required = true;
        rec->countMin = 1;
        for (char d = '0'; d <= '9'; ++d) rec->allowed.set(static_cast<unsigned char>(d));
        break;
      case '[':
      case '(': {
        const std::size_t end = FindPlain(m, i + 1, ch.c == '[' ? ']' : ')');
        if (end == std::string::npos) return out;  // still open at the end: dropped
        const Chars text(m.begin() + static_cast<std::ptrdiff_t>(i) + 1, m.begin() + static_cast<std::ptrdiff_t>(end));
        rec = ch.c == '[' ? ParseSet(text) : ParseNumber(text);
        i = end;
        break;
      }
      default: {  // '<' or '{'
        const std::size_t end = GroupEnd(m, i);
        if (end == std::string::npos) return out;
        const Chars text(m.begin() + static_cast<std::ptrdiff_t>(i) + 1, m.begin() + static_cast<std::ptrdiff_t>(end));
        rec->required = true;
        if (ch.c == '<') {
          rec->kind = kNegation;
          // The content is one mask, not a list, so a semicolon in it is a literal character.
          rec->subMasks.push_back(Parse(text));
        } else {
          rec->kind = kAlternatives;
          // An empty alternative ends the list: {a;;b} offers only a.
          for (const Chars& alt : ItemsUntilEmpty(text)) rec->subMasks.push_back(Parse(alt));
        }
        i = end;
        break;
      }
    }
    // Null after an unusable number; the mask continues without that element.
    if (rec) out.push_back(std::move(rec));
  }
  flush();
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Matches elements from index i on against the rest of the text. inner is set inside a group that
// has elements after it: the group's mask may then stop before the end of the text. With {ab;c}d
// on "abd", the alternative ab is accepted with d left over, and d is matched next. neg is set
// inside a negation and turns the counting round.
struct Matcher {
  bool allowTail;

  bool After(const aWildcard& el, std::size_t i, std::string_view rest, std::size_t k, bool neg, bool inner,
             int& counter) const {
    return Match(el, i + 1, k >= rest.size() ? std::string_view() : rest.substr(k), neg, inner, counter);
  }

  bool Match(const aWildcard& el, std::size_t i, std::string_view rest, bool neg, bool inner, int& counter) const {
    if (i >= el.size()) return inner || rest.empty() || allowTail;
    const WildcardRec& e = *el[i];
    // At the end of the text the match holds only if every remaining element is optional.
    if (rest.empty()) return !e.required && Match(el, i + 1, rest, neg, inner, counter);
    bool result = false;
    std::size_t n = 0;
    switch (e.kind) {
      case kLiteral:
        n = e.literal.size();
        result = rest.starts_with(e.literal) && After(el, i, rest, n, neg, inner, counter);
        break;
      case kOneChar:
        result = After(el, i, rest, 1, neg, inner, counter);
        // Counted here and not at the common exit, because outside a negation an optional _ that
        // falls back to no character must add nothing.
        if (result != neg) ++counter;
        if (!result && !e.required) result = After(el, i, rest, 0, neg, inner, counter);
        return result;
      case kAnyChars:
        // Tries the shortest stretch first and lengthens it until the rest of the mask fits.
        for (n = e.required ? 1 : 0; n <= rest.size(); ++n)
          if ((result = After(el, i, rest, n, neg, inner, counter))) break;
        // When nothing fits, n has run one past the text; inside a negation a failed element is
        // counted too, so it is cut back.
        if (n > rest.size()) n = rest.size();
        break;
      case kSetRun:
        result = SetRun(el, i, rest, neg, inner, counter, n);
        break;
      case kNumber: {
        std::string num;
        // Takes the longest run and never gives characters back: (1;5)0 does not match "50",
        // because the number read is 50.
        while (n < rest.size()) {
          const char c = rest[n];
          if (IsDigit(c) || c == '-') num.push_back(c);
          else if (c == e.separator) num.push_back('.');
          else if (e.literal.find(c) == std::string::npos) break;
          ++n;
        }
        double v = 0;
        result = n > 0 && ParseDouble(num, v) && e.numMin <= v && v <= e.numMax &&
                 After(el, i, rest, n, neg, inner, counter);
        break;
      }
      case kAlternatives: {
        const bool inner2 = inner || i + 1 < el.size();
        for (const aWildcard& alt : e.subMasks) {
          int c = 0;
          const bool hit = Match(alt, 0, rest, neg, inner2, c);
          n = static_cast<std::size_t>(c);
          // The first alternative that matches is final, even if the rest of the mask then fails:
          // {a;ab}c does not match "abc", but {ab;a}c does.
          if (hit) {
            result = After(el, i, rest, n, neg, inner, counter);
            break;
          }
        }
        break;
      }
      case kNegation: {
        const bool inner2 = inner || i + 1 < el.size();
        int c = 0;
        // The inner mask has to fail, and what its failed elements counted is the length the
        // negation covers. With <ab> on "cd", the literal fails, counts 2, and the match goes on
        // after "cd".
        result = !Match(e.subMasks.front(), 0, rest, !neg, inner2, c) &&
                 After(el, i, rest, static_cast<std::size_t>(c), neg, inner, counter);
        n = static_cast<std::size_t>(c);
        break;
      }
    }
    // Outside a negation only a successful branch adds its length, so backtracking has nothing to
    // undo.
    if (result != neg) counter += static_cast<int>(n);
    return result;
  }

  bool SetRun(const aWildcard& el, std::size_t i, std::string_view rest, bool neg, bool inner, int& counter,
              std::size_t& n) const {
    const WildcardRec& e = *el[i];
    if (e.required && rest.size() < static_cast<std::size_t>(e.countMin)) return false;
    std::bitset<256> needed = e.needed;
    const std::size_t last = e.countMax > 0 ? std::min(rest.size(), static_cast<std::size_t>(e.countMax)) : rest.size();
    bool result = false;
    n = last + 1;
    for (std::size_t k = 1; k <= last; ++k) {
      const auto c = static_cast<unsigned char>(rest[k - 1]);
      if ((e.allowed.any() && !e.allowed.test(c)) || e.excluded.test(c)) break;  // later k fail too
      needed.reset(c);
      // Lengths are tried upwards, and one is accepted once all needed characters have been seen
      // and the minimum is reached. With [2-3:az]b on "abbb" and no tail allowed, 1 is too short,
      // 2 leaves "bb" and fails, 3 leaves "b" and matches.
      if (needed.none() && (e.countMax <= 0 || k >= static_cast<std::size_t>(e.countMin)) &&
          After(el, i, rest, k, neg, inner, counter)) {
        n = k;
        result = true;
        break;
      }
    }
    if (!result && !e.required) {
      n = 0;
      result = After(el, i, rest, 0, neg, inner, counter);
    }
    return result;
  }
};

}  // namespace

bool SuperMatch(std::string_view text, std::string_view mask, bool allowTail, bool search, std::uint32_t startPos) {
  SM_MATCHED_CHARS = 0;
  SM_MATCHED_POSITION = 0;
  const aWildcard parsed = Parse(Unescape(mask));
  const Matcher m{allowTail};
  // Position 0 counts as 1. A plain match that starts past the end runs on empty text, which a
  // mask such as * still matches.
  const std::size_t start = startPos > 0 ? startPos - 1 : 0;
  if (!search) {
    int counter = 0;
    const bool hit = m.Match(parsed, 0, start < text.size() ? text.substr(start) : std::string_view(), false,
                             false, counter);
    SM_MATCHED_CHARS = hit ? counter : 0;
    return hit;
  }
  const std::size_t end = std::min(text.size(), text.find('\0'));
  // The leftmost hit wins, and the text is cut at its first zero character. Each try still has to
  // reach the end unless a tail is allowed: searching b in "abc" finds position 2 only with
  // allowTail. Empty text is never a hit, not even for *.
  for (std::size_t p = start; p < end; ++p) {
    int counter = 0;
    if (m.Match(parsed, 0, text.substr(p, end - p), false, false, counter)) {
      SM_MATCHED_POSITION = static_cast<std::int32_t>(p + 1);
      SM_MATCHED_CHARS = counter;
      return true;
    }
  }
  return false;
}

extern "C" __attribute__((visibility("default"))) bool SuperMatch(const char* text, const char* mask,
                                                                  bool allowTail, bool search,
                                                                  std::uint32_t startPos) {
  // The string_view arguments select the other overload, so this does not call itself.
  return SuperMatch(std::string_view(text ? text : ""), std::string_view(mask ? mask : ""), allowTail, search,
                    startPos);
}
