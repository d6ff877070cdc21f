/*
 * Asks for a point's name and two coordinate pairs, and hands the pairs over as doubles only when
 * all four texts convert. Enter walks the edits from the name to the last coordinate, where it
 * acts like the OK button. sbOkClick then fills Xp, Yp, Xw and Yw and closes the dialog with
 * accept, so a caller should read them only after an accepted run. The name is not copied and
 * stays in edNr.
 */
#include "addpoint_vqrast.h"
#include "form_helpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "vcl/form_storage.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

T_addpointVQrast::T_addpointVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_addpointVQrast"));
    setWindowTitle(QStringLiteral("Dodaj punkt:"));

    edNr = Named(new QLineEdit(this), "edNr");
    edXp = Named(new QLineEdit(this), "edXp");
    edYp = Named(new QLineEdit(this), "edYp");
    edXw = Named(new QLineEdit(this), "edXw");
    edYw = Named(new QLineEdit(this), "edYw");
    // Buttons like speed buttons: never focused, so Enter stays with the edits.
    sbOk = Named(new QPushButton(QStringLiteral("OK"), this), "sbOk");
    sbCancel = Named(new QPushButton(QStringLiteral("Anuluj"), this), "sbCancel");
    for (QPushButton* b : {sbOk, sbCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Nr:"), this), 0, 0);
    grid->addWidget(edNr, 0, 1);
    grid->addWidget(edXp, 1, 0, 1, 2);
    grid->addWidget(edYp, 1, 2);
    grid->addWidget(edXw, 2, 0, 1, 2);
    grid->addWidget(edYw, 2, 2);
    grid->addWidget(sbOk, 3, 1);
    grid->addWidget(sbCancel, 3, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edNr, edXp);
    setTabOrder(edXp, edYp);
    setTabOrder(edYp, edXw);
    setTabOrder(edXw, edYw);
    connect(edNr, &QLineEdit::returnPressed, edXp, [this] { edXp->setFocus(); });
    connect(edXp, &QLineEdit::returnPressed, edYp, [this] { edYp->setFocus(); });
    connect(edYp, &QLineEdit::returnPressed, edXw, [this] { edXw->setFocus(); });
    connect(edXw, &QLineEdit::returnPressed, edYw, [this] { edYw->setFocus(); });
    // In the last edit Enter submits instead of moving the focus on, so a whole point can be typed
    // without the mouse.
    connect(edYw, &QLineEdit::returnPressed, this, &T_addpointVQrast::sbOkClick);
    connect(sbOk, &QPushButton::clicked, this, &T_addpointVQrast::sbOkClick);
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::reject);

    fStorage_addpoint = new vcl::FormStorage(this, {}, objectName());
    fStorage_addpoint->SetIniFileName(vcl::ProgramIniFile());
}

// The placement is saved in the destructor body, while the dialog and its child widgets still
// exist. An exception must not leave a destructor, hence the catch.
T_addpointVQrast::~T_addpointVQrast() {
    try {
        fStorage_addpoint->SaveFormPlacement();
    } catch (const std::exception&) {
        // Placement not kept: the next run opens the dialog at its default place.
    }
    delete fStorage_addpoint;
}

// Converts into a local array first and writes the members only after the fourth success. With
// "12.5" in edXp and "abc" in edYp the loop stops at i = 1, and Xp still holds the value of the
// previous OK. The name is not checked, so an empty edNr is accepted.
void T_addpointVQrast::sbOkClick() {
    double values[4] = {};
    const QLineEdit* edits[4] = {edXp, edYp, edXw, edYw};
    for (int i = 0; i < 4; ++i) {
        try {
            values[i] = vcl::StrToFloat(vcl::Trim(edits[i]->text().toStdString()));
        } catch (const std::exception& e) {
            OkCancelBox(std::string("Nieprawidłowe wartości współrzędnych lub ich brak, ERROR: ") + e.what(),
                        "VADuravo", win::MB_ICONWARNING, BoxScope::Plain);
            return;
        }
    }
    Xp = values[0];
    Yp = values[1];
    Xw = values[2];
    Yw = values[3];
    accept();
}

void T_addpointVQrast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edNr->setFocus();
}
