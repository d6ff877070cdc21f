/*
 * Helpers the catalogue's commands lean on while they work. The progress functions ask Host() anew
 * at every call and do nothing without a host, so commands call them unguarded. A start is meant
 * to be paired with an end, which also hands the host its "Select" command.
 */
#include "command_support.h"

#include <QApplication>
#include <QCursor>
#include <QStringList>

#include "raster/forms/host_services.h"

const char* const kCatalogueCaption = "VADuravo";
const char* const kNoRastersInCatalogue = "Brak rastrów w kartotece!";
const char* const kNoRastersSelected = "Nie zaznaczono żadnych rastrów w kartotece!";

// Qt keeps override cursors on a stack, so hourglasses may nest as long as every push here is
// matched by the destructor's pop.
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

// Qt filter text of a "description|pattern|..." list; patterns match in either letter case.
QString QtFilterText(const QString& vclFilter) {
    const QStringList parts = vclFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList entries;
    // Parts are read in pairs, and a last description without a pattern is dropped. "TIFF
    // (*.TIF)|*.TIF" becomes "TIFF (*.TIF *.tif)": the old bracket is cut off and the lower-case
    // pattern added.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern.toLower() != pattern) pattern += QLatin1Char(' ') + pattern.toLower();
        QString desc = parts[i];
        desc = desc.left(desc.indexOf(QLatin1String(" (")) >= 0 ? desc.indexOf(QLatin1String(" (")) : desc.size());
        entries << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}
