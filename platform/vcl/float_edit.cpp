/*
 * A number edit whose value lives only in its text: reading parses what is typed, writing formats
 * it. Rounding by Format therefore carries into the next GetFloatValue: with "0.00", 1.239 reads
 * back as 1.24.
 */
#include "float_edit.h"

#include <QString>
#include <charconv>

#include "number_validator.h"
#include "vcl.h"

namespace vcl {

TRsFloatEdit::TRsFloatEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    AcceptOnlyNumbers(this);
}

double TRsFloatEdit::GetFloatValue() const {
    double v = 0;
    return TryTypedToFloat(text().toStdString(), v) ? v : 0.0;
}

std::string TRsFloatEdit::FormatValue(double v) const {
    if (!Format.empty()) return FormatFloat(Format, v);
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, r.ptr);
    for (char& c : out)
        if (c == '.') c = DecimalSeparator();
    return out;
}

void TRsFloatEdit::SetFloatValue(double v) {
    setText(QString::fromStdString(FormatValue(v)));
    setModified(false);
}

void TRsFloatEdit::focusOutEvent(QFocusEvent* e) {
    double v = 0;
    if (FormatOnExit && TryTypedToFloat(text().toStdString(), v)) {
        // setText clears the modified flag, which would hide the user's edit, so the flag is put
        // back after the reformatting.
        const bool changed = isModified();
        setText(QString::fromStdString(FormatValue(v)));
        setModified(changed);
    }
    QLineEdit::focusOutEvent(e);
}

}  // namespace vcl
