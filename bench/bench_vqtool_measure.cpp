// Measuring, escarpment and symbology on large drawings: escarpment edges of 10^4 and 10^5
// segments (crossings through the R-tree, O(t log n), the same ticks as the linear rule), a click
// of area by point among 10^6 line elements against the polygon finder's own search there (under
// 1.2x), and a symbology change of 5 x 10^4 selected elements against 2.5 x 10^4 (linear, one
// repaint of the view).
#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/plugin/narzedzia.h"
#include "tools/measure/pomiar.h"
#include "resbank/resbank_exports.h"
#include "tools/drawing/skarpa_ticks.h"
#include "tools/editing/symbology.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/core/tool_options.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqmain.h"
#include "tools/plugin/vqtmain.h"
#include "tools/plugin/vqtoolhdr.h"

namespace {

// A wavy top edge of n segments and a bottom edge two to three units below it.
void Edges(std::size_t n, std::vector<TSkarpaOdcinek>& top, std::vector<TSkarpaOdcinek>& bottom) {
    // The caller's vectors are emptied first, so both edges hold exactly n segments with matching
    // indices.
    top.clear();
    bottom.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        // A function of x alone, so the end of segment i and the start of segment i + 1 come out
        // as the same value and the edge has no gaps. The bottom lies 2.3 to 2.7 below it: 2.5
        // less a cosine term of at most 0.2.
        const auto y = [](double v) { return 0.3 * std::sin(v * 0.7); };
        top.push_back({{x, y(x)}, {x + 1, y(x + 1)}});
        bottom.push_back({{x, y(x) - 2.5 + 0.2 * std::cos(x)}, {x + 1, y(x + 1) - 2.5 + 0.2 * std::cos(x + 1)}});
    }
}

// Times the ticks, then checks the fast crossing search against the linear one outside the clock.
void Escarpment(std::size_t n) {
    std::vector<TSkarpaOdcinek> top, bottom, ticks, bisectors;
    Edges(n, top, bottom);
    TMZSkarpaPar params;
    const double t = bench::MedianSeconds(3, [&] { ComputeSkarpaTicks(top, bottom, 0.5, params, ticks, bisectors); });
    // The linear rule on a sample of the normals gives the same crossings.
    const TSkarpaKrawedz edge(bottom);
    std::size_t same = 0, sample = 0;
    // Samples at least 200 ticks when there are that many: 20000 ticks give a step of 100 and 200
    // samples. Below 200 the division yields 0, and without the lower bound of 1 the loop would
    // never advance.
    for (std::size_t i = 0; i < ticks.size(); i += std::max<std::size_t>(1, ticks.size() / 200), ++sample) {
        const DPoint2d p = ticks[i].a;
        const DPoint2d d = ticks[i].b - p;
        DPoint2d a, b;
        const bool ta = edge.NearestCrossing(p, p + d, a), tb = NearestCrossingLinear(bottom, p, p + d, b);
        // The two agree when both miss, or when both hit the very same point, compared without
        // tolerance. After a miss the points are not compared, since they hold no crossing.
        same += ta == tb && (!ta || a == b) ? 1 : 0;
    }
    std::printf("escarpment of %zu segments: %zu ticks in %.3f s (%.2f us a tick); linear rule agrees on %zu of %zu\n",
                n, ticks.size(), t, 1e6 * t / static_cast<double>(std::max<std::size_t>(ticks.size(), 1)), same,
                sample);
}

// n is the number of cells along a side of the grid, not the number of lines: 707 gives 2 * 707 *
// 708 = 1001112 lines.
void AreaByPoint(int n) {
    TMBFile f;
    parcelgrid::Make(f, n, 10.0, false, false);
    f.ClearUndo();
    VQadGlobal().SetF(&f);
    // The fixed seed makes repeated runs ask for the same 200 cells. The upper bound is n - 1
    // because the distribution includes both ends.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, n - 1);
    std::vector<DPoint2d> points;
    for (int i = 0; i < 200; ++i) points.push_back(parcelgrid::LabelPoint(cell(rng), cell(rng), 10.0));
    // One finder serves all the points, so each search begins with clear and createskaner; that
    // preparation belongs to the measured time.
    TVQadZnajdzPolygon finder;
    const double search = bench::MedianSeconds(3, [&] {
        for (const DPoint2d& p : points) {
            finder.clear();
            finder.createskaner(true);
            finder.punkt = p;
            finder.ZnajdzPolygonByPunkt();
        }
    });
    // The same points go through the tool, so what its time exceeds the finder's by is the tool's
    // own work on top of a search.
    TMBPomiarAreaByPkt tool(nullptr);
    const double click = bench::MedianSeconds(3, [&] {
        for (const DPoint2d& p : points) tool.AddAreaPoint(DPoint3d(p.x, p.y));
    });
    // Starting from a size_t keeps the whole product out of int, which a large grid would
    // overflow. Both times cover 200 points, hence the division to get milliseconds for one.
    std::printf("area by point among %zu lines: click %.3f ms, finder search %.3f ms (ratio %.2f)\n",
                static_cast<std::size_t>(2) * n * (n + 1), 1e3 * click / 200, 1e3 * search / 200, click / search);
    VQadGlobal().SetF(nullptr);
}

// Needs the plug-in attached, since the tool is looked up in Narzedzia and the check box in
// vqtmainFrm; main calls it only after PluginAttach has succeeded.
void Symbology(std::size_t n) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    for (std::size_t i = 0; i < n; ++i) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->add(DPoint2d{0, static_cast<double>(i)});
        l->add(DPoint2d{10, static_cast<double>(i)});
        l->Refresh();
        // addElement returns the position that setSelect takes, so each line is selected as soon
        // as it is stored.
        f.setSelect(1, f.addElement(l, nullptr, false));
    }
    f.ClearUndo();
    auto* tool = dynamic_cast<TMBToolSymb*>(Narzedzia->Find("TMBToolSymb"));
    toolopt::SetDown("symbSetTB", true);
    // Set through the property name, so the widget's concrete class is not needed. Both options
    // are chosen before the clock starts.
    vqtmainFrm->findChild<QWidget*>(QStringLiteral("symbGrubChB"))->setProperty("checked", true);
    const bench::Stopwatch w;
    tool->DataPoint(nullptr);
    const double t = w.Seconds();
    std::printf("symbology change of %zu selected elements: %.3f s (%.2f us each)\n", n, t, 1e6 * t / static_cast<double>(n));
    VQadGlobal().SetF(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // A platform chosen by the caller is kept; the default has to be in place before the
    // QApplication is constructed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/bench_measure_XXXXXX";
    // mkdtemp rewrites the X's in tmpl itself, so dir points into that array. On failure it is
    // null, and both the settings path and the final removal are skipped.
    const char* dir = mkdtemp(tmpl);
    if (dir) setenv("VQAD_INI", (std::string(dir) + "/vqad.ini").c_str(), 1);
    QApplication app(argc, argv);
    const int grid = argc > 1 ? std::atoi(argv[1]) : 707;  // 2n(n+1) lines: 10^6 at 707

    // These two work on plain segments and need neither a drawing nor the plug-in, so they run
    // before it is attached.
    Escarpment(10000);
    Escarpment(100000);

    // Serves as the current drawing while the plug-in attaches; the measurements below then set
    // their own.
    TMBFile scratch;
    VQadGlobal().SetF(&scratch);
    // The steps run from left to right and the first failure stops the rest, so PluginAttach is
    // reached only when the interface, the version checks and the initialization have all
    // succeeded.
    if (!NewTVQadInterface() || _TRscWersja() != 65592 || !VqtoolhdrInitialize() || !CheckHostVersion(true) ||
        !PluginAttach()) {
        std::printf("the plug-in did not attach\n");
        return 1;
    }
    // Answers every message box with Yes, so no measurement waits for a user.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDYES; });
    AreaByPoint(grid);
    // For linear work the printed microseconds per element should stay about equal between the two
    // sizes.
    Symbology(25000);
    Symbology(50000);
    // Taken down in the reverse order of the start: detach first, then finalize.
    PluginDetach();
    VqtoolhdrFinalize();
    if (dir) std::system((std::string("rm -rf ") + dir).c_str());
    return 0;
}
