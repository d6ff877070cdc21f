/*
 * Gets description text sizes from the installed source, or from the dictionary port when there is
 * none, and normalizes them for the caller.
 */
#include "vqad/tools/mzatrfeat.h"

#include <cmath>

#include "vqad/tools/descriptions.h"

MZAtrFeatSource& VQadMZAtrFeatSource() {
  static MZAtrFeatSource source;
  return source;
}

bool GetMZAtrFeat(std::uint16_t type, std::uint16_t attribute, MZAtrFeat& feat) {
  MZAtrFeat f;
  if (const MZAtrFeatSource& source = VQadMZAtrFeatSource(); source) {
    if (!source(type, attribute, f)) return false;
  } else {
    const HostDictionaryPort& port = VQadDictionaryPort();
    if (!port.descriptionSize || !port.descriptionSize(type, attribute, f.height, f.width)) return false;
  }
  if (!(f.height > 0) || !std::isfinite(f.height)) return false;
  if (!(f.width > 0) || !std::isfinite(f.width)) f.width = f.height;
  // Codes must leave 0 to 2 modulo 6: 8 stays (remainder 2), 9 becomes 15 (remainder 3).
  if (f.justification < 0 || f.justification > 15 || f.justification % 6 > 2) f.justification = 15;
  feat = f;
  return true;
}
