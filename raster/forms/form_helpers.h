#pragma once
// Small helpers the raster program's windows are built with.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QString>

// Deletes a window the caller owns and clears the caller's reference to it.
template <class W>
void DeleteWindow(W*& w) {
    delete w;
    w = nullptr;
}

// Gives a control its component name (what tests and the INI store find it by).
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The button bar at the foot of a dialog: btOk (default, accepts) and btCancel (rejects).
inline void AddOkCancelBar(QDialog* dialog, QBoxLayout* outer, const QString& okText, QPushButton*& btOk,
                           QPushButton*& btCancel, bool okAccepts = true) {
    btOk = Named(new QPushButton(okText, dialog), "btOk");
    btOk->setDefault(true);
    btCancel = Named(new QPushButton(QStringLiteral("Anuluj"), dialog), "btCancel");
    auto* bar = new QHBoxLayout;
    bar->addWidget(btOk);
    bar->addWidget(btCancel);
    outer->addLayout(bar);
    if (okAccepts) QObject::connect(btOk, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(btCancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
