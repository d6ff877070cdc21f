// The drawing engine: the draw over the checked catalogue rows, colour tiles, outlines, the
// overall range, the calibration-point access and the program's exports.
#include "vaduravo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <vector>

#include "gl_api.h"
#include "raster/forms/imgf_vqrast.h"
#include "main_vqrast.h"
#include "mono_draw.h"
#include "raster/core/deferred_pixels.h"
#include "raster/core/pixel_world.h"
#include "print_pass.h"
#include "raster/core/raster_changes.h"
#include "raster/core/raster_levels.h"
#include "texture_log.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/catalogue/tree_vqrast.h"
#include "vcl/vq_boxes.h"

// Null until the host sets it. The code here tests it, and its treeVQrast, before use: without
// them a draw returns at once and GetRange counts no rasters.
T_mainVQrast* _mainVQrast = nullptr;

namespace {

// The corners go round the rectangle in the order PartQuad uses. A view {0, 0, 10, 5} gives (0,0),
// (0,5), (10,5), (10,0).
void QuadOf(const WorldRange& v, Point2 q[4]) {
    q[0] = {v[0], v[1]};
    q[1] = {v[0], v[3]};
    q[2] = {v[2], v[3]};
    q[3] = {v[2], v[1]};
}

// The effect set into the pixel transfer before an upload; 0 for none.
uint64_t ApplyEffects(const GFLIMG& raster, bool applied) {
    // With no channel on, the neutral scale 1 and bias 0 are still set below. Pixel transfer is
    // state of the GL context, so the previous raster's effect would otherwise colour this one's
    // upload.
    const bool any = applied && std::any_of(raster.EffectOn.begin(), raster.EffectOn.end(), [](uint8_t b) { return b; });
    double scale[4] = {1, 1, 1, 1}, bias[4] = {0, 0, 0, 0};
    uint64_t key = 0;
    if (any) {
        for (int c = 0; c < 4; ++c) {
            if (!raster.EffectOn[static_cast<size_t>(c)]) continue;
            // Both settings are percentages: a scale of 150 becomes 1.5, a bias of -20 becomes
            // -0.2.
            scale[c] = raster.EffectScale[static_cast<size_t>(c)] * 0.01;
            bias[c] = raster.EffectBias[static_cast<size_t>(c)] * 0.01;
        }
        key = 1;
        // Mixes the switch, scale and bias of the four channels into one number that goes with
        // each bind. The 100000 is added before the cast so that moderate negative settings stay
        // positive, -20 giving 99980; the multiplication may wrap, which is defined for unsigned
        // numbers.
        for (int c = 0; c < 4; ++c)
            key = key * 1000003u + static_cast<uint64_t>(raster.EffectOn[static_cast<size_t>(c)]) * 7919u +
                  static_cast<uint64_t>(raster.EffectScale[static_cast<size_t>(c)] + 100000) * 31u +
                  static_cast<uint64_t>(raster.EffectBias[static_cast<size_t>(c)] + 100000);
    }
    // The fourth channel's scale acts on all three colours: red at 150 and the fourth at 50 give
    // 1.5 * 0.5 = 0.75. Its bias reaches the key only.
    glPixelTransferf(GL_RED_SCALE, static_cast<float>(scale[0] * scale[3]));
    glPixelTransferf(GL_GREEN_SCALE, static_cast<float>(scale[1] * scale[3]));
    glPixelTransferf(GL_BLUE_SCALE, static_cast<float>(scale[2] * scale[3]));
    glPixelTransferf(GL_RED_BIAS, static_cast<float>(bias[0]));
    glPixelTransferf(GL_GREEN_BIAS, static_cast<float>(bias[1]));
    glPixelTransferf(GL_BLUE_BIAS, static_cast<float>(bias[2]));
    return key;
}

}  // namespace

namespace {

// On the worker that read a raster's full pixels: the window thread redraws the host's view, whose
// draw puts them in.
void AskRedrawAfterRead() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Queued on the application object, so the tree is touched from that object's thread and not
    // from the worker. The pointers are tested inside the call because they may have changed
    // before it runs.
    QMetaObject::invokeMethod(
        app,
        [] {
            if (_mainVQrast && _mainVQrast->treeVQrast) _mainVQrast->treeVQrast->RefreshHostView(0, 0);
        },
        Qt::QueuedConnection);
}

}  // namespace

// The first call builds the engine and then registers both listeners, once. The engine must come
// first, since the change listener calls back into this function.
TVADuravo& VADuravo() {
    static TVADuravo engine;
    // Edits of a raster's pixels anywhere in the program drop its textures here.
    static const bool listening = (SetRasterChangeListener([](GFLIMG* raster) { VADuravo().RasterChanged(raster); }),
                                   SetFullReadListener(AskRedrawAfterRead), true);
    (void)listening;
    return engine;
}

// Stands in as the previous view until a first DrawRows gets through its rows and stores a real
// one. DBL_MIN is the smallest positive normal number, not the most negative one.
TVADuravo::TVADuravo() : LastViewRange{DBL_MIN, DBL_MIN, DBL_MAX, DBL_MAX} {}

// Limits the wanted level to those the raster has: a wanted level of 4 with a LevelCount of 3
// gives 2.
int ChooseResolutionLevel(const GFLIMG& raster, double viewWidth, int windowWidth, double factor) {
    if (raster.LevelCount <= 1) return 0;
    return std::min(ViewResolutionLevel(raster, viewWidth, windowWidth, factor), raster.LevelCount - 1);
}

// For 8000 raster pixels over 1000 world units, unrotated, a view 1000 units wide in a 1000 pixel
// window has a ratio of 8. Factor 2 gives log2(8 / 2) = level 2, factor 1 gives level 3.
int ViewResolutionLevel(const GFLIMG& raster, double viewWidth, int windowWidth, double factor) {
    // Both values are divisors further down; without a window or a width the full resolution is
    // taken.
    if (windowWidth <= 0 || raster.Georef.Width == 0.0) return 0;
    // Near a quarter turn the cosine vanishes; the raster's own pixel size still holds.
    double c = std::fabs(std::cos(raster.Georef.AngleW * kPi / 180.0));
    if (c < 1e-6) c = 1.0;
    // Raster pixels on one window pixel; each level halves them, and the first level that brings
    // them to at most `factor` is taken.
    const double ratio = raster.PixelWidth * viewWidth / (c * std::fabs(raster.Georef.Width)) / windowWidth;
    // Written as a negation so that a ratio that is not a number also ends at level 0.
    if (!(ratio > factor)) return 0;
    // The small subtraction keeps a rounding error from lifting an exact power of two to the next
    // level: 2.0000000001 still gives 2. The clamp comes before the cast, so even an infinite
    // value fits an int.
    const double level = std::ceil(std::log2(ratio / factor) - 1e-9);
    return static_cast<int>(std::clamp(level, 0.0, 30.0));
}

void TVADuravo::RasterChanged(GFLIMG* raster) {
    textures_.Forget(raster);
    // No drawn view has this extent, so the kept monochrome cut no longer counts as current.
    if (raster) raster->DrawExtent = {-1, -1, -1, -1};
}

// Collects the settings and the checked rows from the catalogue and leaves the drawing to
// DrawRows. Errors from both steps gather in one list, so the user gets one report after the draw
// and not a box for each raster.
void TVADuravo::Draw(HostView* view) {
    T_treeVQrast* tree = _mainVQrast ? _mainVQrast->treeVQrast : nullptr;
    if (!view || !tree) return;
    MessageList messages;
    DrawOptions options;
    options.Busy = tree->Busy;
    const RasterSettings* settings = tree->SettingValues();
    if (settings) {
        options.ShowOutline = settings->ShowOutline;
        options.OutlineDistance = settings->OutlineDistance;
    }
    options.EffectsApplied = tree->EffectsApplied();
    // Either flag is enough. Both are only read here, so each draw rebuilds until they are reset
    // elsewhere.
    options.ForceRebuild = ForceRedrawA || ForceRedrawB;
    std::vector<DrawRow> rows;
    for (const CatalogueRow& row : tree->Rows())
        if (row.Checked) rows.push_back({row.Raster, row.Selected});
    // The same conditions open DrawRows, so host extents are read only when a draw will follow. A
    // failure here is noted and the rows are still drawn.
    if (view->DrawingEnabled() && !options.Busy) {
        try {
            tree->ReadHostExtents();
        } catch (const std::exception& e) {
            messages.push_back(std::string("E Nastąpił wyjątek przy rysowaniu zawartości kartoteki rastrów, ERROR: ") +
                               e.what());
        }
    }
    DrawRows(*view, rows, options, messages);
    if (!messages.empty())
        ShowCatalogueReport(
            *tree, "Przy rysowaniu rastrów z kartoteki rastrów wystąpiły błędy lub ostrzeżenia, czy chcesz je zobaczyć?",
            messages);
}

void TVADuravo::DrawRows(HostView& view, const std::vector<DrawRow>& rows, const DrawOptions& options,
                         MessageList& messages) {
    // Reset before the early return, so a refused draw reports zeros and not the figures of the
    // one before.
    LastStats = DrawStats{};
    if (!view.DrawingEnabled() || options.Busy) return;
    try {
        WorldRange v{};
        view.GetViewRange(v[0], v[1], v[2], v[3]);
        GLdouble port[4] = {0, 0, 0, 0};
        glGetDoublev(GL_VIEWPORT, port);
        // Done once before the loop, so the rows below start from an empty cache.
        if (options.ForceRebuild) textures_.ForgetAll();
        // Carries both the current and the previous view. LastViewRange is replaced only after the
        // loop, so the monochrome rows of one draw are all given the same previous view.
        MonoDrawContext mono{view, v, LastViewRange, Viewport{port[0], port[1], port[2], port[3]},
                             options.ForceRebuild};
        std::set<const GFLIMG*> drawn;
        for (const DrawRow& row : rows) {
            GFLIMG& raster = *row.Raster;
            // Added before any visibility test: a raster that is checked but off screen still
            // counts as in use when Prune is called.
            drawn.insert(&raster);
            int code = 0;
            bool outlineAllowed = false;
            if (raster.IsMonochrome()) {
                bool drew = false, cut = false;
                code = DrawMonoRaster(mono, raster, messages, drew, cut);
                LastStats.MonoCuts += cut ? 1 : 0;
                LastStats.BitmapsDrawn += drew ? 1 : 0;
                // A monochrome raster gets an outline only when its draw reported no error and a
                // work bitmap exists. A raster that is not monochrome and has no bits per
                // component is neither drawn nor outlined.
                outlineAllowed = code == 0 && raster.WorkBitmap;
            } else if (raster.FileInfo.BitsPerComponent > 0) {
                DrawColour(view, raster, options, messages);
                outlineAllowed = true;
            }
            if (outlineAllowed && row.Selected && options.ShowOutline)
                DrawOutline(view, raster, options.OutlineDistance, messages);
        }
        // An exception in the loop skips this and the next step, so LastViewRange keeps the view
        // of the last draw that got through its rows.
        textures_.Prune(drawn);
        LastViewRange = v;
        GLint mode = 0;
        glGetIntegerv(GL_RENDER_MODE, &mode);
        // In feedback mode OpenGL returns the geometry to the program instead of drawing pixels;
        // this is how a printing host is recognised.
        if (mode == GL_FEEDBACK) LastStats.PrintHandOvers = RunPrintPass(view, rows, v, messages);
    } catch (const std::exception& e) {
        messages.push_back(std::string("E Nastąpił wyjątek przy rysowaniu zawartości kartoteki rastrów, ERROR: ") +
                           e.what());
    }
}

namespace {

// World corners of a part of a tile: the tile's corners run from its first texel (0) up its rows
// (1), to the far corner (2) and along its first row (3).
void PartQuad(const Point2 tile[4], const gfl::GflBitmap& held, const TexturePart& part, Point2 out[4]) {
    // Goes from corner 0 along the two edges that meet there, so the tile is taken as a
    // parallelogram and corner 2 is not needed. This holds for rotated tiles too.
    const auto at = [&](double u, double v) {
        return Point2{tile[0].x + u * (tile[3].x - tile[0].x) + v * (tile[1].x - tile[0].x),
                      tile[0].y + u * (tile[3].y - tile[0].y) + v * (tile[1].y - tile[0].y)};
    };
    // Fractions of the held bitmap, in double because whole-number division would give 0. A part
    // at X 500, 500 wide, in a bitmap of 2000 runs from 0.25 to 0.5; on a tile from x = 0 to x =
    // 20 that is 5 to 10.
    const double u0 = static_cast<double>(part.X) / held.Width, u1 = static_cast<double>(part.X + part.Width) / held.Width;
    const double v0 = static_cast<double>(part.Y) / held.Height,
                 v1 = static_cast<double>(part.Y + part.Height) / held.Height;
    out[0] = at(u0, v0);
    out[1] = at(u0, v1);
    out[2] = at(u1, v1);
    out[3] = at(u1, v0);
}

// One texture over one quad: bind() binds it (0: nothing to draw), the raster's blend and filter.
template <class BindFn>
void DrawTexturedQuad(HostView& view, const GFLIMG& raster, const Point2 quad[4], BindFn bind) {
    // Put back on both ways out, so that what is drawn next is not textured by accident.
    const GLboolean textureWas = glIsEnabled(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_2D);
    if (raster.Negative == 1) glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE);
    else if (raster.Negative == 0) glBlendFunc(GL_ONE, GL_ZERO);
    // Binding may upload, so the error is read straight after it; an error still pending from an
    // earlier call shows up here as well. Errors are logged, and only a zero name stops the
    // drawing.
    const unsigned name = bind();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        WriteTextureLog(reinterpret_cast<const char*>(gluErrorString(error)));
    if (name == 0) {
        if (!textureWas) glDisable(GL_TEXTURE_2D);
        return;
    }
    // These parameters belong to the bound texture, so they must follow bind().
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Set at each draw, so a changed Quality takes effect without a new upload. Other values leave
    // the texture's filter as it is.
    if (raster.Quality == 0 || raster.Quality == 1) {
        const GLint filter = raster.Quality == 0 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    // The texel replaces the current colour, so one left by glColor4d in DrawOutline does not tint
    // the raster.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The host may be drawing polygons as lines, which would leave only the tile's edges. The
    // query returns two values, front and back, and both are restored after the quad.
    GLint modes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
    // Pairs with the corner order of PartQuad: first texel, up the rows, far corner, along the
    // first row. Another order would turn or mirror the image.
    static constexpr double kTex[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2d(kTex[k][0], kTex[k][1]);
        glVertex2d(view.ViewX(quad[k].x), view.ViewY(quad[k].y));
    }
    glEnd();
    glPolygonMode(GL_FRONT, static_cast<GLenum>(modes[0]));
    glPolygonMode(GL_BACK, static_cast<GLenum>(modes[1]));
    if (!textureWas) glDisable(GL_TEXTURE_2D);
}

}  // namespace

void TVADuravo::DrawColour(HostView& view, GFLIMG& raster, const DrawOptions& options, MessageList& messages) {
    WorldRange v{};
    view.GetViewRange(v[0], v[1], v[2], v[3]);
    Point2 viewQuad[4];
    QuadOf(v, viewQuad);
    try {
        Point2 corners[4];
        GeorefToCornerPoints(raster.Georef, corners, &messages);
        // Leaves before the finished read is taken in below, so a raster off screen keeps that
        // work until it comes into view.
        if (!QuadsOverlap(corners, viewQuad)) return;
    } catch (const std::exception& e) {
        messages.push_back("E Nastąpił wyjątek przy sprawdzaniu widoczności rastra: " + FileNameOf(raster.Path) +
                           ", ERROR: " + e.what());
        return;
    }
    // A raster whose full read has ended takes its tiles now; until then its preview is shown.
    if (FullReadEnded(raster)) CompleteRasterPixels(raster, &messages);
    if (raster.TextureTiles.empty() || raster.TileCorners.empty()) return;
    if (raster.Pending) {
        DrawPreview(view, raster, v, options, messages);
        return;
    }
    // Reached only with the full pixels in place, so the preview textures are no longer needed.
    textures_.ReleasePreview(&raster);
    try {
        // A view coarser than the top level gets that level's tiles reduced to what it shows:
        // the textures stay near the window's size whatever the raster's.
        const int wanted = ViewResolutionLevel(raster, v[2] - v[0], view.PixelWidth(), 2.0);
        // Bounded by the level count and by the tile sets really present. TextureTiles is not
        // empty here, so the result is never below 0.
        const int level = std::min({wanted, std::max(raster.LevelCount, 1) - 1,
                                    static_cast<int>(raster.TextureTiles.size()) - 1});
        // The levels still missing: a wanted level of 5 with 3 levels gives level 2 and shift 3, a
        // further reduction by 8 in each direction.
        const int shift = wanted - level;
        // Must come before the loop, because the transfer settings act on the uploads made while
        // binding.
        const uint64_t effectKey = ApplyEffects(raster, options.EffectsApplied);
        const GLboolean blendWas = glIsEnabled(GL_BLEND);
        glEnable(GL_BLEND);
        TextureUploadStats stats;
        const auto& tiles = raster.TextureTiles[static_cast<size_t>(level)];
        for (int i = 0; i < raster.TilesAcross && static_cast<size_t>(i) < tiles.size(); ++i) {
            for (int j = 0; j < raster.TilesDown && static_cast<size_t>(j) < tiles[static_cast<size_t>(i)].size(); ++j) {
                // A tile without a source or without corners is passed over and the others are
                // still drawn.
                if (!TextureTileSource(raster, level, i, j) || static_cast<size_t>(i) >= raster.TileCorners.size() ||
                    static_cast<size_t>(j) >= raster.TileCorners[static_cast<size_t>(i)].size())
                    continue;
                const auto& tc = raster.TileCorners[static_cast<size_t>(i)][static_cast<size_t>(j)];
                Point2 quad[4];
                for (int k = 0; k < 4; ++k) quad[k] = {tc[static_cast<size_t>(k)].x, tc[static_cast<size_t>(k)].y};
                // Has its own handler so that one tile with unusable corners costs only that tile.
                try {
                    if (!QuadsOverlap(quad, viewQuad)) continue;
                } catch (const std::exception& e) {
                    messages.push_back("E Nastąpił wyjątek przy sprawdzaniu widoczności tekstury (i=" + std::to_string(i) +
                                       ",j=" + std::to_string(j) + ") mozaiki rastra: " + FileNameOf(raster.Path) +
                                       ", ERROR: " + e.what());
                    continue;
                }
                // A large held tile goes up in blocks, the ones the view shows: a step in to 1:1
                // uploads about the window, not every tile it touches whole.
                const gfl::GflBitmap* held = tiles[static_cast<size_t>(i)][static_cast<size_t>(j)].get();
                std::vector<TexturePart> parts;
                // Blocks are cut only from a tile held in memory and shown without further
                // reduction. In the other cases the whole tile goes through the Bind that takes
                // the shift.
                if (shift == 0 && held && (held->Width > kTextureBlock || held->Height > kTextureBlock)) {
                    for (int by = 0; by < held->Height; by += kTextureBlock)
                        for (int bx = 0; bx < held->Width; bx += kTextureBlock) {
                            // The last block of a row or column takes what is left: were the block
                            // 1000, a width of 2500 would give 1000, 1000 and 500.
                            const TexturePart part{bx, by, std::min(kTextureBlock, held->Width - bx),
                                                   std::min(kTextureBlock, held->Height - by)};
                            Point2 block[4];
                            PartQuad(quad, *held, part, block);
                            if (QuadsOverlap(block, viewQuad)) parts.push_back(part);
                        }
                } else {
                    // A default part stands for the whole tile; the Width > 0 tests below tell the
                    // two apart, and held is read only for real blocks.
                    parts.push_back(TexturePart{});
                }
                for (const TexturePart& part : parts) {
                    Point2 partQuad[4];
                    if (part.Width > 0) PartQuad(quad, *held, part, partQuad);
                    else std::copy(quad, quad + 4, partQuad);
                    DrawTexturedQuad(view, raster, partQuad, [&] {
                        return part.Width > 0 ? textures_.Bind(raster, level, i, j, part, effectKey, stats)
                                              : textures_.Bind(raster, level, i, j, shift, effectKey, stats);
                    });
                }
                // Counts tiles in view, not blocks or textures.
                ++LastStats.TilesDrawn;
            }
        }
        if (!blendWas) glDisable(GL_BLEND);
        LastStats.TextureUploads += stats.Uploads;
        LastStats.BytesUploaded += stats.Bytes;
    } catch (const std::exception& e) {
        messages.push_back("E Nastąpił wyjątek przy wyświetlaniu kolorowego rastra: " + FileNameOf(raster.Path) +
                           ", ERROR: " + e.what());
    }
}

// Uses the same corners as the full tiles, so the preview covers the same ground and the image
// does not shift when the full pixels arrive. There is one set of tiles and no level to choose.
void TVADuravo::DrawPreview(HostView& view, GFLIMG& raster, const WorldRange& v, const DrawOptions& options,
                            MessageList& messages) {
    Point2 viewQuad[4];
    QuadOf(v, viewQuad);
    try {
        const uint64_t effectKey = ApplyEffects(raster, options.EffectsApplied);
        const GLboolean blendWas = glIsEnabled(GL_BLEND);
        glEnable(GL_BLEND);
        TextureUploadStats stats;
        for (int i = 0; i < raster.TilesAcross && static_cast<size_t>(i) < raster.PreviewTiles.size(); ++i)
            for (int j = 0; j < raster.TilesDown && static_cast<size_t>(j) < raster.PreviewTiles[static_cast<size_t>(i)].size();
                 ++j) {
                if (static_cast<size_t>(i) >= raster.TileCorners.size() ||
                    static_cast<size_t>(j) >= raster.TileCorners[static_cast<size_t>(i)].size())
                    continue;
                const auto& tc = raster.TileCorners[static_cast<size_t>(i)][static_cast<size_t>(j)];
                Point2 quad[4];
                for (int k = 0; k < 4; ++k) quad[k] = {tc[static_cast<size_t>(k)].x, tc[static_cast<size_t>(k)].y};
                // Has no handler of its own: an exception here ends the preview of this raster
                // with one message.
                if (!QuadsOverlap(quad, viewQuad)) continue;
                DrawTexturedQuad(view, raster, quad, [&] { return textures_.BindPreview(raster, i, j, effectKey, stats); });
                ++LastStats.TilesDrawn;
            }
        if (!blendWas) glDisable(GL_BLEND);
        LastStats.TextureUploads += stats.Uploads;
        LastStats.BytesUploaded += stats.Bytes;
    } catch (const std::exception& e) {
        messages.push_back("E Nastąpił wyjątek przy wyświetlaniu kolorowego rastra: " + FileNameOf(raster.Path) +
                           ", ERROR: " + e.what());
    }
}

void TVADuravo::DrawOutline(HostView& view, const GFLIMG& raster, int distance, MessageList& messages) {
    try {
        if (raster.IsMonochrome())
            glColor4d(raster.ColourR / 255.0, raster.ColourG / 255.0, raster.ColourB / 255.0, raster.ColourA);
        else
            glColor4d(1, 1, 1, 1);
        const GLboolean stippleWas = glIsEnabled(GL_LINE_STIPPLE);
        glEnable(GL_LINE_STIPPLE);
        // The pattern 0x00FF at factor 1 gives dashes of eight pixels with gaps of eight.
        glLineStipple(1, 0x00FF);
        glLineWidth(2.0f);
        // The margin is a percentage of the raster's size, added on each side: distance 5 with a
        // width of 200 moves the left and right edges out by 10 units.
        const double mx = 0.01 * distance * raster.Georef.Width, my = 0.01 * distance * raster.Georef.Height;
        double xs[4], ys[4];
        // Index 0 is the least and 3 the greatest coordinate on each axis, so a rotated raster
        // gets an upright box around it, not a rotated frame.
        GeorefToSortedCorners(raster.Georef, xs, ys, &messages);
        // The first corner is repeated as the fifth point because a line strip does not close
        // itself.
        const double px[5] = {xs[0] - mx, xs[0] - mx, xs[3] + mx, xs[3] + mx, xs[0] - mx};
        const double py[5] = {ys[0] - my, ys[3] + my, ys[3] + my, ys[0] - my, ys[0] - my};
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < 5; ++k) glVertex2d(view.ViewX(px[k]), view.ViewY(py[k]));
        glEnd();
        if (!stippleWas) glDisable(GL_LINE_STIPPLE);
    } catch (const std::exception& e) {
        messages.push_back("E Nastąpił wyjątek przy rysowaniu obwódki rastra: " + FileNameOf(raster.Path) + ", ERROR: " +
                           e.what());
    }
}

int TVADuravo::RangeOf(const std::vector<GFLIMG*>& rasters, WorldRange& range) {
    // Starts inside out so that the first raster sets all four limits. With no raster counted it
    // stays that way, so the caller must look at the count before using the range.
    range = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    int count = 0;
    for (const GFLIMG* r : rasters) {
        const GEOREF_& g = r->Georef;
        // Four equal values, such as all zeros, mean the raster has no georeference; counting it
        // would pull the range to a false place.
        if (g.X == g.Y && g.X == g.Width && g.X == g.Height) continue;
        double xs[4], ys[4];
        GeorefToSortedCorners(g, xs, ys, nullptr);
        range[0] = std::min(range[0], xs[0]);
        range[1] = std::min(range[1], ys[0]);
        range[2] = std::max(range[2], xs[3]);
        range[3] = std::max(range[3], ys[3]);
        ++count;
    }
    return count;
}

// Gives 0 both when nothing is checked and after an exception; the range is then not to be used.
int TVADuravo::GetRange(WorldRange& range) {
    try {
        std::vector<GFLIMG*> rasters;
        if (T_treeVQrast* tree = _mainVQrast ? _mainVQrast->treeVQrast : nullptr) rasters = tree->CheckedRasters();
        return RangeOf(rasters, range);
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy określaniu zakresu wszystkich rastrów, ERROR: ") + e.what(),
                 "VADuravo", BoxScope::Plain);
        return 0;
    }
}

// The box is a member of the transformation form, so the pointer holds only as long as that form
// does. Null when there is no such form.
CalibPointBox* TVADuravo::GetCalibrationPoints() {
    T_treeVQrast* tree = _mainVQrast ? _mainVQrast->treeVQrast : nullptr;
    return tree && tree->transfVQrast ? &tree->transfVQrast->Points : nullptr;
}

void TVADuravo::RenumberCalibrationPoints() {
    T_treeVQrast* tree = _mainVQrast ? _mainVQrast->treeVQrast : nullptr;
    if (!tree || !tree->transfVQrast) return;
    T_transfVQrast& t = *tree->transfVQrast;
    for (CalibPointBoxItem& item : t.Points) {
        if (!item.Point) continue;
        PKT_& p = *item.Point;
        if (p.Name.empty()) p.Name = std::to_string(p.Nr);
        bool checked = item.Checked;
        // A text of exactly "1" asks for the point's residuals to be cleared and the point to be
        // checked. It has to be read before the line below replaces it.
        if (item.Text == "1") {
            p.Vx = p.Vy = 0.0;
            p.HasResiduals = false;
            checked = true;
        }
        item.Text = FormatCalibPointLine(p);
        item.Checked = checked;
    }
    // Follows the loop so that the rows and the new computation work from the final names, texts
    // and checks. The transformation name is shown last, after the computation.
    t.ReloadPointRows();
    t.Computed = 0;
    t.sbComputeClick(nullptr);
    t.ShowTransformationName();
}

// Hands out the counter itself, so what the host writes through the pointer changes the program's
// own count.
int* TVADuravo::GetPointCounter() {
    return CalibPointCounter();
}

// A host passing 7.2 gets the box with "7.2000" and 0; 7.2074 itself is accepted.
extern "C" unsigned char VQrastVersionAktualna(double version) {
    if (version >= 7.2074) return 1;
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", version);
    ErrorBox(std::string("Brak zgodności wersji VQrast.dll, wersja: ") + text, "VADuravo", BoxScope::Plain);
    return 0;
}

// Despite its name it creates nothing for the caller to own: each call returns the same static
// engine, which the host must not delete.
extern "C" TVADuravoLib* NewVADuravoLib() { return &VADuravo(); }
