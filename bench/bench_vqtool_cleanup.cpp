// The clean-up tools on a generated drawing of n and 10n lines (default 10^5) with chains and forks,
// crossings, shared (collinear overlapping) segments, exact duplicates and near-duplicates: merging
// chains against GEOSLineMerge_r on the same lines, the overlap check (segments shared by two lines)
// against the same search through a GEOS STRtree of segments and beside GEOSNode_r, the
// duplicate run beside a plain sort of its keys, the duplicated-id run and documents from spot
// points; merging again on chains that merge whole, where every line but a chain's first goes.
// Every measurement is a child process of its own on one processor (the drawing built before the
// clock, its undo kept), the sides interleaved round by round; medians, peak memory of each child.
//
//   bench_vqtool_cleanup [n [runs]]     compare at n and 10n (default 100000, 5 rounds)
//   bench_vqtool_cleanup SIDE n         one measurement: merge|linemerge|overlaps|segtree|node|dubli|sort|
//                                       kryt|spot, whole-merge|whole-linemerge on chains of 50 lines that
//                                       merge whole
//   bench_vqtool_cleanup SIDE n FILE    merge|overlaps on the drawing of a .vqd file (bench_host_desktop's
//                                       core)
#include <geos_c.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "bench_common.h"
#include "tools/core/cleanup_run.h"
#include "tools/cleanup/duplicated_ids.h"
#include "tools/cleanup/duplicates.h"
#include "tools/cleanup/merge_lines.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/cleanup/overlaps.h"
#include "vqad/scan/scanner.h"
#include "tools/cleanup/spot_documents.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/operatlink.h"

namespace {

// Chains of four unit segments 3 apart; every tenth chain start is a fork of three arms, every
// fifth chain has a segment lying along two of its own (a shared stretch), every seventh is
// crossed by a slanted line, every twentieth has a copy of its first segment and, ten chains on,
// a copy of its second moved by a hair (a near-duplicate).
std::vector<DPoint2dVector> Lines(std::size_t n) {
    std::vector<DPoint2dVector> out;
    out.reserve(n);
    const auto add = [&](DPoint2dVector l) {
        if (out.size() < n) out.push_back(std::move(l));
    };
    for (std::size_t c = 0; out.size() < n; ++c) {
        const double y = static_cast<double>(c) * 3.0;
        for (int i = 0; i < 4; ++i) add({{double(i), y}, {double(i + 1), y}});
        if (c % 10 == 0) add({{0, y}, {-1, y + 1}});
        if (c % 5 == 0) add({{0.5, y}, {2.5, y}});
        if (c % 7 == 0) add({{1.5, y - 1}, {2.5, y + 1}});
        if (c % 20 == 0) add({{0, y}, {1, y}});
        if (c % 20 == 10) add({{1, y + 1e-6}, {2, y + 1e-6}});
    }
    return out;
}

// Chains of 50 unit segments 3 apart that merge whole (no forks, no crossings); every other
// chain has its segments drawn the other way, every third one is drawn from its far end.
std::vector<DPoint2dVector> WholeChains(std::size_t n) {
    std::vector<DPoint2dVector> out;
    out.reserve(n);
    constexpr int kLength = 50;
    for (std::size_t c = 0; out.size() < n; ++c) {
        const double y = static_cast<double>(c) * 3.0;
        for (int k = 0; k < kLength && out.size() < n; ++k) {
            const int i = c % 3 == 0 ? kLength - 1 - k : k;
            DPoint2dVector l{{double(i), y}, {double(i + 1), y}};
            if (c % 2) std::swap(l[0], l[1]);
            out.push_back(std::move(l));
        }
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

// Times f alone (the input is ready) and emits its clock and processor seconds and peak memory.
int Emit(const std::function<void()>& f) {
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    f();
    bench::EmitSince(w, base);
    return 0;
}

int Geos(const std::vector<DPoint2dVector>& lines, bool node) {
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> parts;
    for (const DPoint2dVector& l : lines) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(l.size()), 2);
        for (unsigned i = 0; i < l.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, l[i].x, l[i].y);
        parts.push_back(GEOSGeom_createLineString_r(h, s));
    }
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
    Emit([&] { GEOSGeom_destroy_r(h, node ? GEOSNode_r(h, all) : GEOSLineMerge_r(h, all)); });
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    return 0;
}

// The overlap check's own job through GEOS: every segment of every line in an STRtree, each
// segment's envelope queried and the segments of other lines with the same two ends (either way
// round) counted. Tree and queries are timed, the lines made before.
int GeosSharedSegments(const std::vector<DPoint2dVector>& lines) {
    GEOSContextHandle_t h = GEOS_init_r();
    struct Segment {
        DPoint2d a, b;
        std::size_t line;
    };
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t k = 1; k < lines[i].size(); ++k) segments.push_back({lines[i][k - 1], lines[i][k], i});
    std::vector<GEOSGeometry*> shapes;
    shapes.reserve(segments.size());
    for (const Segment& g : segments) {
        GEOSCoordSequence* c = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, c, 0, g.a.x, g.a.y);
        GEOSCoordSeq_setXY_r(h, c, 1, g.b.x, g.b.y);
        shapes.push_back(GEOSGeom_createLineString_r(h, c));
    }
    std::size_t shared = 0;
    Emit([&] {
        GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
        for (std::size_t i = 0; i < segments.size(); ++i) GEOSSTRtree_insert_r(h, tree, shapes[i], &segments[i]);
        struct Query {
            const Segment* of;
            std::size_t* shared;
        };
        for (std::size_t i = 0; i < segments.size(); ++i) {
            Query q{&segments[i], &shared};
            GEOSSTRtree_query_r(
                h, tree, shapes[i],
                [](void* item, void* data) {
                    const auto* o = static_cast<const Segment*>(item);
                    const auto* q = static_cast<Query*>(data);
                    const Segment& s = *q->of;
                    if (o->line != s.line && ((o->a == s.a && o->b == s.b) || (o->a == s.b && o->b == s.a)))
                        ++*q->shared;
                },
                &q);
        }
        GEOSSTRtree_destroy_r(h, tree);
    });
    std::fprintf(stderr, "segtree: %zu shared segment pairs\n", shared / 2);
    for (GEOSGeometry* g : shapes) GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    return 0;
}

// What the duplicate run sorts by, copied out of the drawing's elements: a plain sort of these is
// the floor of the run.
struct PlainKey {
    MBRange range;
    std::uint32_t crc, id;
    filefposTYP position;
    std::uint16_t type;
    std::uint8_t rank;
    auto Tied() const {
        return std::tie(type, rank, crc, range.xlow, range.ylow, range.xhigh, range.yhigh, range.zlow, range.zhigh, id);
    }
};

int Measure(std::string side, std::size_t n, const char* file) {
    const bool whole = side.rfind("whole-", 0) == 0;
    if (whole) side = side.substr(6);
    const std::vector<DPoint2dVector> lines = file ? std::vector<DPoint2dVector>{} : whole ? WholeChains(n) : Lines(n);
    if (side == "linemerge" || side == "node") return Geos(lines, side == "node");
    if (side == "segtree") return GeosSharedSegments(lines);
    TMBFile f;
    VQadGlobal().SetF(&f);
    std::string why;
    if (file && !f.LoadVqd(file, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    if (!file) Fill(f, lines, side == "kryt" ? static_cast<std::uint32_t>(n) : 0);  // kryt: every id once, no reports
    TCleanupRun run(&f);
    int rc = 0;
    if (side == "merge") {
        TProcessedPositions processed;
        Emit([&] { MergeLinearObjects(run, processed, {}); });
    } else if (side == "overlaps") {
        Emit([&] { CheckOverlaps(run, {}); });
    } else if (side == "dubli") {
        Emit([&] { DeleteDuplicates(run, false); });
    } else if (side == "sort") {
        Emit([&] {
            std::vector<PlainKey> keys;
            keys.reserve(n);
            for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
                const TMBElement& e = *f.getElement(p);
                keys.push_back({e.GetRange(), e.crc, e.obiekt_id.id, p, e.Getobiekt_typid(), e.rank});
            }
            std::sort(keys.begin(), keys.end(), [](const PlainKey& a, const PlainKey& b) { return a.Tied() > b.Tied(); });
        });
    } else if (side == "kryt") {
        Emit([&] {
            TVQStaticScanner& s = run.Scanner(true);
            s.Run(true);
            std::vector<TMBElement*> all = run.Found();
            GroupDuplicatedIds(all);
        });
    } else if (side == "spot") {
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
        Emit([&] {
            for (std::size_t i = 0; i < points; ++i) FindSpotPointDocument(found, lines[i % lines.size()][0], 0.01);
        });
    } else {
        rc = 2;
    }
    VQadGlobal().SetF(nullptr);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && !std::isdigit(static_cast<unsigned char>(argv[1][0])))
        return Measure(argv[1], std::strtoul(argv[2], nullptr, 10), argc == 4 ? argv[3] : nullptr);
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* sides[] = {"merge",   "linemerge", "overlaps",    "node",            "dubli",  "sort",
                           "kryt",    "spot",      "whole-merge", "whole-linemerge", "segtree"};
    std::vector<bench::Measured> at[2];
    for (int k = 0; k < 2; ++k) {
        const std::string size = std::to_string(k ? 10 * n : n);
        std::vector<bench::Variant> v;
        for (const char* side : sides) v.push_back({side, {side, size}});
        at[k] = bench::RunInterleaved(argv[0], v, runs);
        bench::Report(("clean-up on " + size + " lines (spot: 10^4 points)").c_str(), v, at[k],
                      {{0, 1}, {2, 10}, {2, 3}, {4, 5}, {8, 9}});
    }
    bench::Summary summary;
    const std::string big = " (" + std::to_string(10 * n) + ")";
    summary.Ratio("merge / GEOSLineMerge_r" + big, at[1][0], at[1][1], "<= 1");
    summary.Ratio("merge / GEOSLineMerge_r, chains merging whole (" + std::to_string(n) + ")", at[0][8], at[0][9],
                  "<= 0.8");
    summary.Ratio("merge / GEOSLineMerge_r, chains merging whole" + big, at[1][8], at[1][9], "<= 0.8");
    summary.Ratio("overlap check / GEOS STRtree of segments, same ends (" + std::to_string(n) + ")", at[0][2],
                  at[0][10], "<= 0.8");
    summary.Ratio("overlap check / GEOS STRtree of segments, same ends" + big, at[1][2], at[1][10], "<= 0.8");
    summary.Ratio("overlap check / GEOSNode_r (nodes every crossing too: a bound, not a peer)" + big, at[1][2],
                  at[1][3]);
    summary.Ratio("duplicate run / plain sort of its keys" + big, at[1][4], at[1][5]);
    for (size_t i = 0; i < std::size(sides); ++i)
        summary.Ratio(std::string("growth 10n / n: ") + sides[i], at[1][i], at[0][i], i == 7 ? "~1 (per point)" : "~10-12");
    summary.Print();
    return 0;
}
