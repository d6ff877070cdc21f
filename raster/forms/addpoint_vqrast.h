#pragma once
// Dialog of a typed adjustment point: name, primary (upper row) and secondary (lower row)
// coordinates.
#include <QDialog>

class QLineEdit;
class QPushButton;
namespace vcl { class FormStorage; }

class T_addpointVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_addpointVQrast(QWidget* owner = nullptr);
    ~T_addpointVQrast() override;

    // OK: converts the four coordinates; the first that fails is reported and the dialog stays.
    void sbOkClick();

    QLineEdit* edNr = nullptr;
    QLineEdit* edXp = nullptr;
    QLineEdit* edYp = nullptr;
    QLineEdit* edXw = nullptr;
    QLineEdit* edYw = nullptr;
    QPushButton* sbOk = nullptr;
    QPushButton* sbCancel = nullptr;
    vcl::FormStorage* fStorage_addpoint = nullptr;

    // The coordinates converted by the last OK.
    double Xp = 0.0, Yp = 0.0, Xw = 0.0, Yw = 0.0;

protected:
    void showEvent(QShowEvent* event) override;
};
