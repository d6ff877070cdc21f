#pragma once
// Lets a line edit take only a number (sign, digits, the decimal separator, exponent), and what
// may still become one while it is typed. '.' and ',' are both taken as the decimal separator and
// shown as the user's; a key the edit refuses beeps and shows what the field takes.
#include <QValidator>

class QLineEdit;
class QWidget;

namespace vcl {

class TNumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit TNumberValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// What a number field shows when a key is refused: its own hint (tool tip) first, if it has one.
QString RefusedKeyHint(const QWidget* field);

// Puts a number validator on the edit (owned by it), and the beep and hint on a refused key.
void AcceptOnlyNumbers(QLineEdit* edit);

}  // namespace vcl
