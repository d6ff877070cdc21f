/*
 * Builds the calibration grid and does the index arithmetic on it, and makes the section frame
 * that goes with a full sheet. The functions keep no state: the caller holds the points and the
 * active index, and passes both back in. Indices follow BuildGrid's row order, so stepping by one
 * moves along a row and then on to the next row up.
 */
#include "tools/calibration/kalibr_grid.h"

#include <cmath>

#include "tools/core/object_codes.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "sheets/sheet_schemes.h"

namespace kalibr {

std::vector<DPoint3d> BuildGrid(const DPoint2d& ld, const DPoint2d& pg, int across, int down) {
    std::vector<DPoint3d> grid;
    const double w = pg.x - ld.x, h = pg.y - ld.y;
    // Written as a negated comparison so that a NaN extent is refused as well as a negative one.
    if (across < 2 || down < 2 || !(w >= 0) || !(h >= 0)) return grid;
    // Along a zero extent every point would fall on the same place: one is enough.
    const int nx = w > 0 ? across : 1, ny = h > 0 ? down : 1;
    // A row of n points has n - 1 gaps: 9 points over a width of 500 stand 62.5 apart, 6 over a
    // height of 800 stand 160 apart.
    const double sx = w / (across - 1), sy = h / (down - 1);
    grid.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) grid.push_back({ld.x + i * sx, ld.y + j * sy, 0.0});
    return grid;
}

bool GridTakesFrame(int across, int down) { return across == 9 && down == 6; }

bool ResolveSheet(const std::string& name, bool u2000, Sheet& out) {
    DPoint3d corner, size;
    int scale = 0;
    const int rc = u2000 ? SheetCornersOfName2000(name, &corner, &size, &scale)
                         : SheetCornersOfName1965(name, &corner, &size, &scale);
    // On failure out is left as the caller passed it.
    if (rc != 0 || scale <= 0) return false;
    out.corner = {corner.x, corner.y};
    out.size = {size.x, size.y};
    out.scale = static_cast<std::uint32_t>(scale);
    return true;
}

std::uint16_t SystemIdOfName(const std::string& name, bool u2000) {
    if (name.empty() || name[0] < '0' || name[0] > '9') return 0;
    // A name starting with 6 gives 6 in the 1965 system and 7 in the 2000 system.
    return static_cast<std::uint16_t>(name[0] - '0' + (u2000 ? 1 : 0));
}

std::unique_ptr<TMBRamkaElement> MakeFrame(const DPoint2d& ld, double width, double height, const std::string& name,
                                           std::uint32_t scale, bool u2000) {
    auto frame = std::make_unique<TMBRamkaElement>();
    frame->obiekt_typid = objtype::kSectionFrame;
    frame->lowerLeft = ld;
    frame->width = width;
    frame->height = height;
    frame->fixedFlags = true;
    if (scale != 0 && !name.empty()) {
        frame->sheet = name;
        frame->scale = scale;
        frame->csId = SystemIdOfName(name, u2000);
        frame->hasSheet = true;
    }
    frame->Refresh();
    return frame;
}

int NearestPoint(const std::vector<DPoint3d>& grid, const DPoint2d& p) {
    int best = -1;
    double bestD = 3.4028234663852886e38;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const double d = std::hypot(grid[k].x - p.x, grid[k].y - p.y);
        // The strict comparison keeps the earlier of two equally near points, and a NaN distance
        // can't win.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

int StepIndex(int index, int step, std::size_t count) {
    if (count == 0) return 0;
    const int n = static_cast<int>(count);
    const int next = index + step;
    // With 54 points, 53 + 1 goes to 0 and 0 - 1 goes to 53. A step past an end lands on the
    // opposite end, whatever its length.
    if (next >= n) return 0;
    if (next < 0) return n - 1;
    return next;
}

}  // namespace kalibr
