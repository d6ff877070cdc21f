/*
 * Finds the library only if already loaded, then returns whatever object its exported factory
 * makes.
 */
#include "tools/measure/vqmzdb.h"

#include "win/module.h"

TVQMZDB* BindVQMZDB() {
    win::HMODULE lib = win::GetModuleHandle("vqmzdb.dll");
    if (!lib) return nullptr;
    using Factory = TVQMZDB* (*)();
    auto make = reinterpret_cast<Factory>(win::GetProcAddress(lib, "_NewTVQMZDB"));
    return make ? make() : nullptr;
}
