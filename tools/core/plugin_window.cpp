/*
 * Builds a named top-level window and runs it as a blocking dialog on a local event loop that
 * either button ends.
 */
#include "tools/core/plugin_window.h"

#include <QAbstractButton>
#include <QEventLoop>

TPluginWindow::TPluginWindow(QWidget* owner, const char* name, const char* title) : QWidget(owner, Qt::Window) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(title));
}

int TPluginWindow::ShowModalUntil(QAbstractButton* ok, QAbstractButton* cancel) {
    // Stands unless ok is clicked, so the cancel handler has nothing to set.
    int result = 2;
    QEventLoop loop;
    const auto a = connect(ok, &QAbstractButton::clicked, &loop, [&] {
        result = 1;
        loop.quit();
    });
    const auto b = connect(cancel, &QAbstractButton::clicked, &loop, [&] { loop.quit(); });
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
    hide();
    disconnect(a);
    disconnect(b);
    return result;
}
