// The clean-up tools on generated drawings of 10^5 and 2x10^5 (and 10^6 and 2x10^6) elements:
// merging chains with forks against GEOSLineMerge_r on the same lines, the overlap check against
// GEOSNode_r, the duplicate and duplicated-id runs (bound by their sort) and documents from spot
// points (time per test point). Twice the elements should take under 2.3x the time.
//
//   bench_vqtool_cleanup [n | --large]     every run at n and 2n (default 10^5)
//   bench_vqtool_cleanup --dubli [n] [runs] the duplicate run alone, interleaved, medians
#include <geos_c.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_common.h"
#include "cleanup/cleanup_run.h"
#include "cleanup/duplicated_ids.h"
#include "cleanup/duplicates.h"
#include "cleanup/merge_lines.h"
#include "model/mb_elements.h"
#include "model/mb_file.h"
#include "cleanup/overlaps.h"
#include "scan/scanner.h"
#include "cleanup/spot_documents.h"
#include "tools/global.h"
#include "vqmodel/operatlink.h"

namespace {

// Chains of four unit segments; every tenth chain start is a fork of three arms.
std::vector<DPoint2dVector> ChainSegments(std::size_t n) {
    std::vector<DPoint2dVector> out;
    out.reserve(n);
    for (std::size_t c = 0; out.size() < n; ++c) {
        const double y = static_cast<double>(c) * 3.0;
        for (int i = 0; i < 4 && out.size() < n; ++i)
            out.push_back({{double(i), y}, {double(i + 1), y}});
        if (c % 10 == 0 && out.size() < n) out.push_back({{0, y}, {-1, y + 1}});
    }
    return out;
}

void Fill(TMBFile& f, const std::vector<DPoint2dVector>& lines, std::uint32_t idModulo = 0) {
    std::uint32_t k = 0;
    for (const DPoint2dVector& l : lines) {
        auto* e = new TMBLineElement(MBK_LINESTRING);
        e->Points() = l;
        e->obiekt_typid = 500;
        if (idModulo) e->Setobiekt_typid(1 + (k++ % idModulo), 0, 51);
        e->Refresh();
        f.addElement(e, nullptr, false);
    }
}

double Time(const std::function<void()>& f) {
    const bench::Stopwatch w;
    f();
    return w.Seconds();
}

double GeosRun(const std::vector<DPoint2dVector>& lines, bool node) {
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> parts;
    for (const DPoint2dVector& l : lines) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(l.size()), 2);
        for (unsigned i = 0; i < l.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, l[i].x, l[i].y);
        parts.push_back(GEOSGeom_createLineString_r(h, s));
    }
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
    const double t = Time([&] { GEOSGeom_destroy_r(h, node ? GEOSNode_r(h, all) : GEOSLineMerge_r(h, all)); });
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    return t;
}

// The duplicate run on the lines with a tenth of them copied once more.
double DuplicatesSeconds(const std::vector<DPoint2dVector>& lines) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    Fill(f, lines);
    Fill(f, std::vector<DPoint2dVector>(lines.begin(), lines.begin() + static_cast<long>(lines.size() / 10)));
    TCleanupRun run(&f);
    const double t = Time([&] { DeleteDuplicates(run, false); });
    VQadGlobal().SetF(nullptr);
    return t;
}

// "--dubli n runs": the duplicate run alone at n and 2n, in interleaved pairs; medians.
int DuplicatesOnly(std::size_t n, int runs) {
    const std::vector<DPoint2dVector> small = ChainSegments(n), large = ChainSegments(2 * n);
    std::vector<double> a, b, ratio;
    for (int i = 0; i < runs; ++i) {
        a.push_back(DuplicatesSeconds(small));
        b.push_back(DuplicatesSeconds(large));
        ratio.push_back(b.back() / a.back());
    }
    std::printf("dubli, %d interleaved pairs: %zu median %.4f s (min %.4f), %zu median %.4f s (min %.4f), "
                "2n/n median of ratios %.2f; peak memory %.1f MB\n",
                runs, n, bench::Median(a), *std::min_element(a.begin(), a.end()), 2 * n, bench::Median(b),
                *std::min_element(b.begin(), b.end()), bench::Median(ratio),
                static_cast<double>(bench::StatusKb("VmHWM")) / 1024.0);
    return 0;
}

struct Row {
    double merge, lineMerge, overlaps, node, duplicates, kryt, perPoint;
};

Row Measure(std::size_t n) {
    Row r{};
    const std::vector<DPoint2dVector> lines = ChainSegments(n);
    {
        TMBFile f;
        VQadGlobal().SetF(&f);
        Fill(f, lines);
        TProcessedPositions processed;
        TCleanupRun run(&f);
        r.merge = Time([&] { MergeLinearObjects(run, processed, {}); });
    }
    r.lineMerge = GeosRun(lines, false);
    {
        TMBFile f;
        VQadGlobal().SetF(&f);
        Fill(f, lines);
        TCleanupRun run(&f);
        r.overlaps = Time([&] { CheckOverlaps(run, {}); });
    }
    r.node = GeosRun(lines, true);
    r.duplicates = DuplicatesSeconds(lines);
    {
        TMBFile f;
        VQadGlobal().SetF(&f);
        Fill(f, lines, static_cast<std::uint32_t>(n));  // every id once: no reports
        TCleanupRun run(&f);
        r.kryt = Time([&] {
            TVQStaticScanner& s = run.Scanner(true);
            s.Run(true);
            std::vector<TMBElement*> all = run.Found();
            GroupDuplicatedIds(all);
        });
    }
    {
        TMBFile f;
        VQadGlobal().SetF(&f);
        Fill(f, lines);
        OperatLink doc;
        doc.SetYear(2010);
        doc.SetNumber(1);
        const std::size_t points = 10000;
        for (std::size_t i = 0; i < points; ++i) {
            auto* p = new TMBPunktElement;
            p->origin = lines[i % lines.size()][0];
            p->Refresh();
            p->SetDokSygn(doc, 'K');
            f.addElement(p, nullptr, false);
        }
        OperatLink found;
        r.perPoint = Time([&] {
                         for (std::size_t i = 0; i < points; ++i) FindSpotPointDocument(found, lines[i % lines.size()][0], 0.01);
                     }) /
                     static_cast<double>(points);
    }
    VQadGlobal().SetF(nullptr);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--dubli")
        return DuplicatesOnly(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000,
                              std::max(5, argc > 3 ? std::atoi(argv[3]) : 7));
    // "--large": 10^6 and 2x10^6; a number: that many and twice as many.
    const bool large = argc > 1 && std::string(argv[1]) == "--large";
    std::size_t base = large ? 1000000 : 100000;
    if (argc > 1 && !large) base = std::strtoul(argv[1], nullptr, 10);
    std::printf("%10s %9s %9s %9s %9s %9s %9s %12s\n", "elements", "merge", "LineMerge", "overlaps", "Node",
                "dubli", "KRYT", "per point");
    Row rows[2];
    for (int k = 0; k < 2; ++k) {
        const std::size_t n = base * static_cast<std::size_t>(k + 1);
        rows[k] = Measure(n);
        const Row& r = rows[k];
        std::printf("%10zu %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %12.3e\n", n, r.merge, r.lineMerge, r.overlaps, r.node,
                    r.duplicates, r.kryt, r.perPoint);
        std::fflush(stdout);
    }
    std::printf("ratios 2n/n: merge %.2f overlaps %.2f dubli %.2f KRYT %.2f; merge/LineMerge %.2f, overlaps/Node %.2f\n",
                rows[1].merge / rows[0].merge, rows[1].overlaps / rows[0].overlaps,
                rows[1].duplicates / rows[0].duplicates, rows[1].kryt / rows[0].kryt,
                rows[1].merge / rows[1].lineMerge, rows[1].overlaps / rows[1].node);
    return 0;
}
