// The menu definition file reader: words, records, versions and the tree.
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "menu/file/menufile.h"

using zrnmenu::ParseMenuLine;
using zrnmenu::ReadMenuDefinition;
using zrnmenu::SplitMenuWords;
using zrnmenu::VersionListMatches;

// Follows a menu definition from text to tree: a line is split into words, the words fill a
// record, the version list decides whether it stays, and leading tabs set its level. The first
// tests call one step at a time on literal strings; the tree tests run the whole reader, at the
// end over random bytes. No window or file is needed.
TEST(MenuFileWords, RunsOfSeparatorsAndCaretsAndTrimming) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"Plik|||vqad", {"Plik", "vqad"}},
        {"||Plik|vqad|", {"Plik", "vqad"}},
        {"^  Wcięte | x ", {"  Wcięte", "x"}},
        {"^^a", {"^a"}},
        {" \t\x01 a \x02|b", {"a", "b"}},
        {"\x7f" "a \x7f|\x7f", {"a", ""}},  // DEL is trimmed too
        {"", {}},
        {"|||", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitMenuWords(c.line), c.words) << c.line;
    // No more than 15 words; the 15th changes nothing that is used.
    std::string many;
    // Builds twenty words, so the limit of fifteen is really reached.
    for (int i = 1; i <= 20; ++i) many += std::to_string(i) + "|";
    EXPECT_EQ(SplitMenuWords(many).size(), 15u);
}

TEST(MenuFileWords, RecordFields) {
    // The numbers differ between the numeric fields, so a swapped pair would show. The two leading
    // tabs do not reach the caption, and the fourteenth word fills hiddenB.
    const auto r = ParseMenuLine("\t\tDruk|mod1;mod2|Owner|Btn|144|113|0|1|7|1|42|3|7,8.1|0|99");
    EXPECT_EQ(r.caption, "Druk");
    EXPECT_EQ(r.module, "mod1;mod2");
    EXPECT_EQ(r.owner, "Owner");
    EXPECT_EQ(r.clicker, "Btn");
    EXPECT_EQ(r.helpContext, 144);
    EXPECT_EQ(r.shortcut, 113);
    EXPECT_FALSE(r.hiddenA);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.number, 7);
    EXPECT_TRUE(r.needsLogin);
    EXPECT_EQ(r.itemNumber, 42);
    EXPECT_EQ(r.eventKind, 3);
    EXPECT_EQ(r.versions, "7,8.1");
    EXPECT_FALSE(r.hiddenB);
    // Numbers that are not numbers, or do not fit, read as 0.
    const auto bad = ParseMenuLine("X|m|o|c|abc|99999999999|1x|0|0|0|0|0");
    EXPECT_EQ(bad.helpContext, 0);
    EXPECT_EQ(bad.shortcut, 0);
    // "1x" does not count as 1: digits followed by something else make the whole field 0.
    EXPECT_FALSE(bad.hiddenA);
}

TEST(MenuFileVersions, WholeAndOneDecimalWhateverTheLocale) {
    struct Case {
        const char* list;
        double version;
        bool kept;
    } cases[] = {
        {"", 0, true},        {"7,8", 7.3, true},   {"7,8", 8.0, true},  {"7,8", 9.1, false},
        {"7,8", 0, false},    {"7.3", 7.3, true},   {"7.3", 7.4, false}, {"17", 7.0, false},
        {"6, 7.3", 7.3, false /* blanks are part of the list */},
    };
    // Polish uses a decimal comma, which would upset number conversions that follow the locale.
    // The result is null where that locale is not installed; the table then runs in the current
    // one.
    const char* polish = std::setlocale(LC_ALL, "pl_PL.UTF-8");
    for (const Case& c : cases) EXPECT_EQ(VersionListMatches(c.list, c.version), c.kept) << c.list << " " << c.version;
    if (polish) std::setlocale(LC_ALL, "C");
}

TEST(MenuFileTree, LevelsDroppedSubtreesAndDeepLines) {
    // caption|module|owner|clicker|help|shortcut|hiddenA|flag|number|login|item number|kind|versions
    const std::string text =
        "Plik|vqad\r\n"
        "\tOtwórz|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0\r\n"
        "\tStare|vqad|NOMENUOWNER|-|0|0|0|0|0|0|2|0|6\r\n"
        "\t\tPod starym|vqad|NOMENUOWNER|-|0|0|0|0|0|0|3|0\r\n"
        "\tNowe|vqad|NOMENUOWNER|-|0|0|0|0|0|0|4|0|7\r\n"
        "\t\t\t\tZa głęboko|vqad|NOMENUOWNER|-|0|0|0|0|0|0|5|0\r\n"
        "\r\n"
        "Drugi|vqad|NOMENUOWNER|-|0|0|0|0|0|0|6|0\n";
    const auto tree = ReadMenuDefinition(text, 7.3);
    // Seven lines hold text. "Stare" is only for version 6 and takes its child with it, which
    // leaves five.
    ASSERT_EQ(tree.records.size(), 5u);
    ASSERT_EQ(tree.tops.size(), 2u);
    // Tops and children are indexes, and the same index serves both nodes and records.
    const auto& plik = tree.nodes[tree.tops[0]];
    ASSERT_EQ(plik.children.size(), 2u);
    EXPECT_EQ(tree.records[plik.children[1]].caption, "Nowe");
    // A line four levels deeper than the last hangs one level below it.
    const auto& nowe = tree.nodes[plik.children[1]];
    ASSERT_EQ(nowe.children.size(), 1u);
    EXPECT_EQ(tree.records[nowe.children[0]].caption, "Za głęboko");
    EXPECT_EQ(tree.records[tree.tops[1]].caption, "Drugi");
}

TEST(MenuFileTree, AnyBytesAreSafe) {
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string junk(static_cast<size_t>(rng() % 400), '\0');
        // About one byte in four is a tab, bar, line end or caret, so the junk gets past the first
        // word and into levels and records.
        for (char& c : junk) c = static_cast<char>(rng() % 4 == 0 ? "\t|\n^"[rng() % 4] : rng());
        (void)ZrnMenuReadDefinitionBytes(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), 7.3);
    }
    EXPECT_EQ(ZrnMenuReadDefinitionBytes(nullptr, 0, 7.3), 0u);
    // The d is written as \x64 because a plain d after \xf3 would be read as one more hex digit.
    const std::string cp1250 = "\xa3\xf3\x64\xbc|vqad\n";  // Windows-1250 bytes stay as they are
    EXPECT_EQ(ZrnMenuReadDefinitionBytes(reinterpret_cast<const uint8_t*>(cp1250.data()), cp1250.size(), 7.3), 1u);
}
