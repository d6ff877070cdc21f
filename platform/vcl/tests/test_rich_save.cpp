// The rich edit's rich-text form: escapes, code-page bytes beside Unicode, runs of spaces kept.
#include <gtest/gtest.h>

#include "vcl/rich_save.h"
#include "testing/test_support.h"

namespace {

// Returns what follows the document's head. RTF counts font sizes in half points, so size 8
// appears as \fs16, and the blank after it ends the control word and is no part of the text.
std::string Body(const std::string& text) {
    const std::string doc = vcl::RichTextDocument(text, "Courier New", 8);
    const std::string head = "\\fs16 ";
    const std::size_t at = doc.find(head);
    EXPECT_NE(at, std::string::npos);
    return doc.substr(at + head.size());
}

TEST(RichSave, TextIsWrittenInRichForm) {
    struct Case {
        const char* text;
        const char* body;
    };
    const Case cases[] = {
        {"a b", "a b\\par\n}\n"},
        {"a  b", "a\\'20\\'20b\\par\n}\n"},
        {" a ", "\\'20a\\'20\\par\n}\n"},
        {"x\r\n  1", "x\\par\n\\'20\\'201\\par\n}\n"},
        {"{a}\\", "\\{a\\}\\\\\\par\n}\n"},
        {"a\tb", "a\\tab b\\par\n}\n"},
        {"łó", "\\u322\\'b3\\u243\\'f3\\par\n}\n"},
        {"", "\\par\n}\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Body(c.text), c.body) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(vcl::RichTextDocument("a", "Courier New", 8)
                  .rfind("{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset238 Courier New;}}", 0),
              0u);
}

TEST(RichSave, SavesPlainOrRichAndReportsAMissingFolder) {
    vqtest::TempDir dir;
    ASSERT_TRUE(vcl::SaveRichEditText((dir / "p.txt").string(), "ł 1\n2", false));
    // Plain text is saved in Windows-1250, where ł is B3, with \n widened to \r\n and no line end
    // added after the last line.
    EXPECT_EQ(vqtest::ReadFile(dir / "p.txt"), "\xb3 1\r\n2");
    ASSERT_TRUE(vcl::SaveRichEditText((dir / "p.rtf").string(), "ł 1\n2", true));
    EXPECT_EQ(vqtest::ReadFile(dir / "p.rtf").rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(vcl::SaveRichEditText((dir / "none" / "p.txt").string(), "a", false));
    // The failed save must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST(RichSave, AFileNamedByALinkIsReplacedNotFollowed) {
    // The plain and the rich form are both put through the link check.
    for (const bool rich : {false, true})
        vqtest::ExpectPlantedLinksNotFollowed(rich ? "p.rtf" : "p.txt", [&](const std::filesystem::path& p) {
            EXPECT_TRUE(vcl::SaveRichEditText(p.string(), "nowy", rich));
        });
}

}  // namespace
