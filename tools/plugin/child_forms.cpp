/*
 * Creates the digitising window on first demand and keeps it in DigitalFrm, so further calls leave
 * an existing window alone.
 */
#include "tools/plugin/child_forms.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vcl/toolbar97.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqtmain.h"

void TvqtmainFrm::EnsureDigitalForm() {
    if (!DigitalFrm) DigitalFrm = new TDigitalFrm(nullptr);
}
