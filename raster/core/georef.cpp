/*
 * Looks up fixed captions by georeference kind; both tables follow the order of GeorefKind, so a
 * new kind needs its text at the same position in each.
 */
#include "georef.h"

namespace {
const char* const kRangeCaptions[kGeorefKindCount] = {"Zakres z okna", "Zakres z płotu", "Zakres modyf.",
                                                      "Zakres z nagłówka", "Zakres z GEO"};
const char* const kColumnTexts[kGeorefKindCount] = {"Z OKNA", "Z PŁOTU", "MODYF.", "Z RAST.", "Z GEO"};
}  // namespace

const char* GeorefRangeCaption(int kind) {
    return kind >= 0 && kind < kGeorefKindCount ? kRangeCaptions[kind] : "";
}

const char* GeorefColumnText(int kind) {
    return kind >= 0 && kind < kGeorefKindCount ? kColumnTexts[kind] : "";
}
