#include "poziomczyszcz_vqrast.h"
#include "form_helpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* MakeLevel(QWidget* parent, const char* name) {
    auto* s = Named(new QSpinBox(parent), name);
    s->setRange(1, 50);
    s->setValue(1);
    return s;
}

}  // namespace

T_poziomCzyszczMonoVQrast::T_poziomCzyszczMonoVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_poziomCzyszczMonoVQrast"));
    setWindowTitle(QStringLiteral("Zaczernienie"));
    resize(244, 138);

    LbPut = Named(new QLabel(QStringLiteral("Ile pikseli czarnych aby\nwypełnić analizowany piksel?:"), this), "LbPut");
    sePoziomDoZaczernienia = MakeLevel(this, "sePoziomDoZaczernienia");
    chbPut = Named(new QCheckBox(this), "chbPut");
    chbPut->setChecked(true);
    LbErase =
        Named(new QLabel(QStringLiteral("Ile pikseli białych aby\nwymazać analizowany piksel?:"), this), "LbErase");
    sePoziomDoWymazania = MakeLevel(this, "sePoziomDoWymazania");
    chbErase = Named(new QCheckBox(this), "chbErase");
    chbErase->setChecked(true);
    LbDl = Named(new QLabel(QStringLiteral("Określ długość odcinka analizy\nliniowej i wlokierunkowej:"), this), "LbDl");
    seDlugLinii = MakeLevel(this, "seDlugLinii");
    chbAnalOnlyEmptyPix = Named(new QCheckBox(QStringLiteral("Analizuj tylko puste"), this), "chbAnalOnlyEmptyPix");
    chbAnalOnlyFullPix = Named(new QCheckBox(QStringLiteral("Analizuj tylko pełne"), this), "chbAnalOnlyFullPix");

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(chbPut, 0, 0);
    grid->addWidget(LbPut, 0, 1);
    grid->addWidget(sePoziomDoZaczernienia, 0, 2);
    grid->addWidget(chbErase, 1, 0);
    grid->addWidget(LbErase, 1, 1);
    grid->addWidget(sePoziomDoWymazania, 1, 2);
    grid->addWidget(LbDl, 2, 1);
    grid->addWidget(seDlugLinii, 2, 2);
    grid->addWidget(chbAnalOnlyEmptyPix, 3, 1);
    grid->addWidget(chbAnalOnlyFullPix, 4, 1);
    outer->addLayout(grid);
    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel);

    connect(chbPut, &QCheckBox::clicked, this, &T_poziomCzyszczMonoVQrast::UpdateControls);
    connect(chbErase, &QCheckBox::clicked, this, &T_poziomCzyszczMonoVQrast::UpdateControls);
}

void T_poziomCzyszczMonoVQrast::showEvent(QShowEvent* event) {
    UpdateControls();
    QDialog::showEvent(event);
}

void T_poziomCzyszczMonoVQrast::UpdateControls() {
    // Largest threshold and whether the line length applies, for the kinds 100..109.
    struct KindLimits {
        int maxLevel;
        int lineLength;  // 1 enabled, 0 disabled, -1 unchanged
    };
    static const KindLimits kLimits[10] = {{4, 0},  {4, 0},  {9, 0},  {25, 0}, {50, 1},
                                           {50, 1}, {50, 1}, {50, 1}, {50, 1}, {21, -1}};
    if (Kind >= 100 && Kind <= 109) {
        const KindLimits& k = kLimits[Kind - 100];
        sePoziomDoZaczernienia->setMaximum(k.maxLevel);
        sePoziomDoWymazania->setMaximum(k.maxLevel);
        seDlugLinii->setMaximum(50);
        if (k.lineLength >= 0) {
            seDlugLinii->setEnabled(k.lineLength == 1);
            LbDl->setEnabled(k.lineLength == 1);
        }
    }
    sePoziomDoZaczernienia->setEnabled(chbPut->isChecked());
    LbPut->setEnabled(chbPut->isChecked());
    sePoziomDoWymazania->setEnabled(chbErase->isChecked());
    LbErase->setEnabled(chbErase->isChecked());
}

T_poziomCzyszczMonoVQrast::Levels T_poziomCzyszczMonoVQrast::ChosenLevels() const {
    return {sePoziomDoZaczernienia->value(), sePoziomDoWymazania->value(), seDlugLinii->value()};
}
