#pragma once
// Lets a line edit take only a number in the user's form (sign, digits, the decimal separator,
// exponent), and what may still become one while it is typed.
#include <QValidator>

class QLineEdit;

namespace vcl {

class TNumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit TNumberValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// Puts a number validator on the edit (owned by it).
void AcceptOnlyNumbers(QLineEdit* edit);

}  // namespace vcl
