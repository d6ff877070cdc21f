/*
 * Polls every 10 ms for an active modal window and stops before calling act, so an event loop
 * nested in act cannot fire it twice.
 */
#include "helper_modal.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace vqtest {

void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

}  // namespace vqtest
