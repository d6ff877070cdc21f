/*
 * Keeps a combo box in step with the host's style names, with the id stored as item data so that a
 * style is found by number. Fill reads the shown id before it clears the list, then hands it to
 * Show, which appends an item for an id not listed. Shown reads the id back.
 */
#include "tools/editing/style_combo.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <string>

#include "vqad/state/global.h"

namespace stylecombo {

namespace {

constexpr int kMaxStyles = 1000;

QString NameOf(int id) {
    const std::string name = VQadGlobal().StylID2Nazwa(id);
    return name.empty() ? QString::number(id) : QString::fromStdString(name);
}

}  // namespace

void Fill(QComboBox* box) {
    if (!box) return;
    const QSignalBlocker update(box);
    const int shown = Shown(box);
    box->clear();
    for (int id = 0; id < kMaxStyles; ++id) {
        const std::string name = VQadGlobal().StylID2Nazwa(id);
        // The first id without a name ends the list: with names for 0 to 8 and 12, the items stop
        // at 8.
        if (name.empty()) break;
        box->addItem(QString::fromStdString(name), id);
    }
    // A list that refills itself does not choose a style of its own.
    box->setCurrentIndex(-1);
    if (shown >= 0) Show(box, shown);
}

void Show(QComboBox* box, int id) {
    if (!box) return;
    int index = box->findData(id);
    if (index < 0) {
        box->addItem(NameOf(id), id);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

int Shown(const QComboBox* box) {
    if (!box || box->currentIndex() < 0) return -1;
    bool ok = false;
    const int id = box->currentData().toInt(&ok);
    if (ok) return id;
    const QString text = box->currentText();
    return text.isEmpty() ? -1 : VQadGlobal().Nazwa2StylID(text.toStdString());
}

}  // namespace stylecombo
