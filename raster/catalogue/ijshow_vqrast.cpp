/*
 * Builds a small window that stays on top, with a status bar of five text panels and a colour
 * swatch, and passes its closing on to a callback.
 */
#include "ijshow_vqrast.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "raster/forms/form_helpers.h"

T_ijShowVQrast::T_ijShowVQrast(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("_ijShowVQrast"));
    setWindowTitle(QStringLiteral("i,j=..."));
    resize(433, 19);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    statBar = Named(new QStatusBar(this), "statBar");
    statBar->setSizeGripEnabled(false);
    layout->addWidget(statBar);
    const int widths[5] = {20, 80, 80, 150, 100};
    for (int i = 0; i < 5; ++i) {
        // The panels are children of the window, so Qt deletes them with it and the array only
        // points at them.
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        statBar->addWidget(panels_[i]);
    }
    panels_[0]->setText(QStringLiteral("i,j="));
    // The colour swatch sits in the status bar after the raster name.
    pnKolor = Named(new QLabel(this), "pnKolor");
    pnKolor->setFixedSize(99, 15);
    pnKolor->setAutoFillBackground(true);
    // Index 4 puts the swatch between panels 3 and 4; the panels_ numbering does not change.
    statBar->insertWidget(4, pnKolor);
}

void T_ijShowVQrast::closeEvent(QCloseEvent* event) {
    // The callback is optional and cannot refuse the close, as the event is accepted after it.
    if (onClose) onClose();
    event->accept();
}
