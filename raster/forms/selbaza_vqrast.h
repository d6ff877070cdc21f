#pragma once
// Filter window of the database import by attributes: document kind, date, range.
#include <QDialog>

#include "raster/store/stored_rasters.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
namespace vcl { class FormStorage; }

class T_selBazaVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_selBazaVQrast(QWidget* owner = nullptr);
    ~T_selBazaVQrast() override;

    void UpdateGroups();  // each filter's controls follow its check box
    // The criteria as the window shows them, the range in drawing axes (its X fields hold
    // northings, its Y fields eastings). The kind is 0 when KindChosen is false.
    StoredRasterCriteria Criteria() const;
    // Whether the kind chooser's item carries a kind's number.
    bool KindChosen() const;

    QCheckBox* chbIfRodzaj = nullptr;
    QComboBox* cmbRodzaj = nullptr;
    QToolButton* sbRefreshRodzaj = nullptr;
    QCheckBox* chbIfData = nullptr;
    QDateEdit* dteStart = nullptr;
    QDateEdit* dteStop = nullptr;
    QCheckBox* chbZakres = nullptr;
    QDoubleSpinBox* seXLD = nullptr;   // surveyors' axes
    QDoubleSpinBox* seYLD = nullptr;
    QDoubleSpinBox* seXPG = nullptr;
    QDoubleSpinBox* seYPG = nullptr;
    QToolButton* tbPobierzZakres = nullptr;  // caption: the range source
    QMenu* pmZakres = nullptr;
    QAction* PobierzZMapy = nullptr;
    QAction* PobierzzPlotu = nullptr;
    QPushButton* btnWybierz = nullptr;
    QPushButton* btnAnuluj = nullptr;
    vcl::FormStorage* fStorage_selBaza = nullptr;

private:
    QList<QLabel*> rangeLabels_;
};
