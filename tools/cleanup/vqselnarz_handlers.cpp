// The clean-up window's handlers: each reads its controls and runs its tool over the active drawing.
#include <QCheckBox>
#include <QComboBox>

#include "tools/core/cleanup_run.h"
#include "tools/cleanup/duplicated_ids.h"
#include "tools/cleanup/duplicates.h"
#include "tools/cleanup/merge_lines.h"
#include "tools/cleanup/overlaps.h"
#include "tools/cleanup/split_lines.h"
#include "tools/cleanup/spot_documents.h"
#include "tools/cleanup/text_exports.h"
#include "tools/cleanup/contours.h"
#include "tools/cleanup/fixups.h"
#include "tools/text/af_setjust.h"
#include "tools/cleanup/network_shapes.h"
#include "tools/core/outside_bindings.h"
#include "tools/cleanup/signatures.h"
#include "tools/cleanup/testy_tab.h"
#include "vcl/vq_boxes.h"
#include "vcl/form_storage.h"
#include "vcl/prompt_file.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "tools/cleanup/vqselnarz.h"

namespace {
// The last justification chosen, for as long as the plug-in is loaded.
int lastJustification = 2;

// A null sender, or one that is not a toolbar button, gives an empty string, because qobject_cast
// returns null for both; callers can use the result without a check.
std::string SenderCaption(QObject* sender) {
    const auto* b = qobject_cast<vcl::TToolbarButton97*>(sender);
    return b ? b->Caption().toStdString() : std::string();
}
}  // namespace

// A name for which Button() gives null yields an empty caption. A mistyped button name in a
// handler therefore shows up only as missing text, not as an error.
std::string TvqselNarzFrm::CaptionOf(const char* button) const {
    const vcl::TToolbarButton97* b = Button(button);
    return b ? b->Caption().toStdString() : std::string();
}

// The position map passed to the merge is a member of the window, not of the run, so it can still
// be read through processedPositions after the handler has returned and the run is gone.
void TvqselNarzFrm::ScalajLinieTBClick(QObject* /*sender*/) {
    TMergeSettings s;
    s.tolerance = stykTolerSE->value();
    s.selectionOnly = scalSelekcjeChB->isChecked();
    s.pipesAndContours = scalTylkoPrzewiWarChB->isChecked();
    s.curves = ScalajLinieUwzglKrzyweChB->isChecked();
    // The run is a local object that ends at the closing brace, after the controls have been read
    // and the tool has returned.
    TCleanupRun run;
    MergeLinearObjects(run, processedPositions, s);
}

void TvqselNarzFrm::RozbijZaznaczoneTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    SplitSelectedLines(run);
}

void TvqselNarzFrm::KasujDubleTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    DeleteDuplicates(run, KasujDubleDoSelekcjiChB->isChecked());
}

void TvqselNarzFrm::CzKryciaObTBClick(QObject* /*sender*/) {
    TOverlapSettings s;
    s.deleteContained = SprPokrUsunChB->isChecked();
    s.deleteDegenerate = SprMIMYUsunChB->isChecked();
    TCleanupRun run;
    CheckOverlaps(run, s);
}

void TvqselNarzFrm::BledyKrytyczneTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    // The pointer from c_str() belongs to a temporary string that lives only until this call
    // returns, so the tool must copy the caption if it needs it for longer.
    RepairDuplicatedIds(run, BledyKrytyczneKasujChB->isChecked(), CaptionOf("BledyKrytyczneTB").c_str());
}

// Buttons share this handler and differ by their Tag, so the choice of mode depends on which one
// sent the click.
void TvqselNarzFrm::KergiClick(QObject* sender) {
    const auto* b = qobject_cast<vcl::TToolbarButton97*>(sender);
    TSpotSettings s;
    s.widenTo1cm = KergiSzukajDoCmChB->isChecked();
    s.textsOwnDocument = KergiTekstyChB->isChecked();
    TCleanupRun run;
    // The condition groups as (b && Tag() == 1). Tag 1 gives Origin; another tag, such as 0, or a
    // sender that is not a button gives Documents.
    AssignFromSpotPoints(run, b && b->Tag() == 1 ? TSpotMode::Origin : TSpotMode::Documents, s);
}

void TvqselNarzFrm::BezKERGTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    FindObjectsWithoutDocument(run, BezKERGSelChB->isChecked(), BezKERGBlChB->isChecked());
}

void TvqselNarzFrm::SelObiektID2PlikTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    static_cast<void>(ExportSelectionIds(run, SelectionIdsPath()));  // a failure is told in its box
}

void TvqselNarzFrm::ToolbarButton976Click(QObject* /*sender*/) {
    const QString key = QStringLiteral("export_nr_ew");
    std::string name = fs_->ReadString(key, QString()).toStdString();
    // Declining the prompt returns before a run is made, so neither the stored name nor the
    // drawing is touched.
    if (!vcl::PromptForFileName(name, "*.txt|*.txt|*.*|*.*", "txt", "", "", false)) return;
    TCleanupRun run;
    // The name is stored only after a successful export, so a failed one leaves the earlier name
    // to be offered next time.
    if (ExportBuildingNumbers(run, name)) fs_->WriteString(key, QString::fromStdString(name));
}

void TvqselNarzFrm::ToolbarButton9710Click(QObject* /*sender*/) {
    const QString key = QStringLiteral("obiekt_id4notzmodyf_filename");
    std::string name = fs_->ReadString(key, QString()).toStdString();
    if (!vcl::PromptForFileName(name, "", "", "", "", false)) return;
    // Here the name is stored before the export runs, so it is remembered even if the export
    // fails, unlike in ToolbarButton976Click.
    fs_->WriteString(key, QString::fromStdString(name));
    TCleanupRun run;
    static_cast<void>(ExportGeneratedIdsScript(run, name));  // a failure is told in its box
}

void TvqselNarzFrm::RozetnijWarstwiceTBClick(QObject* /*sender*/) {
    TContourCutSettings s;
    s.limit = RozcWarOdstepPktKontrSE->value();
    s.selectOnly = RozcWarTylkoSelekcjaChB->isChecked();
    s.repeatedOnly = RozcWarTylkoPowtPunktyChB->isChecked();
    TCleanupRun run;
    CutContours(run, s, CaptionOf("RozetnijWarstwiceTB"));
}

void TvqselNarzFrm::SetArc2ElmTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    MarkContourArcs(run, scalSelekcjeChB->isChecked());
}

void TvqselNarzFrm::ToolbarButton9712Click(QObject* /*sender*/) {
    TCleanupRun run;
    ContourArcsToCurves(run, scalSelekcjeChB->isChecked(), Odc2CurveChB->isChecked(), CaptionOf("ToolbarButton9712"));
}

// No run is made here: pick_ hands one to the callback together with the picked positions. The
// caption is read at the click and copied into the callback, which must not refer to this
// function's locals.
void TvqselNarzFrm::ZerujTloTBClick(QObject* /*sender*/) {
    const std::string caption = CaptionOf("ZerujTloTB");
    pick_.Start([this, caption](TCleanupRun& run, const std::vector<std::uint32_t>& picked) {
        // The check box is read when the callback runs, not at the click, so a change made in
        // between counts. This is why the callback captures the window.
        ClearBackground(run, picked, ZerujTloBEZUNDOChB->isChecked(), caption);
    });
}

void TvqselNarzFrm::ProstujAtr2TBClick(QObject* /*sender*/) {
    const std::string caption = CaptionOf("ProstujAtr2TB");
    // Only the caption is captured, since this tool reads no control of the window.
    pick_.Start([caption](TCleanupRun& run, const std::vector<std::uint32_t>& picked) {
        StraightenElevations(run, picked, caption);
    });
}

// The inner block destroys the dialog before the run is made, so the tool never works while the
// picker still exists. Cancelling leaves without a run.
void TvqselNarzFrm::mJustTekstuTBClick(QObject* /*sender*/) {
    {
        TTxtJustFrm picker(this);
        // The global points at a dialog on the stack, so it may be set only while that dialog
        // lives.
        TxtJustFrm = &picker;
        picker.SetJust(lastJustification);
        const int result = picker.exec();
        // This must come before the early return below; otherwise a cancelled dialog would leave
        // the global pointing at a destroyed object.
        TxtJustFrm = nullptr;
        if (result != QDialog::Accepted) return;
        // Only an accepted choice is kept. It is the preset of the next dialog and also the value
        // applied below; until the first acceptance the preset is 2.
        lastJustification = picker.GetJust();
    }
    TCleanupRun run;
    if (!SetTextJustification(run, lastJustification)) InfoBox("Wybierz teksty do selekcji.", CaptionOf("ZmJustTekstuTB"));
}

void TvqselNarzFrm::zDigitTBClick(QObject* sender) {
    // One handler serves setting and clearing. The sender is compared with the clearing button by
    // address, and another button means setting.
    const bool clear = sender == Button("zDigitKasujTB");
    TCleanupRun run;
    if (!SetDigitisedOrigin(run, clear, zDigitNadpiszChB->isChecked()))
        InfoBox("Wybierz obiekty do selekcji.", SenderCaption(sender));
}

void TvqselNarzFrm::ToolbarButton977Click(QObject* /*sender*/) {
    TCleanupRun run;
    // A false result is taken to mean that nothing suitable was selected, and the user is asked to
    // select objects first.
    if (!AppendPositionToTexts(run)) InfoBox("Wybierz obiekty do selekcji.", CaptionOf("ToolbarButton977"));
}

void TvqselNarzFrm::Lin2WlazyTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    ShapesToCells(run);
}

void TvqselNarzFrm::DodLitTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    AppendNetworkLetters(run, CaptionOf("DodLitTB"));
}

// Unlike its neighbours this handler makes no run; the tool gets only the caption.
void TvqselNarzFrm::ToolbarButton973Click(QObject* /*sender*/) { TestSignature(CaptionOf("ToolbarButton973")); }

void TvqselNarzFrm::ToolbarButton978Click(QObject* /*sender*/) {
    TCleanupRun run;
    CheckDrawingSignatures(run);
}

void TvqselNarzFrm::TestAreaDiffTBClick(QObject* /*sender*/) {
    TCleanupRun run;
    AreaDiff(run, CaptionOf("TestAreaDiffTB"));
}

void TvqselNarzFrm::ToolbarButton974Click(QObject* /*sender*/) {
    TCleanupRun run;
    SelectAttribData31225(run, CaptionOf("ToolbarButton974"));
}

void TvqselNarzFrm::ToolbarButton979Click(QObject* /*sender*/) {
    // The search is a member of the window, so its state can outlast this click, which a local
    // object could not offer.
    contours_.Start(CaptionOf("ToolbarButton979"));
}
