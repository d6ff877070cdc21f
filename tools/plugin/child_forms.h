#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "tools/digitising/digitalfrm.h"
#include "tools/calibration/kalibrtransf.h"
#include "tools/legibility/uczytfrm.h"

namespace vcl {
class FormStorage;
class TToolWindow97;
}  // namespace vcl

