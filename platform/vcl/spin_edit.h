#pragma once
// The class library's spin edit: a number edit with up/down buttons whose text a form storage
// may set; a text that is no number leaves the value as it is. It shows the user's decimal
// separator and takes '.' and ',' alike for it, as the number edit does; a refused key beeps and
// shows what the field takes.
#include <QDoubleSpinBox>

namespace vcl {

class TRxSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText)
public:
    // decimals 0: a whole-number edit.
    TRxSpinEdit(QWidget* parent, const QString& name, double value = 0, double step = 1, int decimals = 0,
                double min = -1e9, double max = 1e9);
    QString Text() const;
    using QDoubleSpinBox::lineEdit;
    void SetText(const QString& text);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
};

}  // namespace vcl
