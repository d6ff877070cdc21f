#pragma once
// The class library's spin edit: a number edit with up/down buttons whose text a form storage
// may set; a text that is no number leaves the value as it is.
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
};

}  // namespace vcl
