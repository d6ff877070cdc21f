// The catalogue window as the context of its commands: rows, their columns, the windows it owns.
#include <QSpinBox>
#include <algorithm>
#include <QTreeWidget>

#include "raster/forms/chgeoref_vqrast.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/transf_vqrast.h"
#include "blend_vqrast.h"
#include "raster/store/stored_rasters.h"
#include "tree_vqrast.h"

// Ties rasters to their rows in the list and answers the commands' questions about the catalogue.
// RowOf compares addresses, not names or paths, and the methods that rewrite or delete a row go
// through it, doing nothing when the raster has no row. Adding and deleting a row both end with
// UpdateEmptyFlag. The accessors at the end reach windows held by imgfVQrast and transfVQrast and
// give null when the holder is missing.
QTreeWidgetItem* CatalogueWindow::RowOf(const GFLIMG& raster) const {
    for (int i = 0, n = tlvRast->topLevelItemCount(); i < n; ++i)
        if (RasterOfRow(tlvRast->topLevelItem(i)) == &raster) return tlvRast->topLevelItem(i);
    return nullptr;
}

int CatalogueWindow::RowCount() const { return tlvRast->topLevelItemCount(); }

std::vector<CatalogueRow> CatalogueWindow::Rows() const {
    std::vector<CatalogueRow> rows;
    // A row without a raster is left out, so the result can be shorter than RowCount().
    for (QTreeWidgetItem* row : AllRows())
        if (GFLIMG* r = RasterOfRow(row)) rows.push_back({r, row->checkState(0) == Qt::Checked, row->isSelected()});
    return rows;
}

// Never below 1: a spin box at 0, or no spin box at all, gives 1.
int CatalogueWindow::RasterisationWidth() const { return seGR ? std::max(1, seGR->value()) : 1; }

// An index out of range is ignored. In a list of 7 columns sub-item 5 goes to column 6, while
// sub-item 6 would need column 7 and is dropped.
void CatalogueWindow::SetColumnText(GFLIMG& raster, int subItem, const std::string& text) {
    // Sub-item n is list column n + 1 (column 0 is the row's caption).
    if (QTreeWidgetItem* row = RowOf(raster); row && subItem >= 0 && subItem + 1 < tlvRast->columnCount())
        row->setText(subItem + 1, QString::fromStdString(text));
}

void CatalogueWindow::RefreshRow(GFLIMG& raster) {
    QTreeWidgetItem* row = RowOf(raster);
    if (!row) return;
    row->setText(3, QStringLiteral("%1x%2").arg(raster.PixelWidth).arg(raster.PixelHeight));
    ShowGeorefSourceColumn(row);
    // No points gives an empty cell, not "0", which also wipes a count shown earlier.
    row->setText(6, raster.AdjustPoints && !raster.AdjustPoints->empty()
                        ? QString::number(raster.AdjustPoints->size())
                        : QString());
    // A QTreeWidget paints its rows on its viewport, so the repaint has to be asked of the
    // viewport.
    tlvRast->viewport()->update();
}

void CatalogueWindow::ShowGeorefSourceColumn(GFLIMG& raster) { ShowGeorefSourceColumn(RowOf(raster)); }

void CatalogueWindow::RepaintList() { tlvRast->viewport()->update(); }

GFLIMG* CatalogueWindow::LoadStoredRow(const FetchedRaster& fetched, int documentId, MessageList& report) {
    const int rows = tlvRast->topLevelItemCount();
    imgfVQrast->LoadRaster(fetched.Path, tlvRast, fetched.FileId, fetched.Archival, fetched.LockText, documentId,
                           &report, &fetched.Georef);
    // Success is judged by the list having grown, not by LoadRaster's return code. The new row is
    // then taken to be the last one.
    if (tlvRast->topLevelItemCount() <= rows) return nullptr;
    UpdateEmptyFlag();
    return RasterOfRow(tlvRast->topLevelItem(tlvRast->topLevelItemCount() - 1));
}

void CatalogueWindow::DeleteRow(GFLIMG& raster) {
    QTreeWidgetItem* row = RowOf(raster);
    if (!row) return;
    // Must come before the delete: the interactive tool's callbacks go through this pointer and
    // would otherwise reach a freed row.
    if (row == InteractiveGeorefRow) InteractiveGeorefRow = nullptr;
    delete row;  // the row frees its raster
    // The deleted item has already taken itself out of the list, so the flag sees the new count.
    // The raster reference is dead from here on.
    UpdateEmptyFlag();
}

bool CatalogueWindow::EffectsApplied() const { return blendVQrast && blendVQrast->Values().Applied; }

void CatalogueWindow::StartInteractiveGeoref(GFLIMG& raster, double ratio) {
    // Set before the tool starts, because InteractiveGeorefDone ignores the corners when no row is
    // waiting.
    InteractiveGeorefRow = RowOf(raster);
    StartInteractiveGeoref(ratio);
}

T_raportVQrast* CatalogueWindow::Report() { return transfVQrast ? transfVQrast->raportVQrast : nullptr; }

int CatalogueWindow::ReportLevel() const {
    const RasterSettings* settings = SettingValues();
    return settings ? settings->ReportLevel : 0;
}

const RasterSettings* CatalogueWindow::SettingValues() const {
    // The values live in imgfVQrast but are handed out only while the settings window exists, so a
    // non-null Settings() means a non-null result here. The pointer is to the live values, not to
    // a copy.
    return imgfVQrast && imgfVQrast->msettingVQrast ? &imgfVQrast->settings : nullptr;
}

T_msettingVQrast* CatalogueWindow::Settings() { return imgfVQrast ? imgfVQrast->msettingVQrast : nullptr; }
T_geoVQrast* CatalogueWindow::GeoWindow() { return imgfVQrast ? imgfVQrast->geoVQrast : nullptr; }
T_chGeoRefVQrast* CatalogueWindow::GeorefSourceDialog() { return imgfVQrast ? imgfVQrast->chGeoRefVQrast : nullptr; }
