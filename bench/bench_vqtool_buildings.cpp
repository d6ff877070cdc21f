// Joining a selection of building parts into the building's group: 10^4 and 10^5 selected
// elements in a drawing of mixed types (n log n: 10x elements under 13x time).
#include <QApplication>

#include <cstdio>
#include <random>

#include "bench_common.h"
#include "tools/buildings/dodajdodatki.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"

namespace {

double GroupSelection(std::size_t n) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    std::mt19937 rng(11);
    const std::uint16_t parts[] = {1091, 1094, 1095, 1060, 1001, 1928};
    for (std::size_t i = 0; i < n; ++i) {
        auto* l = new TMBLineElement(MBK_LINE);
        const double x = static_cast<double>(rng() % 100000), y = static_cast<double>(rng() % 100000);
        l->add({x, y});
        l->add({x + 1, y});
        l->obiekt_typid = i == n / 2 ? 1072 : parts[rng() % 6];
        l->Refresh();
        f.addElement(l, nullptr, false);
    }
    // Selected in a shuffled order, some twice.
    std::vector<filefposTYP> order;
    for (filefposTYP p = 1; p <= n; ++p) order.push_back(p);
    std::shuffle(order.begin(), order.end(), rng);
    for (filefposTYP p : order) f.setSelect(1, p);
    TMBToolDodajDodatki tool;
    tool.CallRestart();
    const bench::Stopwatch w;
    tool.AddPicked(nullptr);
    const double s = w.Seconds();
    const std::uint32_t g = f.getElement(static_cast<filefposTYP>(n / 2 + 1))->Getmbgrupa();
    if (g == 0) std::printf("  (not grouped)\n");
    VQadGlobal().SetF(nullptr);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDYES; });
    // The median of three runs each: the machine may be busy.
    const auto median = [](std::size_t n) {
        std::vector<double> t;
        for (int i = 0; i < 3; ++i) t.push_back(GroupSelection(n));
        return bench::UpperMedian(t);
    };
    const double small = median(10000), large = median(100000);
    std::printf("grouping a selection: 10^4 %.4f s, 10^5 %.4f s, ratio %.1f (n log n: under 13)\n", small, large,
                large / small);
    return 0;
}
