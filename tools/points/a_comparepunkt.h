#pragma once
// Passing a survey point's register data to another point: the tool that picks the source and
// the target, and the window that compares their values and writes the checked ones.
#include <QDialog>
#include <functional>

#include "tools/core/mbvqtool.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TToolsWindow;

class TComparePunktFrm : public QDialog {
    Q_OBJECT
public:
    explicit TComparePunktFrm(QWidget* owner);

    // Fills the rows, asks, writes the checked items into the target; true when nothing was to be
    // written or the target was written.
    bool ComparePoints();

    // Modal; a test answerer stands in for the user when set.
    int ShowModal();
    using Answerer = std::function<int(TComparePunktFrm&)>;
    static void SetAnswerer(Answerer a);

    QFrame* Pan = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QLabel *KDO = nullptr, *NDO = nullptr, *SDO = nullptr, *PDO = nullptr, *BDO = nullptr;
    QCheckBox *KChB = nullptr, *NChB = nullptr, *SChB = nullptr, *PChB = nullptr, *BChB = nullptr;
    QLabel *KOD = nullptr, *NOD = nullptr, *SOD = nullptr, *POD = nullptr, *BOD = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    TMBElement* source = nullptr;
    TMBElement* target = nullptr;

private:
    [[nodiscard]] bool Write();
};

extern TComparePunktFrm* ComparePunktFrm;  // while a comparison runs

class TMBPrzenAtr : public TMBVqTool {
public:
    explicit TMBPrzenAtr(TToolsWindow* form = nullptr);
    int Restart() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;

    void OnSource(DPoint3d* p);
    void OnTarget(DPoint3d* p);

    TMBElement* source = nullptr;
    TMBElement* target = nullptr;
};
