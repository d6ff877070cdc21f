#pragma once
// The number edit of the component pack: a line edit with a float format ("0.00"), a value read
// and written through it, and optionally its text reformatted when it loses the focus.
#include <QLineEdit>
#include <string>

namespace vcl {

class TRsFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRsFloatEdit(QWidget* parent = nullptr, const QString& name = {});

    // The display format; empty: the plain shortest text of the value.
    std::string Format;
    bool FormatOnExit = false;

    // The text read with '.' or ',' as the decimal separator; 0 when it is no number.
    double GetFloatValue() const;
    // The value shown with the format.
    void SetFloatValue(double v);
    // The value as the format shows it.
    std::string FormatValue(double v) const;

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

}  // namespace vcl
