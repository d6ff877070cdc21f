/*
 * Connects the engine's domain port to the dictionary by filling its function slots with lambdas.
 * Three of them hold the bare dictionary pointer, so the port has to be emptied with null before
 * the dictionary goes away; the signature reader is static and needs none.
 */
#include "rsc_domain_port.h"

#include "vqad/exports/vqad_dictionary_port.h"
#include "rsc_dictionary.h"

namespace rsc {

void InstallDomainPort(TRscDictionary* d) {
    HostDomainPort& port = VQadDomainPort();
    if (!d) {
        port = {};
        return;
    }
    port.feature = [d](std::uint16_t type, TMBFeature& f) {
        if (!d->GetLayerParams(type)) return false;
        if (const RscFeature* r = d->GetFeature(type)) {
            // A value outside the field's range leaves the caller's setting as it is. Without the
            // test the cast would wrap: colour 300 would become 300 - 256 = 44.
            if (r->color >= 0 && r->color <= 255) f.color = static_cast<std::uint8_t>(r->color);
            if (r->weight >= 0 && r->weight <= 15) f.weight = static_cast<std::uint8_t>(r->weight);
            if (r->style >= 0 && r->style <= 0xFFFF) f.style = static_cast<std::uint16_t>(r->style);
            if (r->level >= 0 && r->level <= 0xFFFF) f.level = static_cast<std::uint16_t>(r->level);
        }
        return true;
    };
    port.descriptionType = [d](std::uint16_t type, std::uint16_t attribute) {
        return d->GetDescriptionType(type, attribute);
    };
    port.convertDescription = [d](std::uint16_t type, const std::string& text, std::string& message, TVQAtryb& set) {
        std::string normalised;
        d->TakeSignatures(false);
        const int code = d->ConvertDescriptionToAttributes(type, text, message, set, normalised);
        d->TakeSignatures(true);
        return code;
    };
    port.parseSignature = [](const std::string& text, OperatLink& link) {
        return TRscDictionary::ReadOperatLink(text, link);
    };
}

}  // namespace rsc
