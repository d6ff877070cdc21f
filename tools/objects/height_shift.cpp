/*
 * Adds a shift to the numeric texts of attributes 2 and 3, working on a clone of each element and
 * updating the file just where a text really changed.
 */
#include "tools/objects/height_shift.h"

#include <memory>

#include "vqshared/host_binding.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vcl/text_to_float.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {
// TextToFloatDef hands back this very value for unreadable text, so the exact comparison below is
// enough to detect it.
constexpr double kNotANumber = -3.4028234663852886e38;
}  // namespace

bool ShiftHeightValue(TVQAtrybValue& value, std::uint16_t objectType, double shift) {
    const double v = vcl::TextToFloatDef(value.text, kNotANumber);
    if (v == kNotANumber) return false;
    const double sum = v + shift;
    const std::string text = rscLib ? rscLib->FormatValue(objectType, sum) : vcl::FormatFloat("0.00", sum);
    // A shift lost in rounding counts as no change: 12.34 plus 0.001 in format "0.00" is again
    // "12.34".
    if (text == value.text) return false;
    value.text = text;
    return true;
}

std::size_t ShiftHeights(TMBFile& drawing, std::vector<std::uint32_t> positions, double shift) {
    if (positions.empty())
        for (std::uint32_t p = 1; p < drawing.GetPositionCount(); ++p) positions.push_back(p);
    std::size_t written = 0;
    for (std::uint32_t p : positions) {
        const TMBElement* el = drawing.getElement(p);
        if (!el || el->IsDeleted() || !el->Hasmzatryb()) continue;
        std::unique_ptr<TMBElement> copy(el->Clone());
        bool changed = false;
        for (std::uint16_t id : {std::uint16_t{2}, std::uint16_t{3}})
            if (TVQAtrybValue* v = copy->Getmzatryb()->get(id)) changed |= ShiftHeightValue(*v, el->Getobiekt_typid(), shift);
        if (changed && drawing.updateElement(p, copy.get(), false, nullptr)) {
            // The file has taken over the clone; an unchanged or refused one is freed by the
            // unique_ptr.
            copy.release();
            ++written;
        }
    }
    return written;
}
