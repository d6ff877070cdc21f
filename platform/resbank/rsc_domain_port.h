#pragma once
// The engine's domain port (exports/vqad_dictionary_port.h) filled from the dictionary.
namespace rsc {
class TRscDictionary;
// d null: the port is emptied.
void InstallDomainPort(TRscDictionary* d);
}  // namespace rsc
