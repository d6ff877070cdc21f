// The catalogue list: counting, status, moves, deletion, marks and the list's own events.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <exception>

#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/transf_vqrast.h"
#include "tree_vqrast.h"
#include "vcl/vq_boxes.h"

// Runs the catalogue list: its commands collect rows through SelectedRows or AllRows, change the
// QTreeWidget, then bring the derived state up to date. That state is the host view
// (RefreshHostView), the status bar (ShowCatalogueState), the Empty flag and the button for locks.
// MouseDown, set by the event filter, holds back status and outline updates while a button is
// pressed; the release queues the status update. Removal asks about unsaved pixel edits before a
// row goes, and dropped files are handed to ImportRasterFiles.
bool ForceRedrawA = false;
// RefreshHostView sets both flags just before the host's "Refresh" command and clears them right
// after, so a forced redraw holds for that one command and does not carry over to the next.
bool ForceRedrawB = false;

namespace {

const char kCaption[] = "VADuravo";

// Looks the label up by object name and gives null when the bar has no such child.
// ShowCatalogueState uses the result directly, so the labels "statPanel0" and "statPanel1" must
// exist before it runs.
QLabel* Panel(const QStatusBar* bar, const char* name) { return bar->findChild<QLabel*>(QString::fromLatin1(name)); }

}  // namespace

int CatalogueWindow::CountSelectedRows() const { return static_cast<int>(SelectedRows().size()); }

// Walks the rows from top to bottom, so the result is in list order and front() is the topmost
// selected row; MoveSelected relies on that.
std::vector<QTreeWidgetItem*> CatalogueWindow::SelectedRows() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0, n = tlvRast->topLevelItemCount(); i < n; ++i)
        if (QTreeWidgetItem* row = tlvRast->topLevelItem(i); row->isSelected()) rows.push_back(row);
    return rows;
}

// A snapshot of row pointers in list order. The vector stays as it is when the list changes, but
// its pointers are good only while the rows exist.
std::vector<QTreeWidgetItem*> CatalogueWindow::AllRows() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0, n = tlvRast->topLevelItemCount(); i < n; ++i) rows.push_back(tlvRast->topLevelItem(i));
    return rows;
}

// Null both when nothing is selected and when several rows are, so callers need one check for "not
// exactly one".
GFLIMG* CatalogueWindow::GetSingleSelectedRaster() const {
    const auto rows = SelectedRows();
    return rows.size() == 1 ? RasterOfRow(rows.front()) : nullptr;
}

void CatalogueWindow::UpdateEmptyFlag() { Empty = tlvRast->topLevelItemCount() == 0; }

// Does nothing without a host or while drawing of rasters is switched off in transfVQrast, so
// callers may ask for a refresh unconditionally.
void CatalogueWindow::RefreshHostView(int forceA, int forceB) {
    HostServices* host = Host();
    if (!transfVQrast || !transfVQrast->drawVQrast || !host) return;
    ForceRedrawA = forceA != 0;
    ForceRedrawB = forceB != 0;
    host->RunCommand("Refresh");
    ForceRedrawA = false;
    ForceRedrawB = false;
}

// Shows "selected/total", for example "2/5" for two selected rows out of five. The path appears
// only for a single selected row; otherwise the empty string clears the panel and tooltip left by
// the previous selection.
void CatalogueWindow::ShowCatalogueState() {
    try {
        const int n = tlvRast->topLevelItemCount();
        const auto selected = SelectedRows();
        QLabel* panel0 = Panel(statBar, "statPanel0");
        QLabel* panel1 = Panel(statBar, "statPanel1");
        panel0->setText(n == 0 ? QStringLiteral("0/0") : QStringLiteral("%1/%2").arg(selected.size()).arg(n));
        QString path;
        if (selected.size() == 1)
            if (const GFLIMG* r = RasterOfRow(selected.front())) path = QString::fromStdString(r->Path);
        panel1->setText(path);
        statBar->setToolTip(path);
        statBar->repaint();
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy opisywaniu stanu kartoteki(3): ") + e.what(), kCaption,
                 BoxScope::Plain);
    }
}

void CatalogueWindow::ReadHostExtents() {
    if (!imgfVQrast) return;
    T_imgfVQrast& f = *imgfVQrast;
    f.FreeSectionFrame();
    // All four flags go down before the host is asked, so without a host the form reports no view,
    // fence or frame instead of those of an earlier read.
    f.ViewWindowPresent = f.FencePresent = f.FencePolygonPresent = f.SectionFramePresent = false;
    HostServices* host = Host();
    if (!host) return;
    HostRange range;
    f.ViewWindowPresent = host->GetViewRange(range);
    if (f.ViewWindowPresent) f.ViewWindow = {range.X1, range.Y1, range.X2, range.Y2};
    f.FencePresent = host->GetFenceRange(range);
    if (f.FencePresent) f.Fence = {range.X1, range.Y1, range.X2, range.Y2};
    std::vector<HostPoint> points;
    f.FencePolygonPresent = host->GetFencePolygon(points);
    for (const HostPoint& pt : points) f.FencePolygon.push_back({pt.X, pt.Y, pt.Z});
    std::vector<HostRange> frames;
    f.SectionFramePresent = host->GetSectionFrames(frames);
    for (const HostRange& r : frames) f.SectionFrame.push_back({{r.X1, r.Y1, 0.0}, {r.X2, r.Y2, 0.0}});
}

// Exchanges two rows given in either order. A null list, equal indexes or an index outside the
// list leave everything as it was.
void CatalogueWindow::SwapListRows(QTreeWidget* list, int i, int j) {
    const int n = list ? list->topLevelItemCount() : 0;
    if (i == j || i < 0 || j < 0 || i >= n || j >= n) return;
    const int lo = std::min(i, j), hi = std::max(i, j);
    // Keeps the list's selection signals silent while rows are out of it, so handlers do not see a
    // half-finished swap.
    const QSignalBlocker block(list);
    // Taking rows out keeps their rasters; the selection follows the rasters.
    const bool highSelected = list->topLevelItem(hi)->isSelected();
    const bool lowSelected = list->topLevelItem(lo)->isSelected();
    // The higher row is taken first so that lo still points at its row, and put back in the
    // opposite order. With A B C D and rows 1 and 3: D and B are taken, leaving A C; D at 1 gives
    // A D C, B at 3 gives A D C B.
    QTreeWidgetItem* high = list->takeTopLevelItem(hi);
    QTreeWidgetItem* low = list->takeTopLevelItem(lo);
    list->insertTopLevelItem(lo, high);
    list->insertTopLevelItem(hi, low);
    high->setSelected(highSelected);
    low->setSelected(lowSelected);
}

// Moves only the topmost selected row, by swaps with its neighbour. With toEnd the swaps repeat up
// to the edge: from row 3 with step -1 they are 3-2, 2-1 and 1-0. This keeps the other rows in
// their order, which one swap with the end row would not.
void CatalogueWindow::MoveSelected(int step, bool toEnd) {
    const auto selected = SelectedRows();
    if (!selected.empty()) {
        int index = tlvRast->indexOfTopLevelItem(selected.front());
        const int last = tlvRast->topLevelItemCount() - 1;
        do {
            const int next = index + step;
            if (next < 0 || next > last) break;
            SwapListRows(tlvRast, index, next);
            index = next;
        } while (toEnd);
    }
    RefreshHostView(false, false);
}

void CatalogueWindow::sbUpItemClick() { MoveSelected(-1, false); }
void CatalogueWindow::sbDownItemClick() { MoveSelected(1, false); }
void CatalogueWindow::sbUpItemFirstClick() { MoveSelected(-1, true); }
void CatalogueWindow::sbDownItemLastClick() { MoveSelected(1, true); }

// True means the removal may go on. The user is asked only when a raster has unsaved pixel edits,
// and Cancel is the default button, so a stray Enter keeps them.
bool CatalogueWindow::ConfirmDropUnsavedEdits(const std::vector<QTreeWidgetItem*>& rows) {
    int modified = 0;
    for (QTreeWidgetItem* row : rows)
        if (const GFLIMG* r = RasterOfRow(row); r && r->Modified) ++modified;
    if (modified == 0) return true;
    const std::string text = "Zmiany pikseli " + std::to_string(modified) +
                             " usuwanych rastrów (kalibracja, wymazywanie, odszumianie) nie zostały zapisane. "
                             "Czy na pewno usunąć je z kartoteki?";
    return OkCancelBox(text, kCaption, win::MB_ICONWARNING | win::MB_DEFBUTTON2, BoxScope::Plain) == win::IDOK;
}

void CatalogueWindow::DeleteRows(const std::vector<QTreeWidgetItem*>& rows) {
    if (rows.empty() || !ConfirmDropUnsavedEdits(rows)) return;
    // Forgotten before the rows are deleted, so the pointer cannot outlive its row.
    if (InteractiveGeorefRow && std::find(rows.begin(), rows.end(), InteractiveGeorefRow) != rows.end())
        InteractiveGeorefRow = nullptr;
    for (QTreeWidgetItem* row : rows) DeleteRasterRow(row);
    UpdateEmptyFlag();
    RefreshHostView(false, false);
    ShowCatalogueState();
}

void CatalogueWindow::sbDeleteOneClick() {
    if (tlvRast->topLevelItemCount() == 0) return;
    DeleteRows(SelectedRows());
}

void CatalogueWindow::sbDeleteAllClick() {
    const auto rows = AllRows();
    if (!rows.empty() && !ConfirmDropUnsavedEdits(rows)) return;
    // Both are set before clear(), which destroys the items, so nothing running meanwhile finds a
    // pointer to a deleted row.
    Empty = true;
    InteractiveGeorefRow = nullptr;
    tlvRast->clear();
    RefreshHostView(false, false);
    ShowCatalogueState();
}

// A negative mode inverts each row, 1 selects and other values deselect. Signals are blocked so
// that the handler does not run once per row; the repaint and status are done once at the end.
void CatalogueWindow::SetAllSelected(int mode) {
    if (tlvRast->topLevelItemCount() == 0) return;
    const QSignalBlocker block(tlvRast);
    for (QTreeWidgetItem* row : AllRows()) row->setSelected(mode < 0 ? !row->isSelected() : mode == 1);
    tlvRast->viewport()->update();
    ShowCatalogueState();
}

// Takes the same modes as SetAllSelected, applied to the check boxes. The host is refreshed once,
// after the last row.
void CatalogueWindow::SetAllChecked(int mode) {
    for (QTreeWidgetItem* row : AllRows()) {
        const bool checked = row->checkState(0) == Qt::Checked;
        row->setCheckState(0, (mode < 0 ? !checked : mode == 1) ? Qt::Checked : Qt::Unchecked);
    }
    RefreshHostView(false, false);
}

bool CatalogueWindow::ShowObwodka() const {
    const RasterSettings* settings = SettingValues();
    return settings && settings->ShowOutline;
}


// During a mouse press the status and outline redraw are skipped. The outline redraw also needs
// the outline setting, a window that is not Busy and at least one selected row.
void CatalogueWindow::OnSelectionChanged() {
    const auto selected = SelectedRows();
    if (!MouseDown) ShowCatalogueState();
    if (!MouseDown && ShowObwodka() && !Busy && !selected.empty()) RefreshHostView(false, false);
    // Locks need the database: both its import buttons enabled and one database raster selected.
    bool locks = sbImportRastBaza->isEnabled() && sbImportRastBazaWskaz->isEnabled() && selected.size() == 1;
    if (locks) {
        const GFLIMG* r = RasterOfRow(selected.front());
        // A raster counts as a database one when its id is not -1, or when it is marked archival
        // even without an id.
        locks = r && (r->DbRasterId != -1 || r->DbArchival == 1);
    }
    tb97BlockRastBaza->setEnabled(locks);
}

bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tlvRast && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the minus on the keypad deletes; the one on the main keyboard goes on to the list.
        const bool padMinus = key->key() == Qt::Key_Minus && (key->modifiers() & Qt::KeypadModifier);
        if (key->key() == Qt::Key_Delete || padMinus) {
            sbDeleteOneClick();
            return true;
        }
    }
    if (watched == tlvRast->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The filter runs before the list handles the press, so selection changes caused by it
            // already find MouseDown set. For the same reason the redraw after a check-box click
            // is queued: the box has not toggled yet.
            MouseDown = true;
            tlvRast->viewport()->update();
            // A click in the check-box area changes what is drawn.
            if (mouse->button() == Qt::LeftButton && mouse->position().x() < 20 &&
                mouse->position().y() < tlvRast->height() && tlvRast->topLevelItemCount() > 0)
                QMetaObject::invokeMethod(this, [this] { RefreshHostView(false, false); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            MouseDown = false;
            // Queued so that the status is read after the list has handled the release.
            QMetaObject::invokeMethod(this, [this] { ShowCatalogueState(); }, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CatalogueWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // do not connect again.
    if (!event->spontaneous()) ConnectDatabase();
}

void CatalogueWindow::closeEvent(QCloseEvent* event) {
    // Closing is always allowed; dropped files keep being accepted afterwards.
    event->accept();
}

void CatalogueWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CatalogueWindow::dropEvent(QDropEvent* event) {
    try {
        std::vector<std::string> files;
        // The inner handler covers only the reading of the URLs: after its box, files gathered
        // before the failure are still imported.
        try {
            for (const QUrl& url : event->mimeData()->urls())
                if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
        } catch (const std::exception& e) {
            ErrorBox(
                std::string("Nastąpił wyjątek przy wczytywaniu plików upuszczonych na kartotekę rastrów, ERROR: ") +
                    e.what(),
                kCaption, BoxScope::Plain);
        }
        event->acceptProposedAction();
        MessageList messages;
        if (!files.empty()) ImportRasterFiles(files, messages);
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy przeciąganiu plików na kartotekę rastrów, ERROR: ") +
                     e.what(),
                 kCaption, BoxScope::Plain);
    }
}
