// The raster program: the converter window is its main form.
#include <QApplication>
#include <QStatusBar>
#include <exception>

#include "raster/forms/chgeoref_vqrast.h"
#include "win/module.h"
#include "raster/store/pixora_database.h"
#include "raster/program/pixora_main.h"
#include "raster/store/run_folder.h"
#include "raster/catalogue/tree_locks.h"
#include "raster/catalogue/tree_vqrast.h"
#include "win/translations.h"
#include "raster/forms/vqad_bindings.h"
#include "vcl/vq_boxes.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixora"));
    win::InstallQtTranslations(app);
    // Inside a host's process its engine is bound; running alone every host step is skipped.
    InitVQadBindings();
    try {
        MeridianModule = win::LoadLibrary("meridian.dll");
        PixoraSessionModule session;

        PixoraMain = new T_PixoraMain;
        session.WatchConnection([](bool connected) {
            if (PixoraMain && PixoraMain->Tree) PixoraMain->Tree->DatabaseConnectionChanged(connected);
        });
        if (!session.Opened().empty()) PixoraMain->statBar->showMessage(QString::fromStdString(session.Opened()));
        PixoraMain->show();
        if (PixoraMain->Tree && PixoraMain->Tree->storedRasters) OfferKeptEdits(*PixoraMain->Tree);
        ChGeoRefVQrast = new T_chGeoRefVQrast;

        QApplication::exec();

        // Edits a failed save-back left in the run's folder go only when the user says so.
        if (PixoraMain->Tree) EndRunFolder(*PixoraMain->Tree);
        session.WatchConnection({});
        delete PixoraMain;
        PixoraMain = nullptr;
        win::FreeLibrary(MeridianModule);
        MeridianModule = nullptr;
        // The georeference-source dialog lives until the application ends.
        delete ChGeoRefVQrast;
        ChGeoRefVQrast = nullptr;
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "Pixora", BoxScope::Plain);
    }
    return 0;
}
