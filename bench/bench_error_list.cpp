// The error list under one run's findings: n findings handed over through the module's entry (as
// the checks hand them) and shown in its window (the view takes the rows in one batch), against
// the floor of keeping the same records in a plain vector.
//   bench_error_list [n]        (default 10^5; also runs 10n)
//   bench_error_list child list|floor n
#include <QApplication>
#include <QCoreApplication>
#include <QTableView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "auditor/findings.h"
#include "auditor/findings_model.h"
#include "auditor/globbledy_frm.h"
#include "numerix/dpoint.h"

// Declared by hand with C linkage, so the linker cannot notice a changed parameter list; keep it
// in step with the definition.
extern "C" void _GlobBledy_add(std::vector<DPoint3d>*, int, std::vector<std::uint32_t>*, int, const char*, int,
                               std::uint8_t);

namespace {

// Parallel vectors: the same index in all three makes up one finding.
struct Input {
    std::vector<std::vector<DPoint3d>> points;
    std::vector<std::vector<std::uint32_t>> positions;
    std::vector<std::string> texts;
};

Input MakeInput(int n) {
    Input in;
    in.points.resize(static_cast<size_t>(n));
    in.positions.resize(static_cast<size_t>(n));
    in.texts.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // For i = 3 the points are (3000, 1500) and (3007, 1500), the positions 7 and 8, and the
        // text "Linie 7 i 8". No two findings are alike.
        in.points[static_cast<size_t>(i)] = {DPoint3d(1000.0 * i, 500.0 * i, 0), DPoint3d(1000.0 * i + 7, 500.0 * i, 0)};
        in.positions[static_cast<size_t>(i)] = {static_cast<std::uint32_t>(2 * i + 1), static_cast<std::uint32_t>(2 * i + 2)};
        in.texts[static_cast<size_t>(i)] = "Linie " + std::to_string(2 * i + 1) + " i " + std::to_string(2 * i + 2);
    }
    return in;
}

int Child(int argc, char** argv) {
    const std::string what = argv[2];
    const int n = std::atoi(argv[3]);
    // The zero keeps a platform already set in the environment. It must come before QApplication,
    // which reads the variable when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Input in = MakeInput(n);
    auditor::TGlobBledyFrm* form = auditor::GlobBledyFrm();
    form->resize(900, 400);
    form->show();
    // Both variants show the window and handle its first events before the baseline is taken, so
    // start-up cost and the input's memory fall outside either measurement.
    QCoreApplication::processEvents();
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    bench::Stopwatch watch;
    if (what == "list") {
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            _GlobBledy_add(&in.points[k], 0, &in.positions[k], 0, in.texts[k].c_str(), 2010, 1);
        }
        QCoreApplication::processEvents();  // the view takes the rows
        form->SetCurrentRow(n - 1);         // and shows the last one
        // Selecting a row may only schedule repainting; this pass brings that work inside the
        // timed span.
        QCoreApplication::processEvents();
        // A list with missing or merged rows ends with code 2 before anything is emitted, so it
        // cannot pass for a fast run.
        if (form->Model()->rowCount() != n) return 2;
    } else {
        // There is no reserve, so the floor includes the vector's regrowth as well as the copying
        // of each record.
        std::vector<auditor::TFinding> floor;
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            auditor::TFinding f;
            f.code = 2010;
            f.flag = 1;
            f.text = in.texts[k];
            f.points = in.points[k];
            f.positions = in.positions[k];
            floor.push_back(std::move(f));
        }
        if (static_cast<int>(floor.size()) != n) return 2;
    }
    // The window and the application are still alive here, so tearing them down is not timed.
    bench::EmitSince(watch, base);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program starts itself again for each measurement, so this test comes first; otherwise
    // "child" would be read as a number and give 0.
    if (argc >= 4 && std::strcmp(argv[1], "child") == 0) return Child(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    bench::Summary summary;
    std::vector<bench::Measured> list;
    // The larger size is computed as an int, so n must stay below about 214 million.
    for (int size : {n, 10 * n}) {
        const std::string count = std::to_string(size);
        // The order matters: index 0 is the list and index 1 the floor in the report and the ratio
        // below.
        const std::vector<bench::Variant> variants = {{"error list", {"child", "list", count}},
                                                      {"plain vector (floor)", {"child", "floor", count}}};
        const auto m = bench::RunInterleaved(argv[0], variants, 5);
        bench::Report(("findings: " + count).c_str(), variants, m, {{0, 1}});
        summary.Ratio("error list / floor, " + count + " findings", m[0], m[1], "at most 3");
        list.push_back(m[0]);
    }
    // list[0] holds the run of n and list[1] that of 10n. Linear cost gives about 10, quadratic
    // would give about 100.
    summary.Add("growth of the error list at 10x the findings", bench::Median(list[1].seconds) / bench::Median(list[0].seconds),
                bench::Median(list[1].cpuSeconds) / bench::Median(list[0].cpuSeconds), "~10");
    summary.Print();
    return 0;
}
