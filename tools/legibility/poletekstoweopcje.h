#pragma once
// The options window of the text fields ("Opcje wstawiania pola tekstowego"): the look of the
// field, its leader, a fixed width, the persistent-highlight choice and, for buildings, the
// attributes whose values make the rows. The plug-in's detach deletes it; it saves its options
// first.
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/core/plugin_window.h"

class QCheckBox;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TMBTool;
namespace vcl {
class FormStorage;
class TRxSpinEdit;
}  // namespace vcl

class TPoleTekstoweOpcjeFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TPoleTekstoweOpcjeFrm(QWidget* owner);
    ~TPoleTekstoweOpcjeFrm() override;

    void FSRestorePlacement();
    void FSSavePlacement();
    // Fills the check list of its tag's layer once and checks the stored choice.
    void LoadAttributeList(QListWidget* list);
    void SaveAttributeList(QListWidget* list);
    // A changed option takes effect at once in the running tool.
    void NaOdnosnikuChBClick();
    void RysujObramowanieChBClick() {}
    void CzyscTHTBClick();

    // The attribute ids of the checked items of the building list, in list order.
    std::vector<std::uint16_t> ChosenAttributes() const;

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* NaOdnosnikuChB = nullptr;
    QRadioButton* OdnLewyRB = nullptr;
    QRadioButton* OdnPrawyRB = nullptr;
    QCheckBox* RysujObramowanieChB = nullptr;
    QCheckBox* RysujLinieSiatkiChB = nullptr;
    QCheckBox* FillChB = nullptr;
    vcl::TRxSpinEdit* TxtHeightSE = nullptr;
    QCheckBox* SzerTabChB = nullptr;
    vcl::TRxSpinEdit* SzerTabSE = nullptr;
    QCheckBox* ElementTymczasowyChB = nullptr;
    QToolButton* CzyscTHTB = nullptr;
    QListWidget* AtrBudChLB = nullptr;
    QCheckBox* PrzezWskazanieChB = nullptr;
    std::unique_ptr<vcl::FormStorage> FS;

    // The text-field tool that restarted last (it clears this when it goes).
    TMBTool* tool = nullptr;
};

// The window, made on first use with the application as owner.
TPoleTekstoweOpcjeFrm* PoleTekstoweOpcje();
