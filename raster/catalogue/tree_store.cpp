// The catalogue's raster store commands: saving rasters, deleting them, and the database manager.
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
#include "command_support.h"
#include "raster/forms/imgf_vqrast.h"
#include "managerbaza_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/store/stored_rasters.h"
#include "raster/store/tarkv_lib.h"
#include "tree_vqrast.h"

namespace {

const char* const kCaption = "VADuravo";

bool AskOkCancel(const std::string& text) {
    return win::MessageBox(text, kCaption, win::MB_OKCANCEL | win::MB_DEFBUTTON2 | win::MB_ICONWARNING) == win::IDOK;
}

RastBaza RecordOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).value<RastBaza>(); }

// The manager opens on the right button released over the delete button with Ctrl held.
class DeleteButtonRelease : public QObject {
public:
    explicit DeleteButtonRelease(T_treeVQrast* tree) : QObject(tree), tree_(tree) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(event);
            tree_->sbDeleteRastBazaMouseUp(m->button(), m->modifiers());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    T_treeVQrast* tree_;
};

}  // namespace

std::string T_treeVQrast::PadText(const std::string& text, int width) { return ::PadText(text, width); }

void T_treeVQrast::WireStoreCommands() {
    storedRasters = std::make_unique<TStoredRasters>(*rasterStore);
    connect(sbDeleteRastBaza, &QToolButton::clicked, this, &T_treeVQrast::sbDeleteRastBazaClick);
    sbDeleteRastBaza->installEventFilter(new DeleteButtonRelease(this));
    connect(sbImportRastBazaWskaz, &QToolButton::clicked, this, &T_treeVQrast::sbImportRastBazaWskazClick);
    connect(sbImportRastBaza, &QToolButton::clicked, this, &T_treeVQrast::sbImportRastBazaClick);
    T_managerBazaVQrast* m = managerBazaVQrast;
    connect(m->cmbMode, &QComboBox::currentIndexChanged, this, &T_treeVQrast::ChangeManagerMode);
    connect(m->sbRefreshBaza, &QToolButton::clicked, this, &T_treeVQrast::RefreshStoredRasterList);
    connect(m->sbAddFilesToList, &QToolButton::clicked, this, &T_treeVQrast::AddFilesToManagerList);
    connect(m->sbDelFromList, &QToolButton::clicked, this, &T_treeVQrast::RemoveFromManagerList);
    connect(m->sbSaveFilesToBaza, &QToolButton::clicked, this, &T_treeVQrast::SaveListedFilesToBase);
    connect(m->sbDeleteRasterBaza, &QToolButton::clicked, this, &T_treeVQrast::DeleteSelectedStoredRasters);
    if (imgfVQrast->selBazaVQrast)
        connect(imgfVQrast->selBazaVQrast->btnWybierz, &QPushButton::clicked, this,
                &T_treeVQrast::SelectRastersByAttributes);
    WireLockList();
}

// --- Saving --------------------------------------------------------------------------------------

int T_treeVQrast::ListModifiedSelectedRows(std::vector<std::string>& paths) const {
    for (GFLIMG* r : SelectedRasters())
        if (r->Modified) paths.push_back(r->SavedPath.empty() ? r->Path : r->SavedPath);
    return static_cast<int>(paths.size());
}

void T_treeVQrast::pmiZapiszRasterDoBazyClick() {
    if (tlvRast->topLevelItemCount() == 0) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    GFLIMG* raster = GetSingleSelectedRaster();
    if (!raster)
        return WarningBox("Nie zaznaczono żadnych rastrów w kartotece lub zaznaczono więcej niż jeden!",
                          kCatalogueCaption, BoxScope::Plain);
    if (raster->DbRasterId >= 0)
        return WarningBox(
            "Raster, który chcesz zapisać pochodzi z bazy danych. Aby go zapisać należy go "
            "zablokować!",
            kCatalogueCaption, BoxScope::Plain);
    const std::string question =
        "Wystąpiły błędy lub ostrzeżenia w czasie zapisu rastrów do bazy, czy chcesz je zobaczyć?";
    MessageList report;
    if (raster->Modified) {
        std::vector<std::string> paths;
        ListModifiedSelectedRows(paths);
        report.push_back("E Zapis do bazy nie powiódł się ponieważ wszystkie zaznaczone rastry pomimo modyfikacji nie "
                         "zapisano na dysku:");
        for (const std::string& p : paths) report.push_back("I " + p);
        return ShowReport(question, report);
    }
    if (!rasterStore->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description)) {
        rasterStore->RollbackTransaction(kSaveRasterInBase.Name);
        report.push_back(std::string("E Nie można rozpocząć transakcji \"") + kSaveRasterInBase.Description +
                         "\" w bazie: " + rasterStore->TransactionFailure() + ", plik: " + StoredSourcePath(*raster));
        return ShowReport(question, report);
    }
    T_bazaVQrast* dialog = imgfVQrast->bazaVQrast;
    dialog->edSygnatura->setText(QString::fromStdString(DefaultSignature(StoredSourcePath(*raster))));
    if (dialog->exec() != QDialog::Accepted) {
        rasterStore->RollbackTransaction(kSaveRasterInBase.Name);
        return ShowReport(question, report);
    }
    HostProgressText("Zapis rastra do bazy: " + raster->Name);
    if (storedRasters->SaveRasterInBase(*raster, dialog->Attributes(), report) == 0) {
        OnSelectionChanged();
        SayDone("Zapisano raster w bazie: " + raster->Name + " (dokument " + std::to_string(raster->DbRasterId) + ")");
    }
    ShowReport(question, report);
}

void T_treeVQrast::SaveListedFilesToBase() {
    T_managerBazaVQrast* m = managerBazaVQrast;
    int storeValue = -1, count = 0;
    std::string purpose = "raster";
    MessageList report;
    m->lbRastryBaza->clearSelection();
    T_bazaVQrast* dialog = imgfVQrast->bazaVQrast;
    const RecordLoader load = [this](const std::string& path, MessageList* messages, GFLIMG& r) {
        return imgfVQrast->LoadRasterRecord(path, messages, r);
    };
    if (m->lbRastryBaza->count() > 0 && ArkvLib &&
        ArkvLib->PrepareStore("zapis rastra w bazie", storeValue, purpose) == 1) {
        for (int i = 0; i < m->lbRastryBaza->count(); ++i) {
            QListWidgetItem* item = m->lbRastryBaza->item(i);
            RastBaza record = RecordOf(item);
            if (record.State != 0) continue;
            dialog->SetDate(QDate::currentDate());
            m->lbRastryBaza->setUpdatesEnabled(false);
            if (storedRasters->StoreRasterFile(record, storeValue, "NULL", nullptr, report, dialog->Attributes(),
                                               load) == 0) {
                item->setText(QStringLiteral("B") + item->text().mid(1));
                item->setSelected(true);
                record.State = 1;
                item->setData(Qt::UserRole, QVariant::fromValue(record));
                ++count;
            }
            m->lbRastryBaza->setUpdatesEnabled(true);
        }
    }
    m->lbRastryBaza->clearSelection();
    const std::string loaded = "Załadowano " + std::to_string(count) + " rastrów";
    if (count > 0) SayDone("Zapisano w bazie rastrów: " + std::to_string(count));
    if (report.empty())
        win::MessageBox(loaded, kCaption, win::MB_OK);
    else
        ShowReport(loaded + ", w czasie ładowania wystąpiły błędy lub ostrzeżenia, czy chcesz je zobaczyć?", report);
}

// --- Deleting ------------------------------------------------------------------------------------

void T_treeVQrast::sbDeleteRastBazaClick() {
    if (!AskOkCancel("Kasowanie rastrów z bazy to operacja niebezpieczna, czy na pewno chcesz jej dokonać?")) return;
    if (!AskOkCancel("Rastry zostaną bezpowrotnie usunięte z bazy. Czy kontynuwać?")) return;
    if (CountSelectedRows() > 0) {
        for (int i = 0; i < tlvRast->topLevelItemCount();) {
            QTreeWidgetItem* row = tlvRast->topLevelItem(i);
            GFLIMG* raster = RasterOfRow(row);
            if (row->isSelected() && raster && DeleteRasterFromBase(*raster, row, true) == 0) continue;
            ++i;
        }
    }
    UpdateEmptyFlag();
    RefreshHostView(false, false);
    ShowCatalogueState();
}

int T_treeVQrast::DeleteRasterFromBase(GFLIMG& raster, QTreeWidgetItem* row, bool removeRow) {
    if (raster.DbRasterId < 0) return -100;
    std::string refusal;
    if (storedRasters->DeleteDocument(raster.DbRasterId, kRasterLink, &refusal) != 0) {
        if (!refusal.empty()) win::MessageBox(refusal, "VADuravo", win::MB_OK | win::MB_ICONWARNING);
        return -100;
    }
    if (removeRow && row) delete row;  // the row frees its raster
    return 0;
}

int T_treeVQrast::DeleteStoredDocument(int documentId, int, const std::string& linkKind) {
    std::string refusal;
    const int result = storedRasters->DeleteDocument(documentId, linkKind, &refusal);
    if (!refusal.empty()) win::MessageBox(refusal, "VADuravo", win::MB_OK | win::MB_ICONWARNING);
    return result;
}

void T_treeVQrast::DeleteSelectedStoredRasters() {
    if (!AskOkCancel("Rastry zostaną bezpowrotnie usunięte z bazy. Czy kontynuwać?")) return;
    QListWidget* list = managerBazaVQrast->lbRastryBaza;
    for (int i = 0; i < list->count();) {
        QListWidgetItem* item = list->item(i);
        const RastBaza record = RecordOf(item);
        if (item->isSelected() && DeleteStoredDocument(record.DocumentId, record.FileId, record.LinkKind) == 0) {
            managerBazaVQrast->LbIlosc->setText(
                QStringLiteral("%1/%2").arg(list->selectedItems().size()).arg(list->count()));
            delete list->takeItem(i);
            continue;
        }
        ++i;
    }
}

// --- Manager -------------------------------------------------------------------------------------

void T_treeVQrast::sbDeleteRastBazaMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (button != Qt::RightButton || !(modifiers & Qt::ControlModifier) || tlvRast->topLevelItemCount() < 1) return;
    if (!AskOkCancel("Tu można skasować rastry z bazy. Pamiętaj, że to operacja niebezpieczna, czy na pewno chcesz "
                     "mieć taką możliwość?"))
        return;
    RefreshStoredRasterList();
    managerBazaVQrast->exec();
    managerBazaVQrast->cmbMode->setCurrentIndex(0);
}

void T_treeVQrast::RefreshStoredRasterList() {
    managerBazaVQrast->ShowStoredRasters(storedRasters->ListStoredRasters());
}

void T_treeVQrast::ChangeManagerMode() {
    managerBazaVQrast->UpdateModeButtons();
    managerBazaVQrast->lbRastryBaza->clear();
    if (managerBazaVQrast->cmbMode->currentIndex() == 0) RefreshStoredRasterList();
}

void T_treeVQrast::AddFilesToManagerList() {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Open;
    call.title = "Wskaż rastry do załadowania";
    call.filter = QtFilterText(OpenFilter).toStdString();
    for (const std::string& path : win::ShowOpenFilesDialog(call)) {
        const std::string name = std::filesystem::path(path).filename().string();
        managerBazaVQrast->AddLine("F " + PadText(name, 30) + PadText("--/----", 20) + PadText("--/--/----", 20) +
                                       PadText("----", 30),
                                   {-1, -1, "", 0, name, path});
    }
}

void T_treeVQrast::RemoveFromManagerList() {
    QListWidget* list = managerBazaVQrast->lbRastryBaza;
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected()) delete list->takeItem(i);
}
