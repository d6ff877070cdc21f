#pragma once
// The clean-up tools window "Narzędzia": tabs of buttons that repair the whole drawing before it
// is published, and the options the tools read. The handlers read the controls and call the
// tools (functions of a run, the drawing and their settings).
#include <QPointer>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "tools/cleanup/fixups.h"
#include "tools/cleanup/merge_lines.h"
#include "tools/cleanup/parcel_contours.h"
#include "tools/core/plugin_window.h"
#include "tools/core/button_table.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QTabWidget;
namespace vcl {
class FormStorage;
class TCustomToolWindow97;
class TRxSpinEdit;
class TToolbarButton97;
}  // namespace vcl

class TvqselNarzFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TvqselNarzFrm(QWidget* owner);
    ~TvqselNarzFrm() override;

    // The window's form storage (placement, the stored options and the export file names).
    vcl::FormStorage& Storage() { return *fs_; }
    vcl::TToolbarButton97* Button(const char* name) const;
    std::string CaptionOf(const char* button) const;

    // Position -> merged away; emptied by each merge run.
    TProcessedPositions processedPositions;

    QTabWidget* PageControl1 = nullptr;
    // N 1
    vcl::TRxSpinEdit* stykTolerSE = nullptr;
    QCheckBox* scalSelekcjeChB = nullptr;
    QCheckBox* scalTylkoPrzewiWarChB = nullptr;
    QCheckBox* ScalajLinieUwzglKrzyweChB = nullptr;
    QCheckBox* KasujDubleDoSelekcjiChB = nullptr;
    QCheckBox* SprPokrUsunChB = nullptr;
    QCheckBox* SprMIMYUsunChB = nullptr;
    vcl::TRxSpinEdit* PowiazPikietyZRzSE = nullptr;
    vcl::TRxSpinEdit* TekstCelka2PktEwDXED = nullptr;
    vcl::TRxSpinEdit* TekstCelka2PktEwDYED = nullptr;
    QCheckBox* TekstCelka2PktEwDXY0ChB = nullptr;
    QCheckBox* TekstCelka2PktEwSameTekstyChB = nullptr;
    // N 2
    QCheckBox* KergiTekstyChB = nullptr;
    QCheckBox* KergiSzukajDoCmChB = nullptr;
    QCheckBox* BezKERGSelChB = nullptr;
    QCheckBox* BezKERGBlChB = nullptr;
    QCheckBox* zDigitNadpiszChB = nullptr;
    // N 3
    QCheckBox* ZerujTloBEZUNDOChB = nullptr;
    QCheckBox* BledyKrytyczneKasujChB = nullptr;
    vcl::TRxSpinEdit* RozcWarOdstepPktKontrSE = nullptr;
    QCheckBox* RozcWarTylkoSelekcjaChB = nullptr;
    QCheckBox* RozcWarTylkoPowtPunktyChB = nullptr;
    QCheckBox* onlySelSetArc2ElmChB = nullptr;
    QCheckBox* Odc2CurveChB = nullptr;
    // N 4
    QCheckBox* rzpTekstKolkoChB = nullptr;
    QCheckBox* rzpTekst2SymbolChB = nullptr;
    QCheckBox* rzpHdHgChB = nullptr;
    QCheckBox* rzpRzut2PrzewChB = nullptr;
    QCheckBox* rzpObrocRzednDoPrzewChB = nullptr;
    QCheckBox* rzpOpiszAtrChB = nullptr;
    QCheckBox* rzpRzutTekstChB = nullptr;
    vcl::TRxSpinEdit* rzpTolOdlSE = nullptr;
    vcl::TRxSpinEdit* rzpTolKatSE = nullptr;
    // BUD, PIK
    QComboBox* zanNrEwBudCmB = nullptr;
    QComboBox* porzPikCmB = nullptr;
    QCheckBox* porzPikZBDoPIKChB = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // Handlers of this window's own tools.
    void ScalajLinieTBClick(QObject* sender);
    void RozbijZaznaczoneTBClick(QObject* sender);
    void KasujDubleTBClick(QObject* sender);
    void CzKryciaObTBClick(QObject* sender);
    void Lin2WlazyTBClick(QObject* sender);
    void DodLitTBClick(QObject* sender);
    void KergiClick(QObject* sender);
    void BezKERGTBClick(QObject* sender);
    void zDigitTBClick(QObject* sender);
    void ToolbarButton978Click(QObject* sender);
    void ZerujTloTBClick(QObject* sender);
    void ProstujAtr2TBClick(QObject* sender);
    void SelObiektID2PlikTBClick(QObject* sender);
    void BledyKrytyczneTBClick(QObject* sender);
    void RozetnijWarstwiceTBClick(QObject* sender);
    void mJustTekstuTBClick(QObject* sender);
    void ToolbarButton977Click(QObject* sender);
    void ToolbarButton9710Click(QObject* sender);
    void SetArc2ElmTBClick(QObject* sender);
    void ToolbarButton9712Click(QObject* sender);
    void ToolbarButton973Click(QObject* sender);
    void TestAreaDiffTBClick(QObject* sender);
    void ToolbarButton974Click(QObject* sender);
    void ToolbarButton979Click(QObject* sender);
    void ToolbarButton976Click(QObject* sender);
    // Register preparation (labels, register points, pipe elevations, buildings, spot heights).
    void PowiazPikietyZRzTBClick(QObject* sender);
    void ToolbarButton971Click(QObject* sender);
    void TekstCelka2PktEwTBClick(QObject* sender);
    void rzpWykonajTBClick(QObject* sender);
    void rzpWidokClick(QObject* sender);
    void UsunEtykBudTBClick(QObject* sender);
    void UsunZdublTarasyTBClick(QObject* sender);
    void zanNrEwBudTBClick(QObject* sender);
    void ToolbarButton975Click(QObject* sender);
    void porzPikTBClick(QObject* sender);
    // Commands without a function (hidden).
    void Mslink2OperatLinkTBClick(QObject*) {}
    void redobsz1Click(QObject*) {}
    void ToolbarButton9711Click(QObject*) {}

private:
    // A button of the window: its description (`bar` the tab it stands on), its click, the options
    // its tool reads, made under it, and a line after them.
    struct TRow {
        TButtonDesc button;
        void (TvqselNarzFrm::*click)(QObject*) = nullptr;
        void (TvqselNarzFrm::*options)(QWidget* page) = nullptr;
        bool line = false;
    };
    static std::span<const TRow> Rows();
    void BuildPages();
    void AddMergeOptions(QWidget* page);
    void AddDuplicateOptions(QWidget* page);
    void AddOverlapOptions(QWidget* page);
    void AddSpotLinkOptions(QWidget* page);
    void AddRegisterPointOptions(QWidget* page);
    void AddDocumentOptions(QWidget* page);
    void AddNoDocumentOptions(QWidget* page);
    void AddDigitisedOptions(QWidget* page);
    void AddBackgroundOptions(QWidget* page);
    void AddCriticalOptions(QWidget* page);
    void AddContourCutOptions(QWidget* page);
    void AddArcOptions(QWidget* page);
    void AddArcCurveOptions(QWidget* page);
    void AddElevationOptions(QWidget* page);
    void AddNumberingChoice(QWidget* page);
    void AddSpotOrderOptions(QWidget* page);
    void BindRegisterHandlers();
    QCheckBox* AddCheck(QWidget* page, const char* name, const char* caption, bool checked = false);
    vcl::TRxSpinEdit* AddSpin(QWidget* page, const char* name, const char* label, double value, double step,
                              int decimals);
    void FormCreate();

    std::unique_ptr<vcl::FormStorage> fs_;
    std::map<std::string, vcl::TToolbarButton97*> buttons_;
    TFixupPick pick_;
    TParcelContourSearch contours_;
};

extern QPointer<TvqselNarzFrm> vqselNarzFrm;  // null while the window does not exist
