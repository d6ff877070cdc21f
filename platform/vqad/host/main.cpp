// vqad: the host CAD program. Usage: vqad [drawing]
#include <QCommandLineParser>
#include <QTimer>

#include "drawing_session.h"
#include "host_app.h"
#include "host_services.h"
#include "main_window.h"
#include "modules.h"
#include "raster_binding.h"
#include "translations.h"
#include "vqadintf.h"

int main(int argc, char** argv) {
  vqad::host::HostApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vqad"));
  win::InstallQtTranslations(app);
  QCommandLineParser args;
  args.addHelpOption();
  args.addPositionalArgument(QStringLiteral("rysunek"), QStringLiteral("Rysunek otwierany na starcie"));
  args.process(app);

  int rc = 0;
  {
    vqad::host::MainWindow window;
    window.show();
    // The session and the dictionary come before the modules that use them, and go after them.
    vqad::host::StartServices();
    vqad::host::LoadStartModules();
    vqad::host::BindRasterEngines();
    if (!args.positionalArguments().isEmpty())
      vqad::host::Session().Open(args.positionalArguments().front().toStdString());
    rc = QApplication::exec();
    // Modules take their forms back while the window still holds the docks.
    vqad::host::UnbindRasterEngines();
    vqad::intf::UnloadModules();
    vqad::host::StopServices();
  }
  return rc;
}
