/*
 * Saves text as an RTF document or as plain Windows-1250 text with CR LF line ends.
 * SaveRichEditText picks the form, and both go through WriteFileReplacing, whose result it
 * returns.
 */
#include "rich_save.h"

#include <QList>
#include <QString>
#include <cstdio>
#include <fstream>

#include "text_file.h"

namespace vcl {

namespace {

// Drops each CR and puts one before each LF, so "a\nb" and "a\r\nb" both come out as "a\r\nb"; a
// lone CR vanishes.
std::string PlainLines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string RichTextDocument(const std::string& text, const std::string& font, int points) {
    // The font name goes in unescaped, so it must hold no braces, backslash or semicolon. RTF
    // counts font size in half points: 10 points give fs20. The uc1 announces one fallback
    // character after each Unicode escape, which the loop below must supply.
    std::string out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset238 " + font +
                      ";}}\n\\pard\\plain\\f0\\fs" + std::to_string(points * 2) + " ";
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    char buf[32];
    // As UCS-4, a character beyond 0xFFFF is one element, not a surrogate pair.
    const auto text32 = q.toUcs4();
    for (qsizetype i = 0; i < text32.size(); ++i) {
        const char32_t cp = static_cast<char32_t>(text32[i]);
        switch (cp) {
        case '\r': continue;
        case '\n': out += "\\par\n"; continue;
        case ' ':
            // Columns are runs of spaces: only a space between two other characters is written
            // as is; readers that fold white space keep the others as written.
            if (i > 0 && !IsBlank(text32[i - 1]) && i + 1 < text32.size() && !IsBlank(text32[i + 1]))
                out += ' ';
            else
                out += "\\'20";
            continue;
        case '\\': out += "\\\\"; continue;
        case '{': out += "\\{"; continue;
        case '}': out += "\\}"; continue;
        // The space ends the control word and is not part of the text.
        case '\t': out += "\\tab "; continue;
        default: break;
        }
        // ASCII is written as is; a code point above 0xFFFF does not fit one escape and becomes a
        // question mark.
        if (cp < 0x80 || cp > 0xFFFF) {
            out += cp < 0x80 ? static_cast<char>(cp) : '?';
            continue;
        }
        // Unicode with the code page's byte for readers that know no Unicode.
        const std::string fallback = EncodeWindows1250(QString::fromUcs4(&cp, 1).toStdString());
        // The escape takes a signed 16-bit number: U+FB01 is 64257 and is written as -1279, while
        // U+0105 stays 261 and is followed by its code page byte b9.
        const int signedCp = cp > 0x7FFF ? static_cast<int>(cp) - 0x10000 : static_cast<int>(cp);
        std::snprintf(buf, sizeof buf, "\\u%d\\'%02x", signedCp,
                      fallback.empty() ? '?' : static_cast<unsigned char>(fallback[0]));
        out += buf;
    }
    out += "\\par\n}\n";
    return out;
}

bool SaveRichEditText(const std::string& path, const std::string& text, bool rich, const std::string& font, int points,
                      std::string* why) {
    const std::string body = rich ? RichTextDocument(text, font, points) : EncodeWindows1250(PlainLines(text));
    return WriteFileReplacing(path, body, why);
}

}  // namespace vcl
