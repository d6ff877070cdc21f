#pragma once
// Document-kind chooser: available kinds on the left, chosen ones on the right; each entry
// carries its kind identifier as Qt::UserRole data (int).
#include "chfiletype_vqrast.h"

class T_ch_doktypeVQrast : public T_chooserWindow {
    Q_OBJECT
public:
    explicit T_ch_doktypeVQrast(QWidget* owner = nullptr);

    QListWidget* LbsAvailableTypesBaza = nullptr;
    QListWidget* LbsChoosenTypesBaza = nullptr;
    QToolButton* sbOneLeftRightBaza = nullptr;
    QToolButton* sbOneRightLeftBaza = nullptr;
    QToolButton* sbAllLeftRightBaza = nullptr;
    QToolButton* sbAllRightLeftBaza = nullptr;
    QToolButton* sbRefreshTypesBaza = nullptr;
};
