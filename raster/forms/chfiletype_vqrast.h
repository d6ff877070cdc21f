#pragma once
// File-type chooser of the settings window: available image formats on the left, chosen ones
// on the right.
#include <QWidget>

class QListWidget;
class QToolButton;

// Moves entries (with their attached data) to the end of `to`: the selected ones, or all.
void MoveChooserEntries(QListWidget* from, QListWidget* to, bool selectedOnly);

// The layout both choosers share: two multi-select lists beside a column of five buttons
// (names end with `suffix`), with the moves wired: buttons, double click and Space.
struct ChooserControls {
    QListWidget* available;
    QListWidget* chosen;
    QWidget* column;  // the buttons, kChooserColumnWidth wide
    QToolButton* oneLeftRight;
    QToolButton* oneRightLeft;
    QToolButton* allLeftRight;
    QToolButton* allRightLeft;
    QToolButton* refresh;
};
ChooserControls BuildChooser(QWidget* form, const QString& suffix);

constexpr int kChooserColumnWidth = 27;
// Both lists take (form width - column) / 2, the column stands between them.
void PlaceChooser(QWidget* form, const ChooserControls& c);

// A chooser window: tells its owner when it is closed (by the user or by code).
// Given an owner, it is a window of its own that stays usable while the owner runs modal.
class T_chooserWindow : public QWidget {
    Q_OBJECT
public:
    explicit T_chooserWindow(QWidget* owner = nullptr);

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Esc closes, as the title bar does
    void resizeEvent(QResizeEvent* event) override;
    ChooserControls controls_{};
};

class T_ch_filetypeVQrast : public T_chooserWindow {
    Q_OBJECT
public:
    explicit T_ch_filetypeVQrast(QWidget* owner = nullptr);

    QListWidget* LbsAvailableTypesKatal = nullptr;
    QListWidget* LbsChoosenTypesKatal = nullptr;
    QToolButton* sbOneLeftRightKatal = nullptr;
    QToolButton* sbOneRightLeftKatal = nullptr;
    QToolButton* sbAllLeftRightKatal = nullptr;
    QToolButton* sbAllRightLeftKatal = nullptr;
    QToolButton* sbRefreshTypesKatal = nullptr;
};
