/*
 * Translates an edit mask into Qt's input mask and runs a line edit on it. SplitMask cuts the mask
 * into its characters and blank, and QtInputMask rewrites the characters one by one. SetEditMask
 * applies the result but keeps the mask as given, for EditMask to return.
 */
#include "mask_edit.h"

namespace vcl {

namespace {

// The three fields of a mask: characters; literals saved; blank character.
struct MaskParts {
    std::string chars;
    char blank = '_';
};

MaskParts SplitMask(const std::string& mask) {
    MaskParts parts;
    std::size_t i = 0;
    for (; i < mask.size(); ++i) {
        if (mask[i] == '\\' && i + 1 < mask.size()) {
            // An escaped pair is copied whole, so an escaped semicolon does not end the field;
            // QtInputMask resolves the backslash later.
            parts.chars += mask.substr(i, 2);
            ++i;
            continue;
        }
        if (mask[i] == ';') break;
        parts.chars += mask[i];
    }
    // Skip the literals field, then the blank character.
    if (i < mask.size()) i = mask.find(';', i + 1);
    // In "!99-999;1;_" the separators are at 7 and 9, so the blank is read at 10. With fewer
    // fields the default underscore stays.
    if (i != std::string::npos && i + 1 < mask.size()) parts.blank = mask[i + 1];
    return parts;
}

}  // namespace

// The two notations share letters with different meanings, so characters cannot be passed through
// unchanged. "!99-999;1;_" becomes "00-000;_".
QString QtInputMask(const std::string& editMask) {
    const MaskParts parts = SplitMask(editMask);
    if (parts.chars.empty()) return {};
    QString out;
    const std::string& m = parts.chars;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        switch (c) {
        case '0': out += '9'; break;  // required digit
        case '9': out += '0'; break;  // optional digit
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        case '#': out += '#'; break;
        // Copied over, it would switch off case conversion in Qt.
        case '!': break;
        case '<':
            // The pair must be tested before the single sign: together they end case conversion,
            // which Qt writes as one exclamation mark.
            if (i + 1 < m.size() && m[i + 1] == '>') {
                out += '!';
                ++i;
            } else {
                out += '<';
            }
            break;
        case '>': out += '>'; break;
        case '\\':
            if (i + 1 < m.size()) {
                out += '\\';
                out += QChar(m[++i]);
            }
            break;
        default:
            // A literal; Qt's own mask characters among them are escaped.
            if (QStringLiteral("AaNnXx9D0dHhBb#><!\\").contains(QChar(c))) out += '\\';
            out += QString::fromUtf8(&c, 1);
        }
    }
    out += ';';
    out += QChar(parts.blank == ' ' ? ' ' : parts.blank);
    return out;
}

TMaskEdit::TMaskEdit(QWidget* parent, const QString& name) : QLineEdit(parent) { setObjectName(name); }

void TMaskEdit::SetEditMask(const std::string& mask) {
    editMask_ = mask;
    setInputMask(QtInputMask(mask));
}

std::string TMaskEdit::EditText() const {
    if (inputMask().isEmpty()) return text().toStdString();
    // hasAcceptableInput aside: an edit holding only the mask's literals counts as empty.
    const QString shown = text();
    QLineEdit probe;
    // An untouched edit with the same mask shows what the literals alone look like, a lone "-" for
    // "00-000;_".
    probe.setInputMask(inputMask());
    if (shown == probe.text()) return {};
    return shown.toStdString();
}

void TMaskEdit::SetEditText(const std::string& text) {
    setText(QString::fromStdString(text));
    // Text set by code does not count as the user's edit.
    setModified(false);
}

}  // namespace vcl
