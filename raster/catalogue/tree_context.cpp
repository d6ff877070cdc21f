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
#include "tree_vqrast.h"

QTreeWidgetItem* T_treeVQrast::RowOf(const GFLIMG& raster) const {
    for (int i = 0, n = tlvRast->topLevelItemCount(); i < n; ++i)
        if (RasterOfRow(tlvRast->topLevelItem(i)) == &raster) return tlvRast->topLevelItem(i);
    return nullptr;
}

int T_treeVQrast::RowCount() const { return tlvRast->topLevelItemCount(); }

std::vector<CatalogueRow> T_treeVQrast::Rows() const {
    std::vector<CatalogueRow> rows;
    for (QTreeWidgetItem* row : AllRows())
        if (GFLIMG* r = RasterOfRow(row)) rows.push_back({r, row->checkState(0) == Qt::Checked, row->isSelected()});
    return rows;
}

int T_treeVQrast::RasterisationWidth() const { return seGR ? std::max(1, seGR->value()) : 1; }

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
    const RasterSettings* settings = SettingValues();
    return settings ? settings->ReportLevel : 0;
}

const RasterSettings* T_treeVQrast::SettingValues() const {
    return imgfVQrast && imgfVQrast->msettingVQrast ? &imgfVQrast->settings : nullptr;
}

T_msettingVQrast* T_treeVQrast::Settings() { return imgfVQrast ? imgfVQrast->msettingVQrast : nullptr; }
T_geoVQrast* T_treeVQrast::GeoWindow() { return imgfVQrast ? imgfVQrast->geoVQrast : nullptr; }
T_chGeoRefVQrast* T_treeVQrast::GeorefSourceDialog() { return imgfVQrast ? imgfVQrast->chGeoRefVQrast : nullptr; }
