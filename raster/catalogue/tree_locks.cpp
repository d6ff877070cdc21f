// The catalogue's locks of stored rasters: lock (with an archival copy of the fenced part), save
// back, cancel, and the lock list with its archival states.
#include "tree_locks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "raster/forms/baza_vqrast.h"
#include "blockbaza_vqrast.h"
#include "command_support.h"
#include "doa/doa.h"
#include "raster/export/export_record.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster_fence.h"
#include "raster/export/raster_part.h"
#include "raster/forms/raster_rows.h"
#include "raster/export/raster_writers.h"
#include "raster/store/run_folder.h"
#include "raster/store/store_failure.h"
#include "raster/store/stored_rasters.h"
#include "store_context.h"
#include "tree_store_load.h"

namespace {

// Does the fence rectangle cover part of the raster with a positive area? The part, when it does.
bool FenceOverlapsRaster(const GFLIMG& raster, const T_imgfVQrast::Range2& fence, CutRect& cut) {
    // Only the pixel rectangle is passed on; the georeference of the part is dropped here, and
    // CutFenceRaster computes it anew for the real cut. The null report keeps this mere check from
    // adding messages.
    GEOREF_ part;
    return IntersectRasterWithFence(raster, fence.X1, fence.Y1, fence.X2, fence.Y2, false, nullptr, part, cut) == 0;
}

// What the archival copy of a lock will be, for the dialog to show before the yes.
QString ArchiveDescription(const GFLIMG& raster, const T_imgfVQrast::Range2& fence, const CutRect& cut) {
    // Coordinates are shown with two decimals. The document name comes from the file's stem, so a
    // raster at "mapa.tif" is announced as "mapa_A". The string arguments fill %1 to %6, the two
    // sizes then take %7 and %8, so their order must follow the text.
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    return QStringLiteral("Do bazy trafi kopia archiwalna (nowy dokument \"%1_A\"): wycinek rastra %2 w płocie "
                          "%3, %4 - %5, %6, %7 x %8 pikseli.")
        .arg(QString::fromStdString(std::filesystem::path(raster.Path).stem().string()),
             QString::fromStdString(raster.Name), n(fence.X1), n(fence.Y1), n(fence.X2), n(fence.Y2))
        .arg(cut.w)
        .arg(cut.h);
}

// A failed look-up of a raster's lock in the store, for its box: the raster and the cause.
std::string LockReadFailure(CatalogueStoreContext& store, const GFLIMG* raster, const std::exception& e) {
    // A null raster is allowed and leaves the name empty, since the look-up may fail with no
    // raster at hand.
    return "Nie można odczytać blokady rastra " + (raster ? raster->Name : std::string()) + " z bazy: " +
           FailureText(e, store.Store().eODSStru->Session);
}

std::string DateOfNow() {
    // The first ten characters of this format are the date alone; the time is cut off. The clock
    // is the local one of this computer, not the database's.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).left(10).toStdString();
}

// The raster's own format and settings for a copy of it. A format the writers cannot write keeps
// the target the record chose for it (a TIFF for an Intergraph raster) with the record's
// compression; the raster's own compression code belongs to its own format.
void TakeRasterFormatSettings(EKSP_& record, const GFLIMG& raster) {
    const int own = raster.FileInfo.FormatIndex;
    if (gfl::FormatIsWritable(own)) {
        CopyRasterFormatSettings(own, record, raster);
    } else {
        if (!record.SaveOptions || record.SaveOptions->FormatIndex < 0) return;  // no target: the write fails
        // Read before the copy and put back after it, because the copy brings in the raster's own
        // settings.
        const gfl::TiffCompression chosen = record.SaveOptions->Compression;
        CopyRasterFormatSettings(record.SaveOptions->FormatIndex, record, raster);
        record.SaveOptions->Compression = chosen;
    }
}

}  // namespace

// A hidden list is left alone, so it must be shown before this is called. Without a single
// selected stored raster RID becomes -1 and the list is emptied without asking the store.
void RefreshLockList(CatalogueStoreContext& store) {
    T_blockbazaListVQrast* list = &store.LockList();
    if (!list->isVisible()) return;
    GFLIMG* raster = store.RowCount() > 0 ? store.SingleSelectedRaster() : nullptr;
    list->RID = raster && raster->DbRasterId >= 0 ? raster->DbRasterId : -1;
    try {
        list->Fill(list->RID >= 0 ? store.StoredRasters().LockList(list->RID) : std::vector<LockListRow>{});
    } catch (const std::exception& e) {
        // Emptied on failure too, so that locks of the previously selected raster do not stay
        // under the new one.
        list->Fill({});
        ErrorBox(LockReadFailure(store, raster, e), "VADuravo", BoxScope::Plain);
    }
}

// The newest lock decides. With none (LockId 0) only Lock is allowed; an active one allows Unlock
// and List; a cancelled one allows Lock and List. Archival rasters, rasters without a database id
// and failed look-ups keep the defaults of LockCommands.
LockCommands AllowedLockCommands(CatalogueStoreContext& store) {
    LockCommands allowed;
    GFLIMG* raster = store.RowCount() > 0 ? store.SingleSelectedRaster() : nullptr;
    if (!raster || raster->DbRasterId < 0 || raster->DbArchival == 1) return allowed;
    try {
        const LockRow lock = store.StoredRasters().NewestLock(raster->DbRasterId);
        if (lock.LockId == 0) {
            allowed.Lock = true;
            return allowed;
        }
        allowed.Lock = !lock.Active;
        allowed.Unlock = lock.Active;
        allowed.List = true;
    } catch (const std::exception& e) {
        ErrorBox(LockReadFailure(store, raster, e), "VADuravo", BoxScope::Plain);
    }
    return allowed;
}

// Cuts the fenced part out of the whole bitmap and writes it to the run's temporary folder. Gives
// 0 with the file in path, or -100 with path empty. The fence is the one last stored in Imgf, so
// ReadHostExtents has to run before this.
int CutFenceRaster(CatalogueStoreContext& store, GFLIMG& raster, bool addToCatalogue, const std::string& suffix,
                   MessageList& report, std::string& path) {
    path.clear();
    T_imgfVQrast* imgfVQrast = store.Imgf();
    if (!imgfVQrast->FencePresent) return -100;
    const T_imgfVQrast::Range2& fence = imgfVQrast->Fence;
    GEOREF_ part;
    CutRect cut;
    if (IntersectRasterWithFence(raster, fence.X1, fence.Y1, fence.X2, fence.Y2, true, &report, part, cut) != 0)
        return -100;
    // Holds the bitmap when the whole raster has to be put together from pieces; otherwise it
    // stays empty and whole points elsewhere.
    gfl::BitmapPtr assembled;
    const gfl::GflBitmap* whole = WholeRasterBitmap(raster, assembled, &report);
    if (!whole) {
        ReportMessages({"E Nie udało się cofnąć rastra z macierzy 1!"}, &report);
        return -100;
    }
    if (whole->Width < 1 || whole->Height < 1) {
        ReportMessages({"E Nie udało się cofnąć rastra z macierzy 2!"}, &report);
        return -100;
    }
    // Crop changes its bitmap in place, so it works on a clone and the raster in the catalogue
    // keeps its pixels. From the reset on, whole must not be used, as it may point into assembled.
    gfl::BitmapPtr cropped(gfl::CloneBitmap(whole));
    assembled.reset();
    if (!cropped) return -100;
    // Monochrome cuts count rows from the upper edge, the bitmap from the lower one.
    const int y = raster.IsMonochrome() ? cropped->Height - cut.y - cut.h : cut.y;
    // For a monochrome bitmap of 1000 rows with cut.y 100 and cut.h 300, the crop starts at 1000 -
    // 100 - 300 = row 600; for other rasters it starts at row 100.
    if (const int code = gfl::Crop(cropped.get(), gfl::GflRect{cut.x, y, cut.w, cut.h}); code != 0) {
        ReportMessages({std::string("E Nie udało się wyciąć rastra, ERROR: ") + gfl::GetErrorString(code)}, &report);
        return -100;
    }
    const std::string folder = GetBaseTempFolder();
    if (folder.empty()) return -100;
    EKSP_ record(raster);
    TakeRasterFormatSettings(record, raster);
    // The suffix goes between name and extension: TargetName "mapa", suffix "_A" and extension
    // "tif" give "mapa_A.tif".
    const std::string target = JoinFolder(folder, record.TargetName + suffix + "." + record.TargetExt);
    // The file gets part, the georeference of the cut, not that of the whole raster, whose corner
    // lies elsewhere. No save dialog is passed, unlike in WriteWholeRaster.
    path = SaveRasterPart(cropped.get(), part, record, target, nullptr, &report, kPartNameGiven, true, true, false,
                          GeoWriteOptions{});
    // The import needs a written file, so it is left out when the save gave no path.
    if (addToCatalogue && !path.empty()) store.ImportRasterFiles({path}, report);
    return path.empty() ? -100 : 0;
}

// Writes all of the raster with its own georeference and returns the path, or an empty string on
// failure. No clone is needed because the bitmap is only read, but assembled has to live until the
// save returns.
std::string WriteWholeRaster(CatalogueStoreContext& store, GFLIMG& raster, const std::string& folder,
                             MessageList& report) {
    gfl::BitmapPtr assembled;
    const gfl::GflBitmap* whole = WholeRasterBitmap(raster, assembled, &report);
    if (!whole) return {};
    EKSP_ record(raster);
    TakeRasterFormatSettings(record, raster);
    const std::string target = JoinFolder(folder, record.TargetName + "." + record.TargetExt);
    return SaveRasterPart(whole, raster.Georef, record, target, &store.SaveDialog(), &report, kPartNameGiven, true,
                          true, false, GeoWriteOptions{});
}

// Runs in a fixed order: read the fence, let the user decide, cut the archival copy, create the
// lock. A failed cut ends the command before the lock, so a raster is not locked without the copy
// the user asked for.
void pmi_BlockRastBazaClick(CatalogueStoreContext& store) {
    GFLIMG* raster = store.SingleSelectedRaster();
    if (!raster) return;
    MessageList report;
    // Refreshes the fence in Imgf from the host; both the dialog's preview and the later cut use
    // it.
    store.ReadHostExtents();
    T_addblockbazaVQrast* dialog = &store.LockDialog();
    T_imgfVQrast* imgfVQrast = store.Imgf();
    // The dialog object belongs to the store and is used again, so the description from the
    // previous lock is cleared first.
    dialog->SetArchiveDescription({});
    if (imgfVQrast->FencePresent) {
        CutRect cut;
        dialog->FenceOverlaps = FenceOverlapsRaster(*raster, imgfVQrast->Fence, cut);
        // The archival copy is offered and preselected only when the fence covers part of the
        // raster; otherwise the box is unchecked and cannot be ticked.
        dialog->chbMakeArchiwRast->setChecked(dialog->FenceOverlaps);
        dialog->chbMakeArchiwRast->setEnabled(dialog->FenceOverlaps);
        if (dialog->FenceOverlaps) dialog->SetArchiveDescription(ArchiveDescription(*raster, imgfVQrast->Fence, cut));
    }
    if (dialog->exec() != QDialog::Accepted) return;
    const std::string operatId = dialog->OperatId;
    RastBaza copy;
    const bool archive = dialog->MakesArchivalCopy();
    if (archive) {
        std::string path;
        if (CutFenceRaster(store, *raster, false, "_A", report, path) != 0)
            return ShowCatalogueReport(store,
                                       "Wystąpiły błędy lub ostrzeżenia w czasie tworzenia blokady rastra, czy chcesz "
                                       "je zobaczyć?",
                                       report);
        // Filled only when a copy was cut. Without one CreateLock is given null, so this empty
        // record is not passed on.
        copy = {-1, -1, "", 0, std::filesystem::path(path).filename().string(), path};
    }
    T_bazaVQrast* baza = imgfVQrast->bazaVQrast;
    // Set before Attributes() is read below, so the lock's document carries today's date.
    baza->SetDate(QDate::currentDate());
    // Gives the store a way to read a raster record from a file without knowing the form. The
    // pointer is captured by value, the form itself is not copied.
    const RecordLoader load = [imgfVQrast](const std::string& p, MessageList* messages, GFLIMG& r) {
        return imgfVQrast->LoadRasterRecord(p, messages, r);
    };
    // Only a result of 0 changes the lock column and the status text. The lock list and the report
    // follow in either case, so warnings of a successful lock are shown too.
    if (store.StoredRasters().CreateLock(*raster, operatId, archive ? &copy : nullptr, baza->Attributes(), load,
                                         report) == 0) {
        store.SetColumnText(*raster, kColumnLock, DateOfNow());
        store.SayDone("Zablokowano raster w bazie: " + raster->Name +
                      (archive ? ", z kopią archiwalną " + copy.FileName : ""));
    }
    RefreshLockList(store);
    ShowCatalogueReport(store, "Wystąpiły błędy lub ostrzeżenia w czasie tworzenia blokady rastra, czy chcesz je zobaczyć?",
                        report);
}

// First finds out who holds the newest lock, offering to take over one left by an ended session,
// and then opens the dialog. Afterwards it saves the raster back, cancels the lock, or does both,
// as the dialog says.
void pmi_DelBlockRastBazaClick(CatalogueStoreContext& store) {
    GFLIMG* raster = store.SingleSelectedRaster();
    if (!raster) return;
    MessageList report;
    T_delblockbazaVQrast* dialog = &store.UnlockDialog();
    TStoredRasters* storedRasters = &store.StoredRasters();
    LockRow lock;
    // Stays empty when the lock is inactive or held by this session. A non-empty text therefore
    // means that the cancellation below needs a refusal or a question.
    std::string holder;
    try {
        lock = storedRasters->NewestLock(raster->DbRasterId);
        // The user's own lock of a program that is gone goes on in this one, when the user says so.
        if (storedRasters->HeldByEndedSession(lock) &&
            YesNoBox(storedRasters->LockHolderText(lock) + ".\nTamta sesja programu już nie działa. Czy przejąć "
                     "blokadę w tej sesji, aby zapisać raster do bazy lub zdjąć blokadę?",
                     "VADuravo", win::MB_ICONQUESTION, BoxScope::Plain) == win::IDYES) {
            if (storedRasters->TakeOverLock(raster->DbRasterId, lock.LockId, report) == 0)
                store.SayDone("Przejęto blokadę rastra: " + raster->Name);
            // Read again whether or not the takeover succeeded, so the holder check below judges
            // the lock as the store now has it.
            lock = storedRasters->NewestLock(raster->DbRasterId);
        }
        if (lock.Active && !storedRasters->HeldByThisSession(lock)) holder = storedRasters->LockHolderText(lock);
        // Another user's lock is taken off only by whom the server lets: say who, ask nothing.
        if (!holder.empty() && !storedRasters->HeldByCurrentUser(lock) && !storedRasters->MayCancelOthersLocks())
            dialog->chbUsunBlok->setChecked(false);
        dialog->LbDataUserUtwBlok->setText(
            QString::fromStdString(lock.Created + " / " + storedRasters->UserName(lock.CreatorId)));
        dialog->LbDataUserKasBlok->setText(QString::fromStdString(
            storedRasters->DatabaseTime() + " / " + storedRasters->UserName(store.Store().eOSes->Tag)));
    } catch (const std::exception& e) {
        ErrorBox(LockReadFailure(store, raster, e) + "\nRaster w bazie i blokada pozostały bez zmian.", "VADuravo",
                 BoxScope::Plain);
        return;
    }
    // Called directly because setChecked does not emit clicked; the dialog opens matching the box
    // as it was set above.
    dialog->chbUsunBlokClick();
    if (dialog->exec() != QDialog::Accepted) return;
    std::string done;
    // The save goes before the cancellation because it is made under lock.LockId, the very lock
    // that may be taken off afterwards.
    if (dialog->SavesBack()) {
        const std::string folder = GetBaseTempFolder();
        if (!folder.empty() &&
            SaveBackKeepingEdits(*storedRasters, *raster, lock.LockId,
                                 [&](MessageList& r) { return WriteWholeRaster(store, *raster, folder, r); },
                                 report) == 0)
            done = "Zapisano raster do bazy: " + raster->Name;
    }
    // Another holder's lock (someone who left, a program closed elsewhere) is taken off only when
    // confirmed, and only asked about where the server lets this user take it off.
    const bool own = storedRasters->HeldByCurrentUser(lock);
    // The comparison is by user, not by session: the same user in another running program gets
    // "innej sesji", anyone else "innego użytkownika". The text is used only when holder is not
    // empty.
    const std::string whose = own ? "innej sesji" : "innego użytkownika";
    // Three ways from here: with no other holder the lock goes without a question; another user's
    // lock, without the right to cancel it, is refused with a line in the report; the rest need a
    // Yes, with No as the default button.
    bool unlock = dialog->CancelsLock();
    if (unlock && !holder.empty() && !own && !storedRasters->MayCancelOthersLocks()) {
        report.push_back("E " + holder + ". Blokadę innego użytkownika może zdjąć tylko on sam albo administrator "
                                         "bazy (rola pixora_administrator), blokada nie została zdjęta");
        unlock = false;
    }
    unlock = unlock && (holder.empty() ||
                        YesNoBox(holder + ".\nCzy na pewno chcesz zdjąć blokadę " + whose + "?", "VADuravo",
                                 win::MB_DEFBUTTON2 | win::MB_ICONWARNING, BoxScope::Plain) == win::IDYES);
    // The column is cleared only after the store has confirmed the cancellation, so a failed one
    // still shows as locked.
    if (unlock && storedRasters->CancelLock(raster->DbRasterId, lock.LockId, dialog->Reason(), report) == 0) {
        store.SetColumnText(*raster, kColumnLock, "");
        // After a save the two results join into one sentence, "Zapisano raster do bazy: X, zdjęto
        // blokadę"; a cancellation alone names the raster itself.
        done += (done.empty() ? "Zdjęto blokadę rastra: " + raster->Name : ", zdjęto blokadę");
    }
    if (!done.empty()) store.SayDone(done);
    RefreshLockList(store);
    ShowCatalogueReport(store,
                        "Wystąpiły błędy lub ostrzeżenia w czasie zapisu zablokowanego rastra do bazy, czy chcesz je "
                        "zobaczyć?",
                        report);
}

void OfferKeptEdits(CatalogueStoreContext& store) {
    // Checked before connecting, so a start with nothing kept does not bring up the database
    // connection.
    if (KeptEditsOfEndedRuns().empty()) return;
    // A failed connection ends here with the kept edits untouched on disk, to be offered another
    // time.
    if (!store.DatabaseCommandsEnabled() && store.ConnectDatabase() != 0) return;
    TStoredRasters& storedRasters = store.StoredRasters();
    MessageList report;
    for (const KeptEdit& kept : KeptEditsOfEndedRuns()) {
        const std::string name = std::filesystem::path(kept.file).filename().string();
        // Without a positive document id there is nowhere to save to: the text says "nieznany" and
        // only deleting or keeping is offered.
        const bool documented = kept.documentId > 0;
        // Offered for saving back only where the store would take them.
        const std::string refusal = documented ? KeptEditRefusal(storedRasters, kept) : std::string();
        const bool known = documented && refusal.empty();
        const std::string text =
            "Po przerwanej pracy programu zostały zmiany rastra, których nie zapisano w bazie:\nraster: " + name +
            "\ndokument: " + (documented ? std::to_string(kept.documentId) : std::string("nieznany")) + "\nfolder: " +
            kept.folder +
            (known ? "\n\nTak - zapisz je do bazy pod Twoją blokadą, Nie - usuń je, Anuluj - zostaw je na dysku."
                   : (refusal.empty() ? std::string() : "\n\nZmian nie można zapisać do tego dokumentu: " + refusal + ".") +
                         "\n\nTak - usuń je, Nie - zostaw je na dysku.");
        // The meaning of Yes depends on known. With it, Yes saves, No deletes and Cancel keeps;
        // without it, Yes deletes and No keeps. The question's text and the branches below must
        // change together, or an answer could delete edits meant to be saved.
        const int answer = known ? QuestionYesNoCancelBox(text, "VADuravo", BoxScope::Plain)
                                 : YesNoBox(text, "VADuravo", win::MB_ICONQUESTION, BoxScope::Plain);
        // Inside the loop, so one failing edit adds its line to the report and the next ones are
        // still offered.
        try {
            if (known && answer == win::IDYES) {
                if (SaveBackKeptEdit(storedRasters, kept, report) == 0)
                    store.SayDone("Zapisano do bazy zmiany zachowane po przerwanej pracy: " + name);
            } else if ((known && answer == win::IDNO) || (!known && answer == win::IDYES)) {
                ForgetKeptEdit(kept, true);
            }
        } catch (const std::exception& e) {
            report.push_back("E Nastąpił wyjątek przy zapisie zachowanych zmian rastra do bazy, plik: " + kept.file +
                             ", ERROR: " + FailureText(e, store.Store().eODSStru->Session) +
                             "; zmiany zostają w katalogu " + kept.folder);
        }
    }
    ShowCatalogueReport(store,
                        "Wystąpiły błędy lub ostrzeżenia w czasie zapisu zachowanych zmian do bazy, czy chcesz je "
                        "zobaczyć?",
                        report);
}

void pmi_ListBlockRastBazaClick(CatalogueStoreContext& store) {
    GFLIMG* raster = store.SingleSelectedRaster();
    if (!raster) return;
    // Shown first because RefreshLockList skips a hidden list.
    store.LockList().show();
    RefreshLockList(store);
}

namespace {

void MarkArchivalColour(CatalogueStoreContext& store) {
    // Red for archival states. Does nothing when the raster form or its properties form is absent.
    if (store.Imgf() && store.Imgf()->properVQrast) store.Imgf()->properVQrast->SetColour(QColor(255, 0, 0));
}

}  // namespace

// Loads the archival rasters of the selected lock rows. Rows with no raster id, or whose archive
// column is not exactly "Jest", are passed over, so that text must stay the same as the one the
// list writes.
void AddSelectedArchivalStates(CatalogueStoreContext& store) {
    MarkArchivalColour(store);
    T_blockbazaListVQrast* list = &store.LockList();
    for (const int r : list->SelectedRows()) {
        // The id comes back from the list as text; the empty case has to be ruled out before
        // std::stoi, which throws on it.
        const std::string id = list->Text(r, T_blockbazaListVQrast::kRasterHId);
        if (!id.empty() && list->Text(r, T_blockbazaListVQrast::kArchiwum) == "Jest")
            LoadStoredRasterById(store, std::stoi(id));
    }
}

// Applies the same row test as AddSelectedArchivalStates to the whole list, regardless of the
// selection.
void AddAllArchivalStates(CatalogueStoreContext& store) {
    MarkArchivalColour(store);
    T_blockbazaListVQrast* list = &store.LockList();
    for (int r = 0; r < list->RowCount(); ++r) {
        const std::string id = list->Text(r, T_blockbazaListVQrast::kRasterHId);
        if (!id.empty() && list->Text(r, T_blockbazaListVQrast::kArchiwum) == "Jest")
            LoadStoredRasterById(store, std::stoi(id));
    }
}
