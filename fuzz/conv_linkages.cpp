// The two linkages of imported elements the object conversion reads (style name, building record).
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "tools/conversion/linkages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = convlink::DecodeStyleName(data, size);
  // At most 64 bytes are read; Windows-1250 bytes grow to at most three in UTF-8.
  if (name.size() > 3 * convlink::kStyleNameMax) std::abort();
  const auto b = convlink::DecodeBuilding(data, size);
  if (b.has_value() != (size >= convlink::kBuildingSize)) std::abort();
  if (b && (b->d > 0x7FF || b->c > 255 || (b->hasA && !std::isfinite(b->a)) || (b->hasB && !std::isfinite(b->b))))
    std::abort();
  return 0;
}
