#include "command_support.h"

#include <QApplication>
#include <QCursor>

#include "host_services.h"
#include "msgbox.h"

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

void CatalogueWarning(const std::string& text) { win::MessageBox(text, "VADuravo", win::MB_OK | win::MB_ICONWARNING); }

void CatalogueInformation(const std::string& text) {
    win::MessageBox(text, "VADuravo", win::MB_OK | win::MB_ICONINFORMATION);
}
