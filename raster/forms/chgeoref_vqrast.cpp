/*
 * Offers georeference sources as a column of buttons and reports the pressed one as a number in
 * Choice. A source button stores its number and accepts the dialog, while any way of cancelling
 * runs through reject, which puts -1 back. Proportional follows the check box at once, so it is
 * current even when the dialog is cancelled.
 */
#include "chgeoref_vqrast.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "vcl/form_storage.h"

namespace {
constexpr int kButtonColumnWidth = 184;
constexpr int kHeight = 208;
}  // namespace

T_chGeoRefVQrast::T_chGeoRefVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_chGeoRefVQrast"));
    setWindowTitle(QStringLiteral("GEOREFERENCJA:"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(3);
    column->setSizeConstraint(QLayout::SetNoConstraint);

    // One row per source button, in the order shown on screen, which is not the order of the
    // choice numbers. The pointer to pointer lets the loop store each new button in its member.
    struct Source {
        QPushButton** button;
        const char* name;
        const char* text;
        int choice;
    };
    const Source sources[] = {
        {&btnGeoOutside, "btnGeoOutside", "Z pliku zewnętrznego", 4},
        {&btnGeoInside, "btnGeoInside", "Z nagłówka rastra", 3},
        {&btnGeoFence, "btnGeoFence", "Z płotu", 1},
        {&btnGeoWiev, "btnGeoWiev", "Z okna widoku", 0},
        {&btnGeoInteractive, "btnGeoInteractive", "Interaktywna", 2},
    };
    for (const Source& s : sources) {
        auto* b = new QPushButton(QString::fromUtf8(s.text), this);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setAutoDefault(false);
        column->addWidget(b);
        *s.button = b;
        // Copied because s refers to an array local to the constructor, which is gone when the
        // button is clicked.
        const int choice = s.choice;
        connect(b, &QPushButton::clicked, this, [this, choice] {
            Choice = choice;
            accept();
        });
    }
    chbPropor = new QCheckBox(QStringLiteral("Zachowaj proporcje"), this);
    chbPropor->setObjectName(QStringLiteral("chbPropor"));
    chbPropor->setChecked(true);
    // Connected after setChecked(true), which is harmless since Proportional starts as true as
    // well. Later changes, by the user or by code, reach it through this signal.
    connect(chbPropor, &QCheckBox::toggled, this, [this](bool on) { Proportional = on; });
    column->addWidget(chbPropor);
    btnGeoDefault = new QPushButton(QStringLiteral("Domyślna"), this);
    btnGeoDefault->setObjectName(QStringLiteral("btnGeoDefault"));
    btnGeoDefault->setAutoDefault(false);
    column->addWidget(btnGeoDefault);
    connect(btnGeoDefault, &QPushButton::clicked, this, &T_chGeoRefVQrast::reject);

    // Lies beyond the fixed width of the dialog; nothing uses it.
    chlbListOfFiles = new QListWidget(this);
    chlbListOfFiles->setObjectName(QStringLiteral("chlbListOfFiles"));
    chlbListOfFiles->setGeometry(kButtonColumnWidth + 8, 4, 185, kHeight - 8);

    setFixedHeight(kHeight);
    resize(381, kHeight);

    fStorage_georef = new vcl::FormStorage(this, {"chbPropor.Checked"}, objectName());
    fStorage_georef->SetIniFileName(vcl::ProgramIniFile());
    Choice = -1;
}

T_chGeoRefVQrast::~T_chGeoRefVQrast() {
    fStorage_georef->SaveFormPlacement();
    delete fStorage_georef;
}

// Closing a visible QDialog from its title bar also calls reject, so a choice left from an earlier
// run cannot survive any form of cancelling.
void T_chGeoRefVQrast::reject() {
    Choice = -1;
    QDialog::reject();
}

void T_chGeoRefVQrast::showEvent(QShowEvent* event) {
    // Repeated at each show, so the width of 381 set in the constructor, or any other set before,
    // is cut to 184.
    setFixedWidth(kButtonColumnWidth);  // only the button column is in view
    QDialog::showEvent(event);
}
