#pragma once
// "Raster w bazie": date, signature and description of a raster stored in the database.
#include <QDialog>

#include "raster/store/raster_store.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace vcl { class FormStorage; }

class T_bazaVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_bazaVQrast(QWidget* owner = nullptr);
    ~T_bazaVQrast() override;

    // Sets the date as the program does: the field counts as untouched until the user edits it.
    void SetDate(const QDate& date);
    bool DateModified() const { return dateModified_; }
    JournalAttributes Attributes() const;

    QDateEdit* deData = nullptr;
    QLineEdit* edSygnatura = nullptr;
    QPlainTextEdit* memOpis = nullptr;
    QCheckBox* chbNazwaSygnatura = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    vcl::FormStorage* fStorage_baza = nullptr;

private:
    void OkClick();
    void UpdateSignature();
    bool dateModified_ = false;
    bool settingDate_ = false;
};
