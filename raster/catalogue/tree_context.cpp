// The catalogue window as the context of its commands: rows, their columns, the windows it owns.
#include <QComboBox>
#include <QTreeWidget>

#include "chgeoref_vqrast.h"
#include "gflimg.h"
#include "imgf_vqrast.h"
#include "msetting_vqrast.h"
#include "raport_vqrast.h"
#include "raster_rows.h"
#include "transf_vqrast.h"
#include "tree_vqrast.h"

QTreeWidgetItem* T_treeVQrast::RowOf(const GFLIMG& raster) const {
    for (int i = 0, n = tlvRast->topLevelItemCount(); i < n; ++i)
        if (RasterOfRow(tlvRast->topLevelItem(i)) == &raster) return tlvRast->topLevelItem(i);
    return nullptr;
}

int T_treeVQrast::RowCount() const { return tlvRast->topLevelItemCount(); }

std::vector<GFLIMG*> T_treeVQrast::AllRasters() const {
    std::vector<GFLIMG*> rasters;
    for (QTreeWidgetItem* row : AllRows())
        if (GFLIMG* r = RasterOfRow(row)) rasters.push_back(r);
    return rasters;
}

std::vector<GFLIMG*> T_treeVQrast::SelectedRasters() const {
    std::vector<GFLIMG*> rasters;
    for (QTreeWidgetItem* row : SelectedRows())
        if (GFLIMG* r = RasterOfRow(row)) rasters.push_back(r);
    return rasters;
}

void T_treeVQrast::SetColumnText(GFLIMG& raster, int subItem, const std::string& text) {
    // Sub-item n is list column n + 1 (column 0 is the row's caption).
    if (QTreeWidgetItem* row = RowOf(raster); row && subItem >= 0 && subItem + 1 < tlvRast->columnCount())
        row->setText(subItem + 1, QString::fromStdString(text));
}

void T_treeVQrast::RefreshRow(GFLIMG& raster) {
    QTreeWidgetItem* row = RowOf(raster);
    if (!row) return;
    row->setText(3, QStringLiteral("%1x%2").arg(raster.PixelWidth).arg(raster.PixelHeight));
    ShowGeorefSourceColumn(row);
    row->setText(6, raster.AdjustPoints && !raster.AdjustPoints->empty()
                        ? QString::number(raster.AdjustPoints->size())
                        : QString());
    tlvRast->viewport()->update();
}

void T_treeVQrast::ShowGeorefSourceColumn(GFLIMG& raster) { ShowGeorefSourceColumn(RowOf(raster)); }

void T_treeVQrast::StartInteractiveGeoref(GFLIMG& raster, double ratio) {
    InteractiveGeorefRow = RowOf(raster);
    StartInteractiveGeoref(ratio);
}

T_raportVQrast* T_treeVQrast::Report() { return transfVQrast ? transfVQrast->raportVQrast : nullptr; }

int T_treeVQrast::ReportLevel() const {
    return imgfVQrast && imgfVQrast->msettingVQrast ? imgfVQrast->msettingVQrast->cmbIfErrWarnInf->currentIndex() : 0;
}

T_msettingVQrast* T_treeVQrast::Settings() { return imgfVQrast ? imgfVQrast->msettingVQrast : nullptr; }
T_geoVQrast* T_treeVQrast::GeoWindow() { return imgfVQrast ? imgfVQrast->geoVQrast : nullptr; }
T_chGeoRefVQrast* T_treeVQrast::GeorefSourceDialog() { return imgfVQrast ? imgfVQrast->chGeoRefVQrast : nullptr; }
