/*
 * Gets the active document's id by setting its link on a local point element that joins no
 * drawing.
 */
#include "tools/core/aktywny_operat.h"

#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "resbank/rsc_abstract.h"
#include "vqad/vqmodel/operatlink.h"

std::uint32_t GetAktywnyOperatDokId() {
    OperatLink link{};
    if (!rscLib || !rscLib->GetActiveOperat(link)) return 0;
    TMBPunktElement scratch;
    return scratch.SetDokSygn(link, 'K');
}
