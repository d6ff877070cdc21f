#include "plugin/child_forms.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "form_storage.h"
#include "host_binding.h"
#include "vqad/model/mb_file.h"
#include "rsc_abstract.h"
#include "vqad/state/global.h"
#include "toolbar97.h"
#include "vqadintf.h"
#include "plugin/vqtmain.h"

void TvqtmainFrm::EnsureDigitalForm() {
    if (!DigitalFrm) DigitalFrm = new TDigitalFrm(nullptr);
}
