// The raster toolbar form; its buttons start the catalogue's commands.
#include "main_vqrast.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "raster/catalogue/fence_commands.h"
#include "raster/forms/form_helpers.h"
#include "raster/catalogue/tree_vqrast.h"
#include "raster/catalogue/vector_to_raster.h"

namespace {

// Builds the raster toolbar and forwards its buttons to the catalogue window. The constructor
// creates the buttons through one helper, which parents them to the toolbar, and connects them to
// the click methods. Those methods act on treeVQrast, which starts null and is set from outside,
// so until then a click does nothing. Erase and fill share one fence function, and the
// continuous-erase toggle only stores a flag in the catalogue.
QToolButton* Button(QToolBar* bar, const char* name, const char* hint) {
    auto* b = Named(new QToolButton(bar), name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setText(QString::fromUtf8(hint));
    bar->addWidget(b);
    return b;
}

}  // namespace

T_mainVQrast::T_mainVQrast(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("_mainVQrast"));
    setWindowTitle(QStringLiteral("_mainVQrast"));
    tlbRast = new QToolBar(QStringLiteral("Rastry"), this);
    tlbRast->setObjectName(QStringLiteral("tlbRast"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tlbRast);
    sbShowTreeRast = Button(tlbRast, "sbShowTreeRast", "Kartoteka rastrów");
    sbWymazAktywnyRasterZOgrodzenia =
        Button(tlbRast, "sbWymazAktywnyRasterZOgrodzenia", "Wymaż aktywny raster z ogrodzenia");
    sbWymazAktywnyRasterZOgrodzeniaSlow = Button(tlbRast, "sbWymazAktywnyRasterZOgrodzeniaSlow",
                                                 "Wymazuj aktywny raster z każdego narysowanego ogrodzenia");
    // Qt emits toggled only for a checkable button, so without this the continuous-erase flag
    // would never follow the button.
    sbWymazAktywnyRasterZOgrodzeniaSlow->setCheckable(true);
    sbWypelnijAktywnyRasterWOgrodzeniu =
        Button(tlbRast, "sbWypelnijAktywnyRasterWOgrodzeniu", "Wypełnij aktywny raster w ogrodzeniu");
    sbVector2Raster = Button(tlbRast, "sbVector2Raster", "Konwertuj wektor na aktywny raster");
    connect(sbShowTreeRast, &QToolButton::clicked, this, [this] { sbShowTreeRastClick(); });
    connect(sbWymazAktywnyRasterZOgrodzenia, &QToolButton::clicked, this,
            [this] { sbWymazAktywnyRasterZOgrodzeniaClick(); });
    // Connected to toggled, not clicked, so a state set from code with setChecked reaches the
    // catalogue as well.
    connect(sbWymazAktywnyRasterZOgrodzeniaSlow, &QToolButton::toggled, this,
            [this] { sbWymazAktywnyRasterZOgrodzeniaSlowClick(); });
    connect(sbWypelnijAktywnyRasterWOgrodzeniu, &QToolButton::clicked, this,
            [this] { sbWypelnijAktywnyRasterWOgrodzeniuClick(); });
    connect(sbVector2Raster, &QToolButton::clicked, this, [this] { sbVector2RasterClick(); });
}

void T_mainVQrast::sbShowTreeRastClick() {
    if (treeVQrast) treeVQrast->show();
}

void T_mainVQrast::sbWymazAktywnyRasterZOgrodzeniaClick() {
    if (treeVQrast) EraseOrFillInFence(*treeVQrast, FenceEdit::Erase);
}

// The button's state is the catalogue's continuous-erase flag.
void T_mainVQrast::sbWymazAktywnyRasterZOgrodzeniaSlowClick() {
    // By the time toggled arrives isChecked already gives the new state. A toggle made while
    // treeVQrast is null is not stored for later.
    if (treeVQrast) treeVQrast->ContinuousErase = sbWymazAktywnyRasterZOgrodzeniaSlow->isChecked();
}

void T_mainVQrast::sbWypelnijAktywnyRasterWOgrodzeniuClick() {
    if (treeVQrast) EraseOrFillInFence(*treeVQrast, FenceEdit::Fill);
}

void T_mainVQrast::sbVector2RasterClick() {
    if (treeVQrast) VectorToRasterBySetting(*treeVQrast);
}
