#pragma once
// The justification picker: a 3 x 3 grid of buttons, one per text justification code
// (6 x column + row), shown modally with the current code's button under the mouse cursor; the
// keys y u i / h j k / n m , pick as the grid lies.
#include <QDialog>
#include <QPoint>
#include <QRect>

class QToolButton;

class TTxtJustFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTxtJustFrm(QWidget* owner);
    ~TTxtJustFrm() override;

    // Presses the button of the code (yellow, current); the others go white and up.
    void SetJust(int just);
    // The code of the pressed button; 15 when none is pressed.
    int GetJust() const;
    // Where the window goes when shown (FormShow).
    QPoint PlaceUnderCursor(const QPoint& cursor, const QRect& screen) const;

    // The justification code of a key, -1 for other keys.
    static int KeyJust(int key);

    QToolButton* current = nullptr;
    QPoint mousePos;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void J6Click(QToolButton* b);
};

extern TTxtJustFrm* TxtJustFrm;  // the picker while it is open

// FormShow's rule: the window's top left such that the button centre (relative to the window)
// lies at the cursor, pulled back inside the screen.
QPoint JustWindowPos(const QPoint& cursor, const QPoint& buttonCentre, const QSize& window, const QRect& screen);
