#pragma once
// The modal text and number prompts: the texts of a kind already in the drawing to pick from, a
// free text or a number with a kind-specific step, and for contour heights the heights around the
// last one used.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QLineEdit;
class QCheckBox;
class QLabel;
class QFrame;
class TMBFile;
class TVQScanner;
namespace vcl {
class FormStorage;
class TRxSpinEdit;
}  // namespace vcl

class TvqtSelectTextFrm : public QDialog {
    Q_OBJECT
public:
    explicit TvqtSelectTextFrm(QWidget* owner);
    ~TvqtSelectTextFrm() override;

    bool ChooseText(std::uint16_t kind, std::string& text);
    bool ChooseNumber(std::uint16_t kind, std::string& text);
    bool FillTextList(std::uint16_t kind);
    // The value rounded for the kind; sets the spin's step and decimals.
    double SetupSpinForKind(std::uint16_t kind, double value);
    // Whether the window may close with OK (an information box says why not).
    bool CloseQuery();
    // Shows the window modally; a test answerer stands in for the user when set.
    int ShowModal();
    using Answerer = std::function<int(TvqtSelectTextFrm&)>;
    static void SetAnswerer(Answerer a);

    void done(int r) override;

    QLabel* PromptL = nullptr;  // what the window asks for
    QListWidget* LB = nullptr;
    QLineEdit* M = nullptr;
    vcl::TRxSpinEdit* Fl = nullptr;
    QFrame* AutoNumerParamP = nullptr;
    QCheckBox* AutoChB = nullptr;
    QLabel* AutoSkokL = nullptr;
    vcl::TRxSpinEdit* AutoSkokSE = nullptr;
    std::uint16_t kind = 0;
    bool numberMode = false;

private:
    void LBClick();
    void AutoChBClick();
    // The prompt for the mode; the list shows only with texts to pick.
    void ShowPrompt();
    double step_ = 0.1;
    std::unique_ptr<vcl::FormStorage> fs_;
};

extern TvqtSelectTextFrm* vqtSelectTextFrm;

bool PickText(std::uint16_t kind, std::string& text, const std::string& caption, int unused = 0);
bool PickNumber(std::uint16_t kind, std::string& text, int decimals, int unused, const std::string& caption);

// A private host scanner over the active drawing, null when the host or its export is missing.
TVQScanner* NewVirtScanner(bool reset, bool bindActiveView);
// Every element-type flag (0..254) of a scanner set to value.
void SetScanTypes(TVQScanner* scanner, bool value);
bool IsFloatText(const std::string& text);

// Texts sorted by character codes without exact duplicates.
std::vector<std::string> SortedUnique(std::vector<std::string> texts);
// Seven contour heights around value in steps of step (one when step is 0), written with the
// decimals, equal neighbours merged.
std::vector<std::string> ContourProposals(double value, double step, int decimals);
