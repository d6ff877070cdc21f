#pragma once
// The menu definition file: one item a line, its level by leading tabs or blanks, up to 15 words
// separated by "|". Read from bytes, so any input (a fuzzer's too) is safe to hand in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zrnmenu {

// One line of the file.
struct TMDItem {
    std::string caption;
    std::string module;       // "vqad": built into the host; else a ";" list of modules
    std::string owner;        // "NOMENUOWNER": none
    std::string clicker;      // for a "!" line: the new caption of the existing item
    int32_t helpContext = 0;
    uint16_t shortcut = 0;
    bool hiddenA = false;
    bool flag = false;
    int32_t number = 0;
    bool needsLogin = false;
    int32_t itemNumber = 0;   // component name "MA" + item number
    uint8_t eventKind = 0;
    std::string versions;     // comma list of session versions; empty: always
    bool hiddenB = false;
    int32_t trailing = 0;
    int line = 0;             // the line of the file, from 1
};

// A kept line of the tree: its level (0 top) and its record's index.
struct TMDNode {
    int level = 0;
    std::size_t record = 0;
    std::vector<std::size_t> children;  // indexes into TMDTree::nodes
};

struct TMDTree {
    std::vector<TMDItem> records;  // file order of kept lines; an item's tag is its index
    std::vector<TMDNode> nodes;    // same order as records
    std::vector<std::size_t> tops; // top-level nodes in order
};

// The words of one line after its indentation: a run of "|" is one separator, leading ones are
// skipped, each word trimmed of blanks and control characters, then one leading "^" dropped.
std::vector<std::string> SplitMenuWords(std::string_view line);
TMDItem ParseMenuLine(std::string_view line);

// Whether a line with this version list exists for the session version (0: unknown, never).
// Versions are written with "." whatever the locale.
bool VersionListMatches(const std::string& versions, double version);

// Reads the whole file text. A line more than one level deeper than the one before is taken one
// level deeper; a dropped line (version) drops its subtree.
TMDTree ReadMenuDefinition(std::string_view text, double version);

}  // namespace zrnmenu

// Over raw bytes, for the fuzz target: the number of kept lines.
extern "C" std::size_t ZrnMenuReadDefinitionBytes(const uint8_t* data, std::size_t size, double version);
