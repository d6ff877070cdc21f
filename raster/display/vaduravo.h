#pragma once
// The drawing engine a host calls in the paint of its OpenGL views: checked catalogue rasters as
// textured tiles (colour) or cut and scaled bitmaps (monochrome), outlines of the selected ones,
// and the hand-over of the visible rasters to the plotting library while the host prints.
#include <array>
#include <cstddef>
#include <vector>

#include "raster/core/calib_points.h"
#include "vqad/hostview.h"
#include "vqad/vaduravo_lib.h"
#include "raster/core/report_messages.h"
#include "texture_cache.h"

struct GFLIMG;
class T_mainVQrast;

// One checked row as the engine draws it.
struct DrawRow {
    GFLIMG* Raster = nullptr;
    bool Selected = false;
};

// What the engine reads from the catalogue and its settings at each draw.
struct DrawOptions {
    bool Busy = false;            // the catalogue is busy: nothing is drawn
    bool ShowOutline = false;     // outline of the selected rows
    int OutlineDistance = 0;      // percent of the raster's size
    bool EffectsApplied = false;  // "Stosuj" of the colour effects is down
    bool ForceRebuild = false;    // the catalogue asks for fresh cuts and textures
};

// What the last draw cost.
struct DrawStats {
    int TextureUploads = 0;
    size_t BytesUploaded = 0;
    int TilesDrawn = 0;
    int MonoCuts = 0;
    int BitmapsDrawn = 0;
    int PrintHandOvers = 0;
};

class TVADuravo final : public TVADuravoLib {
public:
    TVADuravo();
    ~TVADuravo() = default;

    void Draw(HostView* view) override;
    int GetRange(WorldRange& range) override;
    CalibPointBox* GetCalibrationPoints() override;
    void RenumberCalibrationPoints() override;
    int* GetPointCounter() override;

    // The draw over the given checked rows; messages collects the error lines.
    void DrawRows(HostView& view, const std::vector<DrawRow>& rows, const DrawOptions& options,
                  MessageList& messages);
    // The range of the given rasters (those with a georeference); the count of them.
    static int RangeOf(const std::vector<GFLIMG*>& rasters, WorldRange& range);
    // The raster's pixels or levels changed: its textures and its kept cut are made anew.
    void RasterChanged(GFLIMG* raster);

    WorldRange LastViewRange;
    DrawStats LastStats;

private:
    void DrawColour(HostView& view, GFLIMG& raster, const DrawOptions& options, MessageList& messages);
    // The preview tiles of a raster whose full pixels are still being read, over view range v.
    void DrawPreview(HostView& view, GFLIMG& raster, const WorldRange& v, const DrawOptions& options,
                     MessageList& messages);
    void DrawOutline(HostView& view, const GFLIMG& raster, int distance, MessageList& messages);
    TextureCache textures_;
};

// The one engine of the program.
TVADuravo& VADuravo();

// Resolution level for a view of viewWidth world units over windowWidth pixels; factor 1 for
// monochrome and 2 for colour rasters.
int ChooseResolutionLevel(const GFLIMG& raster, double viewWidth, int windowWidth, double factor);
// The level a view would take were the raster's levels unlimited (ChooseResolutionLevel before
// it is bounded by the level count).
int ViewResolutionLevel(const GFLIMG& raster, double viewWidth, int windowWidth, double factor);

// Viewport of the current context: x, y, width, height.
struct Viewport {
    double X = 0.0, Y = 0.0, Width = 0.0, Height = 0.0;
};

extern "C" {
// 1 when the host's version can use this engine, else a box and 0.
unsigned char VQrastVersionAktualna(double version);
// The engine, for the host to keep.
TVADuravoLib* NewVADuravoLib();
// The raster toolbar form the engine reads the catalogue through; set by the host.
extern T_mainVQrast* _mainVQrast;
}
