/*
 * Builds a window with four channel rows, R, G, B and A, each with a check box, a multiplier
 * slider and an addend slider, and mirrors them into one ColourEffects value. Each change signal
 * of these controls and of "Stosuj" runs ReadValues, which copies the whole state, so Values()
 * keeps up with the window. Labels and enabled states are not part of that path: the window
 * refreshes its labels only when built and when shown, and leaves UpdateEnabling and ResetSliders
 * to its user.
 */
#include "blend_vqrast.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "raster/forms/form_helpers.h"
#include "vcl/form_storage.h"

namespace {

// Object names, caption and slider colour of one channel; its place in defs is the channel's index
// in all the arrays, 0 for R to 3 for A.
struct Channel {
    const char* box;
    const char* m;
    const char* d;
    const char* lm;
    const char* ld;
    const char* caption;
    QColor colour;
};

// The range must come before the value: a new QSlider runs from 0 to 99 and would clamp a starting
// value of 100 to 99.
QSlider* MakeSlider(QWidget* parent, const char* name, int lo, int hi, int value, const QColor& colour) {
    auto* s = Named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(lo, hi);
    s->setSingleStep(1);
    s->setValue(value);
    QPalette pal = s->palette();
    pal.setColor(QPalette::Highlight, colour);
    s->setPalette(pal);
    return s;
}

}  // namespace

T_blendVQrast::T_blendVQrast(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("_blendVQrast"));
    setWindowTitle(QStringLiteral("Efekty"));
    resize(459, 111);
    const Channel defs[4] = {
        {"chbR", "rxslRm", "rxslRd", "LbRVm", "LbRVd", "R", Qt::red},
        {"chbG", "rxslGm", "rxslGd", "LbGVm", "LbGVd", "G", Qt::green},
        {"chbB", "rxslBm", "rxslBd", "LbBVm", "LbBVd", "B", Qt::blue},
        {"chbA", "rxslAm", "rxslAd", "LbAVm", "LbAVd", "A", QColor(0xC0, 0xC0, 0xC0)},
    };
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    sbStosuj = Named(new QToolButton(this), "sbStosuj");
    sbStosuj->setText(QStringLiteral("Stosuj"));
    sbStosuj->setCheckable(true);
    sbZeruj = Named(new QPushButton(QStringLiteral("Zeruj"), this), "sbZeruj");
    left->addWidget(sbStosuj);
    left->addWidget(sbZeruj);
    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        channels[i] = Named(new QCheckBox(QString::fromLatin1(defs[i].caption), this), defs[i].box);
        channels[i]->setChecked(true);
        boxes->addWidget(channels[i]);
    }
    left->addLayout(boxes);
    outer->addLayout(left);

    auto* gbM = new QGroupBox(this);
    auto* gridM = new QGridLayout(gbM);
    gridM->addWidget(Named(new QLabel(QStringLiteral("Ci=C*"), gbM), "LbWzor"), 0, 0);
    auto* gbD = new QGroupBox(this);
    auto* gridD = new QGridLayout(gbD);
    gridD->addWidget(Named(new QLabel(QStringLiteral("+"), gbD), "LbPlus"), 0, 0);
    for (int i = 0; i < 4; ++i) {
        // Every multiplier starts at 100 percent, which leaves the channel as it is; only alpha
        // can go above that, up to 1000, ten times.
        multipliers[i] = MakeSlider(gbM, defs[i].m, 0, i == 3 ? 1000 : 100, 100, defs[i].colour);
        addends[i] = MakeSlider(gbD, defs[i].d, -100, 100, 0, defs[i].colour);
        multiplierLabels[i] = Named(new QLabel(gbM), defs[i].lm);
        addendLabels[i] = Named(new QLabel(gbD), defs[i].ld);
        gridM->addWidget(multipliers[i], i, 1);
        gridM->addWidget(multiplierLabels[i], i, 2);
        gridD->addWidget(addends[i], i, 1);
        gridD->addWidget(addendLabels[i], i, 2);
    }
    outer->addWidget(gbM);
    outer->addWidget(gbD);
    ShowSliderValues();
    fStorage_blend = new vcl::FormStorage(this, {}, objectName());
    // Connected before anyone else's: a handler of a control reads its new value.
    for (int i = 0; i < 4; ++i) {
        // The context is feed_, not the window, so one reset in the destructor cuts all thirteen
        // connections (three for each channel and "Stosuj").
        connect(channels[i], &QCheckBox::toggled, feed_.get(), [this] { ReadValues(); });
        connect(multipliers[i], &QSlider::valueChanged, feed_.get(), [this] { ReadValues(); });
        connect(addends[i], &QSlider::valueChanged, feed_.get(), [this] { ReadValues(); });
    }
    connect(sbStosuj, &QToolButton::toggled, feed_.get(), [this] { ReadValues(); });
    // Before this first read values_ holds multipliers of 0 and channels off, which is not what
    // the window shows.
    ReadValues();
}

T_blendVQrast::~T_blendVQrast() {
    feed_.reset();  // nothing that goes from here on changes the values
    fStorage_blend->SaveFormPlacement();
    delete fStorage_blend;
}

void T_blendVQrast::ShowSliderValues() {
    for (int i = 0; i < 4; ++i) {
        multiplierLabels[i]->setText(QString::number(multipliers[i]->value()));
        addendLabels[i]->setText(QString::number(addends[i]->value()));
    }
}

// Slider moves do not update the labels by themselves here, so they are brought up to date before
// the window appears.
void T_blendVQrast::showEvent(QShowEvent* event) {
    ShowSliderValues();
    QWidget::showEvent(event);
}

void T_blendVQrast::UpdateEnabling() {
    for (int i = 0; i < 4; ++i) {
        const bool on = channels[i]->isChecked() && sbStosuj->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(multipliers[i]), static_cast<QWidget*>(multiplierLabels[i]),
                           static_cast<QWidget*>(addends[i]), static_cast<QWidget*>(addendLabels[i])})
            w->setEnabled(on);
    }
}

// The blockers silence outside handlers as well as the feeds, so values_ is read by hand at the
// end. The labels keep their old numbers until ShowSliderValues runs; the check boxes and "Stosuj"
// are left alone.
void T_blendVQrast::ResetSliders() {
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker m(multipliers[i]), a(addends[i]);
        multipliers[i]->setValue(100);
        addends[i]->setValue(0);
    }
    ReadValues();
}

// Disabled sliders are read too: a channel switched off with its multiplier at 50 gives On false
// and Scale 50, so the reader must look at On and Applied first.
void T_blendVQrast::ReadValues() {
    for (size_t i = 0; i < 4; ++i) {
        values_.On[i] = channels[i]->isChecked();
        values_.Scale[i] = multipliers[i]->value();
        values_.Bias[i] = addends[i]->value();
    }
    values_.Applied = sbStosuj->isChecked();
}
