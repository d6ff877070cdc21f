/*
 * Asks for a level count in a small fixed-size dialog that the caller fills with ShowLevelCount
 * and reads with LevelCount, while its form storage saves the placement on destruction.
 */
#include "setmmlevel_vqrast.h"
#include "form_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "vcl/form_storage.h"

T_setMMLevelVQrast::T_setMMLevelVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_setMMLevelVQrast"));
    setWindowTitle(QStringLiteral("Ustaw poziom:"));
    auto* outer = new QVBoxLayout(this);
    // The layout sizes the window to its contents, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    seSetNMipMapLevel = new QSpinBox(this);
    seSetNMipMapLevel->setObjectName(QStringLiteral("seSetNMipMapLevel"));
    seSetNMipMapLevel->setRange(1, 10);
    seSetNMipMapLevel->setValue(1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Ilość poziomów rozdzielczości:"), this));
    row->addWidget(seSetNMipMapLevel);
    outer->addLayout(row);
    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel);

    fStorage_setlevel = new vcl::FormStorage(this, {}, objectName());
    fStorage_setlevel->SetIniFileName(vcl::ProgramIniFile());
}

T_setMMLevelVQrast::~T_setMMLevelVQrast() {
    fStorage_setlevel->SaveFormPlacement();
    delete fStorage_setlevel;
}

// The spin box clamps to its range, so 0 shows as 1 and 12 as 10.
void T_setMMLevelVQrast::ShowLevelCount(int levels) { seSetNMipMapLevel->setValue(levels); }
int T_setMMLevelVQrast::LevelCount() const { return seSetNMipMapLevel->value(); }
