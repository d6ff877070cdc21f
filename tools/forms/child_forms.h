#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "digitalfrm.h"
#include "kalibrtransf.h"
#include "uczytfrm.h"

namespace vcl {
class FormStorage;
class TToolWindow97;
}  // namespace vcl

