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
    QToolButton* oneLeftRight;
    QToolButton* oneRightLeft;
    QToolButton* allLeftRight;
    QToolButton* allRightLeft;
    QToolButton* refresh;
};
ChooserControls BuildChooser(QWidget* form, const QString& suffix);

class T_ch_filetypeVQrast : public QWidget {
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
