// The desktop at 10^5 and 10^6 lines, as a surveyor meets it: the host started as the program
// starts it (every module of the suite, the window filling the screen), a drawing of line strings
// (bench_drawings.h) opened, and then
//   - "Spr. częściowe krycia" and "Scalaj obiekty lin." pressed in the clean-up window, beside the
//     same clean-up code alone on the same drawing (bench_vqtool_cleanup's core, no window);
//   - the drawing opened from the host's own .vqd beside the same lines opened from a design file;
//   - zoom, pan and wheel steps in the view, one placed line and "Zaznacz wszystko";
//   - the drawing saved to a .vqd (its time and the memory the save adds).
// Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb taskset -c 2-7 bench_host_desktop
//
//   bench_host_desktop [n [runs [folder]]]    compare at n and 10n (default 100000, 3 rounds)
//   bench_host_desktop parcels [n [runs [folder]]]   the same on a parcel map (bench_drawings.h) of
//                                               n and 10n parcels
//   bench_host_desktop make N FOLDER           writes FOLDER/lines-N.vqd and FOLDER/lines-N.dgn
//   bench_host_desktop make-parcels N FOLDER   writes FOLDER/parcels-N.vqd and FOLDER/parcels-N.dgn
//   bench_host_desktop SIDE FILE                one measurement: overlaps|merge (the clean-up
//                                               window's buttons; merge-again: its second press of the
//                                               session, the error list already up), open, view,
//                                               place-line, select-all, save;
//                                               without a window: load (the .vqd reader), redraw (the
//                                               view's records at fit)
// The window's sides print more on the error output: the run's time in the button and whether the
// drawing was painted during it, each view step split into its records, its paint and the window.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_common.h"
#include "bench_drawings.h"
#include "vqad/host/drawing_session.h"
#include "vqad/host/fine_layer.h"
#include "vqad/host/gl_view.h"
#include "vqad/host/host_app.h"
#include "vqad/host/host_start.h"
#include "vqad/host/keyin_line.h"
#include "vqad/host/main_window.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "win/msgbox.h"

namespace {

namespace fs = std::filesystem;
using vqad::host::GlView;
using vqad::host::MainWindow;

std::string Drawing(const fs::path& folder, const char* kind, std::size_t n, const char* ext) {
    std::string name = kind;
    name += '-';
    name += std::to_string(n);
    name += ext;
    return (folder / name).string();
}

int Make(const char* kind, std::size_t n, const fs::path& folder) {
    fs::create_directories(folder);
    const std::vector<bench::SurveyLine> lines =
        std::string(kind) == "parcels" ? bench::ParcelLines(n) : bench::SurveyLines(n);
    TMBFile d;
    bench::FillDrawing(d, lines);
    std::string why;
    if (!d.SaveVqd(Drawing(folder, kind, n, ".vqd"), &why)) {
        std::fprintf(stderr, "vqd: %s\n", why.c_str());
        return 1;
    }
    if (!bench::WriteDgnWithOgr(Drawing(folder, kind, n, ".dgn"), lines)) {
        std::fprintf(stderr, "dgn: OGR refused\n");
        return 1;
    }
    return 0;
}

template <class T>
T* Find(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String(name))
            if (auto* t = qobject_cast<T*>(top)) return t;
        if (T* t = top->findChild<T*>(QString::fromLatin1(name))) return t;
    }
    return nullptr;
}

double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Press(QAbstractButton* b) {
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
}

// Lets the window settle: posted events and paints.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// The host as the program starts it, filling the screen; boxes answered with their default.
class Desktop {
public:
    Desktop() {
        win::SetMessageBoxAnswerer([](const win::MessageBoxCall& c) {
            std::fprintf(stderr, "box: %s: %s\n", c.caption.c_str(), c.text.c_str());
            return win::IDOK;
        });
        window_.show();
        vqad::host::StartHost(window_, {});
        if (QScreen* s = window_.screen()) window_.setGeometry(s->availableGeometry());
        if (!QTest::qWaitForWindowExposed(&window_)) std::fprintf(stderr, "the window was not shown\n");
        Settle();
    }
    ~Desktop() { vqad::host::StopHost(window_); }

    bool Open(const std::string& file) {
        const bool ok = vqad::host::Session().Open(file);
        Paint();
        return ok;
    }
    // What waits to be painted (also what the events meanwhile ask for), painted and shown as the
    // program's event loop does it: the views' updates and the widgets' in one frame of the window.
    void Paint() {
        const auto pending = [] {
            return std::any_of(GlView::All().begin(), GlView::All().end(),
                               [](const GlView* v) { return v->PaintPending(); });
        };
        QCoreApplication::processEvents();
        for (int i = 0; i < 1000 && pending(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
    MainWindow& Window() { return window_; }
    GlView* View() { return window_.View(0); }

private:
    MainWindow window_;
};

int Cleanup(const std::string& side, const std::string& file) {
    Desktop desk;
    if (!desk.Open(file)) return 1;
    QAbstractButton* narz = Find<QAbstractButton>("NarzTB");
    if (!narz) return 1;
    Press(narz);
    Settle();
    const bool again = side == "merge-again";
    QAbstractButton* button = Find<QAbstractButton>(side == "overlaps" ? "CzKryciaObTB" : "ScalajLinieTB");
    if (!button) return 1;
    // The session's first press brings the error list up (a check that found nothing shows it
    // empty), which lays the window out anew; a second press finds it up.
    if (again) {
        Press(button);
        desk.Paint();
        Settle();
    }
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    const double from = Monotonic();
    const int paints = desk.View()->Paints();
    // Each time the view's pixels went onto the window (its frame drawn anew or shown again).
    int composed = 0;
    QObject::connect(desk.View(), &GlView::frameSwapped, [&composed] { ++composed; });
    const std::uint64_t redrawsBefore = desk.View()->Redraws();
    Press(button);
    const int composedInRun = composed;
    const std::uint64_t redraws = desk.View()->Redraws();
    const double pressed = w.Seconds();
    const int paintsInRun = desk.View()->Paints() - paints;
    const bool pending = desk.View()->PaintPending();
    desk.Paint();
    std::fprintf(stderr, "run: the view %s a paint after the run, painted %d times after it\n",
                 pending ? "waited for" : "did not wait for", desk.View()->Paints() - paints - paintsInRun);
    bench::EmitSince(w, base);
    std::fprintf(stderr,
                 "run: the view shown %d times in the run, %d after it; the view drawn anew %d times in the run, %d "
                 "after it\n",
                 composedInRun, composed - composedInRun, static_cast<int>(redraws - redrawsBefore),
                 static_cast<int>(desk.View()->Redraws() - redraws));
    std::fprintf(stderr, "run: %.3f s in the button, %.3f s to the painted view; the drawing painted %d times in the run\n",
                 pressed, w.Seconds(), paintsInRun);
    // For a profile of the run alone: perf record -k CLOCK_MONOTONIC, perf report --time FROM,TO.
    std::fprintf(stderr, "run: monotonic %.6f,%.6f\n", from, Monotonic());
    const auto& said = VQadGlobal().records().statusTexts;
    std::fprintf(stderr, "%s: %s\n", side.c_str(), said.empty() ? "" : said.back().c_str());
    return 0;
}

int Open(const std::string& file) {
    Desktop desk;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    const bool ok = desk.Open(file);
    bench::EmitSince(w, base);
    std::fprintf(stderr, "open: %zu elements\n", VQadGlobal().GetF() ? VQadGlobal().GetF()->LiveCount() : 0);
    return ok ? 0 : 1;
}

// Seconds of one step: the event, then the view painted.
// Seconds of one step as the person has it: the event, then the window's events until the view
// was painted and shown.
double Step(Desktop& desk, const std::function<void()>& event) {
    GlView* v = desk.View();
    const int paints = v->Paints();
    const bench::Stopwatch w;
    event();
    const double evented = w.Seconds();
    for (int i = 0; i < 1000 && v->Paints() == paints; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const GlView::FrameStats& f = v->LastFrame();
    std::fprintf(stderr,
                 "  step %.3f s (cpu %.3f s): event %.0f ms (records %.0f ms), paint and show %.0f ms (arrays %.0f ms, "
                 "GL %.0f ms); %zu records, %zu vertices\n",
                 w.Seconds(), w.Cpu(), evented * 1e3, f.redrawMs, (w.Seconds() - evented) * 1e3, f.buildMs, f.drawMs,
                 f.records, f.vertices);
    return w.Seconds();
}

void Wheel(GlView* v, int delta) {
    const QPointF at(v->width() / 2.0 + 37, v->height() / 2.0 - 21);
    QWheelEvent e(at, v->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

void Pan(GlView* v, QPoint by) {
    const QPoint from(v->width() / 2, v->height() / 2);
    QTest::mousePress(v, Qt::MiddleButton, {}, from);
    QTest::mouseMove(v, from + by);
    QTest::mouseRelease(v, Qt::MiddleButton, {}, from + by);
}

// Fit, the wheel in by ten steps (a tenth of the drawing's width) and out again, pans on the way:
// the slowest step, in seconds.
int View(const std::string& file) {
    Desktop desk;
    if (!desk.Open(file)) return 1;
    GlView* v = desk.View();
    v->SetTimingFinish(true);
    std::vector<double> steps;
    const bench::Stopwatch w;
    const double from = Monotonic();
    steps.push_back(Step(desk, [v] { v->Fit(); }));
    for (int i = 0; i < 10; ++i) steps.push_back(Step(desk, [v] { Wheel(v, 120); }));
    steps.push_back(Step(desk, [v] { Pan(v, {120, 80}); }));
    for (int i = 0; i < 10; ++i) steps.push_back(Step(desk, [v] { Wheel(v, -120); }));
    steps.push_back(Step(desk, [v] { Pan(v, {-60, 40}); }));
    steps.push_back(Step(desk, [v] { Wheel(v, -120); }));
    steps.push_back(Step(desk, [v] { Pan(v, {200, -100}); }));
    const double total = w.Seconds(), cpu = w.Cpu();
    std::fprintf(stderr, "view: monotonic %.6f,%.6f\n", from, Monotonic());
    const double slowest = *std::max_element(steps.begin(), steps.end());
    std::fprintf(stderr, "view steps:");
    for (double s : steps) std::fprintf(stderr, " %.3f", s);
    std::fprintf(stderr, "\n");
    // The slowest step as the figure, the processor share of the whole run beside it.
    bench::EmitCpu(slowest, 0.0, slowest * cpu / total);
    return 0;
}

int PlaceLine(const std::string& file) {
    Desktop desk;
    if (!desk.Open(file)) return 1;
    GlView* v = desk.View();
    auto* keyIn = desk.Window().findChild<vqad::host::KeyInLine*>();
    if (!keyIn) return 1;
    QTest::keyClicks(keyIn, QStringLiteral("place line"));
    QTest::keyClick(keyIn, Qt::Key_Return);
    desk.Paint();
    const QPoint a(v->width() / 3, v->height() / 3), b(2 * v->width() / 3, v->height() / 2);
    QTest::mouseClick(v, Qt::LeftButton, {}, a);
    QTest::mouseClick(v, Qt::LeftButton, {}, b);
    desk.Paint();
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const int paints = v->Paints();
    const bench::Stopwatch w;
    // The reset ends the line: it is in the drawing and on the screen once the view was drawn anew.
    QTest::mouseClick(v, Qt::RightButton, {}, b);
    for (int i = 0; i < 1000 && v->Paints() == paints; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    desk.Paint();
    bench::EmitSince(w, base);
    std::fprintf(stderr, "place line: %zu elements\n", VQadGlobal().GetF()->LiveCount());
    return 0;
}

// The drawing saved to a .vqd beside it: the time and the peak memory added over the open drawing.
int Save(const std::string& file) {
    Desktop desk;
    if (!desk.Open(file)) return 1;
    const std::string to = file + ".saved-" + std::to_string(getpid()) + ".vqd";
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    const bool ok = vqad::host::Session().SaveTo(to);
    desk.Paint();
    bench::EmitSince(w, base);
    std::error_code ec;
    std::fprintf(stderr, "save: %s, %ju bytes\n", ok ? "saved" : "refused",
                 static_cast<std::uintmax_t>(fs::file_size(to, ec)));
    fs::remove(to, ec);
    return ok ? 0 : 1;
}

int SelectAll(const std::string& file) {
    Desktop desk;
    if (!desk.Open(file)) return 1;
    QAction* all = Find<QAction>("allA");
    if (!all) return 1;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    all->trigger();
    desk.Paint();
    bench::EmitSince(w, base);
    return 0;
}

// The view's redraw at fit alone, without a window: the records and the fine layer, best of ten.
class FineBuffer : public vqad::RecordingViewBuffer {
public:
    bool TakeLineWork(vqad::ViewLayer layer, const vqad::LineWork& work) override {
        return layer == vqad::ViewLayer::Main && fine.Take(work);
    }
    vqad::host::FineLayer fine;
};

int Redraw(const std::string& file) {
    TMBFile d;
    std::string why;
    if (!d.LoadVqd(file, &why)) return 1;
    VQadGlobal().SetF(&d);
    TVFrm* view = VQadGlobal().View(0);
    auto buffer = std::make_unique<FineBuffer>();
    FineBuffer* b = buffer.get();
    b->SetLogging(false);
    view->SetBuffer(std::move(buffer));
    view->SetPixelSize(1920, 1100);
    view->SetWidoczny(d.Lar());
    vqad::host::Palette palette{};
    std::vector<double> cpu;
    for (int i = 0; i < 10; ++i) {
        b->fine.Begin(view->GetWidoczny(), 1920, 1100, palette);
        const bench::Stopwatch w;
        view->Redraw();
        cpu.push_back(w.Cpu());
    }
    std::sort(cpu.begin(), cpu.end());
    std::fprintf(stderr, "redraw at fit: best %.3f s, median %.3f s (cpu), %zu fine\n", cpu[0], cpu[5], b->fine.Count());
    bench::EmitCpu(cpu[5], 0, cpu[5]);
    VQadGlobal().SetF(nullptr);
    return 0;
}

// The .vqd reader alone.
int Load(const std::string& file) {
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    TMBFile d;
    std::string why;
    const bool ok = d.LoadVqd(file, &why);
    bench::EmitSince(w, base);
    if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
    return ok ? 0 : 1;
}

// bench_vqtool_cleanup beside this program: the clean-up code alone.
std::string Sibling(const char* self, const char* name) { return (fs::path(self).parent_path() / name).string(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "make") return Make("lines", std::strtoul(argv[2], nullptr, 10), argv[3]);
    if (argc == 4 && std::string(argv[1]) == "make-parcels")
        return Make("parcels", std::strtoul(argv[2], nullptr, 10), argv[3]);
    const bool parcels = argc > 1 && std::string(argv[1]) == "parcels";
    if (argc == 3 && !parcels && !std::isdigit(static_cast<unsigned char>(argv[1][0]))) {
        const std::string side = argv[1], file = argv[2];
        const fs::path home = fs::temp_directory_path() / ("bench_host_desktop-" + std::to_string(getpid()));
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        int rc = 2;
        {
            vqad::host::HostApplication app(argc, argv);
            if (side == "overlaps" || side == "merge" || side == "merge-again") rc = Cleanup(side, file);
            if (side == "open") rc = Open(file);
            if (side == "view") rc = View(file);
            if (side == "place-line") rc = PlaceLine(file);
            if (side == "select-all") rc = SelectAll(file);
            if (side == "save") rc = Save(file);
            if (side == "redraw") rc = Redraw(file);
            if (side == "load") rc = Load(file);
        }
        std::error_code ec;
        fs::remove_all(home, ec);
        return rc;
    }
    // After "parcels" the same arguments follow.
    const int at0 = parcels ? 2 : 1;
    const char* kind = parcels ? "parcels" : "lines";
    const std::size_t n = argc > at0 ? std::strtoul(argv[at0], nullptr, 10) : 100000;
    const int runs = argc > at0 + 1 ? std::max(1, std::atoi(argv[at0 + 1])) : 3;
    const bool own = argc > at0 + 2;
    const fs::path folder = own ? fs::path(argv[at0 + 2]) : fs::temp_directory_path() / "bench_host_desktop";
    const std::string core = Sibling(argv[0], "bench_vqtool_cleanup");
    std::vector<bench::Measured> at[2];
    for (int k = 0; k < 2; ++k) {
        const std::size_t size = k ? 10 * n : n;
        const std::string vqd = Drawing(folder, kind, size, ".vqd"), dgn = Drawing(folder, kind, size, ".dgn");
        if (!fs::exists(vqd) || !fs::exists(dgn))
            if (bench::RunChild(argv[0], {parcels ? "make-parcels" : "make", std::to_string(size), folder.string()}) != 0)
                return 1;
        // The window's sides get a second processor for Mesa's drawing threads, as a desktop has.
        std::vector<bench::Variant> v{
            {"overlaps, window", {"overlaps", vqd}, 2},
            {"overlaps, core", {"overlaps", std::to_string(size), vqd}, 1, core},
            {"merge, window", {"merge", vqd}, 2},
            {"merge, core", {"merge", std::to_string(size), vqd}, 1, core},
            {"open .vqd", {"open", vqd}, 2},
            {"open .dgn", {"open", dgn}, 2},
            {"view, slowest step", {"view", vqd}, 2},
            {"place line", {"place-line", vqd}, 2},
            {"select all", {"select-all", vqd}, 2},
            {"save .vqd", {"save", vqd}, 2}};
        // The parcels' merge joins nothing: a second press does the first one's work again.
        if (parcels) v.push_back({"merge again, window", {"merge-again", vqd}, 2});
        at[k] = bench::RunInterleaved(argv[0], v, runs);
        bench::Report(("the desktop on " + std::to_string(size) + " " + kind).c_str(), v, at[k],
                      parcels ? std::vector<std::pair<size_t, size_t>>{{0, 1}, {2, 3}, {10, 3}, {4, 5}}
                              : std::vector<std::pair<size_t, size_t>>{{0, 1}, {2, 3}, {4, 5}});
    }
    if (!own) fs::remove_all(folder);
    bench::Summary summary;
    for (int k = 0; k < 2; ++k) {
        const std::string size = " (" + std::to_string(k ? 10 * n : n) + ")";
        summary.Ratio("overlap check: window / core" + size, at[k][0], at[k][1], "<= 1.5");
        summary.Ratio("merge: window / core" + size, at[k][2], at[k][3], "<= 1.5");
        if (parcels) summary.Ratio("merge, second press: window / core" + size, at[k][10], at[k][3], "<= 1.5");
        summary.Ratio("open: .vqd / .dgn" + size, at[k][4], at[k][5], "<= 1");
        summary.Figure("open: peak memory .vqd / .dgn" + size,
                       bench::Median(at[k][4].childPeakMb) / bench::Median(at[k][5].childPeakMb), "<= 1");
        summary.Add("view: slowest step, s" + size, bench::Median(at[k][6].seconds), bench::Median(at[k][6].cpuSeconds),
                    "<= 0.3");
        summary.Add("place line: s" + size, bench::Median(at[k][7].seconds), bench::Median(at[k][7].cpuSeconds),
                    "well under 0.5");
        // Memory added over the open drawing (MB): what the person sees the process take.
        summary.Figure("select all: memory added, MB" + size, bench::Median(at[k][8].peakMb), "");
        summary.Add("save .vqd: s" + size, bench::Median(at[k][9].seconds), bench::Median(at[k][9].cpuSeconds), "");
        summary.Figure("save .vqd: memory added, MB" + size, bench::Median(at[k][9].peakMb), "");
    }
    const char* grown[] = {"overlaps, window", "overlaps, core", "merge, window", "merge, core", "open .vqd", "open .dgn"};
    for (std::size_t i = 0; i < std::size(grown); ++i)
        summary.Ratio(std::string("growth 10n / n: ") + grown[i], at[1][i], at[0][i], "~10");
    summary.Print();
    return 0;
}
