#include "child_forms.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "form_storage.h"
#include "host_binding.h"
#include "model/mb_file.h"
#include "rsc_abstract.h"
#include "tools/global.h"
#include "toolbar97.h"
#include "vqadintf.h"
#include "vqtmain.h"

TDigitalFrm* DigitalFrm = nullptr;
TKalibrTransfFrm* KalibrTransfFrm = nullptr;
TUczytFrm* UczytFrm = nullptr;

TDigitalFrm::TDigitalFrm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("DigitalFrm"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QCheckBox(QStringLiteral("Uzupełnienie atrybutów"), this);
    box->setObjectName(QStringLiteral("AtrybutyChB"));
    box->setToolTip(QStringLiteral("Zaznacz opcję by edytować atrybuty po dodaniu obiektu"));
    layout->addWidget(box);
    fs_ = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("AtrybutyChB.Checked")});
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
    }
    fs_->RestoreFormPlacement();
}

TDigitalFrm::~TDigitalFrm() { fs_->SaveFormPlacement(); }

bool TDigitalFrm::AtrybutyChecked() const {
    const auto* box = findChild<QCheckBox*>(QStringLiteral("AtrybutyChB"));
    return box && box->isChecked();
}

void TDigitalFrm::OpenWindow() {
    if (!isHidden()) return;
    if (TVQadInterface* intf = BindVQadInterface()) intf->AttachForm(this);
    show();
}

int TDigitalFrm::SetActiveObjectType(std::uint16_t type, bool /*selectNode*/, bool startCommand) {
    if (VQadGlobal().UstawFeature(type) == 2) return 2;
    if (!startCommand || !rscLib) return 0;
    if (const RscLayerParams* layer = rscLib->GetLayerParams(type); layer && !layer->command.empty())
        if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName(layer->command);
    return 0;
}

TKalibrTransfFrm::TKalibrTransfFrm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("KalibrTransfFrm"));
}

TUczytFrm::TUczytFrm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("UczytFrm"));
    UczytTW = new vcl::TToolWindow97(this, QStringLiteral("UczytTW"), QStringLiteral("Uczytelnianie"));
    UczytTW->hide();
}

void TvqtmainFrm::EnsureDigitalForm() {
    if (!DigitalFrm) DigitalFrm = new TDigitalFrm(nullptr);
}
