// The object history page and the choice of a row by a position in its source.
#include <gtest/gtest.h>

#include "tools/information/history_page.h"

namespace {

TEST(InfoHistoryPage, OneRecordExactly) {
    // A record is given as the struck-out flag, its date, Podstawa and Powstanie. The markup is
    // compared to the character, because the line breaks inside the tags are part of the writer's
    // form.
    const std::string body = HistoryBody({{false, "", "X", "Y"}}, true, 0);
    EXPECT_EQ(body,
              "<CENTER>\n<TABLE\n>\n<TR\n class=\"highlight\"\n>\n<TD\n RECNO=1\n>\n<div\n class=\"data_p_highlight\"\n>\n"
              "<B>Podstawa:</B>X<br>\n<B>Powstanie:</B>Y</div>\n<IMG SRC=\"obrazek\"\n class=\"minima\"\n>\n</TD>\n"
              "</TR>\n</TABLE>\n\n</CENTER>\n");
    const std::string page = HistoryPage(body);
    // rfind with start 0 can match only at the beginning, so a result of 0 means that the page
    // starts with this text.
    EXPECT_EQ(page.rfind("<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=Windows-1250\">\n"
                         "<style type=\"text/css\"><!--\ntable { background-color:gray;", 0),
              0u);
    EXPECT_NE(page.find("height: 1px; }\n--></style>\n</head>\n<body>\n<CENTER>\n"), std::string::npos);
}

TEST(InfoHistoryPage, HighlightStruckOutAndEscaping) {
    const std::vector<THistoryRow> rows{{false, "", "a<b", "2020"}, {true, "2021-01-01", "P&Q", "2019"}};
    struct Case {
        bool first;
        int selected;
        int lit;  // 1-based row that carries the highlight
    };
    // The flag for the first row wins over the selection, so {true, 2} lights row 1. Without it
    // the selected row is lit, and a selection of 0, meaning none, falls back to row 1.
    for (const Case c : {Case{true, 2, 1}, Case{false, 2, 2}, Case{false, 0, 1}, Case{false, 1, 1}}) {
        const std::string body = HistoryBody(rows, c.first, c.selected);
        const std::size_t lit = body.find("class=\"highlight\"");
        ASSERT_NE(lit, std::string::npos);
        // A second search from just past the first hit proves that exactly one row is lit.
        EXPECT_EQ(body.find("class=\"highlight\"", lit + 1), std::string::npos);
        const std::size_t recno = body.find("RECNO=", lit);
        // One character is enough, as the two rows are numbered 1 and 2.
        EXPECT_EQ(body.substr(recno + 6, 1), std::to_string(c.lit)) << c.first << c.selected;
    }
    const std::string body = HistoryBody(rows, true, 0);
    EXPECT_NE(body.find("<B>Podstawa:</B>a&lt;b<br>"), std::string::npos);
    EXPECT_NE(body.find("<div\n class=\"data_k\"\n>\n<B>Wykreślenie:</B>2021-01-01</div>"), std::string::npos);
    EXPECT_NE(body.find("P&amp;Q"), std::string::npos);
    // Row 1 is the lit one here, so the struck-out row 2 must keep its plain class.
    EXPECT_EQ(body.find("data_k_highlight"), std::string::npos);
}

TEST(InfoHistoryPage, ClicksToRecords) {
    const std::string body = HistoryBody({{false, "", "X", "Y"}, {false, "", "Z", "W"}}, true, 0);
    const auto at = [&](const std::string& what, std::size_t from = 0) {
        return static_cast<int>(body.find(what, from));
    };
    // Searches that start a few characters before this point find the second row's own tags and
    // not those of the first.
    const int second = at("RECNO=2");
    struct Case {
        const char* name;
        int pos;
        long recNo;
    };
    const Case cases[] = {
        {"in the first cell", at("X"), 1},
        {"in the second cell", at("W"), 2},
        {"on the opening tag", at("<TD", second - 10), 2},
        {"before the table", at("<TABLE"), 0},
        {"between rows", at("<TR", second - 30), 0},
        {"after the table", at("</CENTER>"), 0},
        {"negative", -1, 0},
        {"past the end", static_cast<int>(body.size()), 0},
    };
    // 0 stands for no record and is the answer for a position outside the cells, negative or past
    // the end.
    for (const Case& c : cases) EXPECT_EQ(RecNoAtSourcePos(body, c.pos), c.recNo) << c.name;
    // Position 5 lies inside the cell, but the cell carries no number, so there is no record.
    EXPECT_EQ(RecNoAtSourcePos("<td>no number</td>", 5), 0);
    // Tag and attribute names match in either case and the number may have several digits. The
    // opening tag takes 13 characters and x is at 13, so 14 is the "<" of the closing tag, which
    // still belongs to the cell.
    EXPECT_EQ(RecNoAtSourcePos("<Td recno=12>x</tD>", 14), 12);
}

}  // namespace
