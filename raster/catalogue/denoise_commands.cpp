/*
 * Runs a denoising filter over the selected rasters and builds the menu that starts it. A menu
 * entry carries only a kind number; the handler takes that kind through the selection, asks for
 * the cleaning levels raster by raster, has level 0 filtered and then rebuilds the bitmap levels
 * from it. Messages from the whole run gather in one list, offered as a report at the end.
 */
#include "denoise_commands.h"

#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <exception>
#include <string>

#include "catalogue_context.h"
#include "command_support.h"
#include "denoise_filters.h"
#include "raster/core/gflimg.h"
#include "win/msgbox.h"
#include "raster/forms/poziomczyszcz_vqrast.h"
#include "raster/core/raster_levels.h"
#include "raster/forms/transf_vqrast.h"

namespace {

struct MenuEntry {
    const char* Name;
    const char* Caption;
};

// The order is part of the logic: BuildDenoiseMenu turns index k into kind 100 + k, so moving a
// row would attach its caption to another filter. The captions 9x9 and 25x25 belong to kinds 102
// and 103, whose boxes are 3x3 and 5x5, that is 9 and 25 pixels.
constexpr MenuEntry kEntries[10] = {
    {"pmi_OdszumKwadrat4x4_1", "Odszumianie w kwadratach 4x4x"},
    {"pmi_OdszumKwadrat4x4_2", "Odszumianie w kwadratach 4x4+"},
    {"pmi_OdszumKwadrat9x9", "Odszumianie w kwadratach 9x9"},
    {"pmi_OdszumKwadrat25x25", "Odszumianie w kwadratach 25x25"},
    {"pmi_OdszumPionowe", "Odszumianie pionowe"},
    {"pmi_OdszumPoziome", "Odszumianie poziome"},
    {"pmi_OdszumUkosneLDPG", "Odszumianie ukośne LD-PG"},
    {"pmi_OdszumUkosneLGPD", "Odszumianie ukośne LG-PD"},
    {"pmi_Odszum8Kier", "Odszumianie 8-kierunkowe x+"},
    {"pmi_OdszumKolo5x5", "Odszumianie w kole 5x5"},
};

}  // namespace

int DenoiseMonoRaster(T_transfVQrast& transf, GFLIMG* raster, MessageList* messages, int kind) {
    if (!raster) return 0;
    T_poziomCzyszczMonoVQrast* dialog = transf.poziomCzyszczMonoVQrast;
    if (!dialog) return 0;
    // Kind is set before UpdateControls so that the controls are refreshed for this filter and not
    // for the one used last.
    dialog->Kind = kind;
    dialog->UpdateControls();
    if (dialog->exec() != QDialog::Accepted) return 0;
    const T_poziomCzyszczMonoVQrast::Levels levels = dialog->ChosenLevels();
    DenoiseParams params;
    params.Put = levels.Put;
    params.Erase = levels.Erase;
    params.HalfLine = levels.HalfLine;
    return DenoiseRasterLevel0(raster, messages, kind, params);
}

void pmi_CommonOdszumianie(CatalogueContext& context, int kind) {
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    const int m = static_cast<int>(selected.size());
    if (context.RowCount() < 1 || m < 1) {
        WarningBox("Brak rastrów w kartotece lub nie zaznaczono żadnego rastra!", kCatalogueCaption, BoxScope::Plain);
        return;
    }
    MessageList list;
    {
        HourglassCursor hourglass;
        try {
            HostProgressStart();
            int i = 0;
            // The levels dialog opens once per raster. Cancelling it gives 0, the same as success,
            // so the loop goes on to the next raster and a monochrome one still has its levels
            // rebuilt.
            for (GFLIMG* raster : selected) {
                ++i;
                T_transfVQrast* transf = context.Transf();
                const int r = transf ? DenoiseMonoRaster(*transf, raster, &list, kind) : 0;
                // After a failure the levels are not rebuilt; the raster is reported and the loop
                // continues.
                if (r != 0) {
                    ReportMessages({"E Nie udało się przekształcić rastra: " + raster->Path, kLowMemoryShort}, &list);
                } else if (raster->IsMonochrome()) {
                    HostProgressText("Tworzenie tablicy bitmap dla rastra: " + raster->Name + ", " +
                                     std::to_string(i) + " z " + std::to_string(m));
                    if (SetBitmapMatrixLevels(*raster, raster->LevelCount, &list) != 0)
                        ReportMessages({"E Nie udało się utworzyć tablicy bitmap rastra: " + raster->Path,
                                        kLowMemoryShort},
                                       &list);
                }
            }
        } catch (const std::exception& e) {
            // An exception leaves the loop, so the rasters after the failing one are not
            // processed. It stops here, which lets HostProgressEnd below still close the progress
            // bar.
            ReportMessages({std::string("E Nastąpił wyjątek przy przekształceniu rastrów, ERROR: ") + e.what()}, &list);
        }
        HostProgressEnd("Przekształcenie zakończone");
    }
    // The inner block has ended, so the normal cursor is back before the user is asked about the
    // report.
    ShowCatalogueReport(context, "Wystąpiły błędy lub ostrzeżenia w czasie przekształcenia rastrów, czy chcesz je zobaczyć?",
                        list);
    context.RefreshHostView(0, 1);
}

QMenu* BuildDenoiseMenu(QWidget* parent, const std::function<void(int kind)>& onKind) {
    auto* menu = new QMenu(QString::fromUtf8("Odszumianie rastra monochromatycznego"), parent);
    menu->setObjectName(QStringLiteral("pmi_OdszumRastraMono"));
    for (int k = 0; k < 10; ++k) {
        QAction* action = menu->addAction(QString::fromUtf8(kEntries[k].Caption));
        action->setObjectName(QString::fromLatin1(kEntries[k].Name));
        const int kind = kDenoiseDiagonalCross + k;
        action->setData(kind);
        // The lambda holds its own copies of onKind and kind, so the caller's function object need
        // not outlive this call. With menu as the context object, the connection ends when the
        // menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [onKind, kind] {
            if (onKind) onKind(kind);
        });
    }
    return menu;
}
