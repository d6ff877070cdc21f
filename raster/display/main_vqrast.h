#pragma once
// The raster toolbar form: a dockable toolbar of the catalogue's fence and vector commands, and
// the reference to the catalogue window through which the drawing engine reads the rasters.
#include <QWidget>

class QToolBar;
class QToolButton;
class T_treeVQrast;

class T_mainVQrast : public QWidget {
    Q_OBJECT
public:
    explicit T_mainVQrast(QWidget* owner = nullptr);

    T_treeVQrast* treeVQrast = nullptr;

    QToolBar* tlbRast = nullptr;
    QToolButton* sbShowTreeRast = nullptr;
    QToolButton* sbWymazAktywnyRasterZOgrodzenia = nullptr;
    QToolButton* sbWymazAktywnyRasterZOgrodzeniaSlow = nullptr;  // toggle: continuous erase
    QToolButton* sbWypelnijAktywnyRasterWOgrodzeniu = nullptr;
    QToolButton* sbVector2Raster = nullptr;

    void sbShowTreeRastClick();
    void sbWymazAktywnyRasterZOgrodzeniaClick();
    void sbWymazAktywnyRasterZOgrodzeniaSlowClick();
    void sbWypelnijAktywnyRasterWOgrodzeniuClick();
    void sbVector2RasterClick();
};
