#pragma once
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace vqtest {

// Moves the pointer over widget to pos through the window system, as a person moves it, and waits
// until the move has been delivered: the X server sends it back later than the call returns, on a
// busy machine after the test's next step. False if it never came. A pointer already there moves
// nowhere, so nothing is awaited.
[[nodiscard]] inline bool MovePointer(QWidget* widget, QPoint pos, int timeoutMs = 5000) {
    const QPoint global = widget->mapToGlobal(pos);
    if (QCursor::pos() == global) return true;

    struct Watch : QObject {
        QPoint global;
        bool seen = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(e)->globalPosition().toPoint() == global)
                seen = true;
            return QObject::eventFilter(o, e);
        }
    } watch;
    watch.global = global;
    qApp->installEventFilter(&watch);
    QTest::mouseMove(widget, pos);
    // The filter sees the move on its way in; the widget has it once the events then pending are done.
    const bool arrived = QTest::qWaitFor([&] { return watch.seen; }, timeoutMs);
    qApp->removeEventFilter(&watch);
    QCoreApplication::processEvents();
    return arrived;
}

}  // namespace vqtest
