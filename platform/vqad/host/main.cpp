// vqad: the host CAD program. Usage: vqad [drawing]
#include <QCommandLineParser>

#include "host_app.h"
#include "host_start.h"
#include "main_window.h"
#include "time_locale.h"
#include "win/translations.h"

int main(int argc, char** argv) {
  // Dates in the file dialogs in Polish, as the translations; numbers keep their '.' (the time
  // category only).
  if (const std::string time = vqad::host::PolishTimeLocale(); !time.empty()) qputenv("LC_TIME", time.c_str());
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
    const QStringList files = args.positionalArguments();
    vqad::host::StartHost(window, files.isEmpty() ? std::string() : files.front().toStdString());
    rc = QApplication::exec();
    vqad::host::StopHost(window);
  }
  return rc;
}
