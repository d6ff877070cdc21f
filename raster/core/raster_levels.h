#pragma once
// Resolution levels of monochrome rasters and texture tiles of colour rasters, free of windows.
// Every operation adds its lines to the message list (null: one box) and returns the codes the
// raster engine window documents.
#include <functional>

#include "gflimg.h"
#include "report_messages.h"

// Largest texture edge: asked from OpenGL while a context is current, else a safe default.
class GlCapabilities {
public:
    static constexpr int kDefaultMaxTextureSize = 1024;
    static int MaxTextureSize();
    // Tests and callers without GL may fix the answer (0: ask again).
    static void SetMaxTextureSizeOverride(int size);
};

// A raster has 1 to this many resolution levels.
constexpr int kMaxResolutionLevels = 10;

// Bitmap table: `entries` empty entries (the old bitmaps freed); 0 or -1.
int AllocMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages);
// Level 0 kept, the table remade with `entries` entries; 0 or -1 (-1 also without a level 0).
int ResizeMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages);
// Level 0 kept, every other entry emptied; 0 or -1.
int KeepFullResolutionBitmap(GFLIMG& raster, MessageList* messages);
// Levels 1 .. LevelCount - 1 of a monochrome raster from level 0; 0, -6 (one level left) or -16.
int CreateBitmapMatrix(GFLIMG& raster, MessageList* messages);
// The same for a new level count; 0, -1 (nothing changed), -6 (one level left) or -16.
int SetBitmapMatrixLevels(GFLIMG& raster, int levels, MessageList* messages);

// Tile counts and sizes for the current level count and pixel size; 0 or -16. The old tables
// are vectors that know their own size, so oldLevelCount only mirrors the window's call.
int ComputeTextureSizes(GFLIMG& raster, int oldLevelCount, MessageList* messages);
// World corners of every level-0 tile from the current georeference; 0 or -16.
int FillTextureRanges(GFLIMG& raster, MessageList* messages);
int AllocMainTextureTable(GFLIMG& raster, MessageList* messages);  // 0 or -1
int FreeMainTextureTable(GFLIMG& raster, MessageList* messages);   // 0 or -1
// Cuts source into the tiles and strips and builds the higher levels; 0 or -6. The source is
// consumed (freed as soon as level 0 is cut; when it is level 0 of Bitmaps that entry becomes
// empty); when cutting level 0 fails it stays the caller's. When a higher level fails, the
// level-0 tiles stay as the raster's one level (LevelCount 1).
int FillTextureMemory(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages);
// Sizes, corners, table and tiles in turn; 0 or the failing step's code, -16 on an exception.
int CreateTextureMatrix(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages);
// Sizes, corners and table in turn, then fill() for level 0; CreateTextureMatrix's codes and reports.
int CreateTextureMatrixWith(GFLIMG& raster, MessageList* messages, const std::function<int()>& fill);
// Where level-0 tile (column, row) lies in the raster (Data rows) and its real size; the texture
// sizes must be computed (throws otherwise).
gfl::GflRect Level0PieceRect(const GFLIMG& raster, int column, int row);
// Full level-0 tile edges of a raster of this size (the last column and row take the rest).
void Level0TileEdges(int width, int height, int& tileWidth, int& tileHeight);
// FillTextureMemory and CreateTextureMatrix with level 0 already cut along those edges, the
// pieces column by column (as the image library reads them): full tiles are taken as they are,
// edge pieces become the strips. The pieces are consumed on success and stay the caller's when
// level 0 fails; pieces of another grid are put together and cut again.
int FillTextureMemoryFromPieces(GFLIMG& raster, std::vector<gfl::BitmapPtr>& pieces, MessageList* messages);
int CreateTextureMatrixFromPieces(GFLIMG& raster, std::vector<gfl::BitmapPtr>& pieces, MessageList* messages);
// The whole raster from the level-0 tiles and strips into slot; 0 or -1 (slot untouched on a
// failure).
int AssembleRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages);
// Tile [level][column][row] of a colour raster. The edge tiles of level 0 are not held (their
// strips hold the pixels): such a tile is stretched from its strip into `made`, which keeps it
// for the caller. nullptr when there is no such tile; throws when memory runs out.
const gfl::GflBitmap* TextureTile(const GFLIMG& raster, int level, int column, int row, gfl::BitmapPtr& made);
// The same tile halved `shift` times (ReducedTileSize), made into `made` straight from the held
// bitmap with the levels' quick resize: what a view too coarse for the raster's top level shows,
// at the cost of the reduced tile alone. shift 0 is TextureTile.
const gfl::GflBitmap* TextureTile(const GFLIMG& raster, int level, int column, int row, int shift,
                                  gfl::BitmapPtr& made);
// A tile size halved `shift` times as the levels halve it, never below one pixel.
TileSize ReducedTileSize(TileSize size, int shift);
// The held bitmap that tile comes from (the tile, or a level-0 edge tile's strip): a tile stays
// the same while this bitmap and its pixels do. nullptr when there is no such tile.
const gfl::GflBitmap* TextureTileSource(const GFLIMG& raster, int level, int column, int row);
// Pixel (x, y) of that tile as TextureTile gives it, without making the tile; false outside it.
bool TextureTileColour(const GFLIMG& raster, int level, int column, int row, int x, int y, gfl::GflColor* colour);
// Whether the level-0 tiles and strips of a colour raster hold all of it, of one type and origin
// (given back).
bool Level0TilesComplete(const GFLIMG& raster, gfl::BitmapType* type, uint16_t* origin);
// Rows y0 .. y0 + rows - 1 of the raster (0 = the image's top row, as the tiles' origin places
// it) from those tiles and strips into band, stride bytes a row; false outside the raster.
// Safe on several threads at once.
bool CopyRasterRows(const GFLIMG& raster, int y0, int rows, uint8_t* band, size_t stride);
// New level count of a colour raster; 0 or -16 (the old count rebuilt; should that fail too,
// the raster keeps its pixels at one level).
int SetResolutionLevels(GFLIMG& raster, int levels, MessageList* messages);
int FlipVerticalBitmap(gfl::GflBitmap* bitmap, MessageList* messages);  // 0 or -17
// OpenGL pixel format of a tile by the bitmap's type (0 for an unknown type).
unsigned GlPixelFormat(gfl::BitmapType type);
