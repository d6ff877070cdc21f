#include "host_start.h"

#include <QApplication>

#include <cstdio>

#include "drawing_session.h"
#include "gl_view.h"
#include "host_services.h"
#include "main_window.h"
#include "modules.h"
#include "win/msgbox.h"
#include "raster_binding.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/vq_boxes.h"

namespace vqad::host {

bool WarnWithoutOpenGL() {
  if (GlView::OpenGLAvailable()) return false;
  std::fprintf(stderr, "vqad: %s\n", GlView::kNoOpenGLText);
  WarningBox(GlView::kNoOpenGLText, "VQad", BoxScope::Plain);
  return true;
}

void StartHost(MainWindow& window, const std::string& drawing) {
  WarnWithoutOpenGL();
  // The session and the dictionary come before the modules that use them, and go after them.
  SetOfficeModuleFolders();
  StartServices();
  LoadStartModules();
  if (QWidget* menu = ShowMenuWindow()) window.DockMenuWindow(menu);
  window.RestoreArrangement();
  BindRasterEngines();
  if (!drawing.empty()) Session().Open(drawing);
}

void StopHost(MainWindow& window) {
  window.SaveArrangement();
  // The modules' own windows close (those that free themselves on closing are freed) while the
  // modules' code and the libraries they use are still loaded.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && !w->parentWidget() && w->isVisible()) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  UnbindRasterEngines();
  vqad::intf::UnloadModules();
  StopServices();
}

}  // namespace vqad::host
