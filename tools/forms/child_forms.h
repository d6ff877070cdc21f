#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "digitalfrm.h"
#include "uczytfrm.h"

namespace vcl {
class FormStorage;
class TToolWindow97;
}  // namespace vcl

// The raster calibration window.
class TKalibrTransfFrm : public QWidget {
    Q_OBJECT
public:
    explicit TKalibrTransfFrm(QWidget* owner);
};

extern TKalibrTransfFrm* KalibrTransfFrm;
