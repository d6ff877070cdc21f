// The catalogue's raster store commands: saving rasters, deleting them, and the database manager.
#include "tree_store.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "raster/forms/baza_vqrast.h"
#include "blockbaza_vqrast.h"
#include "command_support.h"
#include "raster/forms/imgf_vqrast.h"
#include "managerbaza_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/store/stored_rasters.h"
#include "raster/store/tarkv_lib.h"
#include "raster/store/raster_store.h"
#include "raster/store/store_failure.h"
#include "store_context.h"
#include "tree_locks.h"
#include "tree_store_load.h"

namespace {

// Carries out the user's commands on the raster store: saving one catalogue raster or a list of
// files, deleting stored documents, and running the manager window. Single saves run inside a
// store transaction opened here, while listed files share one preparation step and are stored line
// by line. Deletion goes through the store's DeleteDocument, starting either from a loaded raster
// or from a manager line, and the row or line disappears only if the store returned 0. The
// manager's lines carry their own records, whose State tells the batch save which files are still
// waiting.
const char* const kCaption = "VADuravo";

// The second button is the default, so pressing Enter without reading cancels the deletion.
bool AskOkCancel(const std::string& text) {
    return OkCancelBox(text, kCaption, win::MB_DEFBUTTON2 | win::MB_ICONWARNING, BoxScope::Plain) == win::IDOK;
}

// The manager opens on the right button released over the delete button with Ctrl held.
class DeleteButtonRelease : public QObject {
public:
    // The filter keeps a reference to the store, which must outlive it; its Qt parent deletes the
    // filter.
    DeleteButtonRelease(CatalogueStoreContext& store, QObject* parent) : QObject(parent), store_(store) {}
    // Only observes: the event is passed on to the base class, so the button still handles its own
    // release. The cast is valid because Qt delivers this event type as a QMouseEvent.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(event);
            sbDeleteRastBazaMouseUp(store_, m->button(), m->modifiers());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CatalogueStoreContext& store_;
};

// The written paths of the selected rasters with unsaved pixel edits.
int ListModifiedSelectedRows(const CatalogueContext& catalogue, std::vector<std::string>& paths) {
    // A raster without a saved path is listed by the path it was loaded under.
    for (GFLIMG* r : catalogue.SelectedRasters())
        if (r->Modified) paths.push_back(r->SavedPath.empty() ? r->Path : r->SavedPath);
    return static_cast<int>(paths.size());
}

}  // namespace

void WireStoreCommands(CatalogueStoreContext& store, QWidget* deleteButton) {
    CatalogueStoreContext* c = &store;
    QWidget* owner = store.DialogParent();
    // The parent is the dialog owner and not the button, so the filter's lifetime follows the
    // owner.
    deleteButton->installEventFilter(new DeleteButtonRelease(store, owner));
    T_managerBazaVQrast* m = &store.Manager();
    QObject::connect(m->cmbMode, &QComboBox::currentIndexChanged, owner, [c] { ChangeManagerMode(*c); });
    QObject::connect(m->sbRefreshBaza, &QToolButton::clicked, owner, [c] { RefreshStoredRasterList(*c); });
    QObject::connect(m->sbAddFilesToList, &QToolButton::clicked, owner, [c] { AddFilesToManagerList(*c); });
    QObject::connect(m->sbDelFromList, &QToolButton::clicked, owner, [c] { RemoveFromManagerList(*c); });
    QObject::connect(m->sbSaveFilesToBaza, &QToolButton::clicked, owner, [c] { SaveListedFilesToBase(*c); });
    QObject::connect(m->sbDeleteRasterBaza, &QToolButton::clicked, owner, [c] { DeleteSelectedStoredRasters(*c); });
    // The selection form is optional; without it or without Imgf, the manager and lock list are
    // still wired.
    if (T_selBazaVQrast* form = store.Imgf() ? store.Imgf()->selBazaVQrast : nullptr)
        QObject::connect(form->btnWybierz, &QPushButton::clicked, owner, [c] { SelectRastersByAttributes(*c); });
    T_blockbazaListVQrast* list = &store.LockList();
    QObject::connect(list->pmi_DodajKartZaznArch, &QAction::triggered, owner, [c] { AddSelectedArchivalStates(*c); });
    QObject::connect(list->pmi_DodajKartWszystArch, &QAction::triggered, owner, [c] { AddAllArchivalStates(*c); });
}

// --- Saving --------------------------------------------------------------------------------------

void pmiZapiszRasterDoBazyClick(CatalogueStoreContext& store) {
    if (store.RowCount() == 0) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    GFLIMG* raster = store.SingleSelectedRaster();
    if (!raster)
        return WarningBox("Nie zaznaczono żadnych rastrów w kartotece lub zaznaczono więcej niż jeden!",
                          kCatalogueCaption, BoxScope::Plain);
    // An id of 0 or more marks a raster that came from the base. It is refused here, because its
    // way back into the base leads through locking.
    if (raster->DbRasterId >= 0)
        return WarningBox(
            "Raster, który chcesz zapisać pochodzi z bazy danych. Aby go zapisać należy go "
            "zablokować!",
            kCatalogueCaption, BoxScope::Plain);
    const std::string question =
        "Wystąpiły błędy lub ostrzeżenia w czasie zapisu rastrów do bazy, czy chcesz je zobaczyć?";
    MessageList report;
    // Pixel edits that exist in memory but not on disk stop the save before any transaction is
    // opened. The report names the file the user has to write first.
    if (raster->Modified) {
        std::vector<std::string> paths;
        ListModifiedSelectedRows(store, paths);
        report.push_back("E Zapis do bazy nie powiódł się ponieważ wszystkie zaznaczone rastry pomimo modyfikacji nie "
                         "zapisano na dysku:");
        for (const std::string& p : paths) report.push_back("I " + p);
        return ShowCatalogueReport(store, question, report);
    }
    TRasterStore* rasterStore = &store.Store();
    // The transaction opens before the attribute dialog, so it stays open while the user types,
    // and each way out before the save must roll it back. A failed start is rolled back as well.
    if (!rasterStore->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description)) {
        rasterStore->RollbackTransaction(kSaveRasterInBase.Name);
        report.push_back(std::string("E Nie można rozpocząć transakcji \"") + kSaveRasterInBase.Description +
                         "\" w bazie: " + rasterStore->TransactionFailure() + ", raster nie został zapisany w bazie, plik: " +
                         StoredSourcePath(*raster) + RetryWhenServerBack(rasterStore->LastFailure()));
        return ShowCatalogueReport(store, question, report);
    }
    T_bazaVQrast* dialog = store.Imgf()->bazaVQrast;
    // The signature is proposed from the source path; the user can still change it before
    // accepting.
    dialog->edSygnatura->setText(QString::fromStdString(DefaultSignature(StoredSourcePath(*raster))));
    if (dialog->exec() != QDialog::Accepted) {
        rasterStore->RollbackTransaction(kSaveRasterInBase.Name);
        return ShowCatalogueReport(store, question, report);
    }
    HostProgressText("Zapis rastra do bazy: " + raster->Name);
    // No commit or rollback follows this call in the function, whether it succeeds or fails. The
    // document number in the message is read from the raster after the save.
    if (store.StoredRasters().SaveRasterInBase(*raster, dialog->Attributes(), report) == 0) {
        store.SelectionChanged();
        store.SayDone("Zapisano raster w bazie: " + raster->Name + " (dokument " + std::to_string(raster->DbRasterId) +
                      ")");
    }
    ShowCatalogueReport(store, question, report);
}

// The attribute dialog is not opened here: its current attributes are used for each file, with the
// date set to today.
void SaveListedFilesToBase(CatalogueStoreContext& store) {
    T_managerBazaVQrast* m = &store.Manager();
    int storeValue = -1, count = 0;
    std::string purpose = "raster";
    MessageList report;
    m->ClearMarks();
    T_imgfVQrast* imgfVQrast = store.Imgf();
    T_bazaVQrast* dialog = imgfVQrast->bazaVQrast;
    const RecordLoader load = [imgfVQrast](const std::string& path, MessageList* messages, GFLIMG& r) {
        return imgfVQrast->LoadRasterRecord(path, messages, r);
    };
    // PrepareStore runs once for the whole batch and must return 1. The tests are ordered so that
    // an empty list or a missing library never reaches it, and the count then stays 0.
    if (m->LineCount() > 0 && ArkvLib && ArkvLib->PrepareStore("zapis rastra w bazie", storeValue, purpose) == 1) {
        for (int i = 0; i < m->LineCount(); ++i) {
            RastBaza record = m->Record(i);
            // State 0 means waiting and 1 means stored. A file that failed keeps 0, so pressing
            // save again retries it without storing the others twice.
            if (record.State != 0) continue;
            dialog->SetDate(QDate::currentDate());
            // Repainting is paused during each store and resumed on both outcomes, so marks become
            // visible line by line.
            m->lbRastryBaza->setUpdatesEnabled(false);
            if (store.StoredRasters().StoreRasterFile(record, storeValue, "NULL", nullptr, report,
                                                      dialog->Attributes(), load) == 0) {
                record.State = 1;
                m->MarkStored(i, record);
                ++count;
            }
            m->lbRastryBaza->setUpdatesEnabled(true);
        }
    }
    m->ClearMarks();
    const std::string loaded = "Załadowano " + std::to_string(count) + " rastrów";
    if (count > 0) store.SayDone("Zapisano w bazie rastrów: " + std::to_string(count));
    if (report.empty())
        OkBox(loaded, kCaption, BoxScope::Plain);
    else
        ShowCatalogueReport(store, loaded + ", w czasie ładowania wystąpiły błędy lub ostrzeżenia, czy chcesz je zobaczyć?",
                            report);
}

// --- Deleting ------------------------------------------------------------------------------------

void sbDeleteRastBazaClick(CatalogueStoreContext& store) {
    if (!AskOkCancel("Kasowanie rastrów z bazy to operacja niebezpieczna, czy na pewno chcesz jej dokonać?")) return;
    if (!AskOkCancel("Rastry zostaną bezpowrotnie usunięte z bazy. Czy kontynuwać?")) return;
    // The result is not checked, so a refusal for one raster does not stop the rest; its row
    // simply stays in the catalogue.
    for (GFLIMG* raster : store.SelectedRasters()) DeleteRasterFromBase(store, *raster, true);
    store.RefreshHostView(false, false);
    store.ShowCatalogueState();
}

// Returns 0 on success and -100 for a raster without a base id or a failed deletion. After success
// with removeRow set, the reference is dead and the caller must not use the raster again.
int DeleteRasterFromBase(CatalogueStoreContext& store, GFLIMG& raster, bool removeRow) {
    if (raster.DbRasterId < 0) return -100;
    std::string refusal;
    if (store.StoredRasters().DeleteDocument(raster.DbRasterId, kRasterLink, &refusal) != 0) {
        if (!refusal.empty()) WarningBox(refusal, "VADuravo", BoxScope::Plain);
        return -100;
    }
    if (removeRow) store.DeleteRow(raster);  // the row frees its raster
    return 0;
}

namespace {

// Works from a document id and link kind instead of a loaded raster, so it can delete documents
// that are not in the catalogue. A refusal text is shown whatever the result code.
int DeleteStoredDocument(CatalogueStoreContext& store, int documentId, const std::string& linkKind) {
    std::string refusal;
    const int result = store.StoredRasters().DeleteDocument(documentId, linkKind, &refusal);
    if (!refusal.empty()) WarningBox(refusal, "VADuravo", BoxScope::Plain);
    return result;
}

}  // namespace

void DeleteSelectedStoredRasters(CatalogueStoreContext& store) {
    if (!AskOkCancel("Rastry zostaną bezpowrotnie usunięte z bazy. Czy kontynuwać?")) return;
    T_managerBazaVQrast& manager = store.Manager();
    for (int i = 0; i < manager.LineCount();) {
        const RastBaza record = manager.Record(i);
        if (manager.LineMarked(i) && DeleteStoredDocument(store, record.DocumentId, record.LinkKind) == 0) {
            manager.UpdateCounter();
            manager.RemoveLine(i);
            continue;
        }
        ++i;
    }
}

// --- Manager -------------------------------------------------------------------------------------

void sbDeleteRastBazaMouseUp(CatalogueStoreContext& store, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Control is tested as a bit, so Ctrl together with Shift also passes. An empty catalogue
    // blocks the manager too.
    if (button != Qt::RightButton || !(modifiers & Qt::ControlModifier) || store.RowCount() < 1) return;
    if (!AskOkCancel("Tu można skasować rastry z bazy. Pamiętaj, że to operacja niebezpieczna, czy na pewno chcesz "
                     "mieć taką możliwość?"))
        return;
    // The list is filled before the modal window opens, so it starts with current contents. Mode 0
    // is set again once it closes, ready for the next opening.
    RefreshStoredRasterList(store);
    store.Manager().exec();
    store.Manager().ShowMode(0);
}

void RefreshStoredRasterList(CatalogueStoreContext& store) {
    store.Manager().ShowStoredRasters(store.StoredRasters().ListStoredRasters());
}

void ChangeManagerMode(CatalogueStoreContext& store) {
    T_managerBazaVQrast& manager = store.Manager();
    manager.UpdateModeButtons();
    // Old lines go first, since stored documents and files to be saved share this list. The mode
    // that does not list stored rasters therefore starts empty, waiting for files.
    manager.lbRastryBaza->clear();
    if (manager.ListsStoredRasters()) RefreshStoredRasterList(store);
}

void AddFilesToManagerList(CatalogueStoreContext& store) {
    for (const std::string& path : win::ShowOpenFilesDialog(store.OpenDialog())) {
        // The line shows the bare file name, while the full path travels in the record for the
        // later save. The -1 ids stand for no document yet, and the state 0 makes
        // SaveListedFilesToBase pick the line up.
        const std::string name = std::filesystem::path(path).filename().string();
        store.Manager().AddLine("F " + PadText(name, 30) + PadText("--/----", 20) + PadText("--/--/----", 20) +
                                    PadText("----", 30),
                                {-1, -1, "", 0, name, path});
    }
}

void RemoveFromManagerList(CatalogueStoreContext& store) { store.Manager().RemoveMarkedLines(); }
