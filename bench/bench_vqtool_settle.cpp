// Parcel settlement of a 100 x 100 parcel grid (10^4 parcels, each cut by land-use strips) and of a
// 32 x 32 one (about a tenth, for the growth) against GEOS doing the same work: the parcel and the
// contour boundaries noded and polygonized (GEOSUnaryUnion_r, GEOSPolygonize_r), then the overlay
// of every parcel with the strips an STRtree finds for it (GEOSIntersection_r, GEOSArea_r). Every
// measurement is a child process of its own on one processor (the drawing built before the
// clock), the sides interleaved round by round; medians, peak memory of each child.
//
//   bench_vqtool_settle [n [runs]]   compare at n x n and about n / sqrt(10) squared (default 100, 5)
//   bench_vqtool_settle ours|geos N  one measurement on an N x N grid
#include <QApplication>
#include <geos_c.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_common.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "resbank/resbank_exports.h"
#include "tools/register/rozlicz_settle.h"
#include "vqad/tests/parcel_grid.h"
#include "vqad/state/global.h"
#include "tools/measure/ulmaarea.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqmain.h"
#include "tools/plugin/vqtoolhdr.h"

namespace {

constexpr double kSide = 10.0;

// Parcels of the grid; contours as vertical strips 3 units off the parcel columns, one label each.
std::vector<DPoint2dVector> Draw(TMBFile& f, int n) {
    parcelgrid::Make(f, n, kSide, false, false);
    std::vector<DPoint2dVector> contours;
    const double top = n * kSide;
    for (int i = 0; i <= n; ++i) {
        const double x = i == 0 ? 0 : i == n ? top : i * kSide + 3;
        contours.push_back({{x, 0}, {x, top}});
        if (i < n) {
            const double next = i + 1 == n ? top : (i + 1) * kSide + 3;
            parcelgrid::AddText(f, 1031, {(x + next) / 2, top / 2 + 1.3}, i % 2 ? "R/IV" : "Ł/V");
        }
    }
    contours.push_back({{0, 0}, {top, 0}});
    contours.push_back({{0, top}, {top, top}});
    for (const auto& c : contours) parcelgrid::AddLine(f, 1030, c);
    return contours;
}

// GEOS's side: both sets of boundaries polygonized, then each parcel cut by the strips it meets.
int GeosReference(const std::vector<DPoint2dVector>& parcels, const std::vector<DPoint2dVector>& contours) {
    GEOSContextHandle_t h = GEOS_init_r();
    const auto faces = [h](const std::vector<DPoint2dVector>& lines) {
        std::vector<GEOSGeometry*> parts;
        for (const auto& l : lines) {
            GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(l.count()), 2);
            for (int i = 0; i < l.count(); ++i) GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), l[i].x, l[i].y);
            parts.push_back(GEOSGeom_createLineString_r(h, s));
        }
        GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                        static_cast<unsigned>(parts.size()));
        GEOSGeometry* noded = GEOSUnaryUnion_r(h, all);
        const GEOSGeometry* input[] = {noded};
        GEOSGeometry* polygons = GEOSPolygonize_r(h, input, 1);
        GEOSGeom_destroy_r(h, noded);
        GEOSGeom_destroy_r(h, all);
        return polygons;
    };
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    GEOSGeometry* lots = faces(parcels);
    GEOSGeometry* strips = faces(contours);
    GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
    for (int k = 0; k < GEOSGetNumGeometries_r(h, strips); ++k) {
        const GEOSGeometry* g = GEOSGetGeometryN_r(h, strips, k);
        GEOSSTRtree_insert_r(h, tree, g, const_cast<GEOSGeometry*>(g));
    }
    struct Visit {
        GEOSContextHandle_t h;
        const GEOSGeometry* lot;
        double total = 0;
        int pieces = 0;
    } visit{h, nullptr};
    for (int k = 0; k < GEOSGetNumGeometries_r(h, lots); ++k) {
        visit.lot = GEOSGetGeometryN_r(h, lots, k);
        GEOSSTRtree_query_r(
            h, tree, visit.lot,
            [](void* item, void* data) {
                auto& v = *static_cast<Visit*>(data);
                GEOSGeometry* piece = GEOSIntersection_r(v.h, v.lot, static_cast<const GEOSGeometry*>(item));
                double a = 0;
                if (piece && GEOSArea_r(v.h, piece, &a) && a > 0) {
                    v.total += a;
                    ++v.pieces;
                }
                GEOSGeom_destroy_r(v.h, piece);
            },
            &visit);
    }
    GEOSSTRtree_destroy_r(h, tree);
    GEOSGeom_destroy_r(h, strips);
    GEOSGeom_destroy_r(h, lots);
    bench::EmitSince(w, base);
    std::printf("  GEOS: %d pieces, area %.1f\n", visit.pieces, visit.total);
    GEOS_finish_r(h);
    return 0;
}

// Our side: the settlement's run on the drawing.
int Settle(TMBFile& f) {
    f.ClearUndo();
    VQadGlobal().SetF(&f);
    TSettlementOptions o;
    o.jrParcels = false;
    TParcelSettlement s(o);
    s.parseLabel = [](const std::string& label, TVQadKlasouz& r, std::string&) {
        const auto slash = label.find('/');
        r.uzytek = label.substr(0, slash);
        r.klasa = slash == std::string::npos ? std::string() : label.substr(slash + 1);
        return true;
    };
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    const bool done = s.RunParcels(&f);
    bench::EmitSince(w, base);
    std::printf("  ours: %s, %d settled, %d errors\n", done ? "done" : "stopped", s.Settled(), s.Errors());
    VQadGlobal().SetF(nullptr);
    return done ? 0 : 1;
}

int Measure(int argc, char** argv) {
    const std::string side = argv[1];
    const int n = std::atoi(argv[2]);
    TMBFile f;
    const std::vector<DPoint2dVector> contours = Draw(f, n);
    if (side == "geos") {
        std::vector<DPoint2dVector> parcels;
        for (filefposTYP p = 1; p < f.ElementCount(); ++p)
            if (const auto* l = dynamic_cast<const TMBLineElement*>(f.getElement(p)); l && l->Getobiekt_typid() == 1001)
                parcels.push_back(l->Points());
        return GeosReference(parcels, contours);
    }
    if (side != "ours") return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/bench_settle_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) {
        setenv("VQAD_INI", (std::string(dir) + "/vqad.ini").c_str(), 1);
        setenv("VQAD_MAIN_DIR", dir, 1);
    }
    int qargc = 1;
    QApplication app(qargc, argv);
    TMBFile scratch;
    VQadGlobal().SetF(&scratch);
    int rc = 1;
    if (!NewTVQadInterface() || _TRscWersja() != 65592 || !VqtoolhdrInitialize() || !CheckHostVersion(true) ||
        !PluginAttach()) {
        std::printf("the plug-in did not attach\n");
    } else {
        win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
        rc = Settle(f);
        PluginDetach();
        VqtoolhdrFinalize();
    }
    VQadGlobal().SetF(nullptr);
    if (dir) std::filesystem::remove_all(dir);
    (void)argc;
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::isdigit(static_cast<unsigned char>(argv[1][0]))) return Measure(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int small = std::max(2, static_cast<int>(std::lround(n / std::sqrt(10.0))));
    std::vector<bench::Measured> at[2];
    for (int k = 0; k < 2; ++k) {
        const std::string size = std::to_string(k ? n : small);
        const std::vector<bench::Variant> v{{"ours", {"ours", size}}, {"geos overlay", {"geos", size}}};
        at[k] = bench::RunInterleaved(argv[0], v, runs);
        bench::Report(("settling " + size + " x " + size + " parcels").c_str(), v, at[k], {{0, 1}});
    }
    bench::Summary summary;
    summary.Ratio("settlement / GEOS polygonize + overlay (" + std::to_string(n * n) + " parcels)", at[1][0], at[1][1],
                  "<= 0.8");
    summary.Ratio("settlement / GEOS (" + std::to_string(small * small) + " parcels)", at[0][0], at[0][1], "<= 0.8");
    const std::string g = "growth " + std::to_string(n * n) + " / " + std::to_string(small * small) + " parcels: ";
    summary.Ratio(g + "ours", at[1][0], at[0][0], "~10");
    summary.Ratio(g + "GEOS", at[1][1], at[0][1]);
    summary.Print();
    return 0;
}
