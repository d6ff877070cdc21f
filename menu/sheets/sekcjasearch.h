#pragma once
// The sheet search window "Pokaż sekcję": zooms the host view to typed sheets, names the sheet
// under a picked point, inserts sheet frames one by one or for every sheet in the fence, and
// serves modules as a modal sheet-name chooser. Exported with all its methods.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "numerix/dpoint.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStatusBar;
class QToolBar;
class QToolButton;
class AbstractElement;
class AbstractMRDN;
class AbstractOutput;
class AbstractRamka;
class AbstractUserInput;
class TUklFullDM;

class TSekcjaSearchFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSekcjaSearchFrm(QWidget* owner = nullptr);
    ~TSekcjaSearchFrm() override;

    // 0-2 presses a mode button; 10 and above (or below 0) run the modal chooser. 3 when neither
    // the menu nor the engine runs; 1 shown; in modal mode the modal result.
    int ShowEx(int action);
    // Shows (insert 0) or inserts (1) the frames of the ";"-separated sheet names; zoom: the view
    // goes to them first.
    void Ramka(const std::string& names, bool zoom, int insert, bool option);
    // Names the sheet holding the point (also the point input's callback).
    void PunktWSekcji(DPoint3d* point, int unused);
    // Inserts the frames of every sheet of the chosen system and scale that covers the range
    // (lower x, lower y, upper x, upper y).
    void okresl_sekcje_dla_wyrysu(double* range, std::string* text, int unused);

    void SetUklad_id(int id);
    int GetUklad_id() const;  // 0 without a choice
    void SetSkalaSekcji(int scale);
    int GetSkalaSekcji() const;  // -1 when the scale box holds no number

    // Called with (sheet name, system id, scale) when a sheet is chosen.
    std::function<void(const std::string&, int, int)> OnSekcjaSelected;
    bool ModalMode = false;

    // The forms INI file the window keeps its section "SzukSekcja" in.
    static void SetFormsIni(const std::string& path);
    static std::string FormsIni();

    // Whether the creation went through (a refused coordinate library stops it).
    bool Created() const { return created_; }
    std::string StatusText() const;
    TUklFullDM* DataModule() const { return dm_; }

    // Event handlers.
    void FormShow();
    void UkladCmBChange();
    void ToolbarButton971Click();
    void GoToSekcjaClick();
    void DodajRamkeTBClick();
    void UstawieniaGrafTBtnClick();
    void Ramki4FenceTBClick();
    void WstawRamkeBBClick();
    void NumerChange();
    void ZoomTBChange();
    void ZoomTBMouseUp();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    void FormClose();
    void FillSystems();
    void StartMode(QToolButton* button);
    // A box naming the drawing library when the mode's point pick or zoom cannot run.
    void SayWhenDrawingLibraryMissing(bool pointing);
    void Press(QToolButton* button);
    bool SelectScale(int scale);
    void Message(const std::string& text);
    void SetStatus(const std::string& text);
    bool BuiltInSystem() const;
    double ZoomFactor() const;
    int SheetCorners(std::string& name, DPoint3d& corner, DPoint3d& size, int& scale);

    QWidget* dock_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QToolButton* pointButton_ = nullptr;
    QToolButton* typeButton_ = nullptr;
    QToolButton* frameButton_ = nullptr;
    QToolButton* fenceButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QToolButton* baseButton_ = nullptr;
    QWidget* panel_ = nullptr;
    QComboBox* systems_ = nullptr;
    QComboBox* scales_ = nullptr;
    QComboBox* numer_ = nullptr;
    QSlider* zoom_ = nullptr;
    QWidget* zoomBox_ = nullptr;  // the slider with its label
    QPushButton* insert_ = nullptr;
    QWidget* modalPanel_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* statusPanel_ = nullptr;

    std::unique_ptr<AbstractRamka> ramka_;
    std::unique_ptr<AbstractUserInput> userInput_;
    std::unique_ptr<AbstractOutput> output_;
    std::unique_ptr<AbstractElement> element_;
    std::unique_ptr<AbstractMRDN> mrdn_;
    TUklFullDM* dm_ = nullptr;
    bool hostedByEngine_ = false;
    bool created_ = false;
    bool closed_ = false;
};

// Creates the window the menu shows (when there is none) and shows it with its first mode.
void ShowSheetSearchFromMenu(QObject* menuOwner = nullptr);
