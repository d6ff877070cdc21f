// The tools plug-in in the host: 50 attach and unload cycles (the last may cost at most 1.2x the
// first: nothing accumulates), then 10^5 key-ins and 10^5 option-button keys.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "bench_common.h"
#include "vqad/driver.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "resbank/resbank_exports.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char ini[] = "/tmp/vqtool_bench_XXXXXX";
    if (!mkdtemp(ini)) return 1;
    setenv("VQAD_INI", (std::string(ini) + "/vqad.ini").c_str(), 1);
    QApplication app(argc, argv);
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall& c) {
        std::fprintf(stderr, "box: %s\n", c.text.c_str());
        return win::IDOK;
    });
    if (_TRscWersja() == 0) return 1;  // the dictionary library is in the process
    TMBFile drawing;
    VQadGlobal().SetF(&drawing);
    TVQadInterface* intf = NewTVQadInterface();

    std::vector<double> cycles;
    for (int i = 0; i < 50; ++i) {
        bench::Stopwatch w;
        if (intf->LoadModule("vqtool.dll") != 0) return 1;
        vqad::intf::UnloadModules();
        cycles.push_back(w.Seconds());
    }
    // Medians of the first and last five smooth out one slow cycle.
    const double first = bench::UpperMedian({cycles.begin(), cycles.begin() + 5});
    const double last = bench::UpperMedian({cycles.end() - 5, cycles.end()});
    std::printf("attach+unload: first %.2f ms, last %.2f ms, ratio %.2f (goal <= 1.2)\n", first * 1e3, last * 1e3,
                last / first);

    if (intf->LoadModule("vqtool.dll") != 0) return 1;
    bench::Stopwatch keyIns;
    for (int i = 0; i < 100000; ++i) vqad::driver::keyIn(i % 2 ? "ccplace curve" : "wyroznienie");
    std::printf("1e5 key-ins: %.1f ms (%zu tools registered)\n", keyIns.Seconds() * 1e3,
                VQadGlobal().RegisteredTools().size());
    vqad::driver::keyIn("ccplace curve");
    bench::Stopwatch keys;
    for (int i = 0; i < 100000; ++i) vqad::driver::key(i % 2 ? 'X' : 'P');  // a miss, then a press
    std::printf("1e5 option keys: %.1f ms\n", keys.Seconds() * 1e3);
    vqad::intf::UnloadModules();
    VQadGlobal().SetF(nullptr);
    return 0;
}
