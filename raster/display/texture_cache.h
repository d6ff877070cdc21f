#pragma once
// Texture objects of the colour tiles, kept while the tiles they were made from stay the same.
// A tile is uploaded again only when its bitmap (known by its generation, never by its address:
// a new raster may stand where a freed one stood), its size or the colour effect it was made
// with changes, or after Forget; rasters no longer drawn release their textures at the next Prune.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "gfl/gfl.h"

struct GFLIMG;

struct TextureUploadStats {
    int Uploads = 0;
    size_t Bytes = 0;
};

// A part of a held tile in its texels (X, Y from its first row); Width 0: the whole tile.
struct TexturePart {
    int X = 0, Y = 0, Width = 0, Height = 0;
};
// Edge of the blocks a large held tile goes up in.
constexpr int kTextureBlock = 1024;

class TextureCache {
public:
    // The texture name for tile [level][column][row] of the raster, bound to GL_TEXTURE_2D;
    // uploaded now when it has none or when it is stale (a tile made from an edge strip is made
    // only then). effectKey identifies the pixel transfer set by the caller. 0 when the raster
    // has no such tile or its pixel format is one OpenGL does not take.
    // shift > 0 uploads the tile halved that many times (ReducedTileSize).
    unsigned Bind(const GFLIMG& raster, int level, int column, int row, int shift, uint64_t effectKey,
                  TextureUploadStats& stats);
    // A part of held tile [level][column][row], uploaded straight from the tile's pixels.
    unsigned Bind(const GFLIMG& raster, int level, int column, int row, const TexturePart& part, uint64_t effectKey,
                  TextureUploadStats& stats);
    // Preview tile [column][row] of a raster whose full pixels are still being read.
    unsigned BindPreview(const GFLIMG& raster, int column, int row, uint64_t effectKey, TextureUploadStats& stats);
    void ReleasePreview(const GFLIMG* raster);  // its preview textures, once its full tiles are in
    void Forget(const GFLIMG* raster);  // its textures are remade at the next draw
    void ForgetAll();
    void Prune(const std::set<const GFLIMG*>& drawn);  // deletes the textures of the others
    size_t TextureCount() const;

private:
    struct Tile {
        unsigned Name = 0;
        uint64_t Source = 0;  // generation of the held bitmap the tile came from
        int Width = 0, Height = 0;
        uint64_t EffectKey = 0;
        bool Valid = false;
    };
    struct Key {
        int Level, Column, Row;  // Level -1: a preview tile
        int PartX = -1, PartY = -1;  // -1: the whole tile
        auto operator<=>(const Key&) const = default;
    };
    std::map<const GFLIMG*, std::map<Key, Tile>> rasters_;
    static void Release(std::map<Key, Tile>& tiles);
};

// Internal and transfer formats of a tile by its pixel layout (RGB, RGBA or luminance); false for
// a layout no texture takes.
bool TileTextureFormat(const gfl::GflBitmap& tile, int& internalFormat, unsigned& format);
