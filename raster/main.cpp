// The raster program: the converter window is its main form.
#include <QApplication>
#include <exception>

#include "chgeoref_vqrast.h"
#include "host_binding.h"
#include "module.h"
#include "msgbox.h"
#include "pixora_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixora"));
    try {
        // Inside a host's process its engine is bound; running alone every host step is skipped.
        BindLoadedHost();
        MeridianModule = win::LoadLibrary("meridian.dll");

        PixoraMain = new T_PixoraMain;
        PixoraMain->show();
        ChGeoRefVQrast = new T_chGeoRefVQrast;

        QApplication::exec();

        delete PixoraMain;
        PixoraMain = nullptr;
        win::FreeLibrary(MeridianModule);
        MeridianModule = nullptr;
        // The georeference-source dialog lives until the application ends.
        delete ChGeoRefVQrast;
        ChGeoRefVQrast = nullptr;
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), "Pixora", win::MB_OK | win::MB_ICONERROR);
    }
    return 0;
}
