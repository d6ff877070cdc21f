/*
 * The window shifts heights by one value: its button reads the spin box, asks whether a selection
 * alone is meant, hands the positions to ShiftHeights, redraws the active view and marks the undo
 * step. One position list carries both answers, since an empty list stands for every object. The
 * form storage takes the value of Val back at the end of the constructor and writes it out in the
 * destructor.
 */
#include "tools/objects/przelrgrd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "vcl/form_storage.h"
#include "tools/objects/height_shift.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "vcl/spin_edit.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"

QPointer<TPrzelRgRdFrm> PrzelRgRdFrm;

TPrzelRgRdFrm::TPrzelRgRdFrm(QWidget* owner) : TPluginWindow(owner, "PrzelRgRdFrm", "Przeliczanie rzędnych") {
    setWindowFlag(Qt::Tool);
    auto* layout = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Wartość przesunięcia:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    val_ = new vcl::TRxSpinEdit(this, QStringLiteral("Val"), 0, 0.01, 3);
    auto* run = new QPushButton(QStringLiteral("Przelicz"), this);
    run->setObjectName(QStringLiteral("PrzeliczTB"));
    connect(run, &QPushButton::clicked, this, [this] { PrzeliczTBClick(); });
    layout->addWidget(label);
    layout->addWidget(val_);
    layout->addWidget(run);
    fs_ = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("Val.Value")});
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
    }
    fs_->RestoreFormPlacement();
}

TPrzelRgRdFrm::~TPrzelRgRdFrm() { fs_->SaveFormPlacement(); }

void TPrzelRgRdFrm::PrzeliczTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    std::vector<std::uint32_t> positions;
    // Without a selection there is no question. Any answer but IDYES empties the list, which
    // widens the shift to the whole drawing.
    if (f->getSelect(positions, 1, true, false) && !positions.empty() &&
        WarningYesNoBox("Czy chcesz zastosować zmiany do obiektów z wyboru ?\nJeżeli nie to zmiany zostaną wykonane "
                        "na wszystkich obiektach.",
                        windowTitle().toStdString()) != win::IDYES)
        positions.clear();
    ShiftHeights(*f, positions, val_->value());
    if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW()) view->RedrawView();
    // Marked once after the whole shift, so one undo takes back every object it changed.
    f->MarkUndo("Pzreliczenie rzędnych");
}
