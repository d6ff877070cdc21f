#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vqtest {

// Runs act on the first visible top-level window of type T once it is shown (a modal window's own
// event loop runs the timer).
template <class T>
void WhenShown(std::function<void(T*)> act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* t = qobject_cast<T*>(w);
            if (t && t->isVisible()) return act(t);
        }
        WhenShown<T>(act);
    });
}

}  // namespace vqtest
