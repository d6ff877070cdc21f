/*
 * Builds HTML by appending fragments to a string, with a newline after each fragment. Tags, rows
 * and cells go through OpenTag and CloseTag, and WriteHtmlDocument wraps the collected body in a
 * head. Nothing checks nesting, so callers must pair opens and closes.
 */
#include "tools/information/html_writer.h"

void THtmlBase::AppendLine(const std::string& s) {
    text += s;
    text += '\n';
}

void THtmlBase::AppendClass(const std::string& c) {
    if (!c.empty()) AppendLine(" class=\"" + c + "\"");
}

// A tag is spread over several lines: the name, the optional class and attributes, then the
// closing bracket. The newlines inside the tag count as plain white space in HTML.
void THtmlBase::OpenTag(const std::string& t, const std::string& c, const std::string& a) {
    AppendLine("<" + t);
    AppendClass(c);
    if (!a.empty()) AppendLine(" " + a);
    AppendLine(">");
}

void THtmlBase::CloseTag(const std::string& t) { AppendLine("</" + t + ">"); }

void THtmlBase::OpenDiv(const std::string& c, const std::string& a) { OpenTag("div", c, a); }

void THtmlBase::CloseDiv() { CloseTag("div"); }

void THtmlBase::LineBreak() { AppendLine("<br>"); }

void THtmlBase::Image(const std::string& s, const std::string& c, const std::string& a) {
    AppendLine("<IMG SRC=\"" + s + "\"");
    AppendClass(c);
    if (!a.empty()) AppendLine(" " + a);
    AppendLine(">");
}

// An empty class argument falls back to the table's rowClass; if that is empty too, no class
// attribute is written.
void THtmlTable::OpenRow(const std::string& c, const std::string& a) { OpenTag("TR", c.empty() ? rowClass : c, a); }

void THtmlTable::OpenCell(const std::string& c, const std::string& a) { OpenTag("TD", c.empty() ? cellClass : c, a); }

std::string WriteHtmlDocument(const THtml& page) {
    std::string out = "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=" + page.charset + "\">\n";
    if (!page.title.empty()) out += "<title>" + page.title + "</title>\n";
    if (!page.headText.empty()) out += page.headText + "\n";
    if (!page.style.empty()) out += "<style type=\"text/css\"><!--\n" + page.style + "\n--></style>\n";
    out += "</head>\n<body>\n";
    out += page.text;
    out += "</body>\n";
    return out;
}

std::string IntToStdString(int n) { return std::to_string(n); }

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again.
std::string HtmlEscape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}
