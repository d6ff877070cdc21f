#pragma once
// The "Rodzaj" column of the file dialogs: each file's kind in Polish words of our own (Qt names
// kinds by the system's MIME comments, in English, "unknown" for the suite's own files).
#include <QFileIconProvider>

namespace win {

class PolishFileTypes : public QFileIconProvider {
public:
    // "Folder", "Rysunek VQad", "Raster TIFF", ...; a file of another kind "Plik XYZ" by its
    // extension, "Plik" without one. Safe on the dialog's worker thread.
    QString type(const QFileInfo& info) const override;
};

// The one the dialogs share.
PolishFileTypes& FileTypes();

}  // namespace win
