#include "import_session.h"

#include <algorithm>
#include <fstream>

#include "vcl/text_file.h"
#include "vqad/state/global.h"

namespace vqdgn {

namespace {

constexpr std::int64_t kElementHeaderBytes = 36;
constexpr std::int64_t kNotLookedAt = -2;
// The library's index holds 16 bytes for each zero word.
constexpr std::int64_t kMaxIndexedZeros = std::int64_t{4} << 20;

// The end of the element at the offset by its length word; the offset when it cannot be read.
std::int64_t ElementEnd(const std::string& path, long offset) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4];
  if (!in.seekg(offset) || !in.read(reinterpret_cast<char*>(head), 4)) return offset;
  return std::int64_t{offset} + 4 + 2 * std::int64_t{head[2] | (head[3] << 8)};
}

// The type in the header of the element at the offset; 0 when it cannot be read.
int ElementType(const std::string& path, std::int64_t offset) {
  std::ifstream in(path, std::ios::binary);
  char head[2];
  if (!in.seekg(offset) || !in.read(head, 2)) return 0;
  return static_cast<unsigned char>(head[1]) & 0x7F;
}

// The library reads a zero word as an element of type 0 and no length.
bool IsZeroWord(const DGNElemCore& el) {
  return el.type == 0 && el.level == 0 && el.size == 4 && !el.complex && !el.deleted;
}

// An element the library measured but did not give: why, when the library said it.
void Skipped(ImportSession& s, int elementId, int type) {
  if (s.faults.empty() && s.logSkipped)
    s.LogElement(elementId, "element typu " + std::to_string(type) + " pominięty: biblioteka DGN go nie odczytała");
  s.SayFaults(elementId, type, false);
}

}  // namespace

void ImportSession::Log(const std::string& text) const { VQadGlobal().LogFileError(text); }

void ImportSession::LogElement(int elementId, const std::string& reason) const {
  Log("Element nr " + std::to_string(elementId) + ":" + reason);
}

bool ImportSession::NoteFault(const std::string& gdalText) {
  // before the file is open the text is of the file, not of an element
  if (!dgn) return false;
  faults.push_back(gdalText);
  return true;
}

void ImportSession::SayFaults(int elementId, int type, bool read) {
  const std::vector<std::string> said = std::move(faults);
  faults.clear();
  if (!logSkipped) return;  // a pass that reads the file again says them
  const std::string what = "element typu " + std::to_string(type);
  for (const std::string& text : said) {
    if (!saidFaults.emplace(elementId, text).second) continue;
    const DgnElementFault f = ElementFault(text);
    if (!read)
      LogElement(elementId, what + " pominięty: " + f.cause);
    else if (f.leftOut.empty())
      LogElement(elementId, what + " wczytany, być może niecały: " + f.cause);
    else
      LogElement(elementId, what + " wczytany częściowo (" + f.leftOut + "): " + f.cause);
  }
}

DgnElement ImportSession::Read() {
  // said while the element read last was converted
  if (!faults.empty()) SayFaults(lastId, lastType, true);
  DgnElement el = ReadElement(dgn);
  if (el && IsZeroWord(*el.get())) {
    // Gigabytes of padding would be read a word at a time.
    if (zeroTail < 0 && el->offset >= zerosUntil) {
      const std::int64_t next = vcl::FirstNonZeroByte(path, el->offset);
      if (next < 0)
        zeroTail = el->offset;
      else
        zerosUntil = next;
    }
    if (zeroTail >= 0 && el->offset >= zeroTail) return DgnElement();
  }
  while (!el) {
    // Only zeros after the refused element: it is the last one, and an index would hold every
    // zero word of them.
    if (nextOffset >= 0) {
      const std::int64_t end = ElementEnd(path, static_cast<long>(nextOffset));
      if (vcl::FirstNonZeroByte(path, end) < 0) {
        if (end - nextOffset >= kElementHeaderBytes && end <= static_cast<std::int64_t>(vcl::RegularFileSize(path))) {
          ++lastId;
          Skipped(*this, lastId, ElementType(path, nextOffset));
          readEnd = std::max(readEnd, end);
        }
        break;
      }
    }
    // Nor is an index built over a long run of zeros at the end: the file is read up to here.
    if (zeroTailStart == kNotLookedAt) zeroTailStart = vcl::ZeroTailStart(path);
    if (zeroTailStart >= 0 && static_cast<std::int64_t>(vcl::RegularFileSize(path)) - zeroTailStart > kMaxIndexedZeros)
      break;
    // The index holds every element whose length word fits the file: one after the refused
    // element means the file goes on.
    int count = 0;
    const DGNElementInfo* index = DGNGetElementIndex(dgn, &count);
    const int refused = lastId + 1;
    if (!index || refused < 0 || refused >= count) break;
    // (an element shorter than an element header is damage, not an element)
    const std::int64_t end = ElementEnd(path, index[refused].offset);
    if (end - index[refused].offset < kElementHeaderBytes) break;
    Skipped(*this, refused, index[refused].type);
    lastId = refused;
    readEnd = std::max(readEnd, end);
    if (refused + 1 >= count) break;
    DGNGotoElement(dgn, refused + 1);
    el = ReadElement(dgn);
  }
  // what the library said of the element the reading stopped at
  if (!el && !faults.empty()) SayFaults(lastId + 1, nextOffset >= 0 ? ElementType(path, nextOffset) : 0, false);
  if (el) {
    lastId = el->element_id;
    lastType = el->type;
    if (!faults.empty()) SayFaults(lastId, lastType, true);
    nextOffset = std::int64_t{el->offset} + std::max(el->size, 0);
    readEnd = std::max(readEnd, nextOffset);
  }
  return el;
}

void ImportSession::PushBack(DgnElement& el) {
  if (!el) return;
  GoTo(el->element_id);
  el.reset();
}

void ImportSession::Rewind() {
  faults.clear();
  DGNRewind(dgn);
  lastId = -1;
  nextOffset = 0;
}

void ImportSession::GoTo(int elementId) {
  if (!faults.empty()) SayFaults(lastId, lastType, true);
  DGNGotoElement(dgn, elementId);
  lastId = elementId - 1;
  nextOffset = -1;
}

}  // namespace vqdgn
