#pragma once
// Database-store window; the database store fills it.
#include <QDialog>

namespace vcl { class FormStorage; }

class T_bazaVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_bazaVQrast(QWidget* owner = nullptr);
    ~T_bazaVQrast() override;

    vcl::FormStorage* fStorage_baza = nullptr;
};
