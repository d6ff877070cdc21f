#pragma once
// The parcel land-use editor: precinct, register unit, area and land-use rows of a parcel label,
// edited modally and written back as one change of the element.
#include <memory>

#include "tools/register/atrybdz_rows.h"
#include "tools/core/plugin_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TMBElement;
namespace vcl {
class FormStorage;
}

class TAtrybDzFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TAtrybDzFrm(QWidget* owner);
    ~TAtrybDzFrm() override;

    // 1: OK was pressed (the write may still have failed); 2: cancelled, or nothing to edit.
    int EditElement(TMBElement* el);

    // The rows' dictionary checks (the plug-in's dictionary unless replaced).
    TKluzRows& Rows() { return rows_; }

    void FormCreate();
    bool RefrBBClick();
    void PoprawTBClick();
    void CzyscTBClick();
    void JRCmBDropDown();

private:
    bool Load();
    void Save(TMBElement& copy);
    void ShowRows();
    void ShowRow(int index);
    void RowEdited(int index);
    void AppendRow();
    void RemoveRow(int index);
    void ShowCurrentMessage();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TMBElement* element_ = nullptr;
    bool registerFactory_ = false;
    bool filling_ = false;
    TKluzRows rows_;
    QComboBox *obreb_, *jr_;
    QLineEdit* area_;
    QTableWidget* grid_;
    QLabel* blad_;
    std::unique_ptr<vcl::FormStorage> fs_;
};

// The attribute tool's way in for a parcel label: the window made on first use (kept in
// AtrybDzFrm until the plug-in unloads), then TAtrybDzFrm::EditElement.
int EditParcelLandUse(TMBElement* el);
