/*
 * Builds a top-level window that has only an object name.
 */
#include "draw_vqrast.h"

T_drawVQrast::T_drawVQrast(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("_drawVQrast"));
}
