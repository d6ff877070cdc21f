/*
 * Three dialogs around raster locks: the first collects the choices for a new lock, the second
 * those for cancelling a lock or saving the raster back, and the third lists locks. The code here
 * writes no lock and no raster; it keeps the choices in the controls and a few members, and the
 * caller reads them through the accessors at the end. The first two put their state in order in
 * showEvent, so what the caller sets beforehand is taken into account when they appear. The list
 * is filled as a whole by Fill and then read by row number.
 */
#include "blockbaza_vqrast.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "raster/forms/form_helpers.h"
#include "raster/store/transakcje_lib.h"
#include "vcl/vq_boxes.h"

// --- Creating a lock ---------------------------------------------------------------------------

T_addblockbazaVQrast::T_addblockbazaVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_addblockbazaVQrast"));
    setWindowTitle(QStringLiteral("Tworzenie blokady rastra"));
    auto* outer = new QVBoxLayout(this);
    chbKERG = Named(new QCheckBox(QStringLiteral("KERG: "), this), "chbKERG");
    chbMakeArchiwRast = Named(new QCheckBox(QStringLiteral("Archiwizuj raster w bazie"), this), "chbMakeArchiwRast");
    chbMakeArchiwRast->setToolTip(QStringLiteral("Wrysunku musi znajdować się płot określający zakres modyfikacji rastra"));
    lbArchiwum = Named(new QLabel(this), "lbArchiwum");
    lbArchiwum->setWordWrap(true);
    outer->addWidget(chbKERG);
    outer->addWidget(chbMakeArchiwRast);
    outer->addWidget(lbArchiwum);
    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel);
    // clicked comes only from the user, so the setChecked calls in the handler and in showEvent do
    // not start it again. The archive box uses toggled, which also follows changes made by code.
    connect(chbKERG, &QCheckBox::clicked, this, &T_addblockbazaVQrast::chbKERGClick);
    connect(chbMakeArchiwRast, &QCheckBox::toggled, this, &T_addblockbazaVQrast::ShowArchive);
}

// The text may arrive before or after the archive box is ticked; ShowArchive weighs both each
// time.
void T_addblockbazaVQrast::SetArchiveDescription(const QString& text) {
    archive_ = text;
    ShowArchive();
}

// The label needs a ticked box and a text. Otherwise it is hidden, not just emptied, so it takes
// no room in the layout.
void T_addblockbazaVQrast::ShowArchive() {
    const bool shown = chbMakeArchiwRast->isChecked() && !archive_.isEmpty();
    lbArchiwum->setText(shown ? archive_ : QString());
    lbArchiwum->setVisible(shown);
}

// Each showing starts without a chosen operat. setChecked emits no clicked, so the handler is
// called directly to put OperatId back to "NULL". The archive box keeps its state.
void T_addblockbazaVQrast::showEvent(QShowEvent* event) {
    chbKERG->setChecked(false);
    chbKERGClick();
    ShowArchive();
    QDialog::showEvent(event);
}

// The reset comes first, so unticking the box and a pick that fails both end with OperatId "NULL",
// the word as text. Only a result of 1 takes the choice: id 57 gives OperatId "57" and the picked
// text after "KERG: ". OperatText is not reset, so it counts only while OperatId is a number.
void T_addblockbazaVQrast::chbKERGClick() {
    OperatId = "NULL";
    chbKERG->setText(QStringLiteral("KERG: "));
    if (!chbKERG->isChecked()) return;
    int id = 0;
    std::string text;
    if (CallWybierzOperatSimpl(id, text, 0, "") == 1) {
        OperatId = std::to_string(id);
        OperatText = text;
        chbKERG->setText(QStringLiteral("KERG: ") + QString::fromStdString(text));
    } else {
        chbKERG->setChecked(false);
    }
}

// --- Cancelling a lock, saving back ----------------------------------------------------------------

T_delblockbazaVQrast::T_delblockbazaVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_delblockbazaVQrast"));
    setWindowTitle(QStringLiteral("Kasowanie blokady / zapis rastra"));
    auto* outer = new QVBoxLayout(this);
    LbDataUserUtwBlok = Named(new QLabel(this), "LbDataUserUtwBlok");
    LbDataUserKasBlok = Named(new QLabel(this), "LbDataUserKasBlok");
    chbUsunBlok = Named(new QCheckBox(QStringLiteral("Usuń blokadę rastra z bazy"), this), "chbUsunBlok");
    chbSaveRasterBaza = Named(new QCheckBox(QStringLiteral("Zapisz raster do bazy"), this), "chbSaveRasterBaza");
    // The reason sits in a panel of its own so that it can be hidden as one piece; without margins
    // it lines up with the controls above it.
    pnKasBlok = Named(new QWidget(this), "pnKasBlok");
    auto* panel = new QVBoxLayout(pnKasBlok);
    panel->setContentsMargins(0, 0, 0, 0);
    cmbPowodKasBlokada = Named(new QComboBox(pnKasBlok), "cmbPowodKasBlokada");
    // The user may type a reason outside the list, so the text can also be left empty; btOkClick
    // checks for that.
    cmbPowodKasBlokada->setEditable(true);
    for (const char* reason : {"Zakończenie modyfikacji rastra", "Przerwanie modyfikacji rastra",
                               "Konieczność wprowadzenia innej modyfikacji rastra",
                               "Usunięcie rastra z bazy w celu dodania rastra bardziej aktualnego",
                               "Usunięcie rastra z bazy w innym celu"})
        cmbPowodKasBlokada->addItem(QString::fromUtf8(reason));
    cmbPowodKasBlokada->setCurrentText(QStringLiteral("Zakończenie modyfikacji rastra"));
    panel->addWidget(cmbPowodKasBlokada);
    for (QWidget* w : {static_cast<QWidget*>(LbDataUserUtwBlok), static_cast<QWidget*>(LbDataUserKasBlok),
                       static_cast<QWidget*>(chbUsunBlok), static_cast<QWidget*>(chbSaveRasterBaza), pnKasBlok})
        outer->addWidget(w);
    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel, false);
    connect(btOk, &QPushButton::clicked, this, &T_delblockbazaVQrast::btOkClick);
    connect(chbUsunBlok, &QCheckBox::clicked, this, &T_delblockbazaVQrast::chbUsunBlokClick);
    // Both boxes share the handler, but it looks only at chbUsunBlok, so ticking the save box
    // alone changes nothing in the layout.
    connect(chbSaveRasterBaza, &QCheckBox::clicked, this, &T_delblockbazaVQrast::chbUsunBlokClick);
}

// A caller's setChecked before showing emits no clicked, so the panel and the height are matched
// to the box here.
void T_delblockbazaVQrast::showEvent(QShowEvent* event) {
    chbUsunBlokClick();
    QDialog::showEvent(event);
}

void T_delblockbazaVQrast::chbUsunBlokClick() {
    const bool cancel = chbUsunBlok->isChecked();
    pnKasBlok->setVisible(cancel);
    // The height is fixed at 177 with the reason panel and 129 without it, so the dialog closes up
    // by 48 pixels and cannot be stretched vertically.
    setFixedHeight(cancel ? 177 : 129);
}

// A reason of blanks alone counts as empty. Returning without accept keeps the dialog open for
// another try.
void T_delblockbazaVQrast::btOkClick() {
    if (cmbPowodKasBlokada->currentText().trimmed().isEmpty()) {
        WarningBox("Nie wybrałeś powodu skasowania blokady!", "VADuravo", BoxScope::Plain);
        return;
    }
    accept();
}

// --- Lock list ----------------------------------------------------------------------------------------

T_blockbazaListVQrast::T_blockbazaListVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_blockbazaListVQrast"));
    setWindowTitle(QStringLiteral("Lista blokad dla rastrów"));
    auto* outer = new QVBoxLayout(this);
    ODSListBlock = new QStandardItemModel(0, 6, this);
    ODSListBlock->setObjectName(QStringLiteral("ODSListBlock"));
    ODSListBlock->setHorizontalHeaderLabels({QStringLiteral("Lp"), QStringLiteral("Operat"), QStringLiteral("Utworzona"),
                                             QStringLiteral("Skasowana"), QStringLiteral("Archiwum"),
                                             QStringLiteral("RASTER_H_ID")});
    dbgListBlock = Named(new QTableView(this), "dbgListBlock");
    dbgListBlock->setModel(ODSListBlock);
    // In this mode a plain click toggles a row without touching the others, so several rows can be
    // marked without a modifier key.
    dbgListBlock->setSelectionMode(QAbstractItemView::MultiSelection);
    // SelectedRows depends on whole rows being selected, since isRowSelected asks for every
    // column.
    dbgListBlock->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgListBlock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgListBlock->verticalHeader()->hide();
    // Widths of the five visible columns; the sixth, the archive's id, is hidden below but stays
    // in the model, where Text can still read it.
    const int widths[] = {25, 90, 120, 120, 55};
    for (int c = 0; c < 5; ++c) dbgListBlock->setColumnWidth(c, widths[c]);
    dbgListBlock->setColumnHidden(kRasterHId, true);
    dbgListBlock->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->addWidget(dbgListBlock);
    statusBar = Named(new QStatusBar(this), "StatusBar1");
    outer->addWidget(statusBar);

    pmListBlock = Named(new QMenu(this), "pmListBlock");
    pmi_ZaznaczWszystko = pmListBlock->addAction(QStringLiteral("Zaznacz wszytko"));
    pmi_OdznaczWszystko = pmListBlock->addAction(QStringLiteral("Odznacz wszystko"));
    pmi_OdwrocZaznaczenie = pmListBlock->addAction(QStringLiteral("Odwróć zaznaczenie"));
    pmListBlock->addSeparator();
    pmi_DodajKartZaznArch = pmListBlock->addAction(QStringLiteral("Dodaj do kartoteki zaznaczone stany archiwalne"));
    pmi_DodajKartWszystArch = pmListBlock->addAction(QStringLiteral("Dodaj do kartoteki wszystkie stany archiwalne"));
    pmi_ZaznaczWszystko->setObjectName(QStringLiteral("pmi_ZaznaczWszystko"));
    pmi_OdznaczWszystko->setObjectName(QStringLiteral("pmi_OdznaczWszystko"));
    pmi_OdwrocZaznaczenie->setObjectName(QStringLiteral("pmi_OdwrocZaznaczenie"));
    pmi_DodajKartZaznArch->setObjectName(QStringLiteral("pmi_DodajKartZaznArch"));
    pmi_DodajKartWszystArch->setObjectName(QStringLiteral("pmi_DodajKartWszystArch"));
    // The three selection actions are handled by the dialog itself; the two that add archival
    // states get no connection in this constructor.
    connect(pmi_ZaznaczWszystko, &QAction::triggered, this, &T_blockbazaListVQrast::pmi_ZaznaczWszystkoClick);
    connect(pmi_OdznaczWszystko, &QAction::triggered, this, &T_blockbazaListVQrast::pmi_OdznaczWszystkoClick);
    connect(pmi_OdwrocZaznaczenie, &QAction::triggered, this, &T_blockbazaListVQrast::pmi_OdwrocZaznaczenieClick);
    // A scroll area reports this position in viewport coordinates, so the viewport maps it;
    // mapping from the table itself would shift the menu by the header's height.
    connect(dbgListBlock, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmListBlock->popup(dbgListBlock->viewport()->mapToGlobal(p)); });
    resize(440, 260);
}

// Replaces the whole list. removeRows keeps the headers, the column widths and the hidden column,
// which clearing the model would not. The texts must stay in the order of the header labels, since
// Text finds them by column number. The model takes ownership of the items.
void T_blockbazaListVQrast::Fill(const std::vector<LockListRow>& rows) {
    ODSListBlock->removeRows(0, ODSListBlock->rowCount());
    for (const LockListRow& r : rows) {
        QList<QStandardItem*> items;
        for (const std::string& text : {std::to_string(r.Lp), r.Operat, r.Created, r.Cancelled, r.Archive, r.ArchiveId})
            items << new QStandardItem(QString::fromStdString(text));
        ODSListBlock->appendRow(items);
    }
    statusBar->showMessage(QString::number(ODSListBlock->rowCount()));
}

int T_blockbazaListVQrast::RowCount() const { return ODSListBlock->rowCount(); }

// Row numbers come out in ascending order and are good for Text until the next Fill: with the
// first and fourth rows marked the result is 0 and 3.
std::vector<int> T_blockbazaListVQrast::SelectedRows() const {
    std::vector<int> rows;
    for (int r = 0; r < RowCount(); ++r)
        if (dbgListBlock->selectionModel()->isRowSelected(r, QModelIndex())) rows.push_back(r);
    return rows;
}

// item() gives null for a row or column outside the model, so such a call returns an empty string.
std::string T_blockbazaListVQrast::Text(int row, int column) const {
    const QStandardItem* item = ODSListBlock->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

void T_blockbazaListVQrast::pmi_ZaznaczWszystkoClick() { dbgListBlock->selectAll(); }

void T_blockbazaListVQrast::pmi_OdznaczWszystkoClick() { dbgListBlock->clearSelection(); }

// Toggling one cell with the Rows flag flips its whole row: of four rows with 1 and 2 marked, 0
// and 3 are marked afterwards. Updates are off meanwhile so that the table is not repainted row by
// row.
void T_blockbazaListVQrast::pmi_OdwrocZaznaczenieClick() {
    dbgListBlock->setUpdatesEnabled(false);
    QItemSelectionModel* model = dbgListBlock->selectionModel();
    for (int r = 0; r < RowCount(); ++r)
        model->select(ODSListBlock->index(r, 0), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    dbgListBlock->setUpdatesEnabled(true);
}

// Reads the control itself, so the dialog object must still exist when the caller asks after it
// has closed.
bool T_addblockbazaVQrast::MakesArchivalCopy() const { return chbMakeArchiwRast->isChecked(); }

bool T_delblockbazaVQrast::SavesBack() const { return chbSaveRasterBaza->isChecked(); }
bool T_delblockbazaVQrast::CancelsLock() const { return chbUsunBlok->isChecked(); }
// Returns the text as typed, blanks at the ends included, and also when the reason panel is
// hidden; it has a meaning only together with CancelsLock.
std::string T_delblockbazaVQrast::Reason() const { return cmbPowodKasBlokada->currentText().toStdString(); }
