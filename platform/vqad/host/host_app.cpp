#include "host_app.h"

#include <exception>

#include "vqad/state/global.h"
#include "vqad/tools/tool.h"

namespace vqad::host {

void RecoverFromEventError(const std::string& text) {
  // The engine's own delivery shows the box and restarts the tool.
  VQadGlobal().Deliver(nullptr, [&] { throw VQadError(text); });
}

bool HostApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    RecoverFromEventError(e.what());
  } catch (...) {
    RecoverFromEventError("Nieznany wyjątek");
  }
  return false;
}

}  // namespace vqad::host
