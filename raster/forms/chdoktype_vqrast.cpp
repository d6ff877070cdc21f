/*
 * Builds the document-kind variant of the chooser window. The size is set before BuildChooser,
 * which lays out from it, and controls_ is then stored so that later resizes move the controls.
 */
#include "chdoktype_vqrast.h"

T_ch_doktypeVQrast::T_ch_doktypeVQrast(QWidget* owner) : T_chooserWindow(owner) {
    setObjectName(QStringLiteral("_ch_doktypeVQrast"));
    setWindowTitle(QStringLiteral("Typy dokumentów"));
    resize(201, 155);
    const ChooserControls c = BuildChooser(this, QStringLiteral("Baza"));
    controls_ = c;
    LbsAvailableTypesBaza = c.available;
    LbsChoosenTypesBaza = c.chosen;
    sbOneLeftRightBaza = c.oneLeftRight;
    sbOneRightLeftBaza = c.oneRightLeft;
    sbAllLeftRightBaza = c.allLeftRight;
    sbAllRightLeftBaza = c.allRightLeft;
    sbRefreshTypesBaza = c.refresh;
}
