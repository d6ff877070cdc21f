/*
 * Reports the progress of a long run through the host's own indicator when BindVQadIntf yields
 * one, and otherwise in a splash window with a bar and a stop button. MyShowSplashWindow hands out
 * a widget, and SplashWindowSetProgress is then called with that widget for each update. Stop
 * requests travel through the widget's "tag" property: the button's handler sets it, and the next
 * update copies it into stop_.
 */
#include "mojsplash.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "vqshared/host_binding.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"

__attribute__((visibility("default"))) zrnmenu::TMojsplash _mojsplash;

namespace zrnmenu {

namespace {

bool Tagged(const QWidget* w) { return w && w->property("tag").toInt() != 0; }

}  // namespace

TSplPrFrm::TSplPrFrm(QWidget* splash) : QWidget(splash), bar_(new QProgressBar(this)), stop_(new QToolButton(this)) {
    setObjectName("SplFrm");
    setFixedHeight(20);
    bar_->setObjectName("SplPr");
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    stop_->setObjectName("SplStop");
    stop_->setText("STOP");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(bar_, 1);
    row->addWidget(stop_);
    // The stop button asks first; Yes leaves the request in the splash window's tag.
    connect(stop_, &QToolButton::clicked, this, [splash] {
        if (WarningYesNoBox("Czy na pewno przerwać ?", "", BoxScope::Plain) == win::IDYES)
            splash->setProperty("tag", 1);
    });
}

QWidget* TMojsplash::MyShowSplashWindow(const QPixmap* picture, const std::string& text, bool, QWidget* owner) {
    if (!host_) host_ = BindVQadIntf();
    if (host_) {
        if (!text.empty()) host_->SetProgressText(text);
        // Never shown: its end ends the host's progress.
        auto* placeholder = new QWidget(nullptr);
        placeholder->setGeometry(-200, 0, 100, 10);
        placeholder->setProperty("tag", 0);
        TVQadIntf* host = host_;
        // The host pointer is captured by value, so the handler does not depend on what host_
        // holds later. The placeholder has no parent, so the caller must delete it to end the
        // progress.
        QObject::connect(placeholder, &QObject::destroyed, [host] { host->EndProgress(""); });
        return placeholder;
    }
    auto* w = new QWidget(owner, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    w->setObjectName("SplashWindow");
    w->setProperty("tag", 0);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    if (picture && !picture->isNull()) {
        auto* image = new QLabel(w);
        image->setObjectName("SplashPicture");
        image->setPixmap(*picture);
        layout->addWidget(image);
    }
    auto* message = new QLabel(QString::fromStdString(text), w);
    message->setObjectName("SplashText");
    layout->addWidget(message);
    w->show();
    return w;
}

bool TMojsplash::SplashWindowSetProgress(int position, const std::string& text, QWidget* window, int min, int max,
                                         bool smooth, int step, bool stopButton) {
    // A call with min < max opens a new range and looks the host up again. Calls with equal
    // bounds, such as 0 and 0, keep the host and the range and only move the position.
    if (min < max) host_ = BindVQadIntf();
    if (host_) {
        if (min < max) host_->StartProgress(min, max, smooth, stopButton);
        if (!text.empty()) host_->SetProgressText(text);
        stop_ = Tagged(window);
        host_->SetCancelEnabled(stop_);
        return host_->SetProgress(position);
    }
    // With neither host nor window there is nothing to draw on; an older stop request is cleared
    // as well.
    if (!window) return stop_ = false;
    if (!window->isVisible()) window->show();
    current_ = window;
    // Looking the panel up by name means it is built only on a window's first update, and
    // stopButton counts only then. Its fixed height of 20 is added to the window, e.g. 100 becomes
    // 120.
    auto* panel = window->findChild<TSplPrFrm*>("SplFrm");
    if (!panel) {
        panel = new TSplPrFrm(window);
        window->layout()->addWidget(panel);
        panel->Stop()->setVisible(stopButton);
        window->resize(window->width(), window->height() + panel->height());
    }
    if (min < max) {
        panel->Bar()->setRange(min, max);
        panel->Bar()->setProperty("step", step);
        panel->Bar()->setProperty("smooth", smooth);
    }
    panel->Bar()->setValue(position);
    if (!text.empty()) {
        if (auto* message = window->findChild<QLabel*>("SplashText")) message->setText(QString::fromStdString(text));
        window->raise();
    } else {
        window->repaint();
        // Clicks on the stop button arrive here.
        QApplication::processEvents();
    }
    // Read after the events have run, so a stop confirmed during this call is already returned by
    // it.
    stop_ = Tagged(window);
    return stop_;
}

}  // namespace zrnmenu
