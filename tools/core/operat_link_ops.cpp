/*
 * Hands document designations to the dictionary object for parsing and formatting, binding it on
 * first need; a null record gives false or an empty text without binding anything.
 */
#include "tools/core/operat_link_ops.h"

#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"

namespace {
TRscAbstract* Dictionary() {
    if (!rscLib) rscLib = BindResbank();
    return rscLib;
}
}  // namespace

bool ParseOperatLink(OperatLink* link, const std::string& text) {
    TRscAbstract* rsc = link ? Dictionary() : nullptr;
    return rsc && rsc->ParseOperatLink(text, *link);
}

std::string OperatLinkText(OperatLink* link) {
    TRscAbstract* rsc = link ? Dictionary() : nullptr;
    return rsc ? rsc->OperatLinkText(*link) : std::string();
}
