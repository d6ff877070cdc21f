#pragma once
// Colour effects of the selected rasters and the cursor pixel window, over the catalogue's context.
class CatalogueContext;

// The effects window's sliders, channel boxes, "Stosuj" and "Zeruj" connected to the operations
// below.
void WireEffectsWindow(CatalogueContext& catalogue);
// The window's effects into every selected raster; the host view shows them.
void ApplyColourEffects(CatalogueContext& catalogue);
// Multipliers 100 and addends 0 in the window, then applied.
void ResetColourEffects(CatalogueContext& catalogue);

// "Pokaż współrzędne pikselowe kursora" down: the pixel window follows the host's cursor over the
// one selected raster. false after the box when it cannot (no rows, not exactly one selected).
bool StartCursorPixel(CatalogueContext& catalogue);
// The button up: the tracking ends and the pixel window is hidden.
void StopCursorPixel(CatalogueContext& catalogue);
// The host's cursor callback; context is the CatalogueContext.
void ShowCursorPixel(void* context, double x, double y, double z);
