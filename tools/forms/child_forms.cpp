/*
 * Holds the global UczytFrm pointer, builds that form with its inner tool window hidden, and
 * creates the digital form on demand.
 */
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

TUczytFrm* UczytFrm = nullptr;

TUczytFrm::TUczytFrm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("UczytFrm"));
    UczytTW = new vcl::TToolWindow97(this, QStringLiteral("UczytTW"), QStringLiteral("Uczytelnianie"));
    UczytTW->hide();
}

// Repeated calls keep the existing form; a new one gets a null owner.
void TvqtmainFrm::EnsureDigitalForm() {
    if (!DigitalFrm) DigitalFrm = new TDigitalFrm(nullptr);
}
