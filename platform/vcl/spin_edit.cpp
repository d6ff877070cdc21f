#include "spin_edit.h"

#include "vcl.h"

namespace vcl {

TRxSpinEdit::TRxSpinEdit(QWidget* parent, const QString& name, double value, double step, int decimals, double min,
                         double max)
    : QDoubleSpinBox(parent) {
    setObjectName(name);
    setDecimals(decimals);
    setRange(min, max);
    setSingleStep(step);
    setValue(value);
}

QString TRxSpinEdit::Text() const { return QString::fromStdString(FormatFloat(decimals() ? "0." + std::string(decimals(), '0') : "0", value())); }

void TRxSpinEdit::SetText(const QString& text) {
    double v = 0;
    if (TryStrToFloat(text.toStdString(), v)) setValue(v);
}

}  // namespace vcl
