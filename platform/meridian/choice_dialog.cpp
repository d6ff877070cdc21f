/*
 * Builds and runs a modal Qt form with one list per system, both filled from the table in
 * systems.h with the EPSG code as item data. The caller's references supply the preselection and
 * are written only after acceptance, so cancelling leaves them as they were.
 */
#include "choice_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "systems.h"

namespace mrdn {

namespace {

QComboBox* SystemCombo(const char* objectName, int preselected, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    for (const SystemEntry& s : Systems()) combo->addItem(QString::fromUtf8(s.name), s.epsg);
    // findData gives -1 for a code not in the list, such as 0 before any choice; the first entry
    // is then selected.
    const int index = combo->findData(preselected);
    combo->setCurrentIndex(index < 0 ? 0 : index);
    return combo;
}

}  // namespace

int RunChoiceDialog(int& sourceEpsg, int& targetEpsg) {
    // The cast also gives null when there is no application object or only a QCoreApplication,
    // where creating a widget would abort the process.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return kChoiceNoWindow;

    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("MrdnChoiceDialog");
    dialog.setWindowTitle(QString::fromUtf8("Wybór układów współrzędnych"));
    dialog.setModal(true);

    QComboBox* source = SystemCombo("cmbUkladPierwotny", sourceEpsg, &dialog);
    QComboBox* target = SystemCombo("cmbUkladWtorny", targetEpsg, &dialog);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Układ pierwotny:"), source);
    form->addRow(QString::fromUtf8("Układ wtórny:"), target);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole)->setObjectName("btnAnuluj");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return kChoiceCancelled;
    // The combos are children of the stack dialog, so they are read before it goes out of scope.
    sourceEpsg = source->currentData().toInt();
    targetEpsg = target->currentData().toInt();
    return kChoiceOk;
}

}  // namespace mrdn
