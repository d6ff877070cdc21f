// Texts of the export: text elements (font 1 with the slant linkage, or the italic font 23), the
// leader cell "ODN", host texts and the attribute descriptions beside elements.
#pragma once

#include <cstdint>
#include <string>

#include "vqdgn/dgnlib/dgn_file.h"
#include "export_context.h"
#include "numerix/dpoint.h"

class TMBElement;
class TMBTextElement;

namespace vqdgn {

class DgnElementList;

// Degrees in a radian: a design file keeps its angles in degrees.
constexpr double kDegPerRad = 57.29577951308232;

// Longest text a design-file text element keeps (its length is one byte).
constexpr std::size_t kMaxTextBytes = 255;

// A text element: justification 0 and 15 become 2; nothing for an empty text or a zero width or
// height. The text (UTF-8) goes out in Windows-1250, cut to 255 bytes (logged). Rotation in
// degrees. Font 1 texts with a slant (twice the angle in degrees) carry the slant linkage. The
// caller gives the symbology.
DgnElement WriteDgnText(const DgnExportContext& ctx, const std::string& text, double x, double y, double rotation,
                        double height, double width, int justification, std::uint8_t slant);

// Slant of the texts the host draws for descriptions and point numbers (15 degrees).
constexpr std::uint8_t kDescriptionSlant = 30;

// The cell "ODN" of a text with a leader, laid out by the host: upper text, lower text, leader
// line; with a host element they take its symbology and linkages. Appended to the list; nothing
// when the layout fails or neither text exists.
void WriteLeaderText(const DgnExportContext& ctx, DgnElementList& list, const TMBElement* host, double width,
                     double height, int justification, const DPoint2d& leader, const DPoint2d& origin,
                     const std::string& lower, const std::string& upper);

// A host text element (with or without leader).
void ExportTextElement(const DgnExportContext& ctx, DgnElementList& list, const TMBTextElement& text);
// The attribute descriptions of a host element, after its own elements.
void ExportAttributeDescriptions(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& host);

}  // namespace vqdgn
