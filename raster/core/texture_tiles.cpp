// Texture matrix of a colour raster: tile sizes, tile corners in the world, the tiles and strips
// cut from the raster, the raster put back together, and a new level count.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <stdexcept>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deferred_pixels.h"
#include "raster_levels.h"
#include "raster_levels_internal.h"
#include "vcl/vcl.h"

namespace levels_detail {

namespace {
// Test hook, shared by all threads that allocate tiles. The starting values mean switched off; how
// many allocations still succeed is counted here, how many fail after that in failuresLeft.
std::atomic<int> allocationsBeforeFailure{-1};
std::atomic<int> failuresLeft{0};
}  // namespace

// Called before a tile bitmap is allocated; throws as a real shortage of memory would. After
// FailTextureAllocationAt(2, 1) the first two calls see 2 and 1 and pass, the third sees 0 and
// throws, and later calls pass again because no failures are left.
void CountTextureAllocation() {
    if (failuresLeft.load() <= 0) return;
    if (allocationsBeforeFailure.fetch_sub(1) > 0) return;
    // Back to 0, so that the next call fails too while failuresLeft is above zero; a count of 2
    // thus gives two failures in a row.
    allocationsBeforeFailure.store(0);
    failuresLeft.fetch_sub(1);
    throw std::bad_alloc();
}

void FailTextureAllocationAt(int n, int count) {
    // The countdown is stored before the hook is armed, so an allocation that sees it armed also
    // sees the new countdown. A negative n switches the hook off.
    allocationsBeforeFailure.store(n);
    failuresLeft.store(n < 0 ? 0 : count);
}

}  // namespace levels_detail

using namespace levels_detail;

namespace {


// Full tile size and the real size of the last column's and last row's pieces, at level 0.
struct TileGrid {
    int tw = 0, th = 0, rw = 0, rh = 0;
};

// Reads the grid back from TileOffsets, which ComputeTextureSizes must have filled. Entries 0 to
// across - 2 are the bottom pieces (tw x rh), entry across - 1 is the corner (rw x rh), and the
// rest are last-column pieces (rw x th).
TileGrid GridOf(const GFLIMG& raster) {
    const int across = raster.TilesAcross, down = raster.TilesDown;
    if (across < 1 || down < 1 || raster.TileOffsets.size() != static_cast<size_t>(across + down - 1))
        throw std::logic_error("raster has no texture sizes");
    const TileSize corner = raster.TileOffsets[static_cast<size_t>(across - 1)];
    TileGrid g;
    g.rw = corner.Width;
    g.rh = corner.Height;
    // With a single column there is no full tile to read, so the corner's width stands in. The
    // column is then 0 and the offset c * tw is 0 as well; rows work the same way.
    g.tw = across > 1 ? raster.TileOffsets[0].Width : g.rw;
    g.th = down > 1 ? raster.TileOffsets[static_cast<size_t>(across)].Height : g.rh;
    return g;
}

// Tile edge and tile count along one side: the edge halves until one tile fits (it stops at
// one pixel, never at zero), a remainder gets a tile of its own.
void TileEdge(int edge, int pixels, int& tile, int& count) {
    // An edge of 1024 over 300 pixels halves to 512 and 256, fits once and leaves 44, so the
    // result is tile 256, count 2. Over 2500 pixels it stays 1024 with count 3. pixels has to be
    // at least 1: 0 would give a count of 0.
    tile = edge;
    count = pixels / tile;
    while (count == 0 && tile > 1) {
        tile /= 2;
        count = pixels / tile;
    }
    if (tile * count != pixels) ++count;
}

// Power of two nearest to v (v >= 1); a tie takes the higher one.
int NearestPowerOfTwo(int v) {
    // For 44 the neighbours are 32 and 64, at distances 12 and 20, so 32 is taken; 48 is 16 away
    // from both and goes to 64.
    const int lower = 1 << (std::bit_width(static_cast<unsigned>(v)) - 1);
    const int upper = lower * 2;
    return v - lower < upper - v ? lower : upper;
}

// Rounded to 9 decimals the way the numbers are shown, so that cos 90 gives exactly 0.
double Round9(double v) { return vcl::StrToFloat(vcl::FormatFloat("0.000000000", v)); }

// Piece of tile (c, r) in the raster: its position and real size.
gfl::GflRect PieceOf(const GFLIMG& raster, const TileGrid& g, int c, int r) {
    // With 300 pixels cut into tiles of 256, column 1 starts at 256 and is 44 wide.
    return gfl::GflRect{c * g.tw, r * g.th, c == raster.TilesAcross - 1 ? g.rw : g.tw,
                        r == raster.TilesDown - 1 ? g.rh : g.th};
}

// Strip entry of an edge tile: the last row left to right (its corner last), then the last
// column bottom to top; -1 for a full tile.
int StripIndex(const GFLIMG& raster, int c, int r) {
    // Tests the last row first, so the corner gets index across - 1 and is not counted twice. With
    // 3 columns and 2 rows the bottom row is 0, 1, 2 and the upper tile of the last column is 3,
    // the same order as TileOffsets. A raster of one tile has just strip 0 and no full tile.
    if (r == raster.TilesDown - 1) return c;
    if (c == raster.TilesAcross - 1) return raster.TilesAcross + r;
    return -1;
}

gfl::BitmapPtr NewBitmapLike(const gfl::GflBitmap& like, int width, int height) {
    CountTextureAllocation();
    // Every caller writes every pixel.
    gfl::BitmapPtr b(gfl::AllocBitmapForCopy(like.Type, width, height, std::max<int>(like.LinePadding, 1)));
    if (!b) throw std::bad_alloc();
    // The origin tells whether rows are stored from the top or the bottom. Pieces must carry that
    // of their source, because CopyRasterRows and Level0TilesComplete read it from them.
    b->Origin = like.Origin;
    return b;
}

// Turns a library error code into an exception, so that the tile code can run in worker threads
// and be reported in one place.
void Blit(const gfl::GflBitmap& src, const gfl::GflRect& rect, gfl::GflBitmap& dst, int x, int y) {
    if (const int code = gfl::BitBlt(&src, rect, &dst, x, y)) throw std::runtime_error(LibraryError(code));
}

gfl::BitmapPtr Cut(const gfl::GflBitmap& source, const gfl::GflRect& piece) {
    gfl::BitmapPtr b = NewBitmapLike(source, piece.w, piece.h);
    Blit(source, piece, *b, 0, 0);
    return b;
}

gfl::BitmapPtr Resized(const gfl::GflBitmap& src, TileSize size) {
    // The library allocates the result itself, so the hook is called here and not through
    // NewBitmapLike.
    CountTextureAllocation();
    gfl::GflBitmap* out = nullptr;
    // With a target given the source is only read.
    const int code = gfl::Resize(const_cast<gfl::GflBitmap*>(&src), &out, size.Width, size.Height,
                                 gfl::ResizeMethod::Quick);
    // Takes ownership before the code is checked, so a bitmap handed back together with an error
    // is still freed when the lines below throw.
    gfl::BitmapPtr b(out);
    if (code == gfl::kNoMemory) throw std::bad_alloc();
    if (code != 0 || !b) throw std::runtime_error(LibraryError(code));
    return b;
}

// A tile of the grid, column and row.
struct Cell {
    int c, r;
};

// Lists the cells column by column, the same order in which source pieces are passed in.
template <class Keep>
std::vector<Cell> CellsOf(const GFLIMG& raster, Keep keep) {
    std::vector<Cell> cells;
    for (int c = 0; c < raster.TilesAcross; ++c)
        for (int r = 0; r < raster.TilesDown; ++r)
            if (keep(c, r)) cells.push_back(Cell{c, r});
    return cells;
}

uint64_t TilePixels(const GFLIMG& raster, size_t level, int c, int r) {
    const TileSize t = raster.TileSizes[level][static_cast<size_t>(c)][static_cast<size_t>(r)];
    return static_cast<uint64_t>(t.Width) * static_cast<uint64_t>(t.Height);
}

// Below this many pixels of work one thread does it all.
constexpr uint64_t kThreadedPixels = uint64_t{1} << 20;

// f(c, r) for every cell, on up to the image library's worker threads when the work is large;
// each call fills its own tile, so any split gives the same tiles. The first exception thrown is
// thrown again once every thread has stopped.
template <class F>
void ForEachCell(const std::vector<Cell>& cells, uint64_t pixels, F f) {
    // Under 1048576 pixels of work everything runs on the calling thread. Above that there are
    // never more threads than cells, since a thread without a cell would have nothing to do.
    const size_t threads = pixels < kThreadedPixels ? 1
                                                    : std::min<size_t>(static_cast<size_t>(std::max(gfl::WorkerThreads(), 1)),
                                                                       cells.size());
    if (threads <= 1) {
        for (const Cell& e : cells) f(e.c, e.r);
        return;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex guard;
    auto work = [&] {
        // fetch_add hands each index to one thread, whichever is free next. After a failure no new
        // cell is started, but cells already running are finished.
        for (size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < cells.size();) {
            try {
                f(cells[i].c, cells[i].r);
            } catch (...) {
                // Several threads may fail at about the same time; the lock makes sure that one
                // exception is kept and the others are dropped.
                const std::lock_guard<std::mutex> lock(guard);
                if (!first) first = std::current_exception();
                failed.store(true);
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker as well.
    for (size_t k = 1; k < threads; ++k) pool.emplace_back(work);
    work();
    // The workers use next, failed, first and guard by reference, so all of them must have ended
    // before this function is left by return or by the rethrow.
    for (auto& t : pool) t.join();
    if (first) std::rethrow_exception(first);
}

// Size of tile (c, r) of a level; false outside the table.
bool TileSizeAt(const GFLIMG& raster, int level, int c, int r, TileSize& size) {
    // Checks each index before it is used on the next level of the table. size is left as it was
    // when the answer is false.
    if (level < 0 || c < 0 || r < 0 || static_cast<size_t>(level) >= raster.TileSizes.size()) return false;
    const auto& columns = raster.TileSizes[static_cast<size_t>(level)];
    if (static_cast<size_t>(c) >= columns.size() || static_cast<size_t>(r) >= columns[static_cast<size_t>(c)].size())
        return false;
    size = columns[static_cast<size_t>(c)][static_cast<size_t>(r)];
    return true;
}

// A tile that is not held: the level-0 edge tile stretched from its strip into `made` (the strip
// itself when it already has the tile's size); nullptr when there is neither.
const gfl::GflBitmap* MadeTile(const GFLIMG& raster, size_t level, int c, int r, gfl::BitmapPtr& made) {
    // The result belongs either to the raster, when the strip is returned as it is, or to made,
    // when it had to be stretched. Clearing made first frees the tile of an earlier call and lets
    // the caller tell the two cases apart.
    made.reset();
    // For a level above 0 this finds nothing when the tile is not held, so stretching happens for
    // level 0 alone.
    const gfl::GflBitmap* strip = TextureTileSource(raster, static_cast<int>(level), c, r);
    TileSize size;
    if (!strip || !TileSizeAt(raster, static_cast<int>(level), c, r, size)) return nullptr;
    if (strip->Width == size.Width && strip->Height == size.Height) return strip;
    made = Resized(*strip, size);
    return made.get();
}

void CheckTextureTable(const GFLIMG& raster) {
    const size_t levels = static_cast<size_t>(std::max(raster.LevelCount, 0));
    // The fill functions index tiles, sizes and strips without further checks, so the shapes must
    // agree first. ok guards each step: inner vectors are looked at only once the outer ones are
    // known to be long enough.
    bool ok = raster.TextureTiles.size() == levels && raster.TileSizes.size() == levels &&
              raster.TextureStrips.size() == static_cast<size_t>(raster.TilesAcross + raster.TilesDown - 1);
    for (size_t k = 0; ok && k < levels; ++k) {
        ok = raster.TextureTiles[k].size() == static_cast<size_t>(raster.TilesAcross) &&
             raster.TileSizes[k].size() == static_cast<size_t>(raster.TilesAcross);
        for (int c = 0; ok && c < raster.TilesAcross; ++c)
            ok = raster.TextureTiles[k][static_cast<size_t>(c)].size() == static_cast<size_t>(raster.TilesDown) &&
                 raster.TileSizes[k][static_cast<size_t>(c)].size() == static_cast<size_t>(raster.TilesDown);
    }
    if (!ok) throw std::logic_error("tablica tekstur nie odpowiada rozmiarom kafli");
}

// Level 0: full tiles straight from the source, edge pieces into their strips. An edge tile (the
// strip stretched to its power-of-two size) is made only when asked for.
void CutLevel0(GFLIMG& raster, const gfl::GflBitmap& source, const TileGrid& g) {
    auto& tiles = raster.TextureTiles[0];
    // Each cell writes a slot of its own, either a full tile or the strip StripIndex names, so the
    // threads share no target and the source is only read.
    const std::vector<Cell> cells = CellsOf(raster, [](int, int) { return true; });
    ForEachCell(cells, static_cast<uint64_t>(raster.PixelWidth) * static_cast<uint64_t>(raster.PixelHeight),
                [&](int c, int r) {
                    const gfl::GflRect piece = PieceOf(raster, g, c, r);
                    const int strip = StripIndex(raster, c, r);
                    gfl::BitmapPtr& to = strip < 0 ? tiles[static_cast<size_t>(c)][static_cast<size_t>(r)]
                                                   : raster.TextureStrips[static_cast<size_t>(strip)];
                    // The strip keeps the real size of the piece, for example 44 pixels and not
                    // the 32 of its texture, so level 0 loses no pixel.
                    to = Cut(source, piece);
                });
}

// Level 0 from pieces already cut along the grid (column by column): full tiles are taken as
// they are, edge pieces become their strips.
void TakeLevel0(GFLIMG& raster, std::vector<gfl::BitmapPtr>& pieces) {
    // PiecesFitGrid must have accepted the pieces first; their count, order and sizes are not
    // checked again here.
    auto& tiles = raster.TextureTiles[0];
    const auto at = [&](int c, int r) -> gfl::BitmapPtr& {
        return pieces[static_cast<size_t>(c) * static_cast<size_t>(raster.TilesDown) + static_cast<size_t>(r)];
    };
    for (int c = 0; c < raster.TilesAcross; ++c)
        for (int r = 0; r < raster.TilesDown; ++r) {
            const int strip = StripIndex(raster, c, r);
            // Ownership moves and no pixel is copied, so a large raster needs no second buffer at
            // this point.
            if (strip < 0) tiles[static_cast<size_t>(c)][static_cast<size_t>(r)] = std::move(at(c, r));
            else raster.TextureStrips[static_cast<size_t>(strip)] = std::move(at(c, r));
        }
    pieces.clear();
}

// Whether the pieces are the grid's, column by column.
bool PiecesFitGrid(const GFLIMG& raster, const std::vector<gfl::BitmapPtr>& pieces) {
    // The count is tested before pieces[0] is touched; a grid of at least one cell then means that
    // the vector is not empty.
    if (raster.TilesAcross < 1 || raster.TilesDown < 1 ||
        pieces.size() != static_cast<size_t>(raster.TilesAcross) * static_cast<size_t>(raster.TilesDown))
        return false;
    const TileGrid g = GridOf(raster);
    const gfl::GflBitmap* like = pieces[0].get();
    for (int c = 0; c < raster.TilesAcross; ++c)
        for (int r = 0; r < raster.TilesDown; ++r) {
            const gfl::GflBitmap* p = pieces[static_cast<size_t>(c) * static_cast<size_t>(raster.TilesDown) +
                                             static_cast<size_t>(r)].get();
            const gfl::GflRect piece = PieceOf(raster, g, c, r);
            // Pieces need the real size of their cell, not the power-of-two size of the texture,
            // and the pixel type of the first piece.
            if (!p || !p->Data || !like || p->Type != like->Type || p->Width != piece.w || p->Height != piece.h)
                return false;
        }
    return true;
}

// The pieces put together into one bitmap (pieces of another grid).
gfl::BitmapPtr JoinPieces(const std::vector<gfl::BitmapPtr>& pieces, int width, int height) {
    if (pieces.empty() || !pieces[0]) throw std::invalid_argument("no source pieces");
    // Type and origin come from the first piece.
    gfl::BitmapPtr whole = NewBitmapLike(*pieces[0], width, height);
    int x = 0, y = 0, columnWidth = 0;
    for (const auto& p : pieces) {
        if (!p) throw std::invalid_argument("brak części źródłowej");
        // A full column is closed when the next piece arrives. With pieces 256 x 200, 256 x 100,
        // 44 x 200 and 44 x 100 for a raster of 300 x 300, the third one finds y = 300, moves x to
        // 256 and starts again at y = 0.
        if (y >= height) {
            x += columnWidth;
            y = 0;
        }
        // The pieces must cover the bitmap exactly: nothing of it is left unwritten.
        if ((y > 0 && p->Width != columnWidth) || p->Width > width - x || p->Height > height - y)
            throw std::invalid_argument("części źródłowe nie składają się na raster");
        Blit(*p, gfl::GflRect{0, 0, p->Width, p->Height}, *whole, x, y);
        columnWidth = p->Width;
        y += p->Height;
    }
    // The loop closes a column only when another piece follows, so the last one is checked here:
    // it must reach both the right edge and the full height.
    if (x + columnWidth != width || y != height) throw std::invalid_argument("części źródłowe nie składają się na raster");
    return whole;
}

// Frees the bitmaps but keeps the shape of the table, so it still passes CheckTextureTable and can
// be filled again.
void ClearTiles(GFLIMG& raster) {
    for (auto& level : raster.TextureTiles)
        for (auto& column : level)
            for (auto& tile : column) tile.reset();
    for (auto& strip : raster.TextureStrips) strip.reset();
}

// Every tiled raster has an edge strip: its last row and column.
bool HasLevel0Tiles(const GFLIMG& raster) {
    // One strip is enough for a yes; whether the set is complete is for AssembleRasterBitmap to
    // check.
    if (raster.TextureTiles.empty()) return false;
    for (const auto& strip : raster.TextureStrips)
        if (strip) return true;
    return false;
}

// Level 0 alone: what is left when the higher levels could not be made. Its tiles and strips
// still hold every pixel.
void KeepLevel0Tiles(GFLIMG& raster) {
    // Tiles, sizes and LevelCount are cut together, because CheckTextureTable demands that the
    // three agree.
    if (raster.TextureTiles.size() > 1) raster.TextureTiles.resize(1);
    if (raster.TileSizes.size() > 1) raster.TileSizes.resize(1);
    raster.LevelCount = 1;
}

// Levels 1 and up, each from the one below.
void BuildHigherLevels(GFLIMG& raster) {
    try {
        const std::vector<Cell> cells = CellsOf(raster, [](int, int) { return true; });
        // The levels run one after another, since each reads the finished one below; within a
        // level the cells are independent and may be split among threads.
        for (size_t k = 1; k < raster.TextureTiles.size(); ++k) {
            uint64_t work = 0;
            // Counted for the level being made, so the small upper levels drop below the thread
            // limit and run on one thread.
            for (const Cell& e : cells) work += TilePixels(raster, k, e.c, e.r);
            ForEachCell(cells, work, [&](int c, int r) {
                const size_t i = static_cast<size_t>(c), j = static_cast<size_t>(r);
                gfl::BitmapPtr edge;  // a level-0 edge tile, held only while level 1 is made from it
                const gfl::GflBitmap* below = raster.TextureTiles[k - 1][i][j].get();
                // This happens at level 1 for edge tiles, which level 0 holds as strips only. From
                // level 2 on the tile below has been made by the previous round.
                if (!below) below = MadeTile(raster, k - 1, c, r, edge);
                raster.TextureTiles[k][i][j] = Resized(*below, raster.TileSizes[k][i][j]);
            });
        }
    } catch (...) {
        KeepLevel0Tiles(raster);  // no half-built level for the drawing to trip over
        throw;
    }
}

// The four steps that tile level 0 of Bitmaps for the current level count.
int BuildTextureMatrix(GFLIMG& raster, int oldLevelCount, MessageList* messages) {
    // Slot 0 must exist before it is passed by reference to the fill.
    if (raster.Bitmaps.empty()) raster.Bitmaps.resize(1);
    // The order is fixed: ranges and table are derived from the sizes, and the fill needs both
    // sizes and table. The first non-zero code skips the remaining steps and is returned.
    int code = ComputeTextureSizes(raster, oldLevelCount, messages);
    if (code == 0) code = FillTextureRanges(raster, messages);
    if (code == 0) code = AllocMainTextureTable(raster, messages);
    if (code == 0) code = FillTextureMemory(raster, raster.Bitmaps[0], messages);
    return code;
}

}  // namespace

int ComputeTextureSizes(GFLIMG& raster, int /*oldLevelCount*/, MessageList* messages) {
    try {
        // Old sizes go first, so after a failure GridOf throws instead of working with the grid of
        // an earlier raster size.
        raster.TileSizes.clear();
        raster.TileOffsets.clear();
        const int width = raster.PixelWidth, height = raster.PixelHeight;
        if (width < 1 || height < 1)
            throw std::invalid_argument("raster o rozmiarze " + std::to_string(width) + "x" + std::to_string(height) +
                                        " pikseli");
        CheckLevelCount(raster.LevelCount);
        // A limit of 4096 gives tiles of at most 1024. The lower bound keeps a very small limit
        // from producing an edge of 0, which TileEdge would divide by.
        const int edge = std::max(1, GlCapabilities::MaxTextureSize() / 4);
        int tw = 0, th = 0, across = 0, down = 0;
        TileEdge(edge, width, tw, across);
        TileEdge(edge, height, th, down);
        // What remains after the full columns: 300 - 1 * 256 = 44. When the tiles divide the width
        // evenly this is a whole tile: 512 - 1 * 256 = 256.
        const int rw = width - (across - 1) * tw;
        const int rh = height - (down - 1) * th;
        // The texture of an edge piece may be smaller or larger than the piece: 44 becomes 32,
        // while 50 becomes 64. Only the texture size is rounded; the piece keeps its pixels.
        const int lastW = NearestPowerOfTwo(rw);
        const int lastH = NearestPowerOfTwo(rh);

        using Column = std::vector<TileSize>;
        std::vector<std::vector<Column>> sizes(static_cast<size_t>(raster.LevelCount),
                                               std::vector<Column>(static_cast<size_t>(across),
                                                                   Column(static_cast<size_t>(down))));
        for (int c = 0; c < across; ++c)
            for (int r = 0; r < down; ++r)
                sizes[0][static_cast<size_t>(c)][static_cast<size_t>(r)] =
                    TileSize{c == across - 1 ? lastW : tw, r == down - 1 ? lastH : th};
        // Each level halves the one before; a tile never shrinks below one pixel.
        for (size_t k = 1; k < sizes.size(); ++k)
            for (size_t c = 0; c < sizes[k].size(); ++c)
                for (size_t r = 0; r < sizes[k][c].size(); ++r) {
                    // 256 x 32 becomes 128 x 16, then 64 x 8 and so on. Once a side has reached 1
                    // it stays there while the other goes on shrinking.
                    const TileSize before = sizes[k - 1][c][r];
                    sizes[k][c][r] = TileSize{std::max(1, before.Width / 2), std::max(1, before.Height / 2)};
                }

        // Starts with the last-column size everywhere, then overwrites the bottom row and the
        // corner. The positions must match StripIndex, which uses the same numbering for the
        // strips.
        std::vector<TileSize> offsets(static_cast<size_t>(across + down - 1), TileSize{rw, th});
        for (int c = 0; c < across - 1; ++c) offsets[static_cast<size_t>(c)] = TileSize{tw, rh};
        offsets[static_cast<size_t>(across - 1)] = TileSize{rw, rh};

        // Stored only when everything has been computed, so an exception further up leaves the two
        // vectors empty rather than half new.
        raster.TilesAcross = across;
        raster.TilesDown = down;
        raster.TileSizes = std::move(sizes);
        raster.TileOffsets = std::move(offsets);
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek przy określaniu rozmiarów tekstur: " + FileName(raster) + ", ERROR: ",
                      e, false);
        return -16;
    }
}

int FillTextureRanges(GFLIMG& raster, MessageList* messages) {
    try {
        const TileGrid g = GridOf(raster);
        // Doubles, so that the divisions below give fractions; with integers a tile's share of the
        // raster would be cut to 0 or 1.
        const double width = raster.PixelWidth, height = raster.PixelHeight;
        if (width < 1 || height < 1) throw std::invalid_argument("raster nie ma pikseli");
        const GEOREF_& geo = raster.Georef;
        const double aw = geo.AngleW * std::numbers::pi / 180.0;
        // AngleH is measured from the perpendicular: with both angles 0 the width runs along +x
        // and the height along +y.
        const double ah = (geo.AngleH + 90.0) * std::numbers::pi / 180.0;
        const double cw = Round9(std::cos(aw)), sw = Round9(std::sin(aw));
        const double ch = Round9(std::cos(ah)), sh = Round9(std::sin(ah));
        // The world step of one full column. With 300 pixels standing for 600 units, a tile of 256
        // covers 256 / 300 * 600 = 512, and the last piece of 44 covers 88 (e below), which
        // together give 600 again.
        const TileCorner u{g.tw / width * geo.Width * cw, g.tw / width * geo.Width * sw};
        const TileCorner v{g.th / height * geo.Height * ch, g.th / height * geo.Height * sh};
        const TileCorner e{g.rw / width * geo.Width * cw, g.rw / width * geo.Width * sw};
        const TileCorner f{g.rh / height * geo.Height * ch, g.rh / height * geo.Height * sh};

        const int across = raster.TilesAcross, down = raster.TilesDown;
        std::vector<std::vector<std::array<TileCorner, 4>>> corners(
            static_cast<size_t>(across), std::vector<std::array<TileCorner, 4>>(static_cast<size_t>(down)));
        for (int c = 0; c < across; ++c) {
            // Left and right edge offsets along the width; the last column covers its real pixels.
            const TileCorner x0{c * u.x, c * u.y};
            const TileCorner x1 = c == across - 1 ? TileCorner{c * u.x + e.x, c * u.y + e.y}
                                                  : TileCorner{(c + 1) * u.x, (c + 1) * u.y};
            for (int r = 0; r < down; ++r) {
                const TileCorner y0{r * v.x, r * v.y};
                // The last row ends after its real pixels, not after a full tile or its rounded
                // texture size, so the raster keeps its height in the world.
                const TileCorner y1 = r == down - 1 ? TileCorner{r * v.x + f.x, r * v.y + f.y}
                                                    : TileCorner{(r + 1) * v.x, (r + 1) * v.y};
                const auto at = [&geo](const TileCorner& a, const TileCorner& b) {
                    return TileCorner{geo.X + a.x + b.x, geo.Y + a.y + b.y};
                };
                // The order goes round the tile: start, along the height, across the width, and
                // back. A drawing that uses the corners depends on it.
                corners[static_cast<size_t>(c)][static_cast<size_t>(r)] = {at(x0, y0), at(x0, y1), at(x1, y1),
                                                                           at(x1, y0)};
            }
        }
        // Replaced at the very end, so a failure leaves the previous corners in place.
        raster.TileCorners = std::move(corners);
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages,
                      "E Nastąpił wyjątek przy wypełnianiu tablicy zakresów tekstur: " + FileName(raster) + ", ERROR: ",
                      e, false);
        return -16;
    }
}

int AllocMainTextureTable(GFLIMG& raster, MessageList* messages) {
    try {
        // Dropping the table frees its tiles. If they hold the only copy of the pixels, these must
        // be put back into a bitmap before this step.
        raster.TextureTiles.clear();
        raster.TextureStrips.clear();
        const int across = raster.TilesAcross, down = raster.TilesDown;
        if (across < 1 || down < 1) throw std::logic_error("raster has no texture sizes");
        CheckLevelCount(raster.LevelCount);
        // Makes empty slots only; the bitmaps themselves are allocated while the table is filled.
        raster.TextureTiles.resize(static_cast<size_t>(raster.LevelCount));
        for (auto& level : raster.TextureTiles) {
            level.resize(static_cast<size_t>(across));
            for (auto& column : level) column.resize(static_cast<size_t>(down));
        }
        raster.TextureStrips.resize(static_cast<size_t>(across + down - 1));
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek przy alokacji głównej tablicy tekstur: " + FileName(raster) +
                                    ", ERROR: ",
                      e, true);
        return -1;
    }
}

int FreeMainTextureTable(GFLIMG& raster, MessageList* messages) {
    try {
        raster.TextureTiles.clear();
        // clear() alone keeps the capacity; shrink_to_fit asks for that memory back as well.
        raster.TextureTiles.shrink_to_fit();
        raster.TextureStrips.clear();
        raster.TextureStrips.shrink_to_fit();
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages,
                      "E Nastąpił wyjątek przy dealokacji głównej tablicy tekstur: " + FileName(raster) + ", ERROR: ",
                      e, false);
        return -1;
    }
}

// Needs sizes and table from the earlier steps. If level 0 fails, source still owns the pixels. If
// a higher level fails, source is already empty and the raster is left with level 0 alone. Both
// cases return -6, so a caller tells them apart by looking at source.
int FillTextureMemory(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages) {
    try {
        if (!source || !source->Data) throw std::invalid_argument("brak bitmapy źródłowej");
        // The pieces are cut at positions computed from PixelWidth and PixelHeight, so a bitmap of
        // another size would be read outside its pixels or leave some out.
        if (source->Width != raster.PixelWidth || source->Height != raster.PixelHeight)
            throw std::invalid_argument("bitmapa źródłowa " + std::to_string(source->Width) + "x" +
                                        std::to_string(source->Height) + " pikseli dla rastra " +
                                        std::to_string(raster.PixelWidth) + "x" + std::to_string(raster.PixelHeight));
        const TileGrid g = GridOf(raster);
        CheckTextureTable(raster);
        try {
            CutLevel0(raster, *source, g);
        } catch (...) {
            ClearTiles(raster);  // the source still holds the raster; give the memory back
            throw;
        }
        // The tiles hold the pixels now: no second full copy while the levels are made.
        source.reset();
        BuildHigherLevels(raster);
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek przy alokacji i wypełnianiu pamięci tablicy tekstur: " +
                                    FileName(raster) + ", ERROR: ",
                      e, true);
        return -6;
    }
}

namespace {

// Sizes, ranges and the table, then the level-0 fill the caller names; one failure report for all.
template <class Fill>
int BuildTextureMatrix(GFLIMG& raster, MessageList* messages, Fill fill) {
    // fill runs last, when the sizes, ranges and empty table are in place, and returns 0 or an
    // error code.
    try {
        int code = ComputeTextureSizes(raster, raster.LevelCount, messages);
        if (code == 0) code = FillTextureRanges(raster, messages);
        if (code == 0) code = AllocMainTextureTable(raster, messages);
        if (code == 0) code = fill();
        // A step has already reported its own cause; this adds what it means for the raster. The
        // code of the failed step is passed on unchanged.
        if (code != 0)
            ReportMessages({"E Nie można utworzyć macierzy tekstur dla rastra: " + FileName(raster), kLowMemoryLine},
                           messages);
        return code;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek przy tworzeniu macierzy tekstur: " + FileName(raster) + ", ERROR: ",
                      e, true);
        return -16;
    }
}

}  // namespace

int CreateTextureMatrix(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages) {
    return BuildTextureMatrix(raster, messages, [&] { return FillTextureMemory(raster, source, messages); });
}

// For a level 0 that comes from somewhere other than a bitmap or pieces: fill is called once the
// table stands and can ask Level0PieceRect where each piece belongs.
int CreateTextureMatrixWith(GFLIMG& raster, MessageList* messages, const std::function<int()>& fill) {
    return BuildTextureMatrix(raster, messages, fill);
}

// Needs the sizes from ComputeTextureSizes and throws without them. The indices are not checked.
gfl::GflRect Level0PieceRect(const GFLIMG& raster, int column, int row) {
    return PieceOf(raster, GridOf(raster), column, row);
}

void Level0TileEdges(int width, int height, int& tileWidth, int& tileHeight) {
    // Same rule as in ComputeTextureSizes, but without a raster, so pieces can be cut before the
    // table exists. The two must stay in step: pieces of another size are not taken over directly
    // but joined and cut again.
    const int edge = std::max(1, GlCapabilities::MaxTextureSize() / 4);
    int across = 0, down = 0;
    TileEdge(edge, std::max(width, 1), tileWidth, across);
    TileEdge(edge, std::max(height, 1), tileHeight, down);
}

int FillTextureMemoryFromPieces(GFLIMG& raster, std::vector<gfl::BitmapPtr>& pieces, MessageList* messages) {
    try {
        CheckTextureTable(raster);
        if (!PiecesFitGrid(raster, pieces)) {
            // Cut for another grid: put together and cut again.
            gfl::BitmapPtr whole = JoinPieces(pieces, raster.PixelWidth, raster.PixelHeight);
            // The joined bitmap holds the pixels now, so the pieces are freed before the tiles are
            // cut and the raster is not kept in memory three times.
            pieces.clear();
            return FillTextureMemory(raster, whole, messages);
        }
        try {
            TakeLevel0(raster, pieces);
        } catch (...) {
            ClearTiles(raster);  // the pieces still hold the raster
            throw;
        }
        // If this throws, level 0 stays in the raster and the pieces are already used up.
        BuildHigherLevels(raster);
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek przy alokacji i wypełnianiu pamięci tablicy tekstur: " +
                                    FileName(raster) + ", ERROR: ",
                      e, true);
        return -6;
    }
}

int CreateTextureMatrixFromPieces(GFLIMG& raster, std::vector<gfl::BitmapPtr>& pieces, MessageList* messages) {
    return BuildTextureMatrix(raster, messages, [&] { return FillTextureMemoryFromPieces(raster, pieces, messages); });
}

int AssembleRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages) {
    // Pixels still to be loaded must be there before the tiles are read; if that fails, neither
    // the tiles nor slot are touched.
    if (CompleteRasterPixels(raster, messages) != 0) return -1;
    try {
        // Everything is checked before the slot is given up.
        const TileGrid g = GridOf(raster);
        if (raster.TextureTiles.empty() || raster.TextureStrips.size() != raster.TileOffsets.size())
            throw std::logic_error("raster has no texture tiles");
        const auto& tiles = raster.TextureTiles[0];
        const gfl::GflBitmap* like = nullptr;
        for (int c = 0; c < raster.TilesAcross; ++c) {
            for (int r = 0; r < raster.TilesDown; ++r) {
                const gfl::GflRect piece = PieceOf(raster, g, c, r);
                const int strip = StripIndex(raster, c, r);
                // Indices are checked here because the tile table may not match the grid. Full
                // tiles come from the table and edge pieces from the strips, each at its real
                // size.
                const gfl::GflBitmap* b =
                    strip < 0 ? (static_cast<size_t>(c) < tiles.size() && static_cast<size_t>(r) < tiles[c].size()
                                     ? tiles[c][r].get()
                                     : nullptr)
                              : raster.TextureStrips[static_cast<size_t>(strip)].get();
                // A missing piece, a wrong size or a second pixel type would leave holes or wrong
                // colours in the joined bitmap, so any of them ends the attempt.
                if (!b || b->Width != piece.w || b->Height != piece.h || (like && b->Type != like->Type))
                    throw std::logic_error("kafle tekstur nie składają się na raster");
                if (!like) like = b;
            }
        }
        gfl::BitmapPtr whole = NewBitmapLike(*like, raster.PixelWidth, raster.PixelHeight);
        // An old bitmap in slot is freed only once the new one has been allocated, so running out
        // of memory leaves it in place.
        slot.reset();
        for (int c = 0; c < raster.TilesAcross; ++c) {
            for (int r = 0; r < raster.TilesDown; ++r) {
                const gfl::GflRect piece = PieceOf(raster, g, c, r);
                const int strip = StripIndex(raster, c, r);
                const gfl::GflBitmap& b = strip < 0 ? *tiles[static_cast<size_t>(c)][static_cast<size_t>(r)]
                                                    : *raster.TextureStrips[static_cast<size_t>(strip)];
                // Strips have not been scaled, so this gives back the pixels that were cut; the
                // textures of edge tiles, which may be smaller, are not used.
                Blit(b, gfl::GflRect{0, 0, piece.w, piece.h}, *whole, piece.x, piece.y);
            }
        }
        slot = std::move(whole);
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek w alokacji pamięci dla rastra: " + FileName(raster) + ", ERROR: ",
                      e, true);
        return -1;
    }
}

namespace {

// The level-0 bitmap holding piece (c, r): a full tile or an edge strip.
const gfl::GflBitmap* Level0Piece(const GFLIMG& raster, int c, int r) {
    // Gives nullptr for an absent piece or an index past the table, but expects column and row not
    // to be negative.
    const int strip = StripIndex(raster, c, r);
    if (strip >= 0)
        return static_cast<size_t>(strip) < raster.TextureStrips.size() ? raster.TextureStrips[static_cast<size_t>(strip)].get()
                                                                        : nullptr;
    if (raster.TextureTiles.empty() || static_cast<size_t>(c) >= raster.TextureTiles[0].size() ||
        static_cast<size_t>(r) >= raster.TextureTiles[0][static_cast<size_t>(c)].size())
        return nullptr;
    return raster.TextureTiles[0][static_cast<size_t>(c)][static_cast<size_t>(r)].get();
}

}  // namespace

const gfl::GflBitmap* TextureTileSource(const GFLIMG& raster, int level, int column, int row) {
    if (level < 0 || column < 0 || row < 0 || static_cast<size_t>(level) >= raster.TextureTiles.size()) return nullptr;
    const auto& columns = raster.TextureTiles[static_cast<size_t>(level)];
    if (static_cast<size_t>(column) >= columns.size() ||
        static_cast<size_t>(row) >= columns[static_cast<size_t>(column)].size())
        return nullptr;
    // A tile that is held comes first. At level 0 the strip stands in for an edge tile, so the
    // size of the result may differ from TileSizes: a strip of 44 pixels for a tile of 32. Callers
    // that need the exact size go through TextureTile.
    if (const gfl::GflBitmap* held = columns[static_cast<size_t>(column)][static_cast<size_t>(row)].get()) return held;
    return level == 0 ? Level0Piece(raster, column, row) : nullptr;
}

const gfl::GflBitmap* TextureTile(const GFLIMG& raster, int level, int column, int row, gfl::BitmapPtr& made) {
    made.reset();
    const gfl::GflBitmap* source = TextureTileSource(raster, level, column, row);
    // A non-null source means that the indices passed the checks above, so the table can be
    // indexed directly. A held tile is returned as it is and made stays empty.
    if (!source || source == raster.TextureTiles[static_cast<size_t>(level)][static_cast<size_t>(column)]
                                                [static_cast<size_t>(row)].get())
        return source;
    return MadeTile(raster, static_cast<size_t>(level), column, row, made);
}

TileSize ReducedTileSize(TileSize size, int shift) {
    // Limits the shift because shifting an int by 32 or more is undefined; after 30 steps
    // practically any side has reached the lower bound of 1. For example 256 x 44 with shift 2
    // gives 64 x 11, with shift 8 it gives 1 x 1.
    shift = std::clamp(shift, 0, 30);
    return TileSize{std::max(1, size.Width >> shift), std::max(1, size.Height >> shift)};
}

const gfl::GflBitmap* TextureTile(const GFLIMG& raster, int level, int column, int row, int shift,
                                  gfl::BitmapPtr& made) {
    // Nothing to reduce, so the overload above may return the held bitmap without a copy. Below
    // this line the result always belongs to made.
    if (shift <= 0) return TextureTile(raster, level, column, row, made);
    made.reset();
    const gfl::GflBitmap* source = TextureTileSource(raster, level, column, row);
    TileSize size;
    if (!source || !TileSizeAt(raster, level, column, row, size)) return nullptr;
    // Goes from the source straight to the reduced size, so an edge strip is scaled once and not
    // first to its texture size.
    made = Resized(*source, ReducedTileSize(size, shift));
    return made.get();
}

// Reads one pixel without building the stretched tile. x and y count in pixels of the tile as
// drawn, not of the strip behind it.
bool TextureTileColour(const GFLIMG& raster, int level, int column, int row, int x, int y, gfl::GflColor* colour) {
    const gfl::GflBitmap* source = TextureTileSource(raster, level, column, row);
    TileSize size;
    if (!source || !source->Data || !TileSizeAt(raster, level, column, row, size)) return false;
    // A held tile is read at its own size, which makes the mapping below one to one.
    if (source == raster.TextureTiles[static_cast<size_t>(level)][static_cast<size_t>(column)]
                                     [static_cast<size_t>(row)].get())
        size = TileSize{source->Width, source->Height};
    if (x < 0 || y < 0 || x >= size.Width || y >= size.Height) return false;
    // The source pixel the quick resize takes for (x, y).
    const int64_t sx = (2 * int64_t{x} + 1) * source->Width / (2 * int64_t{size.Width});
    // Takes the source row under the centre of row y. With a strip of 44 rows for a tile of 32,
    // row 0 maps to 44 / 64 = 0 and row 31 to 63 * 44 / 64 = 43, so the result stays inside the
    // strip. The 64-bit products cannot overflow.
    const int64_t sy = (2 * int64_t{y} + 1) * source->Height / (2 * int64_t{size.Height});
    return gfl::GetColorAt(source, static_cast<int32_t>(sx), static_cast<int32_t>(sy), colour) == 0;
}

bool Level0TilesComplete(const GFLIMG& raster, gfl::BitmapType* type, uint16_t* origin) {
    try {
        // Throws when the raster has no grid; the handler at the end turns that into a plain
        // false.
        const TileGrid g = GridOf(raster);
        const gfl::GflBitmap* like = nullptr;
        for (int c = 0; c < raster.TilesAcross; ++c)
            for (int r = 0; r < raster.TilesDown; ++r) {
                const gfl::GflBitmap* b = Level0Piece(raster, c, r);
                const gfl::GflRect piece = PieceOf(raster, g, c, r);
                // Binary pixels are refused, since their rows do not consist of whole bytes per
                // pixel, which CopyRasterRows counts on. type and origin are written only when the
                // answer is true.
                if (!b || !b->Data || b->Width != piece.w || b->Height != piece.h || b->Type == gfl::BitmapType::Binary ||
                    (like && (b->Type != like->Type || b->Origin != like->Origin)))
                    return false;
                if (!like) like = b;
            }
        if (!like) return false;
        *type = like->Type;
        *origin = like->Origin;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Puts rows together from the pieces, left to right, without building the whole bitmap. stride
// must hold at least one full row of pixels. On false, rows copied before the failure stay in
// band.
bool CopyRasterRows(const GFLIMG& raster, int y0, int rows, uint8_t* band, size_t stride) {
    const TileGrid g = GridOf(raster);
    for (int i = 0; i < rows; ++i) {
        const int y = y0 + i;
        if (y < 0 || y >= raster.PixelHeight) return false;
        uint8_t* out = band + static_cast<size_t>(i) * stride;
        for (int c = 0; c < raster.TilesAcross; ++c) {
            // The first piece tells the origin; every piece shares it.
            const gfl::GflBitmap* first = Level0Piece(raster, c, 0);
            if (!first) return false;
            // y counts from the top of the picture. With a bottom-left origin and a height of 100,
            // row 0 is data row 99; with tiles 64 high that is row 35 of tile row 1.
            const int dataRow = first->Origin == gfl::kOriginBottomLeft ? raster.PixelHeight - 1 - y : y;
            const int r = dataRow / g.th;
            const gfl::GflBitmap* b = Level0Piece(raster, c, r);
            if (!b || dataRow - r * g.th >= b->Height) return false;
            // The real width of the piece, so the columns follow each other in the output without
            // a gap.
            const size_t bytes = static_cast<size_t>(b->Width) * b->BytesPerPixel;
            std::memcpy(out, b->Row(dataRow - r * g.th), bytes);
            out += bytes;
        }
    }
    return true;
}

namespace {

// After a failed change: the count tiled again from wherever the pixels are now. Level 0 holds
// them unless the failed build had already cut it; then the level-0 tiles are put back together,
// and when even that fails they stay as the one level left.
void RestoreLevels(GFLIMG& raster, int count, int freeWith, MessageList* messages) {
    // Puts the tiles together only when no bitmap holds the pixels. On failure the tiles are still
    // there, and a raster with one level is better than none.
    if (!raster.Bitmaps[0] && HasLevel0Tiles(raster) && AssembleRasterBitmap(raster, raster.Bitmaps[0], messages) != 0) {
        KeepLevel0Tiles(raster);
        return;
    }
    raster.LevelCount = count;
    // Picks the overload that fills from Bitmaps[0]. Its code is not used, as the caller reports
    // the failed change in any case.
    if (raster.Bitmaps[0]) BuildTextureMatrix(raster, freeWith, messages);
}

}  // namespace

int SetResolutionLevels(GFLIMG& raster, int levels, MessageList* messages) {
    // Deferred pixels are completed before anything changes, so a failure here leaves the levels
    // as they were.
    if (CompleteRasterPixels(raster, messages) != 0) return -16;
    const int old = raster.LevelCount;
    try {
        // Throws on a bad count while the old tiles are still untouched.
        CheckLevelCount(levels);
        if (raster.Bitmaps.empty()) raster.Bitmaps.resize(1);
        // A raster that was never tiled still has its pixels in level 0; nothing is given up
        // until the whole raster is back in one piece.
        int code = 0;
        // After tiling, Bitmaps[0] is empty and the tiles hold the pixels, so they are joined
        // first.
        if (!raster.Bitmaps[0] || HasLevel0Tiles(raster)) code = AssembleRasterBitmap(raster, raster.Bitmaps[0], messages);
        // Comes after the joining, because freeing the table destroys the tiles; a failed join
        // skips it and keeps them.
        if (code == 0) code = FreeMainTextureTable(raster, messages);
        if (code == 0) {
            raster.LevelCount = levels;
            code = BuildTextureMatrix(raster, old, messages);
            if (code == 0) return 0;
            // Goes back to the old count. The result is still -16: the raster may be usable again,
            // but the requested levels were not made.
            RestoreLevels(raster, old, levels, messages);
        }
        ReportMessages({"E Nie udało się nadać " + std::to_string(levels) + " poziomów rozdzielczości rastra: " +
                            raster.Name,
                        kLowMemoryLine},
                       messages);
        return -16;
    } catch (const std::exception& e) {
        // The count must not stay at the new value after an exception.
        raster.LevelCount = old;
        ReportFailure(messages,
                      "E Nastąpił wyjątek przy nadawaniu poziomów rozdzielczości rastra: " + FileName(raster) + ", ERROR: ",
                      e, true);
        return -16;
    }
}
