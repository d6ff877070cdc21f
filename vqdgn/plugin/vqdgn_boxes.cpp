/*
 * Sends the plug-in's message boxes through ModalMessageBox, with the helpers choosing the icon,
 * and looks up session library exports at run time through GetZqsmProc.
 */
#include "vqdgn_boxes.h"

#include <array>

#include "module.h"
#include "msgbox.h"
#include "vq_boxes.h"

namespace vqdgn {

int MessageBoxText(const std::string& text, const std::string& caption, unsigned flags) {
  return ModalMessageBox(text, caption, flags);
}

void MessageInfo(const std::string& text, const std::string& caption) {
  MessageBoxText(text, caption, win::MB_ICONINFORMATION);
}

void MessageError(const std::string& text, const std::string& caption) { MessageBoxText(text, caption, win::MB_ICONERROR); }

void MessageError(const std::string& text, const std::string* caption) {
  MessageError(text, caption ? *caption : std::string());
}

void* GetZqsmProc(const char* name) {
  const win::HMODULE h = win::GetModuleHandle("zqsm");
  return h ? win::GetProcAddress(h, name) : nullptr;
}

std::string GetTempPathFromZqsm() {
  using GetTmpPathFn = int (*)(char*, int);
  const auto fn = reinterpret_cast<GetTmpPathFn>(GetZqsmProc("_GetTmpPath"));
  if (!fn) return {};
  // Zero-filled, so a call that reports success without writing still reads as an empty string.
  std::array<char, 4096> buf{};
  // A result other than 0 counts as failure and gives the same empty string as a missing export.
  if (fn(buf.data(), static_cast<int>(buf.size())) != 0) return {};
  return std::string(buf.data());
}

}  // namespace vqdgn
