// The clean-up window's register-preparation buttons: each reads its controls and runs its tool
// over the active drawing.
#include <QCheckBox>
#include <QComboBox>

#include "tools/register/building_tab.h"
#include "tools/core/cleanup_run.h"
#include "tools/register/label_pairing.h"
#include "tools/register/pipe_elevations.h"
#include "tools/register/register_points.h"
#include "vcl/spin_edit.h"
#include "tools/register/spot_sort.h"
#include "vcl/toolbar97.h"
#include "vcl/vq_boxes.h"
#include "tools/cleanup/vqselnarz.h"

// Wires four boxes to one enabling routine, then runs it once by hand: toggled fires only on a
// change, so the dependent boxes would otherwise start in whatever state the form gave them. The
// null sender is fine because rzpWidokClick ignores its argument.
void TvqselNarzFrm::BindRegisterHandlers() {
    for (QCheckBox* box : {rzpTekstKolkoChB, rzpTekst2SymbolChB, rzpRzut2PrzewChB, rzpHdHgChB})
        connect(box, &QCheckBox::toggled, this, [this, box] { rzpWidokClick(box); });
    rzpWidokClick(nullptr);
}

void TvqselNarzFrm::PowiazPikietyZRzTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    LinkSpotHeights(run, PowiazPikietyZRzSE->value());
}

void TvqselNarzFrm::ToolbarButton971Click(QObject* /*sender*/) {
    // Read once, so both linking passes work with the same distance; PowiazPikietyZRzTBClick reads
    // the same spin box.
    const double distance = PowiazPikietyZRzSE->value();
    // Each pass has its own progress: a cancel of the first still lets the second and the report run.
    {
        // The inner blocks end each run's lifetime before the next run is constructed, so no two
        // of them exist at once in this handler.
        TCleanupRun run;
        run.Gathering("");
        LinkObjectsWithLabels(run, 2, distance);
    }
    {
        TCleanupRun run;
        LinkObjectsWithLabels(run, 17, distance);
    }
    TCleanupRun run;
    ReportUnlinkedLabels(run);
}

void TvqselNarzFrm::TekstCelka2PktEwTBClick(QObject* /*sender*/) {
    TRegisterPointSettings s;
    s.dx = TekstCelka2PktEwDXED->value();
    s.dy = TekstCelka2PktEwDYED->value();
    s.originOnly = TekstCelka2PktEwDXY0ChB->isChecked();
    s.loneTexts = TekstCelka2PktEwSameTekstyChB->isChecked();
    TCleanupRun run;
    CellsAndTextsToRegisterPoints(run, s, CaptionOf("TekstCelka2PktEwTB").c_str());
}

void TvqselNarzFrm::rzpWykonajTBClick(QObject* /*sender*/) {
    TPipeElevationSettings s;
    s.distance = rzpTolOdlSE->value();
    s.angleDeg = rzpTolKatSE->value();
    s.textOnSymbol = rzpTekstKolkoChB->isChecked();
    s.textToSymbol = rzpTekst2SymbolChB->isChecked();
    s.snapToPipe = rzpRzut2PrzewChB->isChecked();
    // Disabling a box does not clear its check mark, so this flag and describe can arrive true
    // while snapToPipe is false.
    s.turnToPipe = rzpObrocRzednDoPrzewChB->isChecked();
    s.describe = rzpOpiszAtrChB->isChecked();
    s.lowerToUpper = rzpHdHgChB->isChecked();
    TCleanupRun run;
    RepairPipeElevations(run, s, CaptionOf("rzpWykonajTB"));
}

void TvqselNarzFrm::rzpWidokClick(QObject* /*sender*/) {
    // The three boxes follow this one alone; toggling the other connected boxes just sets the same
    // state again.
    const bool on = rzpRzut2PrzewChB->isChecked();
    for (QCheckBox* box : {rzpRzutTekstChB, rzpObrocRzednDoPrzewChB, rzpOpiszAtrChB}) box->setEnabled(on);
}

void TvqselNarzFrm::UsunEtykBudTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    DeleteGeneratedBuildingLabels(run);
}

void TvqselNarzFrm::UsunZdublTarasyTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    DeleteDuplicatedTerraces(run, CaptionOf("UsunZdublTarasyTB"));
}

void TvqselNarzFrm::zanNrEwBudTBClick(QObject* /*sender*/) {
    const std::string caption = CaptionOf("zanNrEwBudTB");
    const int mode = zanNrEwBudCmB->currentIndex();
    // Qt gives -1 when nothing is chosen. The index is cast straight to TBuildingNumbering below,
    // so the combo's item order must match the enum values 0 to 3. The check stands before the run
    // is constructed, so a refusal starts nothing.
    if (mode < 0 || mode > 3) {
        zanNrEwBudCmB->setFocus();
        ErrorBox("Określ tryb pracy !", caption);
        return;
    }
    TCleanupRun run;
    NumberBuildings(run, static_cast<TBuildingNumbering>(mode), caption);
}

void TvqselNarzFrm::ToolbarButton975Click(QObject* /*sender*/) {
    TCleanupRun run;
    ShowBuildingNumbers(run, CaptionOf("ToolbarButton975"));
}

void TvqselNarzFrm::porzPikTBClick(QObject* /*sender*/) {
    const std::string caption = CaptionOf("porzPikTB");
    const int index = porzPikCmB->currentIndex();
    if (index != 0 && index != 1) {
        InfoBox("Złe ustawienie pola do pobrania numeru pikiety !", caption);
        return;
    }
    TCleanupRun run;
    // Index 0 is passed as 1 and index 1 as 2; other indexes, -1 included, were turned away above.
    AnalyseSpotHeights(run, index + 1, porzPikZBDoPIKChB->isChecked(), caption);
}
