#pragma once
// The rule editor: one rule of the conversion window on a working copy, its filters, target and
// values; "Wskaż" takes the filters from an element, "Zastosuj" writes the copy into the rule.
#include <QPointer>
#include <memory>

#include "tools/conversion/obiektowanie_item.h"
#include "tools/core/plugin_window.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TPaletaKolorow;
class TWyborGrubosci;
class QWidget;
class TVQadPickContext;
namespace vcl {
class FormStorage;
}

class TObiektParFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TObiektParFrm(QWidget* owner);
    ~TObiektParFrm() override;

    void LoadControls();   // from the working copy
    void StoreControls();  // into the working copy
    void FillLists();
    void UpdateEnabling();

    void WarstwaChBClick() { UpdateEnabling(); }
    void WybObBClick();
    void RestoreTBClick();
    void ZastosujTBClick();
    void WskazTBClick();
    void SelAllTBClick(bool check);
    bool OnElementPicked(TVQadPickContext* context);
    // Takes the filters from an element of the active drawing.
    void TakeFromElement(const TMBElement& el);

    TObiektowanieItem* current = nullptr;  // the rule edited, none when detached
    TObiektowanieItem copy;                // the working copy

    QCheckBox *WarstwaChB, *TypChB, *KolorChB, *GrubChB, *StylChB, *cellNmChB;
    QComboBox *WarstwaCmB, *Styl, *cellNm, *PochK1CmB, *KonstrCmB;
    QWidget* TypPan;
    QRadioButton *Lin, *Sym, *Txt, *Eli, *Luk, *Krzy;
    TPaletaKolorow* Kolor;
    TWyborGrubosci* Grubosc;
    QLabel *ObL, *KonstrL;
    QDoubleSpinBox* ObrocSymbolSE;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FillOrigins();
    int objectType_ = 0;  // the tag of ObL
    std::unique_ptr<vcl::FormStorage> fs_;
};

extern QPointer<TObiektParFrm> ObiektParFrm;  // null while the editor does not exist
