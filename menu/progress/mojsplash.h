#pragma once
// The splash service of long runs: a splash window with a progress bar and a stop button, or,
// inside the host engine, the host's own progress indicator. A window's stop request lives in its
// "tag" property until the caller frees it.
#include <QWidget>

#include <string>

class QLabel;
class QPixmap;
class QProgressBar;
class QToolButton;
class TVQadIntf;

namespace zrnmenu {

// The progress panel added under a splash window ("SplFrm": bar "SplPr", stop button "SplStop").
class TSplPrFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplPrFrm(QWidget* splash);
    QProgressBar* Bar() const { return bar_; }
    QToolButton* Stop() const { return stop_; }

private:
    QProgressBar* bar_;
    QToolButton* stop_;
};

class TMojsplash {
public:
    QWidget* MyShowSplashWindow(const QPixmap* picture, const std::string& text, bool flag, QWidget* owner);
    bool SplashWindowSetProgress(int position, const std::string& text, QWidget* window, int min, int max,
                                 bool smooth, int step, bool stopButton);
    bool GetStopSplashProgress() const { return stop_; }

private:
    bool stop_ = false;
    QWidget* current_ = nullptr;
    TVQadIntf* host_ = nullptr;
};

}  // namespace zrnmenu

extern "C" zrnmenu::TMojsplash _mojsplash;
