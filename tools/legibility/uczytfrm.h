#pragma once
// The legibility toolbar "Uczytelnianie" and the side-symbol options "Symbole poboczne": tool
// starts through the tools window's actions, and the commands for north arrow, study and print
// areas, additional texts, red lines, colours and side symbols. The form itself is never shown.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct THostNotice;
class QListWidget;
class QMenu;
class QAction;
class TVQadPickContext;
namespace vcl {
class FormStorage;
class TToolWindow97;
class TToolbarButton97;
}  // namespace vcl

class TUczytFrm : public QWidget {
    Q_OBJECT
public:
    explicit TUczytFrm(QWidget* owner);
    ~TUczytFrm() override;

    void FSRestorePlacement();
    void FSSavePlacement();
    void WstawPolnocTBClick();
    void ZBazaTBClick();
    void dodatkTekstTBClick(int objectType);
    void dodatkTekstPPPopup();
    void czerwonaLiniaTBClick(QObject* sender);
    void ObrNumerMIClick(QObject* sender);
    void ToolbarButton9711Click();
    void PopupMenu1Popup();
    void UczytTWVisibleChanged();
    void ObszOpracTBClick();
    void ToolbarButton9712Click();
    // The host notice; code 4 is taken here.
    bool WndProc(const THostNotice& notice);

    // Colour to black of the selection or of the whole drawing.
    void ColourToBlack();
    // Symbology from the layer of picked or selected elements.
    void SymbologyFromLayer();
    // The layer's symbology for the listed positions (red lines, study areas and coloured parcels
    // stay as they are); one undo step.
    void ApplyLayerSymbology(const std::vector<std::uint32_t>& positions, bool fromSelection);

    vcl::TToolbarButton97* ButtonOf(const char* name) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    vcl::TToolWindow97* UczytTW = nullptr;
    vcl::TToolWindow97* SymbPobTW = nullptr;
    QListWidget* SymbPobChLB = nullptr;
    QMenu* dodatkTekstPP = nullptr;
    QMenu* ObrPP = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* NazwaMI = nullptr;
    QAction* ObrNumerMI = nullptr;
    std::unique_ptr<vcl::FormStorage> FS;

private:
    void BuildToolbar();
    void BuildSideSymbols();
    void ShowJedenWithZBaza();
    int noticeSink_ = -1;
};

extern TUczytFrm* UczytFrm;

// Items of the side-symbol list, in order.
constexpr int kSideSymbolCount = 7;
// "SymbPobChLB_Checked": one '1' or '0' per item; a spoilt text gives every item checked.
std::vector<bool> SideSymbolChecks(const std::string& stored);
