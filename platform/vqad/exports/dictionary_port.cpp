/*
 * Keeps one process-wide port whose callback, once set, supplies features for types 1 to 65535.
 */
#include "vqad/exports/vqad_dictionary_port.h"

HostDomainPort& VQadDomainPort() {
  static HostDomainPort port;
  return port;
}

bool TypeFeature(int type, TMBFeature& f) {
  const HostDomainPort& port = VQadDomainPort();
  return port.feature && type > 0 && type <= 0xFFFF && port.feature(static_cast<std::uint16_t>(type), f);
}
