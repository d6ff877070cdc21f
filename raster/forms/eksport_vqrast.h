#pragma once
// Raster export dialog and the export's links to the raster-format window: the chosen save format
// and the save options of its controls.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "raster/export/export_record.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QWidget;
class T_imgfVQrast;
namespace vcl { class FormStorage; }

// The export dialog: the source files and their targets side by side, and for the selected
// entries the target folder, format, name, write mode and companion files. Entry i of both lists
// belongs to record i.
class T_eksportVQrast : public QDialog {
    Q_OBJECT
public:
    using EKSP_ = ::EKSP_;  // the export record of one raster

    explicit T_eksportVQrast(QWidget* owner = nullptr);
    ~T_eksportVQrast() override;

    // A source and a target entry showing text, both selected, for the record (owned from now on).
    void AddExportEntry(std::unique_ptr<EKSP_> record, const std::string& text);
    int EntryCount() const { return static_cast<int>(records_.size()); }
    EKSP_* RecordAt(int i) const;
    // The records of the selected source entries, in list order.
    std::vector<EKSP_*> SelectedRecords() const;

    void RefreshExportView();
    void StoreExportOptions();
    void SetFlagsFromText(const std::string& text);
    void ClearExportLists();
    // Store, then refresh: what every change of the entries ends with.
    void StoreAndRefresh();

    // Click on the format panel (the catalogue attaches its format choice).
    std::function<void()> FormatChooser;

    QWidget* pnOryg = nullptr;
    QLabel* pnNameOryg = nullptr;
    QListWidget* LsbPlikiOryg = nullptr;
    QWidget* pnDocel = nullptr;
    QLabel* pnNameDocel = nullptr;
    QListWidget* LsbPlikiDocel = nullptr;
    QSplitter* spliterPliki = nullptr;
    QLabel* pnSciezkiOryg = nullptr;
    QLabel* pnSciezkiDocel = nullptr;
    QLabel* pnFormat = nullptr;
    QGroupBox* gbZapisMode = nullptr;
    QComboBox* cmbZapisMode = nullptr;
    QPushButton* btPrzwroc = nullptr;
    QGroupBox* gbCoZapisac = nullptr;
    QCheckBox* chbGeoref = nullptr;
    QComboBox* cmbKindOfGeoref = nullptr;
    QCheckBox* chbPunkty = nullptr;
    QPushButton* btNazwaPo = nullptr;
    QPushButton* btPrzedNazwa = nullptr;
    QLineEdit* edZnakPrzedPo = nullptr;
    QPushButton* btErasePzedPo = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    vcl::FormStorage* fStorage_eksport = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SourceSelectionChanged();
    void TargetSelectionChanged();
    void ApplyToSelected(const std::function<void(EKSP_&)>& change);
    void ChooseTargetFolder();
    void FormatPanelClicked();
    std::string FormatText(int format) const;

    std::vector<std::unique_ptr<EKSP_>> records_;
    bool syncing_ = false;  // selections and values being set by code
};

// Format index of the first selected entry of the format list, -1 when none is selected.
int GetChosenExportFormat(const T_imgfVQrast& imgf);
// The save options as the window's controls hold them now.
FormatChoices ExportFormatChoices(const T_imgfVQrast& imgf);
// Target extension and save options of the record from the format and the window's controls.
void CopyFormatSettings(const T_imgfVQrast& imgf, int formatIndex, EKSP_& record);
