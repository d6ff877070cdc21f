/*
 * Renders history rows as an HTML table and maps a position in that HTML back to a row number. The
 * link between the two directions is the RECNO attribute that HistoryBody puts on each cell and
 * RecNoAtSourcePos reads again. Changing the attribute or the one-cell-per-row layout on one side
 * therefore requires changing the other.
 */
#include "tools/information/history_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "tools/information/html_writer.h"

const char* const kHistoryStyle =
    "table { background-color:gray; margin-top:5px; white-space: nowrap; font-size: 9pt; font-family: Tahoma; "
    "float: center; cursor: default; }th { background-color:silver; }tr.highlight { background-color: #e4ebfb; }tr "
    "{ background-color: lightyellow; }*.data_p { color: black; }*.data_k { color: red; }*.data_p_highlight { "
    "color: black; }*.data_k_highlight { color: red; }img.minima { float: right; width: 1px; height: 1px; }";

std::string HistoryBody(const std::vector<THistoryRow>& rows, bool first, int selectedRecNo) {
    THtmlTable table;
    table.Open();
    int c = 0;
    for (const THistoryRow& row : rows) {
        // On a first showing the top row is lit whatever selectedRecNo holds. Otherwise
        // selectedRecNo 3 lights the row with c equal to 2, and 0 again lights the top one.
        const bool lit = first ? c == 0 : (c + 1 == selectedRecNo || (selectedRecNo == 0 && c == 0));
        table.OpenRow(lit ? "highlight" : "");
        // Record numbers count from 1, as the dataset's do, which leaves 0 free to mean no row.
        table.OpenCell("", "RECNO=" + IntToStdString(c + 1));
        if (row.struckOut) {
            table.OpenDiv(lit ? "data_k_highlight" : "data_k");
            table.text += "<B>Wykreślenie:</B>" + HtmlEscape(row.wykreslenie);
            table.CloseDiv();
        }
        table.OpenDiv(lit ? "data_p_highlight" : "data_p");
        table.text += "<B>Podstawa:</B>" + HtmlEscape(row.podstawa);
        table.LineBreak();
        table.text += "<B>Powstanie:</B>" + HtmlEscape(row.powstanie);
        table.CloseDiv();
        table.Image("obrazek", "minima");
        table.CloseCell();
        table.CloseRow();
        ++c;
    }
    table.Close();
    THtmlBase body;
    body.AppendLine("<CENTER>");
    body.AppendLine(table.text);
    body.AppendLine("</CENTER>");
    return body.text;
}

std::string HistoryPage(const std::string& body) {
    THtml page;
    page.style = kHistoryStyle;
    page.text = body;
    return WriteHtmlDocument(page);
}

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

}  // namespace

// Finds the cell around pos and returns its record number, or 0 outside any cell. In "<td
// recno=2>x</td>" position 12 gives a = 0 and b = 13, and the number is read at index 10.
long RecNoAtSourcePos(const std::string& source, int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= source.size()) return 0;
    // Lower-casing byte by byte keeps the length, so pos still points at the same place while tags
    // match in either case.
    const std::string s = Lower(source);
    const std::size_t p = static_cast<std::size_t>(pos);
    // A click on a cell's opening tag counts as a click in that cell.
    const std::size_t a = s.rfind("<td", p);
    if (a == std::string::npos) return 0;
    const std::size_t b = s.find("</td>", p);
    if (b == std::string::npos || a >= b) return 0;
    // A cell closed between its opening and the position: the position lies between cells.
    const std::size_t closed = s.find("</td>", a);
    if (closed < p && closed < b) return 0;
    const std::string cell = s.substr(a, b - a);
    const std::size_t r = cell.find("recno=");
    if (r == std::string::npos) return 0;
    // The 6 skips "recno="; atol then stops at the first character that is not a digit, and gives
    // 0 if there is no number.
    return std::atol(cell.c_str() + r + 6);
}
