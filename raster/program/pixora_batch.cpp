// The batch operations of the converter window: the frame they share and their preparations.
// The work on one file is done by the converter's operations.
#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QTreeWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "raster/converter/converter_mono.h"
#include "raster/converter/converter_ops.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/core/folder_listing.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "pixora_main.h"
#include "raster/forms/pixora_ustawienia.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace {

const char* const kCaption = "Pixora";
const char* const kNothingToModify = "Nie zaznaczono plików do modyfikacji!";
const char* const kNothingToProcess = "Nie zaznaczono plików do operacji!";

RowImage DoneOrFailed(bool ok) { return ok ? RowImage::Done : RowImage::Failed; }

// Marks the window busy for the length of a batch.
class BusyFlag {
public:
    // Taken for the scope of a batch, so the flag is cleared on each way out, an exception
    // included. The destructor sets false rather than the earlier value: a second BusyFlag on the
    // same flag would clear it while the outer one still holds it.
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    // A copy would clear the flag when it is destroyed, while the batch is still running.
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// The batch's lines to the report window. At a level that would not offer warnings, a run that
// produced some still asks, with their count and where the level is set.
void ShowBatchReport(T_transfVQrast* transf, const std::string& question, const MessageList& messages) {
    // Without the transformation window or its report window the messages are not shown.
    if (!transf || !transf->raportVQrast) return;
    const int level = transf->ReportLevel();
    const int warnings = CountWarningMessages(messages);
    // With level 0, no errors and 3 warnings, the question names the 3 and the report is opened at
    // level 1. With one error among them the caller's question is used and the level stays 0.
    // ReportLevel also gives 0 when there are no settings.
    if (level == 0 && CountErrorMessages(messages) == 0 && warnings > 0) {
        transf->raportVQrast->ShowReport(
            "Operacja zakończyła się z ostrzeżeniami (linie W): " + std::to_string(warnings) +
                ". Poziom raportu w ustawieniach pokazuje tylko błędy; czy chcesz zobaczyć ostrzeżenia?",
            messages, false, 1);
        return;
    }
    transf->raportVQrast->ShowReport(question, messages, false, level);
}

}  // namespace

ConverterReadOptions T_PixoraMain::ReadOptions() const {
    return Ustawienia ? Ustawienia->ReadOptions() : ConverterReadOptions{};
}

// True tells the caller to stop; the user has then already been told why.
bool T_PixoraMain::NothingSelected(const char* message) {
    if (SelectedCount() >= 1) return false;
    ErrorBox(message, kCaption, BoxScope::Plain);
    return true;
}

void T_PixoraMain::SetProgressBar(int position) {
    progBar->setValue(position);
    // The batch runs in the thread that paints, so the bar is drawn at once instead of waiting for
    // the next round of events.
    progBar->repaint();
}

// Runs work on the selected rows from top to bottom, handing it the path from column 0, and turns
// its result into the row's image. It does not test batchRunning_ itself: the commands do that
// before they open a box or dialog.
void T_PixoraMain::RunBatch(const BatchFrame& frame, const RowWork& work) {
    const int n = SelectedCount();
    // Also keeps n from being zero in the division for the progress bar.
    if (n < 1) return;
    BusyFlag busy(batchRunning_);

    // The rows as they stand now; the list cannot change while the batch runs.
    const int count = TLVConv->topLevelItemCount();
    std::vector<QTreeWidgetItem*> rows(static_cast<size_t>(count));
    std::vector<bool> selected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[static_cast<size_t>(i)] = TLVConv->topLevelItem(i);
        selected[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)]->isSelected();
    }

    // Held as long long so that max * k is not computed in int and cannot overflow there.
    const long long max = progBar->maximum();
    int k = 0;
    // Companion files of the rasters of one folder: the folder is listed once for the batch.
    const FolderListingScope listings;
    // The exception stops here, so the command that called RunBatch goes on and still reports the
    // messages collected up to that row.
    try {
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* row = rows[static_cast<size_t>(i)];
            if (!selected[static_cast<size_t>(i)]) {
                // The image is set as the loop passes the row, so after an escaped failure the
                // unselected rows further down are not marked.
                if (frame.markUnselected) SetRowImage(row, static_cast<int>(RowImage::Failed));
                continue;
            }
            ++k;
            // k is raised before the work, so the bar shows the file in hand, not the files
            // finished. With a maximum of 100 and 3 selected rows it goes 33, 66, 100, and stands
            // full while the last file is processed.
            if (frame.progress) SetProgressBar(static_cast<int>(max * k / n));
            const RowImage result = work(row->text(0).toStdString());
            if (result != RowImage::Unchanged) SetRowImage(row, static_cast<int>(result));
            // Keep the window painted; user input waits until the batch ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const std::exception&) {
        // An escaped failure stops the run at this row; the rows after it keep their images.
    } catch (...) {
    }
    // Placed after the catch blocks, so the bar is also cleared when a failure ended the run.
    if (frame.progress) SetProgressBar(0);
}

// --- Georeference extraction ---------------------------------------------------------------

constexpr char kExtractionReportQuestion[] =
    "Wystąpiły błędy lub ostrzeżenia w czasie ekstrakcji georeferencji rastrów, czy chcesz je zobaczyć?";

namespace {

// Asked at the first raster of a run whose header was read on the design-file axes by a guess;
// the answer holds for the others of the run.
GuessConsent AskOncePerRun(std::optional<bool>& answer) {
    // The returned function keeps a reference to the caller's answer, which must therefore outlive
    // it. The box prints g.Y as X and g.X as Y.
    return [&answer](const std::string& path, const GEOREF_& g, const std::string& output) {
        // Tests whether the question was asked, not what was answered: a No is stored as false and
        // counts as an answer. With five such rasters and No at the first, the box appears once
        // and the other four get false too. The second button is the default, and anything but Yes
        // is taken as No.
        if (!answer)
            answer = YesNoBox("Raster TIF nie podaje własnego układu współrzędnych: " + path +
                                  "\nJego nagłówek przeliczono jak \"TIFF skalibrowany w ZUD7\" (globalny początek i "
                                  "rozdzielczość z ustawień konwertera), co kładzie jego lewy dolny narożnik w X = " +
                                  vcl::FormatFloat("0.000", g.Y) + ", Y = " + vcl::FormatFloat("0.000", g.X) +
                                  ".\nCzy zapisać " + output +
                                  " i pliki innych takich rastrów tej operacji? (Aby czytać nagłówek wprost, wyczyść "
                                  "to pole w ustawieniach konwertera.)",
                              kCaption, win::MB_ICONQUESTION | win::MB_DEFBUTTON2, BoxScope::Plain) == win::IDYES;
        return *answer;
    };
}

}  // namespace

// The tag tells ExtractHeaderGeoref which extraction to make; the rest of the course is the same
// for its callers. A running batch ends the call silently, an empty selection with the given
// message.
void T_PixoraMain::ExtractHeader(int tag, const char* nothingSelectedMessage) {
    if (!GflReady || batchRunning_) return;
    if (NothingSelected(nothingSelectedMessage)) return;
    // Read once, so the whole run uses the same settings.
    const ConverterReadOptions opt = ReadOptions();
    MessageList messages;
    // Local to the call, so the next run asks again.
    std::optional<bool> answer;
    const GuessConsent consent = AskOncePerRun(answer);
    RunBatch({}, [&](const std::string& path) { return ExtractHeaderGeoref(path, tag, opt, &messages, consent); });
    ShowBatchReport(Transf, kExtractionReportQuestion, messages);
}

void T_PixoraMain::EkstrakcjaGEO1Click(QAction* sender) {
    // The menu action carries the tag in its data; without a sender it is kExtractGeo.
    ExtractHeader(sender ? sender->data().toInt() : kExtractGeo, kNothingToModify);
}

void T_PixoraMain::EkstrakcjaWlasciwosciRastrowClick() { ExtractHeader(kExtractProperties, kNothingToProcess); }

// Same course as ExtractHeader, but ExtractGeoFromCit takes no consent, so the question about a
// guessed header is not asked here.
void T_PixoraMain::EkstrakcjaGEOzCIT1Click() {
    if (!GflReady || batchRunning_) return;
    if (NothingSelected(kNothingToProcess)) return;
    const ConverterReadOptions opt = ReadOptions();
    MessageList messages;
    RunBatch({}, [&](const std::string& path) { return ExtractGeoFromCit(path, opt, &messages); });
    ShowBatchReport(Transf, kExtractionReportQuestion, messages);
}

void T_PixoraMain::EkstrakcjaGEOzTFW1Click() {
    if (!GflReady || batchRunning_) return;
    if (NothingSelected(kNothingToProcess)) return;
    const ConverterReadOptions opt = ReadOptions();
    MessageList messages;
    RunBatch({}, [&](const std::string& path) { return ExtractGeoFromTfw(path, opt, &messages); });
    ShowBatchReport(Transf, kExtractionReportQuestion, messages);
}

// --- Transformations -----------------------------------------------------------------------

constexpr char kTransformReportQuestion[] =
    "Wystąpiły błędy lub ostrzeżenia w czasie transformacji rastrów do innych układów, czy chcesz je zobaczyć?";

void T_PixoraMain::TransfRastKolorOnlyGEOClick() {
    if (!GflReady || batchRunning_) return;
    if (NothingSelected(kNothingToProcess)) return;
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Folder;
    call.title = "Wskaż katalog docelowy dla przetransformowanych plików georeferencji rastrów";
    const std::optional<std::string> folder = win::ShowFileDialog(call);
    // Leaving the folder dialog ends the command before a row is touched.
    if (!folder) return;
    // Any result but 0 ends the command. The choice must come before the batch, because the same
    // Mrdns object is then handed to the work on each file.
    if (Mrdns.ChooseSystems(-1, "Pixora.exe") != 0) return;
    const ConverterReadOptions opt = ReadOptions();
    BatchFrame frame;
    frame.markUnselected = true;
    MessageList messages;
    std::optional<bool> answer;
    const GuessConsent consent = AskOncePerRun(answer);
    RunBatch(frame, [&](const std::string& path) {
        return TransformGeorefOnly(path, *folder, opt, Mrdns, &messages, consent);
    });
    ShowBatchReport(Transf, kTransformReportQuestion, messages);
}

void T_PixoraMain::TransfRastMonoAffine1Click() {
    if (!GflReady || batchRunning_) return;
    if (NothingSelected(kNothingToProcess)) return;
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Folder;
    call.title = "Wskaż katalog docelowy dla przetransformowanych rastrów+GEO";
    const std::optional<std::string> folder = win::ShowFileDialog(call);
    if (!folder) return;
    // One coordinate object chooses the systems and transforms the corners.
    if (Mrdns.ChooseSystems(-1, "Pixora.exe") != 0) return;
    // The pointers are tested before the dialog is opened, and the steps below rely on this test
    // when they use Imgf and Transf without another.
    if (!Imgf || !Transf || Imgf->exec() != QDialog::Accepted) return;

    // The converter's own design-file settings govern its loading.
    Imgf->DesignOverride = ReadOptions().Design;
    // These functions tie TransformMonoAffine to the windows. They are called during the batch, so
    // both windows must live until RunBatch returns.
    MonoAffineSteps steps;
    steps.Load = [this](const std::string& path, MessageList* messages, GFLIMG& raster) {
        return Imgf->LoadRasterRecord(path, messages, raster);
    };
    steps.Calibrate = [this](GFLIMG* raster, MessageList* messages, const TRF_* trf, int runCount, int runIndex) {
        return Transf->CalibrateRaster(raster, messages, trf, runCount, runIndex);
    };
    // The format is asked of the dialog when the step is called, not copied here.
    steps.ChosenFormat = [this] { return GetChosenExportFormat(*Imgf); };
    steps.CopyFormat = [this](int format, EKSP_& record) { CopyFormatSettings(*Imgf, format, record); };
    // Without the georeference window steps.Geo keeps its initial value.
    if (Imgf->geoVQrast) steps.Geo = Imgf->geoVQrast->WriteOptions();

    MessageList messages;
    const int n = SelectedCount();
    // Counts the files handed to TransformMonoAffine, apart from the counter inside RunBatch. For
    // 3 selected files the calls get 3 and 1, 3 and 2, 3 and 3; a file that fails has used its
    // number too.
    int k = 0;
    BatchFrame frame;
    frame.markUnselected = true;
    RunBatch(frame, [&](const std::string& path) {
        return TransformMonoAffine(path, *folder, Mrdns, steps, messages, n, ++k);
    });
    ShowBatchReport(Transf, kTransformReportQuestion, messages);
}

// --- TIFF mosaic and tag listing -----------------------------------------------------------

void T_PixoraMain::MozaikHeaderRasterClick() {
    // Here an empty selection ends the command without a message.
    if (!GflReady || batchRunning_ || SelectedCount() < 1) return;
    const std::string folder = Ustawienia ? Ustawienia->ExportFolder() : std::string();
    std::error_code ec;
    // An empty folder, which is also the result without a settings window, is refused before the
    // disk is asked. With the error code, a path that cannot be examined counts as no directory
    // instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::path(folder), ec)) {
        ErrorBox("Ustawiono nieprawidłowy katalog docelowy lub katalog ustawiony nie istnieje. Ustaw "
                 "właściwy katalog w DANE/USTAWIENIA",
                 kCaption, BoxScope::Plain);
        return;
    }
    const ConverterReadOptions opt = ReadOptions();
    BatchFrame frame;
    frame.progress = false;
    // The failures of every file of the run, each naming its file, in one box at the end.
    std::vector<std::string> failures;
    RunBatch(frame, [&](const std::string& path) {
        // CutTiffMosaic reports success as 0, hence the comparison.
        return DoneOrFailed(CutTiffMosaic(path, folder, opt, &failures) == 0);
    });
    if (failures.empty()) return;
    std::string text;
    // The line break goes before each line but the first, so the text neither starts nor ends with
    // an empty line.
    for (const std::string& line : failures) text += (text.empty() ? "" : "\n") + line;
    ErrorBox(text, kCaption, BoxScope::Plain);
}

void T_PixoraMain::EkstrachujtagizGEOTIFF1Click() {
    if (!GflReady || batchRunning_ || SelectedCount() < 1) return;
    BatchFrame frame;
    // Leaves the bar to ListTiffTags, which moves it through the function below; RunBatch would
    // otherwise set it by the count of files.
    frame.progress = false;
    const auto progress = [this](int percent) { SetProgressBar(percent); };
    RunBatch(frame, [&](const std::string& path) {
        // The raster's own folder is passed on, so no target folder has to be chosen.
        const std::string folder = std::filesystem::path(path).parent_path().string();
        return DoneOrFailed(ListTiffTags(path, folder, progress));
    });
}
