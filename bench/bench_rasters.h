#pragma once
// Realistic bench images made row by row (any row on its own, the same every time): a colour
// orthophoto-like image (fields of smooth colour with crop stripes, forest grain and roof blocks,
// roads between them, sensor noise) and a scanned map sheet in one bit (grid, contour lines,
// straight boundaries, text-like glyph rows, scanner speckle). LZW and G4 get from these about what
// they get from real photographs and scans, not the near-nothing of a repeating pattern.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline std::uint64_t Hash(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// A small generator for the noise of one row, seeded by the row.
struct RowNoise {
    std::uint64_t s;
    explicit RowNoise(std::uint64_t seed) : s(Hash(seed, 0x5DEECE66Dull) | 1) {}
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<std::uint32_t>(s >> 16);
    }
};

// The colour image: `Row` fills width * 3 bytes of RGB.
class OrthoRows {
public:
    explicit OrthoRows(std::uint32_t width) : w_(width), warp_(width), shade_(width) {
        for (std::uint32_t x = 0; x < width; ++x) {
            warp_[x] = static_cast<float>(35.0 * std::sin(x / 350.0));
            shade_[x] = static_cast<float>(9.0 * std::sin(x / 2300.0) + 5.0 * std::sin(x / 170.0));
        }
    }

    void Row(std::uint32_t y, std::uint8_t* rgb) const {
        const float shift = static_cast<float>(40.0 * std::sin(y / 310.0));
        const float rowShade = static_cast<float>(8.0 * std::sin(y / 1900.0));
        RowNoise noise(y);
        for (std::uint32_t x = 0; x < w_; ++x) {
            const float u = static_cast<float>(x) + shift + 64.f, v = static_cast<float>(y) + warp_[x] + 64.f;
            const int cu = static_cast<int>(u / 420.f), cv = static_cast<int>(v / 330.f);
            const float fu = u - static_cast<float>(cu) * 420.f, fv = v - static_cast<float>(cv) * 330.f;
            const std::uint32_t n = noise.Next();
            const int grain = static_cast<int>(n & 15u) - 8;
            int r, g, b;
            if (fu < 7.f || fv < 7.f) {
                r = g = b = 168 + grain;  // road
                b += 6;
            } else {
                const std::uint64_t h = Hash(static_cast<std::uint64_t>(cu), static_cast<std::uint64_t>(cv));
                static constexpr int kPalette[8][3] = {{86, 118, 52},  {120, 142, 70}, {168, 150, 96}, {190, 172, 110},
                                                       {60, 88, 46},   {140, 120, 90}, {104, 130, 60}, {176, 160, 130}};
                const int* c = kPalette[h & 7u];
                int t = static_cast<int>(shade_[x] + rowShade);
                switch ((h >> 3) & 3u) {
                    case 0:  // crop rows
                        t += (static_cast<int>(u * 0.7f + v * 0.3f) % 9) < 4 ? 10 : -6;
                        break;
                    case 1:  // tree crowns
                        t += static_cast<int>(Hash(x >> 3, y >> 3) & 31u) - 16;
                        break;
                    case 2:  // meadow
                        break;
                    default:  // roofs
                        t += ((x >> 4) + (y >> 4)) & 1u ? 26 : -14;
                }
                if (fu < 10.f || fv < 10.f) t -= 28;  // the edge's shadow
                r = c[0] + t + grain;
                g = c[1] + t + grain;
                b = c[2] + t + static_cast<int>((n >> 4) & 7u) - 4;
            }
            rgb[3 * x] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
            rgb[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
            rgb[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
        }
    }

private:
    std::uint32_t w_;
    std::vector<float> warp_, shade_;
};

// The map sheet: `Row` fills (width + 7) / 8 bytes, the first pixel in the high bit, 1 for ink.
class SheetRows {
public:
    explicit SheetRows(std::uint32_t width) : w_(width), wave_(width) {
        for (std::uint32_t x = 0; x < width; ++x) wave_[x] = static_cast<float>(80.0 * std::sin(x / 500.0));
    }

    void Row(std::uint32_t y, std::uint8_t* bits) const {
        std::memset(bits, 0, (w_ + 7) / 8);
        RowNoise noise(y);
        const bool gridRow = y % 1000u < 3u;
        // A text line in this row: the cells of 1800 x 1300 pixels that hold one, and its row.
        const std::uint32_t cy = y / 1300u;
        for (std::uint32_t x = 0; x < w_; ++x) {
            bool ink = gridRow || x % 1000u < 3u;
            if (!ink) {
                const float t = static_cast<float>(y) - wave_[x] + 1000.f;
                const float k = std::round(t / 140.f);
                ink = std::fabs(t - k * 140.f) < 1.3f;
            }
            if (!ink) ink = (x + 2u * y) % 2311u < 3u || (3u * x + 100000u - y % 100000u) % 2903u < 3u;
            if (!ink) {
                const std::uint32_t cx = x / 1800u;
                const std::uint64_t h = Hash(cx, cy);
                if (h % 3u == 0) {
                    const std::uint32_t ty = cy * 1300u + 200u + static_cast<std::uint32_t>((h >> 8) % 800u);
                    const std::uint32_t tx = cx * 1800u + 100u;
                    if (y >= ty && y < ty + 28u && x >= tx && x < tx + 40u * 22u) {
                        const std::uint32_t ch = (x - tx) / 22u, col = (x - tx) % 22u / 4u, row = (y - ty) / 4u;
                        const std::uint64_t glyph = Hash(h, ch);
                        ink = glyph % 6u != 0 && col < 5u && ((glyph >> (8u + row * 5u + col)) & 1u);
                    }
                }
            }
            if (!ink) ink = noise.Next() % 1000u < 2u;  // speckle
            if (ink) bits[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7u));
        }
    }

private:
    std::uint32_t w_;
    std::vector<float> wave_;
};

}  // namespace bench
