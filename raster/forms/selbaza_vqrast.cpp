/*
 * Builds the window that narrows a database import by kind, date and range, and turns its state
 * into StoredRasterCriteria. A check box heads each filter, and UpdateGroups greys out the
 * controls of a filter whose box is off, once at the end of construction and again after each
 * click on a box. Criteria copies the fields whether or not their filter is on, so its By... flags
 * tell the reader which ones count. The form storage is created last and saves the placement from
 * the destructor.
 */
#include "selbaza_vqrast.h"
#include "form_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "vcl/form_storage.h"

namespace {
// Start limits far beyond real map coordinates, so a range filter ticked without editing its
// fields, -1e20 to 1e20, cuts nothing off.
constexpr double kHuge = 1e20;

QDoubleSpinBox* MakeCorner(QWidget* parent, const char* name, double value) {
    auto* s = Named(new QDoubleSpinBox(parent), name);
    s->setDecimals(3);
    // The range has to be widened before the value is set. A new QDoubleSpinBox spans 0 to 99.99,
    // so it would clamp -1e20 to 0 and 1e20 to 99.99.
    s->setRange(-kHuge, kHuge);
    s->setValue(value);
    return s;
}
}  // namespace

T_selBazaVQrast::T_selBazaVQrast(QWidget* owner) : QDialog(owner) {
    // Must come before the form storage is built at the end of the constructor, which is given
    // objectName().
    setObjectName(QStringLiteral("_selBazaVQrast"));
    setWindowTitle(QStringLiteral("Selekcja rastrów z bazy"));
    auto* outer = new QVBoxLayout(this);

    chbIfRodzaj = Named(new QCheckBox(QStringLiteral("Rodzaj:"), this), "chbIfRodzaj");
    cmbRodzaj = Named(new QComboBox(this), "cmbRodzaj");
    sbRefreshRodzaj = Named(new QToolButton(this), "sbRefreshRodzaj");
    sbRefreshRodzaj->setText(QStringLiteral("↻"));
    sbRefreshRodzaj->setToolTip(QStringLiteral("Odświerz"));
    auto* rowRodzaj = new QHBoxLayout;
    rowRodzaj->addWidget(chbIfRodzaj);
    rowRodzaj->addWidget(cmbRodzaj, 1);
    rowRodzaj->addWidget(sbRefreshRodzaj);
    outer->addLayout(rowRodzaj);

    chbIfData = Named(new QCheckBox(QStringLiteral("Data:"), this), "chbIfData");
    dteStart = Named(new QDateEdit(QDate::currentDate(), this), "dteStart");
    dteStop = Named(new QDateEdit(QDate::currentDate(), this), "dteStop");
    dteStart->setCalendarPopup(true);
    dteStop->setCalendarPopup(true);
    auto* rowData = new QHBoxLayout;
    rowData->addWidget(chbIfData);
    rowData->addWidget(new QLabel(QStringLiteral("Od:"), this));
    rowData->addWidget(dteStart, 1);
    rowData->addWidget(new QLabel(QStringLiteral("Do:"), this));
    rowData->addWidget(dteStop, 1);
    outer->addLayout(rowData);

    chbZakres = Named(new QCheckBox(QStringLiteral("Zakres:"), this), "chbZakres");
    seXLD = MakeCorner(this, "seXLD", -kHuge);
    seYLD = MakeCorner(this, "seYLD", -kHuge);
    seXPG = MakeCorner(this, "seXPG", kHuge);
    seYPG = MakeCorner(this, "seYPG", kHuge);
    pmZakres = Named(new QMenu(this), "pmZakres");
    PobierzZMapy = pmZakres->addAction(QStringLiteral("Pobierz z okna widoku"));
    PobierzZMapy->setObjectName(QStringLiteral("PobierzZMapy"));
    PobierzzPlotu = pmZakres->addAction(QStringLiteral("Pobierz z płotu"));
    PobierzzPlotu->setObjectName(QStringLiteral("PobierzzPlotu"));
    tbPobierzZakres = Named(new QToolButton(this), "tbPobierzZakres");
    tbPobierzZakres->setText(QStringLiteral("---"));
    tbPobierzZakres->setMenu(pmZakres);
    // A press opens the menu at once; the button has no action of its own.
    tbPobierzZakres->setPopupMode(QToolButton::InstantPopup);
    auto* grid = new QGridLayout;
    const char* const labels[] = {"X:\nLd", "Y:\nLd", "X:\nPg", "Y:\nPg"};
    QDoubleSpinBox* const edits[] = {seXLD, seYLD, seXPG, seYPG};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), this);
        rangeLabels_ << label;
        // Two label and field pairs a row: i = 1 puts its label in row 0, column 2 and its field
        // in column 3, while i = 2 starts row 1 at column 0.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(edits[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* autoLabel = new QLabel(QStringLiteral("Zakres automatyczny: "), this);
    rangeLabels_ << autoLabel;
    auto* rowAuto = new QHBoxLayout;
    rowAuto->addWidget(autoLabel);
    rowAuto->addWidget(tbPobierzZakres, 1);
    outer->addWidget(chbZakres);
    outer->addLayout(grid);
    outer->addLayout(rowAuto);

    btnWybierz = Named(new QPushButton(QStringLiteral("&Wybierz"), this), "btnWybierz");
    btnAnuluj = Named(new QPushButton(QStringLiteral("Anuluj"), this), "btnAnuluj");
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnWybierz);
    bar->addWidget(btnAnuluj);
    outer->addLayout(bar);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // clicked comes from the user, not from setChecked, so code that ticks a box itself has to
    // call UpdateGroups afterwards.
    for (QCheckBox* box : {chbIfRodzaj, chbIfData, chbZakres})
        connect(box, &QCheckBox::clicked, this, &T_selBazaVQrast::UpdateGroups);
    UpdateGroups();

    fStorage_selBaza = new vcl::FormStorage(this, {}, objectName());
    fStorage_selBaza->SetIniFileName(vcl::ProgramIniFile());
}

T_selBazaVQrast::~T_selBazaVQrast() {
    // The child controls still exist here, because QWidget's destructor deletes them after this
    // body has run.
    fStorage_selBaza->SaveFormPlacement();
    delete fStorage_selBaza;
}

StoredRasterCriteria T_selBazaVQrast::Criteria() const {
    StoredRasterCriteria c;
    c.ByKind = chbIfRodzaj->isChecked();
    // The item data is read as text: "12" gives 12, while an item without a number leaves Kind
    // untouched.
    if (KindChosen()) c.Kind = cmbRodzaj->currentData().toString().toInt();
    c.ByDate = chbIfData->isChecked();
    c.Start = dteStart->date();
    c.Stop = dteStop->date();
    c.ByRange = chbZakres->isChecked();
    // The axes are swapped here: 5500000 in seYLD becomes LowX and 7400000 in seXLD becomes LowY.
    // Anything that fills these fields from drawing coordinates has to swap them too.
    c.LowX = seYLD->value();
    c.LowY = seXLD->value();
    c.HighX = seYPG->value();
    c.HighY = seXPG->value();
    return c;
}

// The test is whether the text converts, not its value. A chooser with no current item yields an
// empty string and false, but an item carrying 0 yields true, so Kind == 0 alone does not mean
// that nothing was chosen.
bool T_selBazaVQrast::KindChosen() const {
    bool ok = false;
    cmbRodzaj->currentData().toString().toInt(&ok);
    return ok;
}

void T_selBazaVQrast::UpdateGroups() {
    const bool kind = chbIfRodzaj->isChecked();
    cmbRodzaj->setEnabled(kind);
    sbRefreshRodzaj->setEnabled(kind);
    dteStart->setEnabled(chbIfData->isChecked());
    dteStop->setEnabled(chbIfData->isChecked());
    const bool range = chbZakres->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(seXLD), static_cast<QWidget*>(seYLD), static_cast<QWidget*>(seXPG),
                       static_cast<QWidget*>(seYPG), static_cast<QWidget*>(tbPobierzZakres)})
        w->setEnabled(range);
    for (QLabel* l : rangeLabels_) l->setEnabled(range);
}
