#pragma once
// The dictionary library ("resbank.dll") bound by name: loaded when needed (and then freed by this
// binding only), its procedures looked up into pointers, its version checked ("1.03").
#include <string>
#include <string_view>

namespace vqbind {

// With a handle, looks every procedure up; without one, clears them.
void ResolveRSC();
// Loads the library when not bound; null after "Brak pliku resbank.dll." when it cannot be.
void* AddRSC();
int FreeRSC();
// 0 new enough, 1 older than 1.03 (after a warning box), 999 not loaded.
int CheckRSCVersion();
// A bound procedure by name ("_ddlRSC_Init"); null when unbound or missing.
void* RscProcedure(std::string_view name);
int RscProcedureCount();
bool RscLoadedByUs();

int ddlRSC_Init(int a, bool visible);
bool ddlRSC_UnInit(int a);
int ddlRSC_AktywnaSkala();
int ddlRSC_LoadData(int a, const std::string& text);
int ddlRSC_PolaczZMDB(const std::string& text, int a);

}  // namespace vqbind
