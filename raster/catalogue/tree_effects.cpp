// Colour effects of the selected rasters and the cursor pixel window.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <cfloat>

#include "blend_vqrast.h"
#include "command_support.h"
#include "raster/core/gflimg.h"
#include "ijshow_vqrast.h"
#include "win/msgbox.h"
#include "raster/core/pixel_world.h"
#include "raster/core/raster_levels.h"
#include "raster/forms/raster_rows.h"
#include "tree_vqrast.h"

namespace {

// The pixel of a world point and its colour; false when the point lies outside the raster or the
// raster's pixels are not there to read.
bool PixelAt(const GFLIMG& r, double x, double y, int& row, int& col, gfl::GflColor& colour) {
    const GEOREF_& g = r.Georef;
    const int w = r.PixelWidth, h = r.PixelHeight;
    const bool rotated = g.AngleW != 0.0 || g.AngleH != 0.0;
    // Rounding to the nearest pixel would take a point beside the raster for its edge pixel.
    if (!GeorefContainsPoint(g, Point2(x, y))) return false;
    if (rotated)
        WorldToPixelRotated(g, w, h, x, y, row, col);
    else
        WorldToPixel(g, w, h, x, y, row, col);
    if (row < 0 || col < 0 || row >= h || col >= w) return false;
    if (r.IsMonochrome()) {
        if (r.Bitmaps.empty() || !r.Bitmaps[0]) return false;
        const gfl::GflBitmap& b = *r.Bitmaps[0];
        if (col >= b.Width || row >= b.Height) return false;
        return gfl::GetColorAt(&b, col, row, &colour) == 0;
    }
    int tileRow = 0, tileCol = 0, rowInTile = 0, colInTile = 0;
    const bool inTile = rotated ? WorldToTileRotated(g, w, h, r.TileSizes, x, y, tileRow, tileCol, rowInTile, colInTile)
                                : WorldToTile(g, w, h, r.TileSizes, x, y, tileRow, tileCol, rowInTile, colInTile);
    return inTile && TextureTileColour(r, 0, tileCol, tileRow, colInTile, rowInTile, &colour);
}

}  // namespace

void T_treeVQrast::WireEffectsWindow() {
    T_blendVQrast* b = blendVQrast;
    for (QSlider* s : b->multipliers) connect(s, &QSlider::valueChanged, this, &T_treeVQrast::ApplyColourEffects);
    for (QSlider* s : b->addends) connect(s, &QSlider::valueChanged, this, &T_treeVQrast::ApplyColourEffects);
    const auto switched = [this] {
        UpdateColourEffectControls();
        ApplyColourEffects();
    };
    for (QCheckBox* c : b->channels) connect(c, &QCheckBox::clicked, this, switched);
    connect(b->sbStosuj, &QToolButton::clicked, this, switched);
    connect(b->sbZeruj, &QPushButton::clicked, this, &T_treeVQrast::ResetColourEffects);
    UpdateColourEffectControls();
}

void T_treeVQrast::ApplyColourEffects() {
    T_blendVQrast* b = blendVQrast;
    b->ShowSliderValues();
    const auto rows = SelectedRows();
    for (QTreeWidgetItem* row : rows) {
        GFLIMG* r = RasterOfRow(row);
        if (!r) continue;
        for (int i = 0; i < 4; ++i) {
            r->EffectOn[i] = b->channels[i]->isChecked() ? 1 : 0;
            r->EffectScale[i] = b->multipliers[i]->value();
            r->EffectBias[i] = b->addends[i]->value();
        }
    }
    if (!rows.empty()) RefreshHostView(false, false);
}

void T_treeVQrast::UpdateColourEffectControls() {
    T_blendVQrast* b = blendVQrast;
    for (int i = 0; i < 4; ++i) {
        const bool on = b->channels[i]->isChecked() && b->sbStosuj->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(b->multipliers[i]), static_cast<QWidget*>(b->multiplierLabels[i]),
                           static_cast<QWidget*>(b->addends[i]), static_cast<QWidget*>(b->addendLabels[i])})
            w->setEnabled(on);
    }
}

void T_treeVQrast::ResetColourEffects() {
    T_blendVQrast* b = blendVQrast;
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker m(b->multipliers[i]), a(b->addends[i]);
        b->multipliers[i]->setValue(100);
        b->addends[i]->setValue(0);
    }
    UpdateColourEffectControls();
    ApplyColourEffects();
}

void T_treeVQrast::sbShowRasterCoordinatesClick() {
    HostServices* host = Host();
    if (!sbShowRasterCoordinates->isChecked()) {
        if (host) host->StopTracking();
        ijShowVQrast->hide();
        return;
    }
    if (tlvRast->topLevelItemCount() == 0) {
        WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
        sbShowRasterCoordinates->setChecked(false);
        return;
    }
    if (CountSelectedRows() != 1) {
        WarningBox("Zaznacz jeden raster do pokazania współrzędnych pikseli kursora myszki!", kCatalogueCaption,
                   BoxScope::Plain);
        sbShowRasterCoordinates->setChecked(false);
        return;
    }
    PickedPoint = HostPoint{kNoPoint, kNoPoint, kNoPoint};
    if (host) host->TrackCursor(&T_treeVQrast::ShowCursorPixel, this);
    ijShowVQrast->show();
}

void T_treeVQrast::PixelWindowClosed() {
    // The window's close ends the tracking too, so the host stops calling back.
    sbShowRasterCoordinates->setChecked(false);
    if (HostServices* host = Host()) host->StopTracking();
}

void T_treeVQrast::ShowCursorPixel(void* context, double x, double y, double z) {
    auto* tree = static_cast<T_treeVQrast*>(context);
    if (!tree) return;
    tree->PickedPoint = HostPoint{x, y, z};
    if (x == DBL_MAX || y == DBL_MAX) return;
    const auto rows = tree->SelectedRows();
    if (rows.empty()) return;
    const GFLIMG* r = RasterOfRow(rows.front());
    if (!r) return;
    T_ijShowVQrast* w = tree->ijShowVQrast;
    int row = 0, col = 0;
    gfl::GflColor c;
    if (!PixelAt(*r, x, y, row, col, c)) {
        // Outside the raster: nothing to show.
        for (int i = 1; i <= 4; ++i) w->Panel(i)->clear();
        w->pnKolor->hide();
        return;
    }
    w->Panel(1)->setText(QString::number(row));
    w->Panel(2)->setText(QString::number(col));
    w->Panel(3)->setText(QString::fromStdString(r->Name));
    if (r->IsMonochrome()) {
        w->pnKolor->hide();
        w->Panel(4)->setText(QStringLiteral("R:%1,G:%2,B:%3,A:%4").arg(c.Red).arg(c.Green).arg(c.Blue).arg(c.Alpha));
    } else {
        QPalette pal = w->pnKolor->palette();
        pal.setColor(QPalette::Window, QColor(c.Red & 0xFF, c.Green & 0xFF, c.Blue & 0xFF));
        w->pnKolor->setPalette(pal);
        w->pnKolor->show();
    }
}

bool T_treeVQrast::EffectsApplied() const { return blendVQrast && blendVQrast->sbStosuj->isChecked(); }
