// Parcel settlement of a 100 x 100 parcel grid (10^4 parcels, each cut by land-use strips) against
// the same areas made by GEOS: GEOSPolygonize_r of the noded parcel and contour boundaries and
// GEOSArea_r of every face (the run should stay within 2x), and 2.5 x 10^3 parcels for the growth.
#include <QApplication>
#include <geos_c.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "host_binding.h"
#include "model/mb_elements.h"
#include "model/mb_file.h"
#include "msgbox.h"
#include "resbank_exports.h"
#include "register/rozlicz_settle.h"
#include "tests/parcel_grid.h"
#include "tools/global.h"
#include "measure/ulmaarea.h"
#include "vqadintf.h"
#include "plugin/vqmain.h"
#include "plugin/vqtoolhdr.h"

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

double GeosReference(const std::vector<DPoint2dVector>& parcels, const std::vector<DPoint2dVector>& contours,
                     double& total) {
    GEOSContextHandle_t h = GEOS_init_r();
    const auto faces = [h, &total](const std::vector<DPoint2dVector>& lines) {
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
        for (int k = 0; k < GEOSGetNumGeometries_r(h, polygons); ++k) {
            double a = 0;
            GEOSArea_r(h, GEOSGetGeometryN_r(h, polygons, k), &a);
            total += a;
        }
        GEOSGeom_destroy_r(h, polygons);
        GEOSGeom_destroy_r(h, noded);
        GEOSGeom_destroy_r(h, all);
    };
    const bench::Stopwatch w;
    faces(parcels);
    faces(contours);
    const double t = w.Seconds();
    GEOS_finish_r(h);
    return t;
}

// The run's parts alone: both assemblies with their labels, then the pairing of the areas.
void Parts(TMBFile& f) {
    TVQadUlmaArea parcels, contours;
    parcels.plik = contours.plik = &f;
    bench::Stopwatch w;
    parcels.LadujObiekty(1001);
    parcels.ZlozObszary();
    parcels.LadujOpisy(1006, true);
    contours.LadujObiekty(1030);
    contours.ZlozObszary();
    contours.LadujOpisy(1031, true);
    const double assembly = w.Seconds();
    w = bench::Stopwatch();
    TVQadZnajdzPolygonRoliczenieVEC results;
    parcels.RozliczPoligony(results, contours, true);
    std::printf("  assembly %.3f s, pairing %.3f s\n", assembly, w.Seconds());
}

void Settle(int n) {
    TMBFile f;
    const std::vector<DPoint2dVector> contours = Draw(f, n);
    std::vector<DPoint2dVector> parcels;
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(f.getElement(p)); l && l->Getobiekt_typid() == 1001)
            parcels.push_back(l->Points());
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
    const bench::Stopwatch w;
    const bool done = s.RunParcels(&f);
    const double t = w.Seconds();
    double area = 0;
    const double ref = GeosReference(parcels, contours, area);
    std::printf("settling %d parcels: %.3f s (%s, %d settled, %d errors); GEOS polygonize + area %.3f s; ratio %.2f\n",
                n * n, t, done ? "done" : "stopped", s.Settled(), s.Errors(), ref, t / ref);
    Parts(f);
    VQadGlobal().SetF(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/bench_settle_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) {
        setenv("VQAD_INI", (std::string(dir) + "/vqad.ini").c_str(), 1);
        setenv("VQAD_MAIN_DIR", dir, 1);
    }
    QApplication app(argc, argv);
    TMBFile scratch;
    VQadGlobal().SetF(&scratch);
    if (!NewTVQadInterface() || _TRscWersja() != 65592 || !VqtoolhdrInitialize() || !CheckHostVersion(true) ||
        !PluginAttach()) {
        std::printf("the plug-in did not attach\n");
        return 1;
    }
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    Settle(50);
    Settle(argc > 1 ? std::atoi(argv[1]) : 100);
    PluginDetach();
    VqtoolhdrFinalize();
    if (dir) std::system((std::string("rm -rf ") + dir).c_str());
    return 0;
}
