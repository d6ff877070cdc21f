/*
 * Routes sheet questions by system id, either to the built-in schemes or to UkladWsp objects that
 * parse a definition text. The text comes from the virtual DajParamUkladuMapy, so a subclass
 * decides which definition systems exist. Parsed definitions for point lookups are kept in objects
 * shared by the whole library and reloaded when the system changes. The range listing builds on
 * these lookups: it snaps the range to sheets, samples it on a grid, names the sheet at each
 * sample, and keeps those whose rectangle touches the area.
 */
#include "sheet_systems.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "sheet_schemes.h"
#include "sheet_text.h"
#include "ukladwsp.h"
#include "vcl/vcl.h"

namespace {

// One copy for the library: the definition objects of the corner, names and single-name
// operations, made on first use, and the system whose definition the last two hold.
struct LoadedDefinitions {
    std::unique_ptr<UkladWsp> corners, names, name;
    // Zero means that no system is held. The corners object has no such mark because DajWspSekcji
    // sets its definition again on every call.
    int namesSystem = 0, nameSystem = 0;
};

LoadedDefinitions& Loaded() {
    // Created on the first call and shared by all SheetSystems instances, so the held ids apply
    // across them.
    static LoadedDefinitions loaded;
    return loaded;
}

UkladWsp& Object(std::unique_ptr<UkladWsp>& slot) {
    if (!slot) slot = std::make_unique<UkladWsp>("");
    return *slot;
}

constexpr double kShrink = 0.001;

}  // namespace

// The corners of named sheets over one run: a definition system's text is read and parsed on the
// first name and kept to the run's end; the built-in schemes answer as DajWspSekcji does.
class SheetSystems::RunCorners {
public:
    // Keeps a reference to the SheetSystems, which must outlive this object.
    RunCorners(SheetSystems& systems, int system) : systems_(systems), system_(system) {}

    int Of(DPoint3d* corner, DPoint3d* size, int* scale, std::string& name) {
        if (SchemeOf(system_) != SheetScheme::Definition) return systems_.DajWspSekcji(corner, size, scale, name, system_);
        if (system_ == 0 || name.empty()) return 1;
        const std::size_t bracket = name.find('[');
        if (bracket != std::string::npos) name = vcl::Trim(name.substr(0, bracket));
        // The flag is set before reading, so a system without a definition is asked only once;
        // later names find no object and get 1.
        if (!read_) {
            read_ = true;
            const std::string param = systems_.DajParamUkladuMapy(static_cast<unsigned>(system_));
            if (param.empty()) return 1;
            // A separate object from the shared corners one, so a DajWspSekcji call during the run
            // cannot replace its definition.
            definition_ = std::make_unique<UkladWsp>("");
            definition_->SetDefinition(param);
        }
        if (!definition_) return 1;
        return definition_->SheetCorners(name, corner, size, scale);
    }

private:
    SheetSystems& systems_;
    int system_;
    bool read_ = false;
    std::unique_ptr<UkladWsp> definition_;
};

SheetScheme SchemeOf(int system) {
    // Every id outside the built-in ranges, 0 and negatives included, counts as a definition
    // system, so callers for which 0 is invalid must test it themselves.
    if (system >= 1 && system <= 5) return SheetScheme::System1965;
    if (system >= 6 && system <= 9) return SheetScheme::System2000;
    if (system == 99) return SheetScheme::Local;
    return SheetScheme::Definition;
}

void SheetSystems::ForgetLoadedDefinitions() {
    // Only the marks are reset. The objects remain, and the next lookup of a nonzero system sees a
    // different id and loads its definition again.
    Loaded().namesSystem = 0;
    Loaded().nameSystem = 0;
}

int SheetSystems::DajWspSekcji(DPoint3d* corner, DPoint3d* size, int* scale, std::string& name, int system) {
    if (system == 0 || name.empty()) return 1;
    const std::size_t bracket = name.find('[');
    if (bracket != std::string::npos) name = vcl::Trim(name.substr(0, bracket));
    switch (SchemeOf(system)) {
        case SheetScheme::System1965: return SheetCornersOfName1965(name, corner, size, scale);
        case SheetScheme::System2000: return SheetCornersOfName2000(name, corner, size, scale);
        case SheetScheme::Local: return SheetCornersOfNameLocal(name, corner, size, scale);
        case SheetScheme::Definition: break;
    }
    // The text is read afresh on each call, so a changed definition takes effect at once, at the
    // cost of a parse per name. RunCorners avoids that cost for long runs.
    const std::string param = DajParamUkladuMapy(static_cast<unsigned>(system));
    if (param.empty()) return 1;
    UkladWsp& u = Object(Loaded().corners);
    u.SetDefinition(param);
    return u.SheetCorners(name, corner, size, scale);
}

int SheetSystems::DajNazwySekcji(std::string& names, const DPoint3d& point, int scale, int system) {
    // Cleared first, so after a failed built-in lookup the caller finds an empty string, not an
    // earlier result.
    names.clear();
    std::string n;
    int code = 0;
    switch (SchemeOf(system)) {
        case SheetScheme::System1965: code = SheetNameOfPoint1965(point, scale, &n, nullptr, nullptr); break;
        case SheetScheme::System2000: code = SheetNameOfPoint2000(point, scale, &n, nullptr, nullptr); break;
        case SheetScheme::Local: code = SheetNameOfPointLocal(point, scale, &n, nullptr, nullptr); break;
        case SheetScheme::Definition:
            if (!DefinitionsAvailable()) return 1;
            return Definition(Loaded().names, Loaded().namesSystem, system).SheetNameOfPoint(&names, point, scale);
    }
    if (code == 0) names = n;
    return code;
}

int SheetSystems::DajNazweSekcji(std::string& name, DPoint3d* corner, DPoint3d* size, const DPoint3d& point,
                                 int scale, int system) {
    name.clear();
    std::string n;
    int code = 0;
    switch (SchemeOf(system)) {
        case SheetScheme::System1965: code = SheetNameOfPoint1965(point, scale, &n, corner, size); break;
        case SheetScheme::System2000: code = SheetNameOfPoint2000(point, scale, &n, corner, size); break;
        case SheetScheme::Local: code = SheetNameOfPointLocal(point, scale, &n, corner, size); break;
        case SheetScheme::Definition:
            if (!DefinitionsAvailable()) return 1;
            // Uses its own slot, apart from the one in DajNazwySekcji, so alternating the two
            // operations between different systems does not force a reload each time.
            return Definition(Loaded().name, Loaded().nameSystem, system).SheetOfPoint(&name, corner, size, point, scale);
    }
    if (code == 0) name = n;
    return code;
}

UkladWsp& SheetSystems::Definition(std::unique_ptr<UkladWsp>& slot, int& held, int system) {
    UkladWsp& u = Object(slot);
    if (held != system) {
        // If reading or setting the definition throws, the mark stays 0 and the next call loads
        // again instead of trusting a half-loaded object.
        held = 0;  // a refused definition leaves the object empty
        u.SetDefinition(DajParamUkladuMapy(static_cast<unsigned>(system)));
    }
    held = system;
    return u;
}

// Copies the points to the two-dimensional type, dropping z, and passes null when there are none,
// so that the range is used instead.
void SheetSystems::okresl_sekcje_w_randze(const double* range, const DPoint3d* points, int count, std::string& out,
                                          int snapScale, int system, int sheetScale) {
    std::vector<TzqDPoint3d> v;
    if (points && count > 0) {
        v.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) v.emplace_back(points[i].x, points[i].y);
    }
    okresl_sekcje_w_randze(range, v.empty() ? nullptr : v.data(), static_cast<int>(v.size()), out, snapScale, system,
                           sheetScale);
}

void SheetSystems::okresl_sekcje_w_randze(const double* range, const TzqDPoint3d* vertices, int count,
                                          std::string& out, int snapScale, int system, int sheetScale) {
    if (!range && !vertices) return;
    TzqPoligonEx area(4);
    double xl, yl, xh, yh;
    if (vertices && count > 0) {
        // A ring needs three vertices; fewer name no area.
        if (count < 3) return;
        area.Assign(vertices, static_cast<std::size_t>(count));
        // With a polygon, its bounding box replaces the range for snapping and sampling; the
        // polygon itself still decides which sheets are listed.
        xl = area.xlow, yl = area.ylow, xh = area.xhigh, yh = area.yhigh;
    } else {
        xl = range[0], yl = range[1], xh = range[2], yh = range[3];
        area.Rectangle(xl, yl, xh - xl, yh - yl, 0.0);
    }
    const bool byPolygon = vertices && count > 0;
    // An upper edge lying exactly on a sheet border would otherwise snap to the next sheet,
    // because the built-in schemes give a border to the higher cell.
    xh -= kShrink;
    yh -= kShrink;

    // A definition system's corners come from one parse of its definition for the whole run.
    RunCorners corners(*this, system);

    // Snap both corners to the corners of their sheets.
    auto snap = [&](double& x, double& y) {
        std::string name;
        DPoint3d c, s;
        // The point is first turned into a sheet name at snapScale, and that name into a corner.
        // If either end has no sheet, the listing stops with out unchanged.
        if (DajNazweSekcji(name, &c, &s, DPoint3d(x, y), snapScale, system) != 0) return false;
        int sc = 0;
        if (corners.Of(&c, &s, &sc, name) != 0) return false;
        x = c.x;
        y = c.y;
        return true;
    };
    if (!snap(xl, yl) || !snap(xh, yh)) return;

    // The standard sheet size for a scale: 2000 gives 1600 x 1000. The product is taken in 64 bits
    // because large scales would overflow an int.
    double w = (static_cast<long long>(sheetScale) * 800) / 1000;
    double h = (static_cast<long long>(sheetScale) * 500) / 1000;
    // A scheme whose sheets are smaller than the standard step would be skipped between samples.
    {
        std::string name;
        DPoint3d c, s;
        // The test point is moved slightly inwards so that it falls inside the first sheet, not on
        // its border. The step is only ever reduced, since a larger one could jump over sheets.
        if (DajNazweSekcji(name, &c, &s, DPoint3d(xl + kShrink, yl + kShrink), sheetScale, system) == 0) {
            if (s.x > 0 && s.x < w) w = s.x;
            if (s.y > 0 && s.y < h) h = s.y;
        }
    }
    // A very small scale rounds down to a zero step, which would make the divisions below
    // meaningless.
    if (!(w > 0) || !(h > 0)) return;
    // Rounded up, and the loops include both ends: a distance of 4000 with step 1600 gives 3, so
    // four samples. When both ends snap to the same corner, one sample remains.
    const long long nx = static_cast<long long>(std::ceil((xh - xl) / w));
    const long long ny = static_cast<long long>(std::ceil((yh - yl) / h));

    std::unordered_set<std::string> listed;
    // Holds names as they are written in out, with dots for the 1965 zones, while weighed holds
    // them as the lookup returns them. The two sets must stay separate.
    for (const std::string& line : sheets::SplitLines(out)) listed.insert(line);
    // Names already weighed in this run: each sheet is found again by every sample inside it.
    std::unordered_set<std::string> weighed;

    TzqPoligonEx cell(6), sheet(6);
    std::string names;
    for (long long i = 0; i <= nx; ++i) {
        for (long long j = 0; j <= ny; ++j) {
            const double x = xl + i * w, y = yl + j * h;
            DPoint3d at(x, y);
            if (byPolygon) {
                // Discards grid cells away from the polygon before the costlier name lookup.
                cell.Rectangle(x, y, w, h, kShrink);
                if (!PolygonsTouch(cell, area)) continue;
                at = DPoint3d(x + kShrink, y + kShrink);
            }
            // The code can be ignored for the built-in schemes: names is cleared on entry, so a
            // point outside them gives nothing to loop over.
            DajNazwySekcji(names, at, sheetScale, system);
            for (std::string& name : sheets::SplitLines(names)) {
                // Recorded before the tests, so a sheet that is rejected is not examined again at
                // its other samples.
                if (name.empty() || !weighed.insert(name).second) continue;
                DPoint3d c, s;
                int sc = 0;
                // This call may cut the name at "[", so the shortened form is what gets listed,
                // and names differing only in that tail are caught by listed.
                if (corners.Of(&c, &s, &sc, name) != 0) continue;
                sheet.Rectangle(c.x, c.y, s.x, s.y, kShrink);
                // Needed for plain ranges too, since snapping can move samples outside the
                // requested area.
                if (!PolygonsTouch(sheet, area)) continue;
                if (SchemeOf(system) == SheetScheme::System1965) {
                    std::string grouped;
                    // Grouping comes after the corner lookup and before the duplicate test, so
                    // "14241307" is compared and written as "142.413.07".
                    GroupDigitsByThree(grouped, name);
                    if (!grouped.empty()) name = grouped;
                }
                if (!listed.insert(name).second) continue;
                out += name + "\r\n";
            }
        }
    }
}
