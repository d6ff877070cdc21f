/*
 * Collects the date, signature and description of a raster and accepts them only when the blue
 * fields pass a check in OkClick. The check box decides which rule applies: ticked, it disables
 * the signature edit and the date must have been edited by the user; unticked, both the signature
 * and the date are tested by value. Two flags tell a user's edit of the date from one made through
 * SetDate. The box's state is kept between runs by the form storage, and Attributes reads the
 * fields as they stand.
 */
#include "baza_vqrast.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "vcl/form_storage.h"
#include "vcl/vq_boxes.h"

namespace {

// The blue of the fields that must be filled (the stored colour value 16641237).
void MakeBlue(QWidget* w) { w->setStyleSheet(QStringLiteral("background-color: #d5ebfd;")); }

}  // namespace

T_bazaVQrast::T_bazaVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_bazaVQrast"));
    setWindowTitle(QStringLiteral("Raster w bazie"));
    deData = new QDateEdit(this);
    deData->setObjectName(QStringLiteral("deData"));
    deData->setCalendarPopup(true);
    deData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edSygnatura = new QLineEdit(this);
    edSygnatura->setObjectName(QStringLiteral("edSygnatura"));
    memOpis = new QPlainTextEdit(this);
    memOpis->setObjectName(QStringLiteral("memOpis"));
    chbNazwaSygnatura = new QCheckBox(QStringLiteral("Sygnatura=Nazwa"), this);
    chbNazwaSygnatura->setObjectName(QStringLiteral("chbNazwaSygnatura"));
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    MakeBlue(deData);
    MakeBlue(edSygnatura);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data rastra:"), deData);
    form->addRow(QStringLiteral("Sygnatura:"), edSygnatura);
    form->addRow(QString(), chbNazwaSygnatura);
    form->addRow(QStringLiteral("Opis:"), memOpis);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btOk, &QPushButton::clicked, this, &T_bazaVQrast::OkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chbNazwaSygnatura, &QCheckBox::toggled, this, &T_bazaVQrast::UpdateSignature);
    // dateChanged fires for setDate as well as for typing, so settingDate_ filters out the changes
    // made by SetDate.
    connect(deData, &QDateEdit::dateChanged, this, [this] {
        if (!settingDate_) dateModified_ = true;
    });

    fStorage_baza = new vcl::FormStorage(this, {"chbNazwaSygnatura.Checked"}, objectName());
    fStorage_baza->SetIniFileName(vcl::ProgramIniFile());
    fStorage_baza->RestoreFormPlacement();
    // Needed besides the toggled connection: when the restored state equals the current one, no
    // signal comes and the edit's enabled state would not be set.
    UpdateSignature();
}

T_bazaVQrast::~T_bazaVQrast() {
    fStorage_baza->SaveFormPlacement();
    delete fStorage_baza;
}

// setDate emits its signal before it returns, so the flag has to surround the call. An earlier
// edit by the user is forgotten too, as dateModified_ ends up false.
void T_bazaVQrast::SetDate(const QDate& date) {
    settingDate_ = true;
    deData->setDate(date);
    settingDate_ = false;
    dateModified_ = false;
}

// The signature text is returned even while its edit is disabled, so the result alone does not
// show whether the box was ticked.
JournalAttributes T_bazaVQrast::Attributes() const {
    return {deData->date(), edSygnatura->text().toStdString(), memOpis->toPlainText().toStdString()};
}

void T_bazaVQrast::UpdateSignature() { edSygnatura->setEnabled(!chbNazwaSygnatura->isChecked()); }

void T_bazaVQrast::OkClick() {
    // Spaces do not count as a signature: "  " becomes empty and is refused. The date must be
    // later than 1899-12-30, so that day itself fails. With the edit disabled, a date given only
    // through SetDate is not enough.
    const bool ok = edSygnatura->isEnabled()
                        ? !edSygnatura->text().remove(QLatin1Char(' ')).isEmpty() && deData->date() > QDate(1899, 12, 30)
                        : dateModified_;
    if (ok) {
        accept();
        return;
    }
    WarningBox("Wszystkie niebieskie pola muszą zostać wypełnione!", "VADuravo", BoxScope::Plain);
}
