#pragma once
// "Kartowanie łamanej": a vertex given by abscissa and ordinate along the last segment.
#include <QDialog>
#include <functional>
#include <memory>

class QFrame;
namespace vcl {
class FormStorage;
class TRxSpinEdit;
}  // namespace vcl

class TORTOFrm : public QDialog {
    Q_OBJECT
public:
    explicit TORTOFrm(QWidget* owner);
    ~TORTOFrm() override;
    // Modal; a test answerer stands in for the user when set.
    int ShowModal();
    using Answerer = std::function<int(TORTOFrm&)>;
    static void SetAnswerer(Answerer a);

    QFrame* OdcRzPan = nullptr;
    QFrame* CzPan = nullptr;
    vcl::TRxSpinEdit* odc = nullptr;
    vcl::TRxSpinEdit* rz = nullptr;
    vcl::TRxSpinEdit* dlu = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<vcl::FormStorage> fs_;
};

extern TORTOFrm* ORTOFrm;
