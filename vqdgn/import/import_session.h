// State of one design-file import: the target drawing, the open file, the line-style names of
// the file, the dictionary and the position list of the added elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dgn_file.h"
#include "style_table.h"

class TMBFile;
class TRscAbstract;

namespace vqdgn {

// File offset and length field (words) of the element at a drawing position.
struct FPOSLEN {
  std::int32_t offset = 0;
  std::int32_t length = 0;
};

struct ImportSession {
  TMBFile* drawing = nullptr;
  DGNHandle dgn = nullptr;
  TRscAbstract* rsc = nullptr;  // null: no dictionary
  LineStyleNameTable styles;
  std::vector<FPOSLEN> positions;  // record k for drawing position k

  // A line of the host's error log.
  void Log(const std::string& text) const;
  // "Element nr <id>:<reason>".
  void LogElement(int elementId, const std::string& reason) const;
  DgnElement Read() const { return ReadElement(dgn); }
  // Makes the element the next one read and frees it.
  void PushBack(DgnElement& el) const;
};

}  // namespace vqdgn
