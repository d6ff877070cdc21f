// Label texts and loose texts turned into the register attributes of an object.
//
// Callers may rely on: a call that fails returns its code (or false) with a message and changes
// neither the attribute set nor any element; a call that succeeds only writes attributes (into
// the given set, or the line's own) and never writes to a drawing, so the caller's one write of
// the changed copy is the whole undo step. Both need the dictionary's description grammar for
// anything but contour heights and plain numbers.
#pragma once

#include <string>
#include <vector>

class TMBElement;
class TVQAtryb;

namespace vqad {

// Codes of the label conversion (the grammar's own: 4504 token count differs, 4507 value not in
// the attribute's list, 5000 unparsable).
inline constexpr int kLabelsOk = 0;
inline constexpr int kLabelTokenCount = 4504;
inline constexpr int kLabelNotInList = 4507;
inline constexpr int kLabelUnparsable = 5000;

// The labels of a line into attributes. Labels are taken in their order along the line. Contour
// lines (1839-1846): every label is the same height, which becomes attribute 2. Other lines: with
// sigBegin (sigEnd) a first (last) token that is a document signature is taken off and kept as
// attribute 998; the rest, joined, goes through the type's description grammar. The description
// attribute (2 for contours, 1 else) gets a placement at every label. set null: the line's own
// attributes. No labels: 0 and nothing changed when the set (or the line) holds the description
// attribute already, else a failure naming the missing label. Failures: the code, the message and in problems
// the labels that hold the failing token (all of them when it is not known).
int ConvertLabelToAttributes(TVQAtryb* set, TMBElement* line, const std::vector<TMBElement*>& labels, bool sigBegin,
                             bool sigEnd, std::vector<TMBElement*>& problems, std::string& message);

// The text elements among elements into the set for an object type, in order (a later text wins
// an attribute): "a/b" of two numbers gives attributes 2 and 3, one number attribute 2, else the
// type's description grammar, else the text becomes attribute 17. The values a text gives get a
// placement at it. used: the texts taken, in order. False (set unchanged) with a message when
// there is no non-empty text.
bool TextToAttributes(TVQAtryb& set, const std::vector<TMBElement*>& elements, int objectType,
                      std::vector<TMBElement*>& used, std::string& message);

}  // namespace vqad
