// Colour effects of the selected rasters and the cursor pixel window.
#include "tree_effects.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <cfloat>
#include <vector>

#include "blend_vqrast.h"
#include "catalogue_context.h"
#include "command_support.h"
#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"
#include "ijshow_vqrast.h"
#include "win/msgbox.h"
#include "raster/core/pixel_world.h"
#include "raster/core/raster_levels.h"

namespace {

// The pixel of a world point and its colour; false when the point lies outside the raster or the
// raster's pixels are not there to read.
bool PixelAt(const GFLIMG& r, double x, double y, int& row, int& col, gfl::GflColor& colour) {
    const GEOREF_& g = r.Georef;
    const int w = r.PixelWidth, h = r.PixelHeight;
    // One nonzero angle is enough. The same flag picks both the pixel and the tile conversion
    // below, so the two stay in step.
    const bool rotated = g.AngleW != 0.0 || g.AngleH != 0.0;
    // Rounding to the nearest pixel would take a point beside the raster for its edge pixel.
    if (!GeorefContainsPoint(g, Point2(x, y))) return false;
    if (rotated)
        WorldToPixelRotated(g, w, h, x, y, row, col);
    else
        WorldToPixel(g, w, h, x, y, row, col);
    // Indices count from 0: with h = 100 the last valid row is 99, and a result of 100 on the far
    // edge is refused.
    if (row < 0 || col < 0 || row >= h || col >= w) return false;
    if (r.IsMonochrome()) {
        // Monochrome pixels are read from the first bitmap, which may be absent; the point then
        // counts as not readable.
        if (r.Bitmaps.empty() || !r.Bitmaps[0]) return false;
        const gfl::GflBitmap& b = *r.Bitmaps[0];
        // The bitmap's own size is checked as well, since w and h come from the raster's record
        // and not from the bitmap.
        if (col >= b.Width || row >= b.Height) return false;
        return gfl::GetColorAt(&b, col, row, &colour) == 0;
    }
    int tileRow = 0, tileCol = 0, rowInTile = 0, colInTile = 0;
    // Colour pixels are kept in tiles, so the world point is converted again, this time into a
    // tile and a position inside it.
    const bool inTile = rotated ? WorldToTileRotated(g, w, h, r.TileSizes, x, y, tileRow, tileCol, rowInTile, colInTile)
                                : WorldToTile(g, w, h, r.TileSizes, x, y, tileRow, tileCol, rowInTile, colInTile);
    // TextureTileColour takes column before row, the reverse of the order in which the conversions
    // return them.
    return inTile && TextureTileColour(r, 0, tileCol, tileRow, colInTile, rowInTile, &colour);
}

}  // namespace

void WireEffectsWindow(CatalogueContext& catalogue) {
    T_blendVQrast* b = catalogue.Effects();
    if (!b) return;
    // The lambdas keep this pointer, so the catalogue must live as long as the connections. They
    // end when owner, their context object, is destroyed.
    CatalogueContext* c = &catalogue;
    QWidget* owner = catalogue.DialogParent();
    const auto apply = [c] { ApplyColourEffects(*c); };
    // valueChanged is emitted for moves made by code too, not only for those made with the mouse.
    for (QSlider* s : b->multipliers) QObject::connect(s, &QSlider::valueChanged, owner, apply);
    for (QSlider* s : b->addends) QObject::connect(s, &QSlider::valueChanged, owner, apply);
    // The enabling is brought up to date first, then the effects are applied to the rasters.
    const auto switched = [b, c] {
        b->UpdateEnabling();
        ApplyColourEffects(*c);
    };
    for (QCheckBox* box : b->channels) QObject::connect(box, &QCheckBox::clicked, owner, switched);
    QObject::connect(b->sbStosuj, &QToolButton::clicked, owner, switched);
    QObject::connect(b->sbZeruj, &QPushButton::clicked, owner, [c] { ResetColourEffects(*c); });
    // Sets the starting state, which would otherwise wait for the first click.
    b->UpdateEnabling();
}

void ApplyColourEffects(CatalogueContext& catalogue) {
    T_blendVQrast* b = catalogue.Effects();
    // The effects window is used without a test, so this may run only while Effects() gives one;
    // WireEffectsWindow makes its connections under that condition.
    b->ShowSliderValues();
    const ColourEffects& effects = b->Values();
    const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
    for (GFLIMG* r : rows) {
        // Only the switch, scale and bias of the four channels are copied into the raster; no
        // pixel is rewritten here.
        for (size_t i = 0; i < 4; ++i) {
            r->EffectOn[i] = effects.On[i] ? 1 : 0;
            r->EffectScale[i] = effects.Scale[i];
            r->EffectBias[i] = effects.Bias[i];
        }
    }
    if (!rows.empty()) catalogue.RefreshHostView(false, false);
}

void ResetColourEffects(CatalogueContext& catalogue) {
    T_blendVQrast* b = catalogue.Effects();
    b->ResetSliders();
    b->UpdateEnabling();
    // Called explicitly because a slider already at its reset value emits no valueChanged.
    ApplyColourEffects(catalogue);
}

bool StartCursorPixel(CatalogueContext& catalogue) {
    if (catalogue.RowCount() == 0) {
        WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
        return false;
    }
    if (catalogue.SelectedRasters().size() != 1) {
        WarningBox("Zaznacz jeden raster do pokazania współrzędnych pikseli kursora myszki!", kCatalogueCaption,
                   BoxScope::Plain);
        return false;
    }
    // Forgets the point of an earlier pick, so none is known until the host's first callback.
    catalogue.SetPickedPoint(HostPoint{kNoPoint, kNoPoint, kNoPoint});
    // The host keeps the catalogue's address, which must stay valid until StopCursorPixel ends the
    // tracking.
    if (HostServices* host = Host()) host->TrackCursor(&ShowCursorPixel, &catalogue);
    if (T_ijShowVQrast* w = catalogue.PixelWindow()) w->show();
    return true;
}

void StopCursorPixel(CatalogueContext& catalogue) {
    if (HostServices* host = Host()) host->StopTracking();
    if (T_ijShowVQrast* w = catalogue.PixelWindow()) w->hide();
}

void ShowCursorPixel(void* context, double x, double y, double z) {
    // The cast is valid only because StartCursorPixel passes a CatalogueContext pointer. Passing a
    // pointer to a derived class through void* could give a wrong address.
    auto* catalogue = static_cast<CatalogueContext*>(context);
    if (!catalogue) return;
    catalogue->SetPickedPoint(HostPoint{x, y, z});
    // DBL_MAX stands for no point. It has been stored just above, but the panels keep what they
    // last showed.
    if (x == DBL_MAX || y == DBL_MAX) return;
    // The selection is read afresh at each call, since it may have changed after StartCursorPixel
    // checked it; with several rows the first one counts.
    const std::vector<GFLIMG*> rows = catalogue->SelectedRasters();
    if (rows.empty()) return;
    const GFLIMG* r = rows.front();
    T_ijShowVQrast* w = catalogue->PixelWindow();
    if (!w) return;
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
        // QColor accepts 0 to 255 only, so the mask keeps the low byte: 0x1FF becomes 255.
        pal.setColor(QPalette::Window, QColor(c.Red & 0xFF, c.Green & 0xFF, c.Blue & 0xFF));
        w->pnKolor->setPalette(pal);
        // Shown again because a point outside the raster, or a monochrome raster, hides it.
        w->pnKolor->show();
    }
}

