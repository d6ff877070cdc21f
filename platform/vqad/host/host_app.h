// The host's application object: an exception a window event lets out (a tool form, a module's
// handler) is caught here, shown once in a "VQad" box, and the current tool starts afresh.
#pragma once

#include <QApplication>

namespace vqad::host {

class HostApplication : public QApplication {
 public:
  HostApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// The recovery after a failure of a window event: the error box, then CallRestart of the current
// tool (the default command when that fails too), then the open undo group closes.
void RecoverFromEventError(const std::string& text);

}  // namespace vqad::host
