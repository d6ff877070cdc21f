#pragma once
// The lock dialogs of stored rasters: creating a lock, cancelling it or saving the raster back, and
// the list of a raster's locks with its archival states.
#include <QDialog>
#include <string>
#include <vector>

#include "raster/store/stored_rasters.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTableView;
class QWidget;

class T_addblockbazaVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_addblockbazaVQrast(QWidget* owner = nullptr);

    void chbKERGClick();
    // What "Archiwizuj raster w bazie" will store, shown under it while it is checked.
    void SetArchiveDescription(const QString& text);
    // After OK: whether the fenced part is stored as an archival copy with the lock.
    bool MakesArchivalCopy() const;

    QCheckBox* chbKERG = nullptr;
    QCheckBox* chbMakeArchiwRast = nullptr;
    QLabel* lbArchiwum = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    std::string OperatId = "NULL";
    std::string OperatText;
    bool FenceOverlaps = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowArchive();
    QString archive_;
};

class T_delblockbazaVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_delblockbazaVQrast(QWidget* owner = nullptr);

    void chbUsunBlokClick();  // also the click of chbSaveRasterBaza: the height and the reason panel
    void btOkClick();
    // After OK: whether the raster is saved back, whether the lock is taken off and why.
    bool SavesBack() const;
    bool CancelsLock() const;
    std::string Reason() const;

    QLabel* LbDataUserUtwBlok = nullptr;
    QLabel* LbDataUserKasBlok = nullptr;
    QCheckBox* chbUsunBlok = nullptr;
    QCheckBox* chbSaveRasterBaza = nullptr;
    QWidget* pnKasBlok = nullptr;
    QComboBox* cmbPowodKasBlokada = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class T_blockbazaListVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_blockbazaListVQrast(QWidget* owner = nullptr);

    // The rows of the lock-list query of one raster.
    void Fill(const std::vector<LockListRow>& rows);
    int RowCount() const;
    std::vector<int> SelectedRows() const;  // in grid order
    std::string Text(int row, int column) const;

    void pmi_ZaznaczWszystkoClick();
    void pmi_OdznaczWszystkoClick();
    void pmi_OdwrocZaznaczenieClick();

    enum Column : int { kLp, kOperat, kUtworzona, kSkasowana, kArchiwum, kRasterHId };

    QTableView* dbgListBlock = nullptr;
    QStandardItemModel* ODSListBlock = nullptr;
    QStatusBar* statusBar = nullptr;
    QMenu* pmListBlock = nullptr;
    QAction* pmi_ZaznaczWszystko = nullptr;
    QAction* pmi_OdznaczWszystko = nullptr;
    QAction* pmi_OdwrocZaznaczenie = nullptr;
    QAction* pmi_DodajKartZaznArch = nullptr;
    QAction* pmi_DodajKartWszystArch = nullptr;
    int RID = -1;
};
