/*
 * Keeps one progress window for the process in g_postep and drives it through the exported C
 * functions. CreatePostep makes or reuses the window and starts a run, SetPostep passes each
 * position to Step, and DropPostep deletes the window. The STOP button and closing the window only
 * set stop_; Step later asks the user to confirm and returns 1 to tell the calling loop to end.
 * Step is also where waiting events are processed, so the window reacts only as often as it
 * repaints.
 */
#include "postep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>

#include <chrono>
#include <cstdio>

#include "vcl/vq_boxes.h"

namespace zrnmenu {
namespace {

TpostepFrm* g_postep = nullptr;
std::function<int64_t()> g_clock;

int64_t NowMs() {
    if (g_clock) return g_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TpostepFrm* PostepWindow() { return g_postep; }
void SetPostepClock(std::function<int64_t()> clock) { g_clock = std::move(clock); }

TpostepFrm::TpostepFrm() : bar_(new QProgressBar(this)), stopButton_(new QToolButton(this)) {
    setObjectName("postepFrm");
    resize(463, 50);
    bar_->setObjectName("ProgressBar1");
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    stopButton_->setObjectName("SpeedButton1");
    stopButton_->setText("STOP");
    stopButton_->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(bar_, 1);
    layout->addWidget(stopButton_);
    connect(stopButton_, &QToolButton::clicked, this, [this] { stop_ = true; });
}

TpostepFrm::~TpostepFrm() {
    if (g_postep == this) g_postep = nullptr;
}

void TpostepFrm::closeEvent(QCloseEvent* e) {
    stop_ = true;
    bar_->setValue(bar_->maximum());
    e->accept();
}

void TpostepFrm::Start(int max, int min, int step) {
    show();
    // A maximum of 0 is raised to 1, because a QProgressBar with both bounds at 0 shows a busy
    // indicator instead of a position.
    bar_->setMaximum(max > 0 ? max : 1);
    bar_->setMinimum(min);
    title_ = "Zaawansowanie";
    countdown_ = -1;
    step_ = step;
    stop_ = false;
}

int TpostepFrm::Step(long position) {
    // Start leaves -1 here, so the first call goes through. With step_ 5 a repaint sets 5, the
    // next four calls return at once and the fifth goes on.
    if (--countdown_ > 0) return 0;
    if (stop_) {
        if (OkCancelBox("Czy na pewno przerwać ?", "Uwaga", 0, BoxScope::Plain) == win::IDOK) return 1;
    }
    stop_ = false;
    const int64_t now = NowMs();
    // countdown_ is not refilled on this path, so every following call looks at the clock again
    // until the 80 ms are over.
    if (now < nextRepaintMs_) return 0;
    nextRepaintMs_ = now + 80;
    const int pos = static_cast<int>(position);
    // A run longer than announced stretches the bar: position 101 of 100 with step 5 makes the
    // maximum 111.
    if (pos > bar_->maximum()) bar_->setMaximum(pos + 2 * step_);
    bar_->setValue(pos);
    setWindowTitle(QString::fromStdString(title_ + ":" + std::to_string(position) + " [" +
                                          std::to_string(bar_->maximum()) + "]"));
    QCoreApplication::processEvents();
    countdown_ = step_;
    return 0;
}

}  // namespace zrnmenu

using zrnmenu::g_postep;

extern "C" {

__attribute__((visibility("default"))) void CreatePostep(int max, int min, int step) {
    if (!g_postep) g_postep = new zrnmenu::TpostepFrm;
    g_postep->Start(max, min, step);
}

__attribute__((visibility("default"))) int SetPostep(long position) {
    return g_postep ? g_postep->Step(position) : 0;
}

// Call it after CreatePostep, since Start puts the default title back. The new title shows at the
// next repaint.
__attribute__((visibility("default"))) void SetTitle(const char* title) {
    if (g_postep) g_postep->SetTitleText(title ? title : "");
}

__attribute__((visibility("default"))) void DropPostep() {
    delete g_postep;
    g_postep = nullptr;
}

// Reads of a 2000-byte line buffer: a line over 1999 characters counts as several.
__attribute__((visibility("default"))) int ZliczLinieWPliku(const char* file) {
    if (!file) return 0;
    std::FILE* f = std::fopen(file, "r");
    if (!f) return 0;
    char buf[2000];
    int count = 0;
    while (std::fgets(buf, sizeof buf, f)) ++count;
    std::fclose(f);
    return count;
}
}
