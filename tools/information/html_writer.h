#pragma once
// Small builders of HTML text as plain 8-bit strings; nothing they are given is escaped.
#include <string>

class THtmlBase {
public:
    std::string text;

    void AppendLine(const std::string& s);
    void AppendClass(const std::string& c);
    void OpenTag(const std::string& t, const std::string& c = {}, const std::string& a = {});
    void CloseTag(const std::string& t);
    void OpenDiv(const std::string& c = {}, const std::string& a = {});
    void CloseDiv();
    void LineBreak();
    void Image(const std::string& s, const std::string& c = {}, const std::string& a = {});
};

class THtmlPart : public THtmlBase {
public:
    std::string tag;

    THtmlPart() = default;
    explicit THtmlPart(std::string t) : tag(std::move(t)) {}
    void Open(const std::string& c = {}, const std::string& a = {}) { OpenTag(tag, c, a); }
    void Close() { CloseTag(tag); }
};

class THtmlTable : public THtmlPart {
public:
    std::string rowClass;
    std::string unused;
    std::string cellClass;

    THtmlTable() : THtmlPart("TABLE") {}
    void OpenRow(const std::string& c = {}, const std::string& a = {});
    void OpenCell(const std::string& c = {}, const std::string& a = {});
    void CloseCell() { CloseTag("TD"); }
    void CloseRow() { CloseTag("TR"); }
};

// A whole page: `text` is the body.
class THtml : public THtmlPart {
public:
    std::string headText;
    std::string title;
    std::string style;
    std::string charset = "Windows-1250";
};

std::string WriteHtmlDocument(const THtml& page);
std::string IntToStdString(int n);
// Escapes the characters that are markup in HTML text and attribute values.
std::string HtmlEscape(const std::string& s);
