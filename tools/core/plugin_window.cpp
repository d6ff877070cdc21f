#include "plugin_window.h"

TPluginWindow::TPluginWindow(QWidget* owner, const char* name, const char* title) : QWidget(owner, Qt::Window) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(title));
}
