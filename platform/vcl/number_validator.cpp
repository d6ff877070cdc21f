#include "number_validator.h"

#include <QLineEdit>

#include "vcl.h"

namespace vcl {

QValidator::State TNumberValidator::validate(QString& input, int&) const {
    const std::string text = input.toStdString();
    double v = 0;
    if (TryStrToFloat(text, v)) return Acceptable;
    // A beginning of a number ("", "-", "12,", "1e-") becomes one with a digit more.
    if (TryStrToFloat(text + "0", v)) return Intermediate;
    return Invalid;
}

void AcceptOnlyNumbers(QLineEdit* edit) {
    if (edit) edit->setValidator(new TNumberValidator(edit));
}

}  // namespace vcl
