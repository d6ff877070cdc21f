/*
 * A decimal spin box that does its own conversion between text and number, in place of Qt's, which
 * goes by the widget's locale. Typed text passes validate, which turns either separator into the
 * user's own, and is then read by valueFromText. Text shown or stored comes from textFromValue, so
 * it is built from the value and not from what stands in the edit.
 */
#include "spin_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include "number_validator.h"
#include "vcl.h"

namespace vcl {

TRxSpinEdit::TRxSpinEdit(QWidget* parent, const QString& name, double value, double step, int decimals, double min,
                         double max)
    : QDoubleSpinBox(parent) {
    setObjectName(name);
    // Decimals and range come before the value, because setValue rounds and clamps to those in
    // force.
    setDecimals(decimals);
    setRange(min, max);
    setSingleStep(step);
    setValue(value);
    QLineEdit* edit = lineEdit();
    connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
        QApplication::beep();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), RefusedKeyHint(this), edit);
    });
}

QString TRxSpinEdit::Text() const { return textFromValue(value()); }

void TRxSpinEdit::SetText(const QString& text) {
    double v = 0;
    if (TryTypedToFloat(text.toStdString(), v)) setValue(v);
}

QValidator::State TRxSpinEdit::validate(QString& input, int&) const {
    const QChar sep = QLatin1Char(DecimalSeparator());
    int point = -1;
    for (int i = 0; i < input.size(); ++i) {
        // A reference into the caller's text: the separator written here is what the edit goes on
        // to show.
        QChar& c = input[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            c = sep;
            if (point >= 0 || decimals() == 0) return QValidator::Invalid;
            point = i;
        } else if (c.isSpace() || c == QLatin1Char('e') || c == QLatin1Char('E')) {
            return QValidator::Invalid;
        } else if (c == QLatin1Char('-') && minimum() >= 0) {
            return QValidator::Invalid;
        }
    }
    // No more decimals than the edit keeps: the value would not be the one shown.
    if (point >= 0 && input.size() - point - 1 > decimals()) return QValidator::Invalid;
    const std::string text = input.toStdString();
    double v = 0;
    // A number out of range may still grow into it: with a minimum of 3, the "1" of "12" has to
    // pass.
    if (TryStrToFloat(text, v))
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    // A beginning of a number ("", "-", "12,") becomes one with a digit more.
    if (TryStrToFloat(text + "0", v)) return QValidator::Intermediate;
    return QValidator::Invalid;
}

// The text is the user's already: nothing for the locale to take out of it.
void TRxSpinEdit::fixup(QString&) const {}

double TRxSpinEdit::valueFromText(const QString& text) const {
    double v = 0;
    // Text that is no number yields the present value, which leaves the edit unchanged.
    return TryTypedToFloat(text.toStdString(), v) ? v : value();
}

QString TRxSpinEdit::textFromValue(double v) const {
    const std::string format = decimals() ? "0." + std::string(static_cast<size_t>(decimals()), '0') : "0";
    return QString::fromStdString(FormatFloat(format, v));
}

}  // namespace vcl
