/*
 * Wraps TryStrToFloat so that a failed conversion yields def.
 */
#include "text_to_float.h"

#include "vcl.h"

namespace vcl {

double TextToFloatDef(const std::string& text, double def) {
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

}  // namespace vcl
