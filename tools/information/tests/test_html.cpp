// HTML writer strings, the page text and the text-file writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "tools/information/html_writer.h"
#include "tools/core/vqffile.h"

namespace {

// One call sequence and the exact text it must leave in a new table.
struct WriterCase {
    const char* name;
    std::function<void(THtmlTable&)> act;
    const char* expected;
};

// Covers the line end after each piece, the parts left out when their argument is empty, and the
// default row and cell classes, which apply only when the call names no class of its own.
TEST(InfoHtmlWriter, Operations) {
    const WriterCase cases[] = {
        {"line", [](THtmlTable& t) { t.AppendLine("abc"); }, "abc\n"},
        {"empty class", [](THtmlTable& t) { t.AppendClass(""); }, ""},
        {"class", [](THtmlTable& t) { t.AppendClass("x"); }, " class=\"x\"\n"},
        {"bare tag", [](THtmlTable& t) { t.OpenTag("P", "", ""); }, "<P\n>\n"},
        {"tag with all", [](THtmlTable& t) { t.OpenTag("P", "c", "a=1"); }, "<P\n class=\"c\"\n a=1\n>\n"},
        {"close", [](THtmlTable& t) { t.CloseTag("P"); }, "</P>\n"},
        {"div", [](THtmlTable& t) { t.OpenDiv("d"); t.CloseDiv(); }, "<div\n class=\"d\"\n>\n</div>\n"},
        {"break", [](THtmlTable& t) { t.LineBreak(); }, "<br>\n"},
        {"image", [](THtmlTable& t) { t.Image("a.gif", "minima"); }, "<IMG SRC=\"a.gif\"\n class=\"minima\"\n>\n"},
        {"table", [](THtmlTable& t) { t.Open(); t.Close(); }, "<TABLE\n>\n</TABLE>\n"},
        {"row with class", [](THtmlTable& t) { t.OpenRow("highlight"); }, "<TR\n class=\"highlight\"\n>\n"},
        {"row fresh", [](THtmlTable& t) { t.OpenRow(); t.CloseRow(); }, "<TR\n>\n</TR>\n"},
        {"row default class", [](THtmlTable& t) { t.rowClass = "r"; t.OpenRow(); }, "<TR\n class=\"r\"\n>\n"},
        {"cell fresh", [](THtmlTable& t) { t.OpenCell(); t.CloseCell(); }, "<TD\n>\n</TD>\n"},
        {"cell default class", [](THtmlTable& t) { t.cellClass = "k"; t.OpenCell("", "RECNO=3"); },
         "<TD\n class=\"k\"\n RECNO=3\n>\n"},
        {"cell own class wins", [](THtmlTable& t) { t.cellClass = "k"; t.OpenCell("p"); }, "<TD\n class=\"p\"\n>\n"},
    };
    for (const auto& c : cases) {
        // A new table for each case, since both the text and the default classes would otherwise
        // carry over into the next.
        THtmlTable t;
        c.act(t);
        EXPECT_EQ(t.text, c.expected) << c.name;
    }
}

TEST(InfoHtmlWriter, Document) {
    const std::string head =
        "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=Windows-1250\">\n";
    THtml page;
    // With no title, head text or style set, their lines are left out altogether instead of being
    // written empty.
    page.text = "body\n";
    EXPECT_EQ(WriteHtmlDocument(page), head + "</head>\n<body>\nbody\n</body>\n");
    // This text has no line end, and the expected "x</body>" shows that none is added, whereas the
    // extra head text does get one.
    page.text = "x";
    page.title = "T";
    page.headText = "<meta name=\"a\">";
    page.style = "td { }";
    EXPECT_EQ(WriteHtmlDocument(page), head + "<title>T</title>\n<meta name=\"a\">\n"
                                              "<style type=\"text/css\"><!--\ntd { }\n--></style>\n"
                                              "</head>\n<body>\nx</body>\n");
    // Only the charset named in the meta tag is checked here; the fields set above stay in force.
    page.charset = "UTF-8";
    EXPECT_NE(WriteHtmlDocument(page).find("charset=UTF-8\">"), std::string::npos);
}

TEST(InfoHtmlWriter, Numbers) {
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int. It is
    // the edge case because its negation does not fit either.
    const std::pair<int, const char*> cases[] = {{-5, "-5"}, {0, "0"}, {42, "42"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(IntToStdString(n), text);
}

TEST(InfoHtmlWriter, Escape) {
    // The ampersand must be replaced before or together with the others: done last, it would turn
    // "&lt;" into "&amp;lt;".
    EXPECT_EQ(HtmlEscape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
    // Bytes outside ASCII pass through unchanged, so a UTF-8 text stays as it was.
    EXPECT_EQ(HtmlEscape("Łódź"), "Łódź");
}

// Reads in binary mode, so that line ends are compared as they are on disk.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(InfoHtmlWriter, WriteTextFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vq_info_wtf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "a.htm";
    EXPECT_TRUE(WriteTextFile(file.string(), "first longer text\n"));
    // Shorter than the first text on purpose. Without truncation the file would still hold the
    // tail, "x\nyst longer text".
    EXPECT_TRUE(WriteTextFile(file.string(), "x\ny"));
    EXPECT_EQ(ReadAll(file), "x\ny");
    // Writing nothing still succeeds and leaves a file of length 0, where the old content would
    // otherwise remain.
    EXPECT_TRUE(WriteTextFile(file.string(), ""));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // The folder "no" does not exist. The writer reports failure and leaves no file there.
    const auto missing = dir / "no" / "b.htm";
    EXPECT_FALSE(WriteTextFile(missing.string(), "x"));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(WriteTextFile("", "x"));
    std::filesystem::remove_all(dir);
}

TEST(InfoHtmlWriter, FileOwner) {
    // An empty path opens nothing, and Path() then gives a null pointer, not an empty string, so a
    // caller has to test it before use.
    TVQffile none(std::string(), std::string("r"));
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.Path(), nullptr);
}

}  // namespace
