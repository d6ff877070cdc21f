#pragma once
// Raster export dialog and the export's links to the raster-format window: the chosen save format
// and the save options of its controls.
#include <QDialog>

#include "export_record.h"

class T_imgfVQrast;

class T_eksportVQrast : public QDialog {
    Q_OBJECT
public:
    using EKSP_ = ::EKSP_;  // the export record of one raster

    explicit T_eksportVQrast(QWidget* owner = nullptr);
};

// Format index of the first selected entry of the format list, -1 when none is selected.
int GetChosenExportFormat(const T_imgfVQrast& imgf);
// The save options as the window's controls hold them now.
FormatChoices ExportFormatChoices(const T_imgfVQrast& imgf);
// Target extension and save options of the record from the format and the window's controls.
void CopyFormatSettings(const T_imgfVQrast& imgf, int formatIndex, EKSP_& record);
