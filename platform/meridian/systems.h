#pragma once
// The national coordinate systems the library offers, by EPSG code.
#include <span>
#include <string>

namespace mrdn {

struct SystemEntry {
    int epsg;
    const char* name;  // UTF-8, as the dialog lists it
};

// In the order the dialog lists them.
std::span<const SystemEntry> Systems();
// The entry of a code, or null when the library does not offer it.
const SystemEntry* FindSystem(int epsg);

}  // namespace mrdn
