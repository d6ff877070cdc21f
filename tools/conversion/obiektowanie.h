#pragma once
// The conversion window: rules that turn imported elements into map objects, their check, order
// and file, the options and the conversion run.
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "tools/conversion/conversion_options.h"
#include "tools/conversion/obiektowanie_item.h"
#include "tools/core/plugin_window.h"

class QCheckBox;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
namespace vcl {
class FormStorage;
class TToolbar97;
class TToolbarButton97;
}  // namespace vcl

class TObiektowanieFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TObiektowanieFrm(QWidget* owner);
    ~TObiektowanieFrm() override;

    void DodajTBClick();
    void EdytujTBClick();
    void ToolbarButton973Click();
    void OpcjeTBClick();
    void Sprawdiporzdkuj1Click() { CheckRules(); }
    void Porzdkuj1Click() { OrderRules(); }
    void OpenTBClick();
    void SaveTBClick();
    void KonwertujTBClick();
    void LVSelectItem(QTreeWidgetItem* line, bool selected);

    bool CheckRules();
    bool OrderRules();
    // The line's texts from its rule (and the rule bound to the line).
    void RefreshLine(TObiektowanieItem* rule);
    // The rule a line shows.
    TObiektowanieItem* RuleOf(QTreeWidgetItem* line) const;
    // The rules in the order the lines show.
    std::vector<TObiektowanieItem*> Rules() const;
    // The target's caption: its name and the kinds it allows ("S", "L", "T").
    static std::string TargetCaption(std::uint16_t type);

    TConversionOptions Options() const;
    void SetOptions(const TConversionOptions& o);
    QTreeWidget* LV() const { return lv_; }
    QWidget* OpcjeTW() const { return opcjeTW_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QTreeWidgetItem* AddLine(std::unique_ptr<TObiektowanieItem> rule);
    void DeleteLine(QTreeWidgetItem* line);
    void ClearLines();
    void SelectionChanged(const std::vector<QTreeWidgetItem*>& was);
    // Runs a handler at the window's event boundary: a failure is shown in a box.
    void Guard(void (TObiektowanieFrm::*handler)());

    QTreeWidget* lv_ = nullptr;
    vcl::TToolbar97* bar_ = nullptr;
    QWidget* opcjeTW_ = nullptr;
    QCheckBox* celkiJakoK1_ = nullptr;
    QCheckBox* niezident2Inne_ = nullptr;
    QCheckBox* zachowImp_ = nullptr;
    QCheckBox* zachowSymb_ = nullptr;
    QComboBox* vekta_ = nullptr;
    std::unique_ptr<vcl::FormStorage> fs_;
    std::map<QTreeWidgetItem*, std::unique_ptr<TObiektowanieItem>> rules_;
    std::vector<TObiektowanieItem*> sequence_;  // the working sequence of the check and ordering
    std::vector<QTreeWidgetItem*> selected_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

extern QPointer<TObiektowanieFrm> ObiektowanieFrm;  // null while the window does not exist
