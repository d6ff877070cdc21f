// Bitmaps: allocation, copies, cutting, resizing, flipping and single pixels.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "gfl_private.h"

namespace gfl {
namespace detail {
namespace {

// Gives bitmaps their pixel memory and copies, cuts, scales, mirrors and inverts them. A new
// bitmap goes from BitmapShape, which checks and sizes it, through AllocPixels (or one shared
// mapping for many) to WrapPixels, which builds the object around the memory. FreePixels must tell
// three kinds of block apart: part of a shared mapping, a mapping of its own, or heap. Crop and an
// in-place Resize build a second bitmap and hand its Data to the first through TakeOver, so the
// caller's pointer stays good. NewBitmap does not fill the memory, so its callers must also set
// the row tails.
size_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // When the system cannot tell its memory, the limit becomes the largest size_t, so the size
    // checks refuse nothing on this ground.
    if (pages <= 0 || size <= 0) return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(pages) * static_cast<size_t>(size);
}

// Bytes a pixel takes in a row. Binary and unknown types give 0: BitmapShape refuses unknown types
// by it, and RowBytes deals with Binary before asking.
int Channels(BitmapType t) {
    switch (t) {
        case BitmapType::Grey: return 1;
        case BitmapType::RGB: return 3;
        case BitmapType::RGBA: return 4;
        default: return 0;
    }
}

// Components are 16 bits wide in GflColor but stored in 8; larger values saturate instead of
// wrapping, so 300 becomes 255, not 44.
uint8_t Clamp8(uint16_t v) { return static_cast<uint8_t>(std::min<uint16_t>(v, 255)); }

// Copies n bits from bit sx of src to bit dx of dst (most significant bit first).
void CopyBits(const uint8_t* src, int64_t sx, uint8_t* dst, int64_t dx, int64_t n) {
    while (n > 0) {
        // Whole bytes can go at once only when both positions sit on a byte boundary. If the two
        // differ modulo 8 they never meet on one, and the loop below does all the work.
        if ((dx & 7) == 0 && (sx & 7) == 0 && n >= 8) {
            const int64_t bytes = n / 8;
            std::memcpy(dst + dx / 8, src + sx / 8, static_cast<size_t>(bytes));
            dx += bytes * 8;
            sx += bytes * 8;
            n -= bytes * 8;
            continue;
        }
        // One step fills at most the rest of one target byte. With sx = 6, dx = 3, n = 10: db = 3,
        // take = 5, sb = 6, so the five bits span two source bytes, come from window >> 5 and land
        // with shift 0 under mask 0x1F.
        const int db = static_cast<int>(dx & 7);
        const int take = static_cast<int>(std::min<int64_t>(8 - db, n));
        const int sb = static_cast<int>(sx & 7);
        const uint8_t* s = src + sx / 8;
        // The second byte is read only when the bits reach into it; at the end of a row it may lie
        // past the data.
        const unsigned window = (unsigned{s[0]} << 8) | (sb + take > 8 ? s[1] : 0u);
        const unsigned bits = (window >> (16 - sb - take)) & ((1u << take) - 1);
        const int shift = 8 - db - take;
        const auto mask = static_cast<uint8_t>(((1u << take) - 1) << shift);
        uint8_t& d = dst[dx / 8];
        // Bits outside the mask keep their value, so neighbouring pixels and the row's spare bits
        // survive the copy.
        d = static_cast<uint8_t>((d & ~mask) | (bits << shift));
        dx += take;
        sx += take;
        n -= take;
    }
}

bool BitAt(const uint8_t* row, int64_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Changes one bit and leaves the other seven of its byte; x = 10 is mask 0x20 of byte 1.
void PutBit(uint8_t* row, int64_t x, bool on) {
    const auto m = static_cast<uint8_t>(0x80 >> (x & 7));
    if (on) row[x >> 3] |= m;
    else row[x >> 3] &= static_cast<uint8_t>(~m);
}

// Pixel memory. A block of a huge page or more is mapped on its own from a huge-page boundary; with
// huge pages on (SetHugePages) it is marked for them, else kept to small pages. Small pages are the
// default: a load writes each page once, and the kernel's making of huge pages on those faults cost
// a colour load about a fifth more time than small pages on one thread and up to a half more on
// four, for no gain in the load itself. The mapping ends with the pixels, so no huge page is taken
// for a block they use only in part. Each block keeps its mapping (or its heap block) just before it.
struct PixelHeader {
    // What munmap or free must be given; it lies before the pixels, so the pixel pointer itself
    // can be passed to neither.
    void* base;
    size_t length;  // of the mapping; 0 for a heap block
};
constexpr size_t kPixelHeader = 64;  // a multiple of any alignment the heap gives
// 2 MiB: the alignment of mapped pixels and also the size from which AllocPixels maps a block
// instead of taking it from the heap.
constexpr size_t kHugePage = size_t{2} << 20;

// Read when a mapping is made, so a change leaves existing blocks as they are.
std::atomic<bool> hugePages{false};

// Asks for huge pages, or keeps them off where the system would give them unasked.
void MarkPages(void* at, size_t length) { madvise(at, length, hugePages.load() ? MADV_HUGEPAGE : MADV_NOHUGEPAGE); }

uint8_t* MapPixels(size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = (size + page - 1) / page * page;
    // One page in front for the header, the pixels rounded up to whole pages, and a huge page of
    // slack so that a 2 MiB boundary is found wherever the mapping starts.
    const size_t length = page + bytes + kHugePage;
    void* m = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(m);
    // Adding a page before rounding up keeps at least one page free ahead of the pixels. A start
    // of 0x100000 with 4 KiB pages gives data = 0x200000 and base = 0x1FF000, and the 0xFF000
    // bytes before base are given back.
    const uintptr_t data = (start + page + kHugePage - 1) / kHugePage * kHugePage;
    const uintptr_t base = data - page, end = data + bytes;
    // The unused ends are returned at once. The tests skip an empty range, for which munmap would
    // fail.
    if (base > start) munmap(m, base - start);
    if (start + length > end) munmap(reinterpret_cast<void*>(end), start + length - end);
    MarkPages(reinterpret_cast<void*>(base), end - base);
    auto* pixels = reinterpret_cast<uint8_t*>(data);
    // The header takes the last 64 bytes of the page before the pixels, where FreePixels looks for
    // it. Its length counts that page too, so one munmap releases all that was kept.
    new (pixels - kPixelHeader) PixelHeader{reinterpret_cast<void*>(base), end - base};
    return pixels;
}

// Blocks of one shared mapping (MapPixelsTogether) and their lengths. Their pixels start the block
// and nothing of the mapping is written before the pixels are, so the threads that write the pixels
// also take the page faults, not the thread that made the blocks.
std::mutex& SharedBlocksMutex() {
    static std::mutex m;
    return m;
}
// Maps a block's first pixel to the length munmap needs. Callers hold SharedBlocksMutex while they
// use it.
std::unordered_map<const uint8_t*, size_t>& SharedBlocks() {
    static auto* blocks = new std::unordered_map<const uint8_t*, size_t>;  // outlives every bitmap
    return *blocks;
}

// Blocks of the given sizes in one mapping, one after another on page boundaries from a huge page
// on, each unmapped alone. With huge pages on, the pages of many medium blocks (a raster's pieces)
// are then huge pages nearly throughout, where a mapping of each would leave every block's tail in
// small pages. Empty when the mapping fails.
std::vector<uint8_t*> MapPixelsTogether(const std::vector<size_t>& sizes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t total = 0;
    // Blocks are rounded to whole pages because munmap works on pages: two blocks that shared one
    // could not be released separately.
    for (size_t size : sizes) total += (size + page - 1) / page * page;
    const size_t length = total + kHugePage;
    void* m = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return {};
    const uintptr_t start = reinterpret_cast<uintptr_t>(m);
    // No page is kept in front here, unlike in MapPixels: these blocks have no header, and their
    // lengths go into SharedBlocks.
    const uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
    const uintptr_t end = first + total;
    if (first > start) munmap(m, first - start);
    if (start + length > end) munmap(reinterpret_cast<void*>(end), start + length - end);
    MarkPages(reinterpret_cast<void*>(first), total);
    std::vector<uint8_t*> out;
    out.reserve(sizes.size());
    const std::lock_guard<std::mutex> lock(SharedBlocksMutex());
    uintptr_t at = first;
    for (size_t size : sizes) {
        // Must round exactly as the sum above did, or the blocks would not fit the mapping. With
        // 4096-byte pages, sizes 5000 and 4096 take 8192 and 4096 bytes, and the second block
        // starts at first + 8192.
        const size_t blockLength = (size + page - 1) / page * page;
        auto* pixels = reinterpret_cast<uint8_t*>(at);
        SharedBlocks().emplace(pixels, blockLength);
        out.push_back(pixels);
        at += blockLength;
    }
    return out;
}

// Unmaps a block of a shared mapping; false for any other block.
bool UnmapSharedBlock(uint8_t* pixels) {
    size_t length = 0;
    {
        const std::lock_guard<std::mutex> lock(SharedBlocksMutex());
        const auto it = SharedBlocks().find(pixels);
        if (it == SharedBlocks().end()) return false;
        length = it->second;
        // The entry goes before the memory does. Once unmapped, the address may be given to a new
        // block on another thread, and a stale entry would then be taken for that block's.
        SharedBlocks().erase(it);
    }
    munmap(pixels, length);
    return true;
}

// Returns memory whose contents are not set, or null. A large block whose mapping fails is still
// tried on the heap, so size alone does not tell how a block was made; its header does.
uint8_t* AllocPixels(size_t size) {
    if (size >= kHugePage)
        if (uint8_t* mapped = MapPixels(size)) return mapped;
    void* block = std::malloc(size + kPixelHeader);
    if (!block) return nullptr;
    auto* pixels = static_cast<uint8_t*>(block) + kPixelHeader;
    new (pixels - kPixelHeader) PixelHeader{block, 0};
    return pixels;
}

// Accepts null, which bitmaps without Data rely on. Shared blocks must be looked up first: they
// have no header, and the bytes before them may be another block's pixels or no longer mapped.
void FreePixels(uint8_t* pixels) {
    if (!pixels) return;
    if (UnmapSharedBlock(pixels)) return;
    // Copied out because the header lies inside the memory about to be released.
    const PixelHeader h = *reinterpret_cast<const PixelHeader*>(pixels - kPixelHeader);
    if (h.length) munmap(h.base, h.length);
    else std::free(h.base);
}

// Puts the Data of `from` (a bitmap of a new shape) into `into`, keeping `into` as the object.
void TakeOver(GflBitmap* into, GflBitmap* from) {
    FreePixels(into->Data);
    into->Data = from->Data;
    // The number follows the pixels, so a holder of the old Generation can see that Data was
    // replaced.
    into->Generation = from->Generation;
    // Without this, deleting `from` below would free the pixels that `into` now owns.
    from->Data = nullptr;
    // Type, Origin and the component fields are not carried over, so `from` must have been made
    // with those of `into`, as Crop and Resize do.
    into->Width = from->Width;
    into->Height = from->Height;
    into->BytesPerLine = from->BytesPerLine;
    delete from;
}

// Entry i is i with its bits in reverse order, 0x06 giving 0x60; FlipHorizontal mirrors the eight
// pixels of a byte with it.
std::array<uint8_t, 256> BitReverseTable() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b) r |= ((i >> b) & 1) << (7 - b);
        t[static_cast<size_t>(i)] = static_cast<uint8_t>(r);
    }
    return t;
}

// Clips rect to 0..w x 0..h; false when nothing is left.
bool Clip(GflRect& r, int32_t w, int32_t h) {
    // The sums are made in 64 bits so that x + w cannot overflow. {-5, 2, 20, 10} clipped to 10 x
    // 8 gives x 0..10 and y 2..8, that is {0, 2, 10, 6}.
    int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
    int64_t x1 = std::min<int64_t>(int64_t{r.x} + r.w, w), y1 = std::min<int64_t>(int64_t{r.y} + r.h, h);
    // On false the rectangle is left as it came.
    if (r.w <= 0 || r.h <= 0 || x0 >= x1 || y0 >= y1) return false;
    r = GflRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
    return true;
}

}  // namespace

// Weighted grey of a colour in whole numbers. The weights add up to 1000 and the 500 rounds to
// nearest: white gives 255, pure red (76245 + 500) / 1000 = 76.
uint8_t Luma(const GflColor& c) {
    const unsigned v = (299u * Clamp8(c.Red) + 587u * Clamp8(c.Green) + 114u * Clamp8(c.Blue) + 500u) / 1000u;
    return static_cast<uint8_t>(v);
}

// Bytes the pixels of a row fill, without padding: 10 pixels take 2 bytes as Binary and 30 as RGB.
// 0 stands for no usable row: no width, an unknown type, or more bytes than the int32 BytesPerLine
// can hold.
size_t RowBytes(BitmapType type, int64_t width) {
    if (width <= 0) return 0;
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t n = type == BitmapType::Binary ? (w + 7) / 8 : w * static_cast<uint64_t>(Channels(type));
    return n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? 0 : static_cast<size_t>(n);
}

// Sizes a bitmap without allocating it: `line` gets the padded row length, `size` the bytes of all
// rows. Bad arguments give kBadParameters, sizes out of reach kNoMemory. Both outputs mean
// something only with kNoError.
int BitmapShape(BitmapType type, int64_t width, int64_t height, int padding, uint64_t* line, uint64_t* size) {
    if (width <= 0 || height <= 0 || padding < 1 || padding > 4096) return kBadParameters;
    if (type != BitmapType::Binary && Channels(type) == 0) return kBadParameters;
    // Past this point every failure is a size that does not fit.
    if (width > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max()) return kNoMemory;
    const size_t rb = RowBytes(type, width);
    // Type and width are already known to be good, so 0 can only mean a row that is too long.
    if (rb == 0) return kNoMemory;
    // Rounds the row up to a multiple of the padding: 30 bytes with padding 4 become (30 + 3) / 4
    // * 4 = 32.
    const uint64_t pad = static_cast<uint64_t>(padding);
    *line = (rb + pad - 1) / pad * pad;
    if (*line > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return kNoMemory;
    const uint64_t rows = static_cast<uint64_t>(height);
    // Tested by division, so the product below is formed only when it fits.
    if (*line > std::numeric_limits<uint64_t>::max() / rows) return kNoMemory;
    *size = *line * rows;
    return *size > PhysicalMemory() ? kNoMemory : kNoError;
}

namespace {

// A bitmap of a checked shape around pixel memory it takes over, or null (the memory freed).
GflBitmap* WrapPixels(uint8_t* data, BitmapType type, int64_t width, int64_t height, uint64_t line, int padding,
                      uint16_t origin) {
    // Must not throw: the pixel memory already belongs to this function and has to be freed when
    // no object can be made.
    auto* b = new (std::nothrow) GflBitmap;
    if (!b) {
        FreePixels(data);
        return nullptr;
    }
    b->Type = type;
    b->Origin = origin;
    b->Width = static_cast<int32_t>(width);
    b->Height = static_cast<int32_t>(height);
    // The narrowing casts lose nothing, since BitmapShape has bounded the sizes to int32 and the
    // padding to 4096.
    b->BytesPerLine = static_cast<int32_t>(line);
    b->LinePadding = static_cast<int16_t>(padding);
    b->BitsPerComponent = type == BitmapType::Binary ? 1 : 8;
    // Binary counts as one component here although Channels gives 0 for it; BytesPerPixel below
    // keeps that 0.
    b->ComponentsPerPixel = static_cast<uint16_t>(type == BitmapType::Binary ? 1 : Channels(type));
    b->BytesPerPixel = static_cast<uint16_t>(Channels(type));
    b->Data = data;
    return b;
}

}  // namespace

// Makes one bitmap whose pixels and row tails are still unset; the caller must write both. `error`
// must not be null and gets kNoError or the reason for a null result.
GflBitmap* NewBitmap(BitmapType type, int64_t width, int64_t height, int padding, uint16_t origin, int* error) {
    uint64_t line = 0, size = 0;
    *error = BitmapShape(type, width, height, padding, &line, &size);
    if (*error != kNoError) return nullptr;
    *error = kNoMemory;
    // The code is already kNoMemory here, so failing to get the pixels or the object needs no
    // further setting.
    uint8_t* data = AllocPixels(static_cast<size_t>(size));
    if (!data) return nullptr;
    GflBitmap* b = WrapPixels(data, type, width, height, line, padding, origin);
    if (b) *error = kNoError;
    return b;
}

// Makes a bitmap for each (width, height) pair, in their order, or none: on failure `out` is left
// empty. As with NewBitmap, the pixels are not set.
int NewBitmaps(BitmapType type, const std::vector<std::pair<int64_t, int64_t>>& shapes, int padding,
               uint16_t origin, std::vector<BitmapPtr>* out) {
    out->clear();
    std::vector<uint64_t> lines(shapes.size());
    std::vector<size_t> sizes(shapes.size());
    uint64_t total = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        uint64_t size = 0;
        if (int e = BitmapShape(type, shapes[i].first, shapes[i].second, padding, &lines[i], &size)) return e;
        sizes[i] = static_cast<size_t>(size);
        total += size;
    }
    // Each bitmap passed this limit alone; here all of them together must.
    if (total > PhysicalMemory()) return kNoMemory;
    std::vector<uint8_t*> blocks;
    // Small totals and single bitmaps take the ordinary way. If the shared mapping fails, `blocks`
    // stays empty and the loop below allocates them one by one.
    if (total >= kHugePage && shapes.size() > 1) blocks = MapPixelsTogether(sizes);
    out->reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        uint8_t* data = blocks.empty() ? AllocPixels(sizes[i]) : blocks[i];
        GflBitmap* b = data ? WrapPixels(data, type, shapes[i].first, shapes[i].second, lines[i], padding, origin)
                            : nullptr;
        if (!b) {
            // Blocks before i belong to bitmaps that out->clear() frees, and WrapPixels has freed
            // block i, so only the later ones are left to release.
            for (size_t k = i + 1; k < blocks.size(); ++k) FreePixels(blocks[k]);
            out->clear();
            return kNoMemory;
        }
        out->emplace_back(b);
    }
    return kNoError;
}

// Gives the part of a row behind its pixels fixed contents: the spare bits of a Binary row's last
// byte are set, as background is, and the padding bytes are zeroed. For width 10 the mask is 0xFF
// >> 2 = 0x3F, the low six bits of byte 1.
void ClearRowTail(GflBitmap* b, uint8_t* row) {
    const size_t rb = RowBytes(b->Type, b->Width);
    if (b->Type == BitmapType::Binary && (b->Width & 7)) row[rb - 1] |= static_cast<uint8_t>(0xFF >> (b->Width & 7));
    std::memset(row + rb, 0, static_cast<size_t>(b->BytesPerLine) - rb);
}

// Does this for all rows at once but, unlike ClearRowTail, sets the padding bytes to 0xFF,
// matching what AllocBitmap leaves without a background.
void SetRowPadding(GflBitmap* b) {
    const size_t rb = RowBytes(b->Type, b->Width);
    const uint8_t keep = b->Type == BitmapType::Binary && (b->Width & 7) ? static_cast<uint8_t>(0xFF >> (b->Width & 7)) : 0;
    // With no spare bits and no padding there is nothing to set, and the new memory stays
    // untouched.
    if (!keep && static_cast<size_t>(b->BytesPerLine) == rb) return;
    for (int32_t y = 0; y < b->Height; ++y) {
        uint8_t* row = b->Row(y);
        if (keep) row[rb - 1] |= keep;
        std::memset(row + rb, 0xFF, static_cast<size_t>(b->BytesPerLine) - rb);
    }
}

}  // namespace detail

using namespace detail;

// A double can carry a product of sizes that would overflow an integer, so callers can ask before
// they compute exactly.
bool FitsInMemory(double bytes) { return bytes <= static_cast<double>(PhysicalMemory()); }

// Starts at 1, so 0 is free to mean no bitmap. Relaxed order is enough because only the uniqueness
// of the number matters, not the order of other memory.
uint64_t NextBitmapGeneration() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Data may be null here, as after TakeOver or a CloneBitmap that got no memory.
GflBitmap::~GflBitmap() { FreePixels(Data); }

void BitmapDeleter::operator()(GflBitmap* b) const { FreeBitmap(b); }

void FreeBitmap(GflBitmap* bitmap) { delete bitmap; }

void SetHugePages(bool on) { hugePages.store(on); }
bool HugePages() { return hugePages.load(); }

GflBitmap* AllocBitmap(BitmapType type, int32_t width, int32_t height, int padding, const GflColor* background) {
    int error = 0;
    GflBitmap* b = NewBitmap(type, width, height, padding, kOriginTopLeft, &error);
    if (!b) return nullptr;
    if (!background) {
        // All bytes 0xFF is white in each type: set bits are background in Binary, and RGBA gets
        // alpha 255. The padding is filled too.
        std::memset(b->Data, 0xFF, b->DataSize());
        return b;
    }
    const GflRect all{0, 0, width, height};
    FillRect(b, all, *background);
    return b;
}

GflBitmap* AllocBitmapForCopy(BitmapType type, int32_t width, int32_t height, int padding) {
    int error = 0;
    GflBitmap* b = NewBitmap(type, width, height, padding, kOriginTopLeft, &error);
    // Done before the caller writes; one that stores whole bytes in a Binary row replaces the
    // spare bits set here.
    if (b) SetRowPadding(b);
    return b;
}

// Copies pixels, padding and layout into memory of its own. Generation is not copied: the clone
// keeps the new number it got when constructed. Null for an invalid source or when memory runs
// out.
GflBitmap* CloneBitmap(const GflBitmap* src) {
    if (!IsValidBitmap(src)) return nullptr;
    auto* b = new (std::nothrow) GflBitmap;
    if (!b) return nullptr;
    b->Data = AllocPixels(src->DataSize());
    if (!b->Data) {
        delete b;
        return nullptr;
    }
    std::memcpy(b->Data, src->Data, src->DataSize());
    b->Type = src->Type;
    b->Origin = src->Origin;
    b->Width = src->Width;
    b->Height = src->Height;
    b->BytesPerLine = src->BytesPerLine;
    b->LinePadding = src->LinePadding;
    b->BitsPerComponent = src->BitsPerComponent;
    b->ComponentsPerPixel = src->ComponentsPerPixel;
    b->BytesPerPixel = src->BytesPerPixel;
    return b;
}

// Clips in two steps, first the rectangle to the source, then the result to the target. With a
// source 100 wide, rect x = -5, w = 20, target x = 3 and a target 12 wide, dx becomes 8, the
// clipped width 15, and 12 - 8 = 4 columns are copied.
int BitBlt(const GflBitmap* src, const GflRect& rect, GflBitmap* dst, int32_t x, int32_t y) {
    if (!IsValidBitmap(src) || !IsValidBitmap(dst)) return kBadBitmap;
    if (src->Type != dst->Type) return kBadParameters;
    GflRect r = rect;
    // Shift the target with the source's clipping, then clip against the target.
    int64_t dx = int64_t{x} + (std::max<int64_t>(r.x, 0) - r.x);
    int64_t dy = int64_t{y} + (std::max<int64_t>(r.y, 0) - r.y);
    // Nothing to copy counts as success here, while Crop refuses an empty rectangle.
    if (!Clip(r, src->Width, src->Height)) return kNoError;
    int64_t sx = r.x, sy = r.y, w = r.w, h = r.h;
    // A target position left of the bitmap drops as many source columns: dx = -3 with w = 15
    // copies 12 columns starting at sx + 3. Rows go the same way.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min<int64_t>(w, dst->Width - dx);
    h = std::min<int64_t>(h, dst->Height - dy);
    if (w <= 0 || h <= 0) return kNoError;
    const int bpp = Channels(src->Type);
    for (int64_t i = 0; i < h; ++i) {
        const uint8_t* s = src->Row(static_cast<int32_t>(sy + i));
        uint8_t* d = dst->Row(static_cast<int32_t>(dy + i));
        // CopyBits touches only the w bits asked for, which keeps the row tails Crop has prepared.
        // For whole-byte types memmove allows the two spans of a row to overlap.
        if (src->Type == BitmapType::Binary) CopyBits(s, sx, d, dx, w);
        else std::memmove(d + dx * bpp, s + sx * bpp, static_cast<size_t>(w * bpp));
    }
    return kNoError;
}

// Cuts in place: the object stays, but Data and Generation change, so row pointers taken earlier
// are no longer valid. On failure the bitmap is as before.
int Crop(GflBitmap* bitmap, const GflRect& rect) {
    detail::ClearFailure();
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    GflRect r = rect;
    if (!Clip(r, bitmap->Width, bitmap->Height)) return kBadParameters;
    int error = 0;
    GflBitmap* out = NewBitmap(bitmap->Type, r.w, r.h, bitmap->LinePadding, bitmap->Origin, &error);
    if (!out) return error;
    // The new memory is unset and BitBlt writes only pixels, so the spare bits and padding get
    // their values here.
    for (int32_t i = 0; i < r.h; ++i) ClearRowTail(out, out->Row(i));
    if (int e = BitBlt(bitmap, r, out, 0, 0)) {
        delete out;
        return e;
    }
    TakeOver(bitmap, out);
    return kNoError;
}

namespace {

// One row of whole-byte pixels of BPP bytes, each from its source column.
template <size_t BPP>
void PickColumns(const uint8_t* s, uint8_t* d, const std::vector<int64_t>& cols) {
    // BPP is a constant, so each memcpy has a fixed size that compilers can turn into plain moves.
    for (size_t x = 0; x < cols.size(); ++x) std::memcpy(d + x * BPP, s + static_cast<size_t>(cols[x]) * BPP, BPP);
}

void ResizeNearest(const GflBitmap* src, GflBitmap* out) {
    const int64_t sw = src->Width, sh = src->Height, dw = out->Width, dh = out->Height;
    std::vector<int64_t> cols(static_cast<size_t>(dw));
    // Takes the source column under the centre of each target pixel. From 10 columns to 4 that is
    // 10/8, 30/8, 50/8 and 70/8, so columns 1, 3, 6 and 8. The result stays below sw, so it needs
    // no clamp.
    for (int64_t x = 0; x < dw; ++x) cols[static_cast<size_t>(x)] = (2 * x + 1) * sw / (2 * dw);
    const int bpp = Channels(src->Type);
    const size_t lineBytes = static_cast<size_t>(out->BytesPerLine);
    int64_t lastSource = -1;
    for (int64_t y = 0; y < dh; ++y) {
        const int64_t sy = (2 * y + 1) * sh / (2 * dh);
        uint8_t* d = out->Row(static_cast<int32_t>(y));
        // Source rows never go backwards, so comparing with the last one finds all repeats. The
        // starting -1 keeps the first row from looking above itself.
        if (sy == lastSource) {  // a row taken again (enlarging): the one just made
            std::memcpy(d, out->Row(static_cast<int32_t>(y - 1)), lineBytes);
            continue;
        }
        lastSource = sy;
        const uint8_t* s = src->Row(static_cast<int32_t>(sy));
        ClearRowTail(out, d);
        switch (src->Type == BitmapType::Binary ? 0 : bpp) {
            case 0:
                for (int64_t x = 0; x < dw; ++x) PutBit(d, x, BitAt(s, cols[static_cast<size_t>(x)]));
                break;
            case 1: PickColumns<1>(s, d, cols); break;
            case 3: PickColumns<3>(s, d, cols); break;
            case 4: PickColumns<4>(s, d, cols); break;
            default:
                for (int64_t x = 0; x < dw; ++x)
                    std::memcpy(d + x * bpp, s + cols[static_cast<size_t>(x)] * bpp, static_cast<size_t>(bpp));
        }
    }
}

// Sample positions of a bilinear resize along one axis: left index, right index, weight of the
// right one in 1/256.
struct Taps {
    std::vector<int32_t> a, b;
    // Runs from 0 to 256 inclusive, since a fraction just below 1 rounds up to 256.
    std::vector<int32_t> w;
};

// Maps the centre of each target pixel into the source. From 4 to 2 the positions are 0.5 and 2.5,
// giving pairs (0, 1) and (2, 3) with weight 128.
Taps MakeTaps(int64_t from, int64_t to) {
    Taps t;
    t.a.resize(static_cast<size_t>(to));
    t.b.resize(static_cast<size_t>(to));
    t.w.resize(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / static_cast<double>(to);
    for (int64_t i = 0; i < to; ++i) {
        double f = (static_cast<double>(i) + 0.5) * scale - 0.5;
        // Positions outside the first and last pixel centres take the edge pixel: from 2 to 4, the
        // first lies at -0.25 and becomes 0. Being non-negative, f is also rounded down by the
        // cast.
        f = std::clamp(f, 0.0, static_cast<double>(from - 1));
        const auto a = static_cast<int64_t>(f);
        const size_t k = static_cast<size_t>(i);
        t.a[k] = static_cast<int32_t>(a);
        t.b[k] = static_cast<int32_t>(std::min<int64_t>(a + 1, from - 1));
        t.w[k] = static_cast<int32_t>(std::lround((f - static_cast<double>(a)) * 256.0));
    }
    return t;
}

// Blends two source columns in each of two source rows for every target sample, each channel on
// its own, alpha included. Only for whole-byte types: bpp would be 0 for Binary.
void ResizeBilinear(const GflBitmap* src, GflBitmap* out) {
    const Taps tx = MakeTaps(src->Width, out->Width);
    const Taps ty = MakeTaps(src->Height, out->Height);
    const int bpp = Channels(src->Type);
    for (int32_t y = 0; y < out->Height; ++y) {
        const size_t ky = static_cast<size_t>(y);
        const uint8_t* r0 = src->Row(ty.a[ky]);
        const uint8_t* r1 = src->Row(ty.b[ky]);
        const int32_t wy = ty.w[ky];
        uint8_t* d = out->Row(y);
        ClearRowTail(out, d);
        for (int32_t x = 0; x < out->Width; ++x) {
            const size_t kx = static_cast<size_t>(x);
            const int32_t a = tx.a[kx] * bpp, b = tx.b[kx] * bpp, wx = tx.w[kx];
            for (int c = 0; c < bpp; ++c) {
                // The row blends are scaled by 256 and the final one by 65536, hence the shift by
                // 16 and half of 65536 for rounding. Samples 100 and 200 with wx = 64 give 32000,
                // which is 125 * 256. The largest sum, 255 * 65536 + 32768, fits in int32.
                const int32_t top = r0[a + c] * (256 - wx) + r0[b + c] * wx;
                const int32_t bottom = r1[a + c] * (256 - wx) + r1[b + c] * wx;
                d[x * bpp + c] = static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
        }
    }
}

}  // namespace

int Resize(GflBitmap* src, GflBitmap** dst, int32_t width, int32_t height, ResizeMethod method) {
    detail::ClearFailure();
    // Cleared before the checks, so a failure leaves the caller with null, not an old pointer.
    if (dst) *dst = nullptr;
    if (!IsValidBitmap(src)) return kBadBitmap;
    if (width <= 0 || height <= 0) return kBadParameters;
    int error = 0;
    // BitmapShape refuses a padding below 1, hence the lower bound.
    GflBitmap* out = NewBitmap(src->Type, width, height, std::max<int>(src->LinePadding, 1), src->Origin, &error);
    if (!out) return error;
    // Single bits cannot hold blended values, so Binary takes the nearest pixel whichever method
    // is asked for.
    if (method == ResizeMethod::Bilinear && src->Type != BitmapType::Binary) ResizeBilinear(src, out);
    else ResizeNearest(src, out);
    // With dst the source stays unchanged and the caller owns the new bitmap; without it, TakeOver
    // moves the pixels into src and deletes the rest.
    if (dst) *dst = out;
    else TakeOver(src, out);
    return kNoError;
}

int FlipHorizontal(GflBitmap* bitmap) {
    detail::ClearFailure();
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    const int32_t w = bitmap->Width;
    if (bitmap->Type == BitmapType::Binary) {
        static const std::array<uint8_t, 256> rev = BitReverseTable();
        const size_t nb = RowBytes(BitmapType::Binary, w);
        // Reversing bytes and bits puts the spare bits in front of the mirrored pixels, and a left
        // shift by their number removes them. Width 10 has 2 bytes and a shift of 6.
        const int shift = static_cast<int>(nb * 8 - static_cast<size_t>(w));  // unused bits of the last byte
        // The extra zero byte lets the shift read tmp[i + 1] for the last byte as well.
        std::vector<uint8_t> tmp(nb + 1, 0);
        for (int32_t y = 0; y < bitmap->Height; ++y) {
            uint8_t* row = bitmap->Row(y);
            for (size_t i = 0; i < nb; ++i) tmp[i] = rev[row[nb - 1 - i]];
            for (size_t i = 0; i < nb; ++i)
                row[i] = static_cast<uint8_t>((tmp[i] << shift) | (shift ? tmp[i + 1] >> (8 - shift) : 0));
            // The shift brought zeros into the spare bits; this sets them to background again.
            ClearRowTail(bitmap, row);
        }
        return kNoError;
    }
    const int bpp = Channels(bitmap->Type);
    for (int32_t y = 0; y < bitmap->Height; ++y) {
        uint8_t* row = bitmap->Row(y);
        // Swaps pixels inwards from both ends; the middle one of an odd width stays in place.
        for (int32_t l = 0, r = w - 1; l < r; ++l, --r) {
            for (int c = 0; c < bpp; ++c) std::swap(row[l * bpp + c], row[r * bpp + c]);
        }
    }
    return kNoError;
}

// Swaps whole rows, padding included, from the outside in. Origin stays as it is, so it is the
// image that turns over, not just its storage order.
int FlipVertical(GflBitmap* bitmap) {
    detail::ClearFailure();
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    const size_t n = static_cast<size_t>(bitmap->BytesPerLine);
    std::vector<uint8_t> tmp(n);
    for (int32_t t = 0, b = bitmap->Height - 1; t < b; ++t, --b) {
        std::memcpy(tmp.data(), bitmap->Row(t), n);
        std::memcpy(bitmap->Row(t), bitmap->Row(b), n);
        std::memcpy(bitmap->Row(b), tmp.data(), n);
    }
    return kNoError;
}

int Negative(GflBitmap* bitmap) {
    detail::ClearFailure();
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    const size_t rb = RowBytes(bitmap->Type, bitmap->Width);
    for (int32_t y = 0; y < bitmap->Height; ++y) {
        uint8_t* row = bitmap->Row(y);
        // Only the three colour bytes are inverted; alpha keeps its value.
        if (bitmap->Type == BitmapType::RGBA) {
            for (size_t i = 0; i < rb; i += 4) {
                row[i] = static_cast<uint8_t>(~row[i]);
                row[i + 1] = static_cast<uint8_t>(~row[i + 1]);
                row[i + 2] = static_cast<uint8_t>(~row[i + 2]);
            }
            continue;
        }
        for (size_t i = 0; i < rb; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        // Inverting whole bytes also cleared the spare bits, which have to be set again.
        if (bitmap->Type == BitmapType::Binary) ClearRowTail(bitmap, row);
    }
    return kNoError;
}

// Gives components of 0 to 255, with Alpha 0 for types that have none. `color` is written only on
// success.
int GetColorAt(const GflBitmap* bitmap, int32_t x, int32_t y, GflColor* color) {
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    if (!color || x < 0 || y < 0 || x >= bitmap->Width || y >= bitmap->Height) return kBadParameters;
    const uint8_t* row = bitmap->Row(y);
    GflColor c;
    switch (bitmap->Type) {
        case BitmapType::Binary: c.Red = c.Green = c.Blue = BitAt(row, x) ? 255 : 0; break;
        case BitmapType::Grey: c.Red = c.Green = c.Blue = row[x]; break;
        case BitmapType::RGB:
            c.Red = row[x * 3];
            c.Green = row[x * 3 + 1];
            c.Blue = row[x * 3 + 2];
            break;
        case BitmapType::RGBA:
            c.Red = row[x * 4];
            c.Green = row[x * 4 + 1];
            c.Blue = row[x * 4 + 2];
            c.Alpha = row[x * 4 + 3];
            break;
    }
    *color = c;
    return kNoError;
}

int SetColorAt(GflBitmap* bitmap, int32_t x, int32_t y, const GflColor& color) {
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    if (x < 0 || y < 0 || x >= bitmap->Width || y >= bitmap->Height) return kBadParameters;
    uint8_t* row = bitmap->Row(y);
    switch (bitmap->Type) {
        // A Binary pixel becomes background from a luma of 128 on and ink below: pure green (150)
        // sets the bit, pure red (76) clears it. Alpha is used only for RGBA.
        case BitmapType::Binary: PutBit(row, x, Luma(color) >= 128); break;
        case BitmapType::Grey: row[x] = Luma(color); break;
        case BitmapType::RGB:
            row[x * 3] = Clamp8(color.Red);
            row[x * 3 + 1] = Clamp8(color.Green);
            row[x * 3 + 2] = Clamp8(color.Blue);
            break;
        case BitmapType::RGBA:
            row[x * 4] = Clamp8(color.Red);
            row[x * 4 + 1] = Clamp8(color.Green);
            row[x * 4 + 2] = Clamp8(color.Blue);
            row[x * 4 + 3] = Clamp8(color.Alpha);
            break;
    }
    return kNoError;
}

}  // namespace gfl
