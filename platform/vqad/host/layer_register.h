// The layers module's exported layer register ("_veduzor" of veduzor.dll) as the host reads it:
// the fields outside modules know, in their order. The host never includes the module's headers.
#pragma once

#include <cstdint>

namespace vqad::host {

struct LayerRegisterHead {
  std::uint32_t* numbers;  // count layer numbers, ascending
  std::uint8_t dirty;
  void* available;         // the module's bit vectors, never read here
  void** views;            // viewCount slots, null where no view was added
  std::int32_t count;
  std::int32_t capacity;
  std::int32_t viewCount;
  std::int32_t current;    // the view the exports without a view act on, -1 for none
};

}  // namespace vqad::host
