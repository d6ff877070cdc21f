// The host dictionary's seed text: read whole, as the dictionary reads it at its first start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resbank/seed_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsc::SeedData out;
    rsc::SeedError error;
    if (!rsc::LoadSeedText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.seed", out, error))
        error.Message();
    return 0;
}
