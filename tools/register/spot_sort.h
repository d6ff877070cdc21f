#pragma once
// Spot heights (survey points) put in order before they go to the register: one point per position
// into a "LAD" drawing, further numbered points at an occupied position into a "PIK" drawing, both
// written beside the active drawing; conflicts go to the auditor.
#include <cstdint>
#include <string>

class TCleanupRun;
class TMBElement;
class TVQAtrybValue;

// Which number of a point counts: 1 the survey report's (attribute 103), 2 the other system's
// (104), 0 the report's when there is one, else the other.
const TVQAtrybValue* SpotNumberValue(const TMBElement& point, int mode);
std::string SpotNumberText(const TMBElement& point, int mode);

// Positions equal within 1e-8.
bool SpotSamePlace(const TMBElement& a, const TMBElement& b);
// -1, 0, 1 on x, then y, on a 1e-8 grid (a strict order, so points of one place lie together).
int CompareSpotPositions(const TMBElement& a, const TMBElement& b);

// "ark12.vqd" -> "ark12LAD.vqd": the file name's extension (any case, or none) replaced by the
// suffix and ".vqd"; empty for an empty name.
std::string SpotDrawingName(const std::string& drawing, const std::string& suffix);

// The analysis over the active drawing; false when nothing was written (a message tells why when
// the drawing has no file name or the host cannot make drawings).
bool AnalyseSpotHeights(TCleanupRun& run, int mode, bool numberedToPik, const std::string& caption);
