// World <-> pixel <-> tile conversions and the small shared helpers.
#include "pixel_world.h"

#include <climits>
#include <cmath>

// The tests come before the cast because casting NaN or an out-of-range double to int is undefined
// in C++.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

void WorldToPixel(const GEOREF_& g, int pixW, int pixH, double x, double y, int& row, int& col) {
    row = TruncToInt((y - g.Y) / g.Height * pixH + 0.5);
    col = TruncToInt((x - g.X) / g.Width * pixW + 0.5);
}

void PixelToWorld(const GEOREF_& g, int pixW, int pixH, int row, int col, double& x, double& y) {
    x = g.X + g.Width / pixW * col;
    y = g.Y + g.Height / pixH * row;
}

// Turns the point by -AngleW about the origin (X, Y), which lines it up with the raster's axes,
// and then converts it as if unturned. Only negative results are limited here; WorldToTileRotated
// adds the upper limits.
void WorldToPixelRotated(const GEOREF_& g, int pixW, int pixH, double x, double y, int& row, int& col) {
    const double e = -g.AngleW * kPi / 180.0;
    const double c = std::cos(e), s = std::sin(e);
    const double xr = g.X + c * (x - g.X) - s * (y - g.Y);
    const double yr = g.Y + s * (x - g.X) + c * (y - g.Y);
    WorldToPixel(g, pixW, pixH, xr, yr, row, col);
    if (row < 0) row = 0;
    if (col < 0) col = 0;
}

void WorldToPixelCell(const GEOREF_& g, int pixW, int pixH, double x, double y, int& row, int& col) {
    const double a = g.AngleW * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double u = c * (x - g.X) + s * (y - g.Y);
    const double v = -s * (x - g.X) + c * (y - g.Y);
    // The floor keeps points before the origin apart from the first pixel: -0.2 gives column -1,
    // where truncation would give 0.
    col = TruncToInt(std::floor(u / g.Width * pixW));
    row = TruncToInt(std::floor(v / g.Height * pixH));
}

namespace {

// Columns run along the angle t, in radians, and rows a quarter turn counter-clockwise from it, so
// the origin (X, Y) stays pixel (0, 0) at any angle.
void PixelToWorldAt(const GEOREF_& g, int pixW, int pixH, int row, int col, double t, double& x, double& y) {
    const double u = g.Width / pixW * col;
    const double v = g.Height / pixH * row;
    x = g.X + std::cos(t) * u + std::cos(t + kPi / 2.0) * v;
    y = g.Y + std::sin(t) * u + std::sin(t + kPi / 2.0) * v;
}

// Tile indices of pixel (row, col); false when the pixel lies outside the tile table.
bool PixelToTile(const TileSizeTable& tiles, int row, int col, int& tileRow, int& tileCol, int& rowInTile,
                 int& colInTile) {
    if (tiles.empty() || tiles[0].empty() || tiles[0][0].empty()) return false;
    // The size of the first tile stands for the whole level, so the divisions below hold only for
    // a level with one tile size.
    const TileSize size = tiles[0][0][0];
    if (size.Width <= 0 || size.Height <= 0) return false;
    if (row < 0 || col < 0) return false;
    const int tr = row / size.Height;
    const int tc = col / size.Width;
    if (static_cast<size_t>(tc) >= tiles[0].size() || static_cast<size_t>(tr) >= tiles[0][tc].size()) return false;
    tileRow = tr;
    tileCol = tc;
    // With tile height 256, row 700 falls in tile row 2 at 700 - 512 = 188.
    rowInTile = row - tr * size.Height;
    colInTile = col - tc * size.Width;
    return true;
}

}  // namespace

void PixelToWorldRotated(const GEOREF_& g, int pixW, int pixH, int row, int col, double& x, double& y) {
    PixelToWorldAt(g, pixW, pixH, row, col, g.AngleW * kPi / 180.0, x, y);
}

// The turn comes from angleRad, in radians, and not from the AngleW of g. The colour call takes
// the column before the row, and its result is returned as it is.
int PixelToWorldWithColour(const gfl::GflBitmap* bitmap, const GEOREF_& g, int pixW, int pixH, int row, int col,
                           double& x, double& y, gfl::GflColor& colour, double angleRad) {
    PixelToWorldAt(g, pixW, pixH, row, col, angleRad, x, y);
    return gfl::GetColorAt(bitmap, col, row, &colour);
}

int PutPixelAtWorld(gfl::GflBitmap* bitmap, int pixW, int pixH, const Point2& point, const GEOREF_& g,
                    const gfl::GflColor& colour) {
    int row = 0, col = 0;
    WorldToPixel(g, pixW, pixH, point.x, point.y, row, col);
    return gfl::SetColorAt(bitmap, col, row, colour);
}

bool WorldToTile(const GEOREF_& g, int pixW, int pixH, const TileSizeTable& tiles, double x, double y, int& tileRow,
                 int& tileCol, int& rowInTile, int& colInTile) {
    int row = 0, col = 0;
    WorldToPixel(g, pixW, pixH, x, y, row, col);
    return PixelToTile(tiles, row, col, tileRow, tileCol, rowInTile, colInTile);
}

bool WorldToTileRotated(const GEOREF_& g, int pixW, int pixH, const TileSizeTable& tiles, double x, double y,
                        int& tileRow, int& tileCol, int& rowInTile, int& colInTile) {
    int row = 0, col = 0;
    WorldToPixelRotated(g, pixW, pixH, x, y, row, col);
    // The upper limit goes first: a pixH of 0 gives row -1 here, which the later test lifts back
    // to 0.
    if (row > pixH - 1) row = pixH - 1;
    if (col > pixW - 1) col = pixW - 1;
    if (row < 0) row = 0;
    if (col < 0) col = 0;
    return PixelToTile(tiles, row, col, tileRow, tileCol, rowInTile, colInTile);
}

double IntLog(int base, int value) {
    return std::trunc(std::log(static_cast<double>(value)) / std::log(static_cast<double>(base)));
}

double Determinant3(const double m[9]) {
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[6] * m[4] * m[2] - m[7] * m[5] * m[0] -
           m[8] * m[3] * m[1];
}

void SetColumn3(double m[9], int k, double v0, double v1, double v2) {
    if (k < 0 || k > 2) return;
    m[k] = v0;
    m[3 + k] = v1;
    m[6 + k] = v2;
}

void CopyMatrix3(const double source[9], double target[9]) {
    for (int i = 0; i < 9; ++i) target[i] = source[i];
}

namespace {
HostSetProgressFn g_hostProgress = nullptr;
}

void SetHostProgressHook(HostSetProgressFn fn) { g_hostProgress = fn; }

bool HostProgressHooked() { return g_hostProgress != nullptr; }

void HostProgressStep(int value, int decimals) {
    if (!g_hostProgress) return;
    const double scale = std::pow(10.0, decimals);
    const double c = std::trunc(value * scale);
    // Only multiples of 10 in the scaled value pass. With decimals 1, value 37 becomes 370 and is
    // reported as 37; with decimals 0, 37 is dropped and 40 goes through.
    if (!std::isfinite(c) || std::fmod(c, 10.0) != 0.0) return;
    g_hostProgress(TruncToInt(c / scale));
}

std::string ChangeFileExtension(const std::string& fileName, const std::string& ext) {
    const size_t sep = fileName.find_last_of("/\\");
    const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
    // A dot in a folder name must not count: in "a.b/c" the dot at 1 lies before the name at 4, so
    // ext is appended to the whole path.
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return fileName + ext;
    return fileName.substr(0, dot) + ext;
}

std::string FileNameOf(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}
