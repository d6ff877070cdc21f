#pragma once
// The selection window "Zaznaczanie": every criterion fills the candidate list and ApplyCandidates
// applies it to the active drawing's selection in the mode chosen in TrybRG. The window owns the
// area tool "select area" and the attribute criteria form.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/core/plugin_window.h"
#include "tools/selection/selobszar.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TsetAtrybFrm;
class TPaletaKolorow;
class TVQScanner;
class TVclAction;
class TMBToolAction;
class TMBLineElement;
namespace vcl {
class FormStorage;
class TToolbar97;
class TToolbarButton97;
}  // namespace vcl

class TvqselFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TvqselFrm(QWidget* owner);
    ~TvqselFrm() override;

    std::vector<std::uint32_t> Candidates;  // element positions

    TMBToolSelObszar* SelObszarTool() const { return tool_.get(); }

    // 0 when nothing was applied (no candidate left), else 1.
    int ApplyCandidates();
    // Elements inside or crossing the closed shape become the candidates and are applied; whether
    // there were any.
    bool SelectInShape(TMBLineElement* shape);
    // Elements whose attributes meet the criteria form's list; the number of candidates.
    int SearchByAttributes();
    // Makes the criteria form on first use and shows it; null when it cannot be made.
    TsetAtrybFrm* ShowCriteriaForm();

    // Event handlers.
    void selAddKrytClick();
    void selInfoClick();
    void selAllClick(int type);  // 1 all, 0 none, -1 toggle
    void selWewnPlotuClick();
    void selAtrybutyClick() { ShowCriteriaForm(); }
    void TxtTBClick();
    void WarTBClick();
    void KrgTBClick();
    void fposTBClick();
    void oidTBClick();
    void WygenZBazyTBClick();
    void linnasymbTBClick();
    void BudNieWMZTBClick(bool additions);
    void KolorTBClick(bool background);
    void DodatkoweKrytChBClick();
    void selDelTBClick();
    void FSRestorePlacement();

    vcl::TToolbarButton97* Button(const char* name) const;
    // "Wybrane obiekty: n", the selected elements of the drawings the window works on.
    void ShowSelectedCount();

protected:
    void keyPressEvent(QKeyEvent* event) override;  // Esc closes
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildActions();
    void FormCreate();
    int Mode() const;
    // Runs the criterion's scanner and keeps the positions the test takes.
    template <class Test>
    void CollectFound(TVQScanner& scanner, Test take);
    void ApplyAndFlush();

    std::unique_ptr<TMBToolSelObszar> tool_;
    std::unique_ptr<vcl::FormStorage> fs_;
    std::vector<QRadioButton*> tryb_;
    QGroupBox* trybRG_ = nullptr;
    QCheckBox* master_ = nullptr;
    QCheckBox* ref_ = nullptr;
    QCheckBox* wpasuj_ = nullptr;
    QCheckBox* dodatkowe_ = nullptr;
    QGroupBox* dodatkoweGB_ = nullptr;
    QLineEdit* fposED_ = nullptr;
    QLineEdit* oidED_ = nullptr;
    QLineEdit* otypED_ = nullptr;
    TPaletaKolorow* kolorPK_ = nullptr;
    vcl::TToolbar97* selekcjaTB_ = nullptr;
    QLabel* countL_ = nullptr;
};

// The unit's state, kept for the life of the process.
namespace vqsel {
std::string& LastSearchText();
std::uint16_t& LastLayer();
}  // namespace vqsel
