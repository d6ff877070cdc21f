#pragma once
// The building and parcel number prompt of the text tools: for a building a typed register number,
// automatic numbering, not disclosed or an atrium; for a parcel label one of the drawing's new
// parcels that has no label yet.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TBudNrPorzFrm : public QDialog {
    Q_OBJECT
public:
    explicit TBudNrPorzFrm(QWidget* owner);

    // The number text: of nr when it is the shown editor, else of nrS.
    std::string NumberText() const;
    void SetNumberText(const std::string& text);
    bool BuildingPageShown() const;

    void FormActivate();
    // Whether the dialog may close with its modal result (OK checks what the page holds).
    bool FormCloseQuery(int result);
    void NrRBClick();

    // Modal; a test answerer stands in for the user when set.
    int ShowModal();
    using Answerer = std::function<int(TBudNrPorzFrm&)>;
    static void SetAnswerer(Answerer a);

    void done(int r) override;

    QFrame* Bud = nullptr;
    QRadioButton* NrRB = nullptr;
    QLineEdit* nr = nullptr;   // whole numbers, in modification drawings
    QLineEdit* nrS = nullptr;  // any text, otherwise
    QRadioButton* NrAutoRB = nullptr;
    QRadioButton* NieUjawniajRB = nullptr;
    QRadioButton* AtriumRB = nullptr;
    QFrame* Dz = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* nrDz = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* CancelBB = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool activated_ = false;
};

extern TBudNrPorzFrm* BudNrPorzFrm;  // while a call runs

// true: OK, text := "BNE", the typed number, "auto_nr" or ".atrium"; false: text unchanged.
bool AskBuildingNumber(std::string& text);
// true: a parcel number chosen into text; false: text comes back lower-cased. silent: no window.
bool AskParcelNumber(std::string& text, std::uint8_t silent);
// The register syntax of a building number; a failure is told in a box.
bool CheckBuildingNumber(const std::string& number);
