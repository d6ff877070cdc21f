/*
 * Builds a modal dialog with two panels, one for an abscissa and an ordinate and one for a single
 * value, and remembers its state in the ini file. The constructor creates the editors first and
 * then restores the stored state into them; ShowModal and the destructor save it. ShowModal takes
 * its result from the answerer when one is set and otherwise runs the dialog.
 */
#include "tools/drawing/ortofrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vcl/spin_edit.h"
#include "vqad/intf/vqadintf.h"

// The destructor resets this when it points to the form being destroyed, so it does not dangle.
TORTOFrm* ORTOFrm = nullptr;

namespace {
// One answerer serves all forms. Being a local static, it is built on first use and does not
// depend on the order of static initialisation.
TORTOFrm::Answerer& TheAnswerer() {
    static TORTOFrm::Answerer a;
    return a;
}
}  // namespace

TORTOFrm::TORTOFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ORTOFrm"));
    setWindowTitle(QStringLiteral("Kartowanie łamanej"));
    auto* layout = new QVBoxLayout(this);
    OdcRzPan = new QFrame(this);
    OdcRzPan->setObjectName(QStringLiteral("OdcRzPan"));
    auto* orz = new QHBoxLayout(OdcRzPan);
    orz->addWidget(new QLabel(QStringLiteral("Odcięta:"), OdcRzPan));
    odc = new vcl::TRxSpinEdit(OdcRzPan, QStringLiteral("odc"), 0, 1, 3, -1e9, 1e9);
    orz->addWidget(odc);
    orz->addWidget(new QLabel(QStringLiteral("Rzędna:"), OdcRzPan));
    rz = new vcl::TRxSpinEdit(OdcRzPan, QStringLiteral("rz"), 0, 1, 3, -1e9, 1e9);
    orz->addWidget(rz);
    CzPan = new QFrame(this);
    CzPan->setObjectName(QStringLiteral("CzPan"));
    auto* cz = new QHBoxLayout(CzPan);
    cz->addWidget(new QLabel(QStringLiteral("   Czołówka"), CzPan));
    dlu = new vcl::TRxSpinEdit(CzPan, QStringLiteral("dlu"), 0, 1, 3, -1e9, 1e9);
    cz->addWidget(dlu);
    auto* okPan = new QFrame(this);
    okPan->setObjectName(QStringLiteral("OKPan"));
    auto* buttons = new QHBoxLayout(okPan);
    auto* ok = new QPushButton(QStringLiteral("OK"), okPan);
    ok->setObjectName(QStringLiteral("OKBB"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), okPan);
    cancel->setObjectName(QStringLiteral("AnulujBB"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(OdcRzPan);
    layout->addWidget(CzPan);
    layout->addWidget(okPan);
    std::string ini;
    if (vqi) vqi->GetIniFileName(ini);
    // Has to follow the creation of the editors, whose texts are restored. The value of odc is not
    // in the list and so is not kept between sessions.
    fs_ = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("dlu.Text"), QStringLiteral("rz.Text")});
    fs_->SetIniFileName(std::filesystem::path(ini));
    fs_->RestoreFormPlacement();
}

TORTOFrm::~TORTOFrm() {
    // The editors still exist here: QWidget deletes its children only after this body and the
    // members are done.
    fs_->SaveFormPlacement();
    if (ORTOFrm == this) ORTOFrm = nullptr;
}

void TORTOFrm::SetAnswerer(Answerer a) { TheAnswerer() = std::move(a); }

void TORTOFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    (OdcRzPan->isHidden() ? dlu : rz)->setFocus();
}

int TORTOFrm::ShowModal() {
    // An answerer gets the form without exec(), so the dialog is not shown by this call. The state
    // is saved after either route, whether the result was accepted or rejected.
    const int r = TheAnswerer() ? TheAnswerer()(*this) : exec();
    fs_->SaveFormPlacement();
    return r;
}
