/*
 * Reads the menu definition text into a tree of items. ReadMenuDefinition takes it line by line,
 * derives the level from the indentation, has ParseMenuLine split the fields, and drops items
 * whose version list does not match, along with their subtrees. Records and nodes grow in step, so
 * one index serves both, and parents refer to children by index.
 */
#include "menufile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "vcl/text_words.h"

namespace zrnmenu {
namespace {

// Blanks and control characters, DEL among them (vcl::Trim keeps DEL): what the words and lines of
// the menu file are trimmed of.
constexpr std::array<char, 34> kBlankAndControlChars = [] {
    std::array<char, 34> chars{};
    for (int c = 0; c <= ' '; ++c) chars[c] = static_cast<char>(c);
    chars[33] = '\x7f';
    return chars;
}();
// The length is given explicitly because the first character is NUL, which would otherwise end the
// view at once.
constexpr std::string_view kBlankAndControl(kBlankAndControlChars.data(), kBlankAndControlChars.size());

// A decimal integer, or the default when the word is not one or does not fit.
template <typename T>
T IntDef(const std::vector<std::string>& words, std::size_t index, T def = 0) {
    if (index >= words.size()) return def;
    const std::string& w = words[index];
    const char* first = w.data();
    if (!w.empty() && w[0] == '+') ++first;
    long long v = 0;
    const auto [end, ec] = std::from_chars(first, w.data() + w.size(), v);
    // The whole word must be a number: "12" gives 12, while "12a", an empty word and a lone "+"
    // give the default.
    if (ec != std::errc() || end != w.data() + w.size() || first == w.data() + w.size()) return def;
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        return def;
    return static_cast<T>(v);
}

bool BoolDef(const std::vector<std::string>& words, std::size_t index) {
    return IntDef<int32_t>(words, index) != 0;
}

std::string Word(const std::vector<std::string>& words, std::size_t index) {
    return index < words.size() ? words[index] : std::string();
}

// A tab and a space each count as one level, so two spaces mean level 2, not 1.
int IndentOf(std::string_view line) {
    int n = 0;
    while (static_cast<std::size_t>(n) < line.size() && (line[n] == '\t' || line[n] == ' ')) ++n;
    return n;
}

}  // namespace

std::vector<std::string> SplitMenuWords(std::string_view line) {
    std::vector<std::string> words;
    for (std::string_view w : vcl::SplitWords(line, "|", 15)) {
        w = vcl::TrimChars(w, kBlankAndControl);
        // One leading "^" is removed after the trimming, so blanks behind it survive: " ^ Plik"
        // gives " Plik".
        if (!w.empty() && w.front() == '^') w.remove_prefix(1);
        words.emplace_back(w);
    }
    return words;
}

// Fields are taken by position, 0 to 14. A short line is accepted: its missing words read as
// empty, 0 or false.
TMDItem ParseMenuLine(std::string_view line) {
    const std::vector<std::string> w = SplitMenuWords(line.substr(IndentOf(line)));
    TMDItem r;
    r.caption = Word(w, 0);
    r.module = Word(w, 1);
    r.owner = Word(w, 2);
    r.clicker = Word(w, 3);
    r.helpContext = IntDef<int32_t>(w, 4);
    r.shortcut = static_cast<uint16_t>(IntDef<int32_t>(w, 5));
    r.hiddenA = BoolDef(w, 6);
    r.flag = BoolDef(w, 7);
    r.number = IntDef<int32_t>(w, 8);
    r.needsLogin = BoolDef(w, 9);
    r.itemNumber = IntDef<int32_t>(w, 10);
    r.eventKind = static_cast<uint8_t>(IntDef<int32_t>(w, 11));
    r.versions = Word(w, 12);
    r.hiddenB = BoolDef(w, 13);
    r.trailing = IntDef<int32_t>(w, 14);
    return r;
}

bool VersionListMatches(const std::string& versions, double version) {
    if (versions.empty()) return true;
    if (version == 0 || !std::isfinite(version)) return false;
    // Commas around both the list and the sought text make only whole entries match, so 7 is not
    // found in "17,27". Entries must be written without blanks.
    const std::string list = "," + versions + ",";
    const std::string whole = "," + std::to_string(static_cast<long long>(std::floor(version))) + ",";
    // "0.0" by hand: the text never depends on the locale's decimal separator.
    const long long tenths = std::llround(version * 10.0);
    const std::string oneDecimal = "," + std::to_string(tenths / 10) + "." +
                                   std::to_string(tenths < 0 ? -(tenths % 10) : tenths % 10) + ",";
    return list.find(whole) != std::string::npos || list.find(oneDecimal) != std::string::npos;
}

TMDTree ReadMenuDefinition(std::string_view text, double version) {
    TMDTree tree;
    std::vector<std::size_t> stack;  // open nodes by level
    int droppedLevel = -1;           // level of a dropped line whose subtree is skipped
    int lastLevel = -1;
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        ++lineNumber;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (vcl::TrimChars(line, kBlankAndControl).empty()) continue;
        int level = IndentOf(line);
        // A line can be at most one level below the line before it, so an indent of 3 directly
        // under level 0 counts as 1, and the first line is always level 0.
        if (level > lastLevel + 1) level = lastLevel + 1;
        // Updated for dropped and skipped lines too, so the levels inside a skipped subtree are
        // still measured against their real neighbours.
        lastLevel = level;
        if (droppedLevel >= 0) {
            if (level > droppedLevel) continue;
            droppedLevel = -1;
        }
        TMDItem item = ParseMenuLine(line);
        item.line = lineNumber;
        if (!VersionListMatches(item.versions, version)) {
            droppedLevel = level;
            continue;
        }
        // A parent that was dropped leaves this line at most one level below the kept ones.
        if (static_cast<std::size_t>(level) > stack.size()) level = static_cast<int>(stack.size());
        // Closes the nodes at this level and deeper, leaving the parent on top. For levels 0, 1, 0
        // the stack goes {0}, {0, 1}, {2}: node 1 becomes a child of 0, and tops holds 0 and 2.
        stack.resize(static_cast<std::size_t>(level));
        const std::size_t index = tree.nodes.size();
        tree.records.push_back(std::move(item));
        tree.nodes.push_back(TMDNode{level, index, {}});
        if (level == 0)
            tree.tops.push_back(index);
        else
            tree.nodes[stack.back()].children.push_back(index);
        stack.push_back(index);
    }
    return tree;
}

}  // namespace zrnmenu

extern "C" std::size_t ZrnMenuReadDefinitionBytes(const uint8_t* data, std::size_t size, double version) {
    // Null data is read as empty text whatever size says, which gives 0 records.
    const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    return zrnmenu::ReadMenuDefinition(text, version).records.size();
}
