/*
 * Looks up a function of the session library by name and calls it for the temporary directory; a
 * missing library, missing export or nonzero result gives an empty path.
 */
#include "session_temp.h"

#include <array>

#include "win/module.h"

namespace vqdgn {

void* GetZqsmProc(const char* name) {
  const win::HMODULE h = win::GetModuleHandle("zqsm");
  return h ? win::GetProcAddress(h, name) : nullptr;
}

std::string GetTempPathFromZqsm() {
  using GetTmpPathFn = int (*)(char*, int);
  const auto fn = reinterpret_cast<GetTmpPathFn>(GetZqsmProc("_GetTmpPath"));
  if (!fn) return {};
  std::array<char, 4096> buf{};
  if (fn(buf.data(), static_cast<int>(buf.size())) != 0) return {};
  return std::string(buf.data());
}

}  // namespace vqdgn
