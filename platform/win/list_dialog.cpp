/*
 * Builds a modal list dialog, runs it, and turns the row current at acceptance into an index into
 * rows, or -1 when there is no usable choice.
 */
#include "list_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace win {

int ChooseFromList(const std::string& dialogName, const std::string& listName, const std::string& title,
                   const std::vector<ListRow>& rows, int current, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QString::fromStdString(dialogName));
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::fromStdString(listName));
    for (const ListRow& r : rows) {
        auto* item = new QListWidgetItem(QString::fromStdString(r.text), list);
        // The row stays in the list, so list indices and indices into rows remain equal.
        if (!r.enabled) item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    // A current outside the list, such as -1, asks for no preselection.
    if (current >= 0 && current < list->count()) list->setCurrentRow(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return -1;
    const int row = list->currentRow();
    // OK can be pressed with no current row, and item(-1) is null, so the range test must come
    // before the flags are read.
    return row >= 0 && (list->item(row)->flags() & Qt::ItemIsEnabled) ? row : -1;
}

}  // namespace win
