/*
 * Builds the settlement window in code, turns its controls into a TSettlementOptions and starts a
 * run on the active drawing. Each showing refreshes the precinct list; a click on either button
 * reads the controls at that moment and hands them to a new TParcelSettlement. The window also
 * listens to host notices from its construction to its destruction and closes itself on one of
 * them.
 */
#include "tools/register/rozliczkwd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "vqshared/host_binding.h"
#include "tools/register/rozlicz_settle.h"
#include "tools/register/rozlicz_units.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {
constexpr int kNoticeClose = 18;
}

// Appends to the window's current layout, so the layout must exist before the first call, and the
// order of the calls is the order on screen. The box is owned by the window as its parent.
QCheckBox* TRozliczKwDFrm::Check(const char* name, const char* caption, bool checked) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), this);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    layout()->addWidget(c);
    return c;
}

TRozliczKwDFrm::TRozliczKwDFrm(QWidget* owner)
    : TPluginWindow(owner, "RozliczKwDFrm", "Przygotowanie rysunku do wyłożenia ew. gr.") {
    // Must come first: Check reaches this layout through layout(), which is null until a layout is
    // installed.
    auto* box = new QVBoxLayout(this);
    gusD_ = Check("GusDChB", "Przypisz GUS obrębu do działki", true);
    gusB_ = Check("GusBChB", "Przypisz GUS obrębu do budynku", true);
    box->addWidget(new QLabel(QStringLiteral("Obręb:"), this));
    obreb_ = new QComboBox(this);
    obreb_->setObjectName(QStringLiteral("ObrebCmB"));
    box->addWidget(obreb_);
    jrD_ = Check("JrDChB", "Przypisz JR do działek", true);
    jrB_ = Check("JrBChB", "Przypisz JR do budynków", true);
    poprawka_ = Check("PoprawkaChB", "Zastosuj poprawkę proporcjonalną (odwz.)", true);
    poprawkaCE_ = new QDoubleSpinBox(this);
    poprawkaCE_->setObjectName(QStringLiteral("PoprawkaCE"));
    // Set before the value: the spin box rounds to its decimals, and with Qt's default of two
    // 1.00012 would become 1.00.
    poprawkaCE_->setDecimals(9);
    poprawkaCE_->setRange(0.0, 1000.0);
    poprawkaCE_->setSingleStep(0.00001);
    poprawkaCE_->setValue(1.00012);
    box->addWidget(poprawkaCE_);
    doAra_ = Check("DoAraChB", "Obliczenia powierzchni z dokładnością do ara", false);
    areaD_ = Check("AreaDChB", "Przypisz pow. opisową do działki", true);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("DzAreaTrybRG"));
    auto* groupBox = new QVBoxLayout(group);
    const char* modes[] = {"Pobierz zawsze z grafiki", "Pobierz z grafiki gdy przekracza 3%", "Pobierz z opisówki"};
    for (int i = 0; i < 3; ++i) {
        areaTryb_[i] = new QRadioButton(QString::fromUtf8(modes[i]), group);
        areaTryb_[i]->setObjectName(QStringLiteral("DzAreaTrybRG%1").arg(i));
        groupBox->addWidget(areaTryb_[i]);
    }
    // The radio buttons share the group box as parent, which makes them exclusive, so checking one
    // clears the others.
    areaTryb_[0]->setChecked(true);
    box->addWidget(group);
    kluz_ = Check("KluzChB", "Rozlicz i wyrównaj klasoużytki do pow. działki", true);
    dzF_ = Check("DzFChB", "Praca na wybranych działkach (numery działek w pliku):", false);
    dzF_->setEnabled(false);
    auto* dzFN = new QLineEdit(this);
    dzFN->setObjectName(QStringLiteral("DzFN"));
    dzFN->setEnabled(false);
    box->addWidget(dzFN);
    wykD_ = new QPushButton(QStringLiteral("Wykonaj (działki)"), this);
    wykD_->setObjectName(QStringLiteral("WykDTB"));
    wykB_ = new QPushButton(QStringLiteral("Wykonaj (budynki)"), this);
    wykB_->setObjectName(QStringLiteral("WykBTB"));
    box->addWidget(wykD_);
    box->addWidget(wykB_);
    // The button is passed on explicitly because WykDTBClick tells the two runs apart by comparing
    // the sender's pointer.
    connect(wykD_, &QAbstractButton::clicked, this, [this] { WykDTBClick(wykD_); });
    connect(wykB_, &QAbstractButton::clicked, this, [this] { WykDTBClick(wykB_); });
    // Without a host interface noticeSink_ stays -1 and the destructor has nothing to unregister.
    if (TVQadInterface* intf = BindVQadInterface())
        noticeSink_ = intf->RegisterNoticeSink([this](const THostNotice& n) { WndProc(n); });
}

TRozliczKwDFrm::~TRozliczKwDFrm() {
    // The sink's lambda captures this, so it has to be withdrawn before the window is gone. The
    // interface is bound anew because the constructor keeps no pointer to it.
    if (noticeSink_ >= 0)
        if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterNoticeSink(noticeSink_);
}

void TRozliczKwDFrm::showEvent(QShowEvent* e) {
    TPluginWindow::showEvent(e);
    FormShow();
}

void TRozliczKwDFrm::FormShow() {
    std::vector<std::string> precincts;
    FillPrecinctList(precincts);
    // Read before clear(), which would lose the user's choice.
    const QString current = obreb_->currentText();
    obreb_->clear();
    for (const std::string& p : precincts) obreb_->addItem(QString::fromStdString(p).left(13));
    // A single precinct is selected at once. Otherwise the earlier choice is looked up in the new
    // list; findText gives -1 when it is no longer there, which leaves nothing selected and makes
    // the precinct text empty.
    obreb_->setCurrentIndex(precincts.size() == 1 ? 0 : obreb_->findText(current));
    areaTryb_[1]->setEnabled(false);
    areaTryb_[2]->setEnabled(false);
}

void TRozliczKwDFrm::WndProc(const THostNotice& notice) {
    if (notice.code == kNoticeClose) close();
}

TSettlementOptions TRozliczKwDFrm::Options() const {
    TSettlementOptions o;
    o.precinct = obreb_->currentText().toStdString();
    o.gusParcels = gusD_->isChecked();
    o.gusBuildings = gusB_->isChecked();
    o.jrParcels = jrD_->isChecked();
    o.jrBuildings = jrB_->isChecked();
    o.correction = poprawka_->isChecked();
    // Passed on even when the correction is unchecked; the settlement then uses 1.0 in its place.
    o.factor = poprawkaCE_->value();
    o.areaParcels = areaD_->isChecked();
    o.landUse = kluz_->isChecked();
    return o;
}

void TRozliczKwDFrm::WykDTBClick(QObject* sender) {
    // A new object for each click, so the counts of errors, settled parcels and differences start
    // from zero.
    TParcelSettlement settlement(Options());
    if (sender == wykB_) settlement.RunBuildings();
    else settlement.RunParcels();
}
