// Attribute descriptions as the engine draws and measures them. What only the dictionary knows
// (code texts, number formats, description text sizes) comes through a port that the dictionary
// library fills when it starts; without it texts stay as stored and nothing can be measured.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "numerix/dpoint.h"

class TMBElement;
class TVFrm;
class TVQAtryb;
class TVQAtrybValue;
struct TVQAtrybXYElement;

struct HostDictionaryPort {
  // Editor kind of an attribute: "NUMBER", "STRING", "SLO_ID" ("" unknown).
  std::function<std::string(std::uint16_t attribute)> attributeKind;
  // Text of a dictionary code: mode 0 abbreviation, 2 "abbreviation - name" ("" unknown code).
  std::function<std::string(std::uint16_t attribute, int code, int mode)> codeText;
  // A number with the object type's decimals.
  std::function<std::string(std::uint16_t type, double value)> formatValue;
  // Text height and width of the description of an attribute of a type; false when none.
  std::function<bool(std::uint16_t type, std::uint16_t attribute, double& height, double& width)> descriptionSize;
  // A line style drawn with a symbol: its symbol cell and the cell library ("" the default one).
  std::function<bool(int style, std::string& cell, std::string& library)> lineStyleSymbol;
};
HostDictionaryPort& VQadDictionaryPort();

// The symbol cell of a line style (TMBLineElement::getStylLinii); false when the style has none.
bool GetLineStyleSymbol(int style, std::string& cell, std::string& library);

// Display text of a value for an object type: dictionary codes as their text (abbreviation in a
// description, else "abbreviation - name"), numbers with the type's decimals, other texts as stored.
std::string OpisAtrybutuGetValue(const TVQAtryb* set, const TVQAtrybValue* value, std::uint16_t type, bool description);
// The text under a leader: for an upper elevation (2) the lower one (3), else "".
std::string GetOdnosnikDownString(const TVQAtryb* set, std::uint16_t attribute);
// Map extent of a description at a placement: as long as the longer text by one line height per
// text, placed by the placement's justification (none: centre) and turned by its angle.
bool CalculateRangeVQAtryb(MBRange& range, const std::string& text, const std::string& extra, std::uint16_t type,
                           std::uint16_t attribute, const TVQAtrybXYElement* placement, int flag);
// Draws a description into a view's buffer (null: the active view) in a draw mode (1 erases): the
// text, and the extra text one line below, each with its outline. Height and width 0 take the
// description's own from the dictionary; false when there is nothing to draw.
bool DrawOpisText2Buff(TVFrm* view, int mode, const std::string& text, const std::string& extra,
                       const TVQAtrybXYElement* placement, double height, double width, std::uint16_t type,
                       std::uint16_t attribute);

// The point link of an imported element (linkage 10131: bytes 10 and 1, then signed 16-bit values of
// attributes 111, 110, 109 and 112) becomes those attributes of its set (a value 0 is no
// attribute); the link is then dropped. False when the element has no such link.
constexpr std::uint16_t kPointLinkId = 10131;
bool KonwertujPunktLink2TVQAtryb(TMBElement* element);
