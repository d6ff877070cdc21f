// Texture objects of the colour tiles.
#include "texture_cache.h"

#include "gl_api.h"
#include "raster/core/raster_levels.h"

// Maps raster tiles to OpenGL texture names and uploads pixels only when the stored record no
// longer matches. A bind checks the tile and its format, finds or creates its record under raster
// and key, binds the name, compares generation, size and effect key, and uploads on a mismatch.
// Whole tiles, parts and previews share one map and differ by key, so they do not overwrite one
// another. Forgetting only marks records stale, while pruning and preview release delete the
// textures. Binding and deleting need the OpenGL context current.
bool TileTextureFormat(const gfl::GflBitmap& tile, int& internalFormat, unsigned& format) {
    switch (tile.Type) {
        case gfl::BitmapType::RGB: internalFormat = GL_RGB; format = GL_RGB; return true;
        case gfl::BitmapType::RGBA: internalFormat = GL_RGBA; format = GL_RGBA; return true;
        case gfl::BitmapType::Grey: internalFormat = GL_LUMINANCE; format = GL_LUMINANCE; return true;
        default: return false;
    }
}

// A return of 0 comes before any record is made or any binding changed, so the previously bound
// texture is still bound and the caller must not draw with it.
unsigned TextureCache::Bind(const GFLIMG& raster, int level, int column, int row, int shift, uint64_t effectKey,
                            TextureUploadStats& stats) {
    const gfl::GflBitmap* source = TextureTileSource(raster, level, column, row);
    int internalFormat = 0;
    unsigned format = 0;
    if (!source || !TileTextureFormat(*source, internalFormat, format) || !source->Data) return 0;
    const TileSize size = ReducedTileSize(
        raster.TileSizes.at(static_cast<size_t>(level)).at(static_cast<size_t>(column)).at(static_cast<size_t>(row)),
        shift);
    if (size.Width < 1 || size.Height < 1) return 0;
    // The key leaves out shift, so one tile has one texture whatever its reduction. A 256-wide
    // tile bound at shift 0 and then at shift 1 fails the width test (256 against 128) and is
    // uploaded again under the same name.
    Tile& t = rasters_[&raster][Key{level, column, row}];
    // A name the current context does not know (the host made a new context) is made afresh.
    if (t.Name != 0 && !glIsTexture(t.Name)) t = Tile{};
    if (t.Name == 0) glGenTextures(1, &t.Name);
    glBindTexture(GL_TEXTURE_2D, t.Name);
    const bool fresh = t.Valid && t.Source == source->Generation && t.Width == size.Width &&
                       t.Height == size.Height && t.EffectKey == effectKey;
    if (!fresh) {
        // Declared outside the upload call so that a bitmap made for this bind lives until
        // glTexImage2D has copied its pixels.
        gfl::BitmapPtr made;
        const gfl::GflBitmap& tile = *TextureTile(raster, level, column, row, shift, made);
        // OpenGL's default row alignment is 4, which would read a tightly packed 5-pixel RGB row
        // of 15 bytes as 16 and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, tile.LinePadding > 0 ? tile.LinePadding : 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, tile.Width, tile.Height, 0, format, GL_UNSIGNED_BYTE,
                     tile.Data);
        t = Tile{t.Name, source->Generation, size.Width, size.Height, effectKey, true};
        ++stats.Uploads;
        stats.Bytes += tile.DataSize();
    }
    return t.Name;
}

// Takes pixels straight from the held bitmap, with no reduction. A part of zero width is refused,
// so whole tiles must go through the overload with shift.
unsigned TextureCache::Bind(const GFLIMG& raster, int level, int column, int row, const TexturePart& part,
                            uint64_t effectKey, TextureUploadStats& stats) {
    const gfl::GflBitmap* source = TextureTileSource(raster, level, column, row);
    int internalFormat = 0;
    unsigned format = 0;
    if (!source || !TileTextureFormat(*source, internalFormat, format) || !source->Data) return 0;
    // Only a held tile of its own size has its texels in place.
    const TileSize size =
        raster.TileSizes.at(static_cast<size_t>(level)).at(static_cast<size_t>(column)).at(static_cast<size_t>(row));
    // The part must lie wholly inside the bitmap, because glTexImage2D reads from the offsets set
    // below without knowing where the data ends.
    if (source->Width != size.Width || source->Height != size.Height || part.Width < 1 || part.Height < 1 ||
        part.X < 0 || part.Y < 0 || part.X + part.Width > source->Width || part.Y + part.Height > source->Height)
        return 0;
    // The part's corner belongs to the key, so the block at (0, 0) stays apart from the whole
    // tile, whose corner is (-1, -1).
    Tile& t = rasters_[&raster][Key{level, column, row, part.X, part.Y}];
    if (t.Name != 0 && !glIsTexture(t.Name)) t = Tile{};
    if (t.Name == 0) glGenTextures(1, &t.Name);
    glBindTexture(GL_TEXTURE_2D, t.Name);
    const bool fresh = t.Valid && t.Source == source->Generation && t.Width == part.Width &&
                       t.Height == part.Height && t.EffectKey == effectKey;
    if (!fresh) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, source->LinePadding > 0 ? source->LinePadding : 1);
        // Row length is the full bitmap's width, so OpenGL steps over the pixels outside the part.
        // For a part at X 1024 in a 2048-wide tile, each row skips 1024 pixels and the next row
        // starts 2048 further on.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, source->Width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, part.X);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, part.Y);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, part.Width, part.Height, 0, format, GL_UNSIGNED_BYTE,
                     source->Data);
        // Unpack state outlives the call. The other uploads here never set the skips, so values
        // left behind would shift their first pixel.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        t = Tile{t.Name, source->Generation, part.Width, part.Height, effectKey, true};
        ++stats.Uploads;
        stats.Bytes += static_cast<size_t>(part.Width) * static_cast<size_t>(part.Height) * source->BytesPerPixel;
    }
    return t.Name;
}

unsigned TextureCache::BindPreview(const GFLIMG& raster, int column, int row, uint64_t effectKey,
                                   TextureUploadStats& stats) {
    if (column < 0 || row < 0 || static_cast<size_t>(column) >= raster.PreviewTiles.size() ||
        static_cast<size_t>(row) >= raster.PreviewTiles[static_cast<size_t>(column)].size())
        return 0;
    const gfl::GflBitmap* tile = raster.PreviewTiles[static_cast<size_t>(column)][static_cast<size_t>(row)].get();
    int internalFormat = 0;
    unsigned format = 0;
    if (!tile || !tile->Data || !TileTextureFormat(*tile, internalFormat, format)) return 0;
    // Level -1 keeps previews apart from full tiles and sorts them first, which ReleasePreview
    // relies on.
    Tile& t = rasters_[&raster][Key{-1, column, row}];
    if (t.Name != 0 && !glIsTexture(t.Name)) t = Tile{};
    if (t.Name == 0) glGenTextures(1, &t.Name);
    glBindTexture(GL_TEXTURE_2D, t.Name);
    const bool fresh = t.Valid && t.Source == tile->Generation && t.Width == tile->Width &&
                       t.Height == tile->Height && t.EffectKey == effectKey;
    if (!fresh) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, tile->LinePadding > 0 ? tile->LinePadding : 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, tile->Width, tile->Height, 0, format, GL_UNSIGNED_BYTE,
                     tile->Data);
        t = Tile{t.Name, tile->Generation, tile->Width, tile->Height, effectKey, true};
        ++stats.Uploads;
        stats.Bytes += tile->DataSize();
    }
    return t.Name;
}

void TextureCache::Release(std::map<Key, Tile>& tiles) {
    for (auto& [key, tile] : tiles)
        if (tile.Name) glDeleteTextures(1, &tile.Name);
    tiles.clear();
}

void TextureCache::ReleasePreview(const GFLIMG* raster) {
    const auto it = rasters_.find(raster);
    if (it == rasters_.end()) return;
    // Preview keys (level -1) come first.
    auto& tiles = it->second;
    // Stops at the first full tile, since Level is the first member compared in a key. Erase
    // returns the next iterator, as the erased one is no longer valid.
    for (auto t = tiles.begin(); t != tiles.end() && t->first.Level < 0;) {
        if (t->second.Name) glDeleteTextures(1, &t->second.Name);
        t = tiles.erase(t);
    }
}

// Makes no OpenGL calls: the names stay, and the next bind uploads into them.
void TextureCache::Forget(const GFLIMG* raster) {
    if (auto it = rasters_.find(raster); it != rasters_.end())
        for (auto& [key, tile] : it->second) tile.Valid = false;
}

void TextureCache::ForgetAll() {
    for (auto& [raster, tiles] : rasters_)
        for (auto& [key, tile] : tiles) tile.Valid = false;
}

// Compares raster addresses without reading through them, so a record may be dropped after its
// raster is gone.
void TextureCache::Prune(const std::set<const GFLIMG*>& drawn) {
    for (auto it = rasters_.begin(); it != rasters_.end();) {
        if (drawn.count(it->first)) {
            ++it;
        } else {
            Release(it->second);
            it = rasters_.erase(it);
        }
    }
}

size_t TextureCache::TextureCount() const {
    size_t n = 0;
    for (const auto& [raster, tiles] : rasters_) n += tiles.size();
    return n;
}
