/*
 * Holds the fixed table of offered systems, handed out whole for listing or searched linearly by
 * code.
 */
#include "systems.h"

namespace mrdn {

namespace {

// Order matters: the dialog falls back to the first entry when a code is not found.
constexpr SystemEntry kSystems[] = {
    {3120, "Układ 1965 strefa 1"}, {2172, "Układ 1965 strefa 2"}, {2173, "Układ 1965 strefa 3"},
    {2174, "Układ 1965 strefa 4"}, {2175, "Układ 1965 strefa 5"}, {2176, "Układ 2000 strefa 5"},
    {2177, "Układ 2000 strefa 6"}, {2178, "Układ 2000 strefa 7"}, {2179, "Układ 2000 strefa 8"},
    {2180, "Układ 1992"},
};

}  // namespace

std::span<const SystemEntry> Systems() { return kSystems; }

const SystemEntry* FindSystem(int epsg) {
    for (const SystemEntry& s : kSystems)
        if (s.epsg == epsg) return &s;
    return nullptr;
}

}  // namespace mrdn
