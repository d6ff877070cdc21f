#pragma once
// Dialog asking for the number of resolution levels.
#include <QDialog>

class QPushButton;
class QSpinBox;
namespace vcl { class FormStorage; }

class T_setMMLevelVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_setMMLevelVQrast(QWidget* owner = nullptr);
    ~T_setMMLevelVQrast() override;

    // The number of levels the dialog offers and, after OK, the one chosen.
    void ShowLevelCount(int levels);
    int LevelCount() const;

    QSpinBox* seSetNMipMapLevel = nullptr;  // 1..10
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    vcl::FormStorage* fStorage_setlevel = nullptr;
};
