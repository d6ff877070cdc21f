/*
 * Shows rasters as lines of a list, with a RastBaza record stored in the item behind each line, so
 * text and record move and vanish together. A mode box decides which buttons are enabled: its
 * first entry is for rasters stored in the database, the second, hidden at first, for files to be
 * added. Callers fill the list and then address lines by position, which shifts when lines are
 * removed. A second small dialog at the end offers four entry fields that empty themselves when
 * clicked.
 */
#include "managerbaza_vqrast.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "raster/forms/form_helpers.h"

namespace {

QToolButton* FlatButton(QWidget* parent, const char* name, const char* text, const char* hint) {
    auto* b = Named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

T_managerBazaVQrast::T_managerBazaVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_managerBazaVQrast"));
    setWindowTitle(QStringLiteral("Manager rastrów w bazie"));
    resize(386, 213);
    auto* outer = new QVBoxLayout(this);
    lbRastryBaza = Named(new QListWidget(this), "lbRastryBaza");
    lbRastryBaza->setSelectionMode(QAbstractItemView::MultiSelection);
    // Mouse events of a list go to its viewport, not to the list widget, so the filter has to sit
    // there.
    lbRastryBaza->viewport()->installEventFilter(this);
    outer->addWidget(lbRastryBaza);
    auto* bar = new QHBoxLayout;
    cmbMode = Named(new QComboBox(this), "cmbMode");
    cmbMode->addItem(QStringLiteral("Tryb: Del"));
    cmbMode->setCurrentIndex(0);
    bar->addWidget(cmbMode);
    sbDeleteRasterBaza = FlatButton(this, "sbDeleteRasterBaza", "Usuń", "Usuń zaznaczone rastry z bazy");
    sbRefreshBaza = FlatButton(this, "sbRefreshBaza", "Odśwież", "Pokaż rastry zapisane w bazie");
    sbAddFilesToList = FlatButton(this, "sbAddFilesToList", "Dodaj", "Dodaj pliki rastrów do listy");
    sbDelFromList = FlatButton(this, "sbDelFromList", "Usuń z listy", "Usuń zaznaczone pozycje z listy");
    sbSaveFilesToBaza = FlatButton(this, "sbSaveFilesToBaza", "Zapisz", "Zapisz pliki z listy do bazy");
    sbCloseManager = FlatButton(this, "sbCloseManager", "Zamknij", "Zamknij");
    for (QToolButton* b : {sbDeleteRasterBaza, sbRefreshBaza, sbAddFilesToList, sbDelFromList, sbSaveFilesToBaza,
                           sbCloseManager})
        bar->addWidget(b);
    // A placeholder until the first count is written over it.
    LbIlosc = Named(new QLabel(QStringLiteral("||||||||"), this), "LbIlosc");
    bar->addWidget(LbIlosc);
    outer->addLayout(bar);
    connect(sbCloseManager, &QToolButton::clicked, this, &QDialog::reject);
    // The filter is needed besides the clicked signal, since a button does not emit clicked for
    // the right mouse button.
    sbCloseManager->installEventFilter(this);
}

// Index 0 enables delete and refresh, another index the three buttons that work on the file list,
// so the two groups are never enabled together.
void T_managerBazaVQrast::UpdateModeButtons() {
    const bool del = cmbMode->currentIndex() == 0;
    sbDeleteRasterBaza->setEnabled(del);
    sbRefreshBaza->setEnabled(del);
    sbDelFromList->setEnabled(!del);
    sbAddFilesToList->setEnabled(!del);
    sbSaveFilesToBaza->setEnabled(!del);
}

bool T_managerBazaVQrast::ListsStoredRasters() const { return cmbMode->currentIndex() == 0; }
void T_managerBazaVQrast::ShowMode(int mode) { cmbMode->setCurrentIndex(mode); }

// Shows marked and total lines, for instance 2/5.
void T_managerBazaVQrast::UpdateCounter() {
    LbIlosc->setText(QStringLiteral("%1/%2").arg(lbRastryBaza->selectedItems().size()).arg(lbRastryBaza->count()));
}

void T_managerBazaVQrast::AddLine(const std::string& text, const RastBaza& record) {
    // Giving the list to the constructor appends the item at the end and makes the list its owner.
    auto* item = new QListWidgetItem(QString::fromStdString(text), lbRastryBaza);
    item->setData(Qt::UserRole, QVariant::fromValue(record));
    // The count of marked lines is written as 0 without being looked up, so this suits filling a
    // list in which nothing is marked.
    LbIlosc->setText(QStringLiteral("0/%1").arg(lbRastryBaza->count()));
}

void T_managerBazaVQrast::ShowStoredRasters(const std::vector<StoredRasterRow>& rows) {
    lbRastryBaza->clear();
    // Needed for an empty result, when AddLine does not run and the old count would stay.
    LbIlosc->setText(QStringLiteral("0/0"));
    for (const StoredRasterRow& r : rows)
        AddLine("B " + PadText(r.Signature, 20) + PadText(r.Number + "/" + r.Year, 20) + PadText(r.EntryDate, 20) +
                    PadText(r.KindText, 30),
                r.Record);
}

int T_managerBazaVQrast::LineCount() const { return lbRastryBaza->count(); }

// The line must be between 0 and LineCount() - 1, as the item is used without a null test; the
// same holds for LineMarked and MarkStored.
RastBaza T_managerBazaVQrast::Record(int line) const {
    return lbRastryBaza->item(line)->data(Qt::UserRole).value<RastBaza>();
}

bool T_managerBazaVQrast::LineMarked(int line) const { return lbRastryBaza->item(line)->isSelected(); }

void T_managerBazaVQrast::ClearMarks() { lbRastryBaza->clearSelection(); }

void T_managerBazaVQrast::MarkStored(int line, const RastBaza& record) {
    QListWidgetItem* item = lbRastryBaza->item(line);
    // Only the first character, the state letter, is replaced; the rest of the text stays as it
    // was. The line is also marked and gets the new record.
    item->setText(QStringLiteral("B") + item->text().mid(1));
    item->setSelected(true);
    item->setData(Qt::UserRole, QVariant::fromValue(record));
}

// takeItem takes the item out of the list and gives up its ownership, so it has to be deleted
// here.
void T_managerBazaVQrast::RemoveLine(int line) { delete lbRastryBaza->takeItem(line); }

void T_managerBazaVQrast::RemoveMarkedLines() {
    // Goes from the last line to the first, because removing a line moves those after it up by
    // one; going forward would skip the neighbour of a removed line.
    for (int i = lbRastryBaza->count() - 1; i >= 0; --i)
        if (LineMarked(i)) RemoveLine(i);
}

void T_managerBazaVQrast::showEvent(QShowEvent* event) {
    // Sets the buttons to the current mode on every show, before the dialog appears.
    UpdateModeButtons();
    QDialog::showEvent(event);
}

bool T_managerBazaVQrast::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // The filter runs before the list handles the event, so a press still counts the old marks and
    // the release that follows brings the count up to date.
    if (watched == lbRastryBaza->viewport() && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease))
        UpdateCounter();
    if (watched == sbCloseManager && t == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        // Ctrl + right press unlocks the second mode once.
        if (m->button() == Qt::RightButton && (m->modifiers() & Qt::ControlModifier) && cmbMode->count() == 1) {
            // Signals are held back so that adding the entry does not set off handlers of the mode
            // box; the mode stays at the first entry until the user changes it.
            cmbMode->blockSignals(true);
            cmbMode->addItem(QStringLiteral("Tryb: Add"));
            cmbMode->setCurrentIndex(0);
            cmbMode->blockSignals(false);
        }
    }
    // The event is passed on in either case, so marking lines and closing by a left click work as
    // usual.
    return QDialog::eventFilter(watched, event);
}

T_experymVQrast::T_experymVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_experymVQrast"));
    setWindowTitle(QStringLiteral("Experym..."));
    resize(149, 113);
    auto* form = new QFormLayout(this);
    for (const char* name : {"ed1", "ed2", "ed3", "ed4"}) {
        auto* ed = Named(new QLineEdit(this), name);
        ed->installEventFilter(this);
        form->addRow(QStringLiteral("x:"), ed);
    }
}

bool T_experymVQrast::eventFilter(QObject* watched, QEvent* event) {
    // A press with any mouse button empties the field, and the event then goes on so that the
    // field still gets the cursor.
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* ed = qobject_cast<QLineEdit*>(watched)) ed->clear();
    return QDialog::eventFilter(watched, event);
}
