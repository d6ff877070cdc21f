// Object conversion: a run over 10^5 and 10^6 imported elements with 200 rules (ten times the
// elements should take under 11 times the time), ordering 10^4 and 10^5 rules, and reading 10^5
// and 10^6 rule lines.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tools/conversion/conversion_run.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "tools/conversion/obiektowanie_item.h"
#include "resbank/rsc_dictionary.h"
#include "tools/conversion/rule_file.h"
#include "vqad/state/global.h"

namespace {

// Every object type is known, with lines allowed.
class BenchDictionary : public rsc::TRscDictionary {
public:
    RscLayerParams params;
    RscFeature feature;
    // The chained assignment sets all three flags, so lines, symbols and texts are allowed alike.
    BenchDictionary() { params.lines = params.symbols = params.texts = true; }
    // Both lookups ignore the type number and hand out the address of a member, so the pointers
    // hold only as long as this object lives.
    const RscLayerParams* GetLayerParams(std::uint16_t) override { return &params; }
    const RscFeature* GetFeature(std::uint16_t) override { return &feature; }
};

// Builds the drawing and its reference before the clock starts; only collecting the sources and
// converting them is timed. The rules are shared between calls, the drawings are new each time.
double RunSeconds(std::size_t n, std::vector<TObiektowanieItem*>& rules) {
    TMBFile main, ref(TMBFile::Reference);
    ref.BeginBulkLoad();
    for (std::size_t i = 0; i < n; ++i) {
        auto* l = new TMBLineElement();
        // Rows of 1000 places one unit apart: i = 1234 starts at (234, 1) and ends at (234.5,
        // 1.5), short of its neighbours.
        const double x = double(i % 1000), y = double(i / 1000);
        l->add({x, y});
        l->add({x + 0.5, y + 0.5});
        l->color = static_cast<std::uint8_t>(i % 250);  // colours 200-249 match no rule
        ref.addElement(l, nullptr, false);
    }
    ref.UpdateIdentity();
    main.AttachReference(1, &ref);
    VQadGlobal().SetF(&main);
    bench::Stopwatch w;
    const TConversionStats st = RunConversion(main, CollectSources(main), rules, TConversionOptions{});
    const double s = w.Seconds();
    std::printf("  run %zu elements: %.3f s (%d converted, %d added)\n", n, s, st.converted, st.added);
    // ref is declared after main and so destroyed before it; detaching first keeps main from
    // holding a pointer to a dead drawing.
    main.DetachReference(1);
    VQadGlobal().SetF(nullptr);
    return s;
}

std::vector<TObiektowanieItem> RandomRules(std::size_t n) {
    // The fixed seed gives the same rules on every run, so timings can be compared.
    std::mt19937 rng(7);
    std::vector<TObiektowanieItem> rules(n);
    for (auto& r : rules) {
        r.obiekt = 1001;
        // Each flag is drawn apart from its value, so a rule may carry a value with its flag off.
        r.uWarstwa = rng() % 2;
        r.warstwa = "w" + std::to_string(rng() % 50);
        r.uTyp = rng() % 2;
        r.typ = static_cast<std::int16_t>(rng() % 20);
        r.uKolor = rng() % 2;
        r.kolor = static_cast<std::uint8_t>(rng());
        r.uGrubosc = rng() % 2;
        r.grubosc = static_cast<std::int16_t>(rng() % 16);
    }
    return rules;
}

double OrderSeconds(std::size_t n) {
    std::vector<TObiektowanieItem> rules = RandomRules(n);
    // The pointers go into rules, which must not be resized while seq is in use.
    std::vector<TObiektowanieItem*> seq;
    for (auto& r : rules) seq.push_back(&r);
    bench::Stopwatch w;
    OrderBySpecificity(seq);
    const double s = w.Seconds();
    std::printf("  ordering %zu rules: %.4f s\n", n, s);
    return s;
}

double ReadSeconds(std::size_t n) {
    std::string bytes = "# Wersja=1\r\n# TrybVEKTA=1\r\n";
    // For i = 300 the line reads 1|Warstwa 0|1|3|1|44|0| |0| |0| |1001|300|0|0|0,0000 #typ, as 300
    // % 256 is 44.
    for (std::size_t i = 0; i < n; ++i)
        bytes += "1|Warstwa " + std::to_string(i % 100) + "|1|3|1|" + std::to_string(i % 256) +
                 "|0| |0| |0| |1001|" + std::to_string(i % 60000) + "|0|0|0,0000 #typ\r\n";
    bench::Stopwatch w;
    const rulefile::Contents c = rulefile::Read(bytes, 0);
    const double s = w.Seconds();
    std::printf("  reading %zu rule lines: %.3f s (%zu rules)\n", n, s, c.rules.size());
    return s;
}

}  // namespace

int main() {
    BenchDictionary dictionary;
    rscLib = &dictionary;
    std::vector<TObiektowanieItem> rules(200);
    std::vector<TObiektowanieItem*> seq;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        rules[i].obiekt = 1001;
        rules[i].uKolor = true;
        // One rule for each colour from 0 to 199, which leaves a fifth of the generated elements
        // unmatched.
        rules[i].kolor = static_cast<std::uint8_t>(i);
        seq.push_back(&rules[i]);
    }
    std::printf("conversion run, 200 rules:\n");
    const double r5 = RunSeconds(100000, seq), r6 = RunSeconds(1000000, seq);
    std::printf("  ratio %.2f (linear: under 11)\n", r6 / r5);
    const double o4 = OrderSeconds(10000), o5 = OrderSeconds(100000);
    // Ten times the rules cost 10 * log(10^5) / log(10^4) = 10 * 5 / 4 = 12.5 times the work.
    std::printf("  ratio %.2f (n log n: about 12.5)\n", o5 / o4);
    const double f5 = ReadSeconds(100000), f6 = ReadSeconds(1000000);
    std::printf("  ratio %.2f (linear: about 10)\n", f6 / f5);
    // Cleared while dictionary still exists, so the global never points to a destroyed object.
    rscLib = nullptr;
    return 0;
}
