#pragma once
// Catalogue rows: a list row owns the raster record it shows. Deleting the row (directly, by
// clearing the list or with the list) releases the record with DeleteRasterRecord; taking a row
// out and putting it back (reordering) keeps it.
#include <QTreeWidgetItem>

#include "raster/core/gflimg.h"

class QTreeWidget;

class RasterRow : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    RasterRow();
    ~RasterRow() override;
    RasterRow(const RasterRow&) = delete;
    RasterRow& operator=(const RasterRow&) = delete;
};

// A new row at the end of the list.
RasterRow* AppendRasterRow(QTreeWidget* list);

// Hands the record to the row; a record the row held before is released.
void AttachRaster(QTreeWidgetItem* row, GFLIMG* raster);
// The row's record, null for no row or a row without one.
GFLIMG* RasterOfRow(const QTreeWidgetItem* row);
// Takes the record back from the row; the caller owns it then.
GFLIMG* DetachRaster(QTreeWidgetItem* row);
// Deletes the row and its record.
void DeleteRasterRow(QTreeWidgetItem* row);
