#pragma once
// Database raster manager: a list of the database's rasters or of files to store, with the buttons
// of the database store (wired by the catalogue) and a marked/all counter.
#include <QDialog>
#include <string>
#include <vector>

#include "raster/store/stored_rasters.h"

class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;

class T_managerBazaVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_managerBazaVQrast(QWidget* owner = nullptr);

    void UpdateModeButtons();  // mode 0: delete and refresh; else add, remove and store
    // Mode 0 lists the stored rasters (to delete them), mode 1 files to store.
    bool ListsStoredRasters() const;
    void ShowMode(int mode);
    void UpdateCounter();      // "marked/all"
    // One line with its record; the counter shows "0/<lines>".
    void AddLine(const std::string& text, const RastBaza& record);
    // Exactly the stored rasters as "B" lines (none: an empty list).
    void ShowStoredRasters(const std::vector<StoredRasterRow>& rows);
    // The lines, their records and their marks (the list's selection).
    int LineCount() const;
    RastBaza Record(int line) const;
    bool LineMarked(int line) const;
    void ClearMarks();
    // A file line whose file was stored: a marked "B" line with the stored record.
    void MarkStored(int line, const RastBaza& record);
    void RemoveLine(int line);
    void RemoveMarkedLines();

    QListWidget* lbRastryBaza = nullptr;
    QComboBox* cmbMode = nullptr;
    QToolButton* sbDeleteRasterBaza = nullptr;
    QToolButton* sbRefreshBaza = nullptr;
    QToolButton* sbAddFilesToList = nullptr;
    QToolButton* sbDelFromList = nullptr;
    QToolButton* sbSaveFilesToBaza = nullptr;
    QToolButton* sbCloseManager = nullptr;
    QLabel* LbIlosc = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Never shown: four edits that empty themselves when clicked.
class T_experymVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_experymVQrast(QWidget* owner = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
