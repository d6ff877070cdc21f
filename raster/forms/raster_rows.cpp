/*
 * Keeps a raster record's address as an integer in a row's item data and ties the record's life to
 * the row. Attaching frees the record held before, detaching passes ownership to the caller, and
 * deleting the row frees what is still attached.
 */
#include "raster_rows.h"

#include <QTreeWidget>
#include <QVariant>

namespace {

// The record pointer lives in column 0 under this role.
constexpr int kRasterRole = Qt::UserRole + 1;

void SetRasterData(QTreeWidgetItem* row, GFLIMG* raster) {
    row->setData(0, kRasterRole, QVariant::fromValue(reinterpret_cast<quintptr>(raster)));
}

}  // namespace

RasterRow::RasterRow() : QTreeWidgetItem(kType) {}

RasterRow::~RasterRow() { DeleteRasterRecord(DetachRaster(this)); }

RasterRow* AppendRasterRow(QTreeWidget* list) {
    auto* row = new RasterRow;
    // Without a list the new row has no owner, and the caller must delete it.
    if (list) list->addTopLevelItem(row);
    return row;
}

GFLIMG* RasterOfRow(const QTreeWidgetItem* row) {
    if (!row) return nullptr;
    return reinterpret_cast<GFLIMG*>(row->data(0, kRasterRole).value<quintptr>());
}

void AttachRaster(QTreeWidgetItem* row, GFLIMG* raster) {
    if (!row) return;
    GFLIMG* old = RasterOfRow(row);
    SetRasterData(row, raster);
    // Attaching the same record again must not free it, or the row would keep a dangling address.
    if (old && old != raster) DeleteRasterRecord(old);
}

GFLIMG* DetachRaster(QTreeWidgetItem* row) {
    GFLIMG* raster = RasterOfRow(row);
    if (raster) SetRasterData(row, nullptr);
    return raster;
}

void DeleteRasterRow(QTreeWidgetItem* row) {
    if (!row) return;
    // A plain row does not release its record by itself.
    if (row->type() != RasterRow::kType) DeleteRasterRecord(DetachRaster(row));
    delete row;
}
