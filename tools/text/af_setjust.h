#pragma once
// The justification picker: a 3 x 3 grid of buttons, one per text justification code
// (6 x column + row), shown modally. First home: the grid, SetJust and GetJust.
#include <QDialog>

class TTxtJustFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTxtJustFrm(QWidget* owner);
    ~TTxtJustFrm() override;

    void SetJust(int just);
    // The chosen code; 15 when none is chosen.
    int GetJust() const { return just_; }

private:
    int just_ = 15;
};

extern TTxtJustFrm* TxtJustFrm;  // the picker while it is open
