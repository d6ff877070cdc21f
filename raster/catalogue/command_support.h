#pragma once
// Pieces the catalogue's commands share: the hourglass cursor, the host's progress bar, the
// selection guards and the boxes they show, the file dialogs' filters and the picked point.
#include <QString>
#include <string>

#include "raster/core/report_messages.h"
#include "vcl/vq_boxes.h"

// The hourglass cursor while the object lives.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// With a host: StartProgress (0, 100, 1, 0), SetProgress (0), SetProgressText ("").
void HostProgressStart();
// With a host: SetProgressText (""), SetProgress (0), EndProgress (text), RunCommand ("Select").
void HostProgressEnd(const std::string& endText);
// With a host: SetProgressText (text).
void HostProgressText(const std::string& text);

// The catalogue's boxes: the family's plain boxes with this caption.
extern const char* const kCatalogueCaption;  // "VADuravo"
// Texts of the boxes that need no raster: the "no rows" warnings.
extern const char* const kNoRastersInCatalogue;   // "Brak rastrów w kartotece!"
extern const char* const kNoRastersSelected;      // "Nie zaznaczono żadnych rastrów w kartotece!"

// Qt filter text of a "description|pattern|..." filter; patterns match in either letter case.
QString QtFilterText(const QString& vclFilter);
// The picked point while a pick waits: the largest double in all three coordinates.
constexpr double kNoPoint = 1.7976931348623157e308;
