#include "number_validator.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include "vcl.h"

namespace vcl {

QValidator::State TNumberValidator::validate(QString& input, int&) const {
    // Either separator typed is the user's; the text keeps its length, so the cursor stays.
    const QChar sep = QLatin1Char(DecimalSeparator());
    for (QChar& c : input)
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) c = sep;
    // A blank would be taken at an end and turn the next digit away: none is let in.
    for (const QChar c : input)
        if (c.isSpace()) return Invalid;
    const std::string text = input.toStdString();
    double v = 0;
    if (TryStrToFloat(text, v)) return Acceptable;
    // A beginning of a number ("", "-", "12,", "1e-") becomes one with a digit more.
    if (TryStrToFloat(text + "0", v)) return Intermediate;
    return Invalid;
}

QString RefusedKeyHint(const QWidget* field) {
    const QString takes = QStringLiteral("tu wpisuje się liczbę: cyfry, znak, przecinek lub kropka dziesiętna, "
                                         "wykładnik e (np. 1234,5)");
    const QString own = field ? field->toolTip().trimmed() : QString();
    if (own.isEmpty()) return takes.at(0).toUpper() + takes.mid(1);
    return own + QStringLiteral(": ") + takes;
}

void AcceptOnlyNumbers(QLineEdit* edit) {
    if (!edit) return;
    edit->setValidator(new TNumberValidator(edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        QApplication::beep();
        const QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
        QToolTip::showText(at, RefusedKeyHint(edit), edit);
    });
}

}  // namespace vcl
