#include "command_support.h"

#include <QApplication>
#include <QCursor>

#include "raster/forms/host_services.h"

const char* const kCatalogueCaption = "VADuravo";
const char* const kNoRastersInCatalogue = "Brak rastrów w kartotece!";
const char* const kNoRastersSelected = "Nie zaznaczono żadnych rastrów w kartotece!";

HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

void HostProgressStart() {
    if (HostServices* host = Host()) {
        host->StartProgress(0, 100, 1, 0);
        host->SetProgress(0);
        host->SetProgressText("");
    }
}

void HostProgressEnd(const std::string& endText) {
    if (HostServices* host = Host()) {
        host->SetProgressText("");
        host->SetProgress(0);
        host->EndProgress(endText);
        host->RunCommand("Select");
    }
}

void HostProgressText(const std::string& text) {
    if (HostServices* host = Host()) host->SetProgressText(text);
}
