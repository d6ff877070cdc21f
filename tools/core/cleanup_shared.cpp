/*
 * Small helpers that bind the shared scanner to the view active at the call, build flat ranges and
 * write attribute texts.
 */
#include "tools/core/cleanup_shared.h"

#include "vqad/model/mb_element.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

TVQStaticScanner* NewStaticScannerForView(bool reset) {
    TVQStaticScanner* s = NewStaticScanner(reset ? 1 : 0);
    if (s) s->SetView(VQadGlobal().GetFACTIVEVIEW());
    return s;
}

MBRange& RangeFromCorners(MBRange& range, double x0, double y0, double x1, double y1) {
    range.xlow = x0;
    range.ylow = y0;
    range.xhigh = x1;
    range.yhigh = y1;
    range.zlow = range.zhigh = 0.0;
    // Has to follow the assignments: corners given as x 10 and 2 are put in order here.
    range.normalize();
    return range;
}

TVQAtrybValue* SetAttributeText(TMBElement* element, std::uint16_t id, const std::string& text) {
    if (!element) return nullptr;
    // A set is created only when the element has none.
    TVQAtryb* set = element->Hasmzatryb() ? element->Getmzatryb() : element->Createmzatryb();
    return set->SetText(id, text);
}
