#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "digitising/digitalfrm.h"
#include "calibration/kalibrtransf.h"
#include "legibility/uczytfrm.h"

namespace vcl {
class FormStorage;
class TToolWindow97;
}  // namespace vcl

