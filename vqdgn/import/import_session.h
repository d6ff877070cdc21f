// State of one design-file import: the target drawing, the open file, the line-style names of
// the file, the dictionary and the position list of the added elements.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vqdgn/dgnlib/dgn_file.h"
#include "vqdgn/linkages/style_table.h"

class TMBFile;
class TRscAbstract;

namespace vqdgn {

// File offset and length field (words) of the element at a drawing position.
struct FPOSLEN {
  std::int32_t offset = 0;
  std::int32_t length = 0;
  // Byte offset just past the group a cell header or library cell heads.
  std::int64_t GroupEnd() const { return std::int64_t{offset} + std::int64_t{length} * 2 + 38; }
};

struct ImportSession {
  TMBFile* drawing = nullptr;
  DGNHandle dgn = nullptr;
  std::string path;  // of the open file
  TRscAbstract* rsc = nullptr;  // null: no dictionary
  LineStyleNameTable styles;
  std::vector<FPOSLEN> positions;  // record k for drawing position k
  // End of the outermost cell whose components the driver reads as elements; 0 when none is open.
  std::int64_t cellGroupEnd = 0;
  // The end of the last element read from the file, and its id.
  std::int64_t readEnd = 0;
  int lastId = -1;
  int lastType = 0;
  bool logSkipped = true;
  // Zero padding: where the zeros up to the end of the file begin (-1 not met), and the first
  // byte known not to be zero past a zero word read before.
  std::int64_t zeroTail = -1;
  std::int64_t zerosUntil = 0;
  // Where the element after the last one read begins; -1 after a jump.
  std::int64_t nextOffset = 0;
  // Where the zeros that end the file begin; -2 until asked.
  std::int64_t zeroTailStart = -2;
  // GDAL's texts about the element being read or converted, not said yet, and those said (an
  // element read again says nothing again).
  std::vector<std::string> faults;
  std::set<std::pair<int, std::string>> saidFaults;

  // True when the element is a component of the open cell (its flag set, inside the cell's bytes).
  bool InOpenCell(const DGNElemCore& el) const { return el.complex != 0 && el.offset < cellGroupEnd; }

  // A line of the host's error log.
  void Log(const std::string& text) const;
  // "Element nr <id>:<reason>".
  void LogElement(int elementId, const std::string& reason) const;
  // Keeps one of GDAL's texts about the element in hand (true: taken).
  bool NoteFault(const std::string& gdalText);
  // One line for each fault in hand, of the element of that id and type: what is wrong with it
  // and whether it was read in part or passed over. Nothing is said while logSkipped is off.
  void SayFaults(int elementId, int type, bool read);
  // Reads the next element and notes how far the file was read. An element the library measures
  // but refuses (a line string of fewer than two vertices) is passed over with a log line. Zeros
  // to the end of the file end the reading at their first word.
  DgnElement Read();
  // Makes the element the next one read and frees it.
  void PushBack(DgnElement& el);
  // The next element read is the first, or the one of that id.
  void Rewind();
  void GoTo(int elementId);
};

}  // namespace vqdgn
