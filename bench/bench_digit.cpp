// Digitising and the object list on large drawings: the object list's refresh and its sort by each
// column at 10^5 and 10^6 elements (n log n: 10x rows under 13x time), the point search by number
// in 10^5 and 10^6 points (the time per number), the height shift of 10^6 elements (linear) and
// the object-type index over 10^4 types (log n).
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/objects/height_shift.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/objects/object_list_model.h"
#include "tools/digitising/object_type_index.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

double Time(const std::function<void()>& f) {
    const bench::Stopwatch w;
    f();
    return w.Seconds();
}

// Points, texts and lines of mixed types, each with a height and a number.
void Fill(TMBFile& f, std::size_t n) {
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < n; ++i) {
        TMBElement* el = nullptr;
        const double x = static_cast<double>(rng() % 100000), y = static_cast<double>(rng() % 100000);
        switch (i % 3) {
            case 0: {
                auto* p = new TMBPunktElement();
                p->origin = {x, y};
                el = p;
                break;
            }
            case 1: {
                auto* t = new TMBTextElement();
                t->origin = {x, y};
                t->text = "t" + std::to_string(rng() % 1000);
                el = t;
                break;
            }
            default: {
                auto* l = new TMBLineElement(MBK_LINE);
                l->add({x, y});
                l->add({x + 1, y + 1});
                el = l;
            }
        }
        el->obiekt_typid = static_cast<std::uint16_t>(1000 + rng() % 900);
        TVQAtryb* set = el->Createmzatryb();
        set->Add(2, std::to_string(100 + rng() % 100) + ".25");
        set->Add(103, std::to_string(i + 1));
        el->Refresh();
        f.addElement(el, nullptr, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Sizes: 10^5 and 10^6, or the two given (a sanitizer build takes smaller ones).
    const std::size_t n1 = argc > 2 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const std::size_t n2 = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    std::printf("%-34s %10zu %10zu %7s (seconds)\n", "operation", n1, n2, "ratio");
    TMBFile small, large;
    Fill(small, n1);
    Fill(large, n2);
    VQadGlobal().SetF(&small);
    const auto row = [](const char* what, double a, double b) {
        std::printf("%-34s %10.3f %10.3f %7.1f\n", what, a, b, a > 0 ? b / a : 0);
    };
    {
        TObjectListModel ms, ml;
        const double a = Time([&] { ms.Refresh(&small); });
        const double b = Time([&] { ml.Refresh(&large); });
        row("object list refresh", a, b);
        ms.BuildList(TObjectListModel::All);
        ml.BuildList(TObjectListModel::All);
        const char* names[] = {"sort Ob.War.", "sort K1", "sort Obiekt", "sort Operat", "sort Typ", "sort Tekst",
                               "sort Numer (none)", "sort fpos"};
        for (int c = 0; c < TObjectListModel::ColumnCount; ++c) {
            const double sa = Time([&] { ms.SortRows(c, c % 2 == 0); });
            const double sb = Time([&] { ml.SortRows(c, c % 2 == 0); });
            row(names[c], sa, sb);
        }
    }
    {
        // "goto pikieta" of a 10^4-number range: the host's point index is built by the first search
        // after a change, then each number is one look-up.
        const auto perNumber = [](TMBFile& f) {
            VQadGlobal().SetF(&f);
            VQadObiekty().FindPointsByNumber("1", nullptr);
            return Time([&] {
                       for (int i = 1; i <= 10000; ++i) VQadObiekty().FindPointsByNumber(std::to_string(i), nullptr);
                   }) /
                   10000;
        };
        const auto firstSearch = [](TMBFile& f) {
            VQadGlobal().SetF(&f);
            TMBFile other;
            VQadGlobal().SetF(&other);
            VQadObiekty().FindPointsByNumber("1", nullptr);  // the index now holds another drawing
            VQadGlobal().SetF(&f);
            return Time([&] { VQadObiekty().FindPointsByNumber("1", nullptr); });
        };
        row("point index build (first search)", firstSearch(small), firstSearch(large));
        row("point search, per number", perNumber(small), perNumber(large));
    }
    {
        const double a = Time([&] { ShiftHeights(small, {}, 1.5); });
        const double b = Time([&] { ShiftHeights(large, {}, 1.5); });
        row("height shift", a, b);
    }
    {
        const auto lookups = [](int types) {
            ObjectTypeIndex index;
            for (int t = 1; t <= types; ++t) index.Add(t % 11, t, static_cast<std::uint16_t>(t));
            index.Sort();
            return Time([&] {
                       int found = 0;
                       for (int r = 0; r < 100; ++r)
                           for (int t = 1; t <= types; ++t) found += index.Find(static_cast<std::uint16_t>(t), false, 3) ? 1 : 0;
                       if (found != 100 * types) std::printf("index lost a type\n");
                   }) /
                   (100.0 * types);
        };
        std::printf("%-34s %10.3g %10.3g (s per lookup, 10^3 and 10^4 types)\n", "object-type index", lookups(1000),
                    lookups(10000));
    }
    VQadGlobal().SetF(nullptr);
    return 0;
}
