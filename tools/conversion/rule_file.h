#pragma once
// The rule file of the object conversion: comment and option lines ("#"), then one line per rule
// of 17 fields joined by "|" and, after " #", the target type's name for the reader of the file.
// Written in UTF-8 with CR LF; read as UTF-8 or Windows-1250 with any line end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/conversion/conversion_options.h"
#include "tools/conversion/obiektowanie_item.h"

namespace rulefile {

// The file's lines (without line ends); typeName gives the dictionary name of a target type.
std::vector<std::string> Write(const TConversionOptions& options, const std::vector<const TObiektowanieItem*>& rules,
                               const std::function<std::string(std::uint16_t)>& typeName);
// Index of the first rule with a considered name the reader could not give back ("|", " #",
// CR or LF in it), or -1.
int FirstUnwritable(const std::vector<const TObiektowanieItem*>& rules);

// What a file says. Option lines only switch options on; the mode is set when the file names one.
struct Contents {
    int version = 1;
    bool celkiJakoK1 = false, niezidentInne = false, zachowImp = false, zachowSymb = false;
    std::optional<int> tryb;  // -1: no item chosen
    std::vector<TObiektowanieItem> rules;
};
// Reads a whole file's bytes; linesBefore is the number of list lines the rules follow (order
// number 0 becomes the line's position).
Contents Read(const std::string& bytes, int linesBefore);
// One rule line (no line end).
TObiektowanieItem ReadRule(const std::string& line);
// Applies what a file says to the options (the mode only when named).
void ApplyOptions(const Contents& c, TConversionOptions& options);

}  // namespace rulefile
