#include "import_session.h"

#include <algorithm>
#include <fstream>

#include "text_file.h"
#include "vqad/state/global.h"

namespace vqdgn {

namespace {

constexpr std::int64_t kElementHeaderBytes = 36;

// The end of the element at the offset by its length word; the offset when it cannot be read.
std::int64_t ElementEnd(const std::string& path, long offset) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4];
  if (!in.seekg(offset) || !in.read(reinterpret_cast<char*>(head), 4)) return offset;
  return std::int64_t{offset} + 4 + 2 * std::int64_t{head[2] | (head[3] << 8)};
}

// The library reads a zero word as an element of type 0 and no length.
bool IsZeroWord(const DGNElemCore& el) {
  return el.type == 0 && el.level == 0 && el.size == 4 && !el.complex && !el.deleted;
}

}  // namespace

void ImportSession::Log(const std::string& text) const { VQadGlobal().LogFileError(text); }

void ImportSession::LogElement(int elementId, const std::string& reason) const {
  Log("Element nr " + std::to_string(elementId) + ":" + reason);
}

DgnElement ImportSession::Read() {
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
    // The index holds every element whose length word fits the file: one after the refused
    // element means the file goes on.
    int count = 0;
    const DGNElementInfo* index = DGNGetElementIndex(dgn, &count);
    const int refused = lastId + 1;
    if (!index || refused < 0 || refused >= count) break;
    // (an element shorter than an element header is damage, not an element)
    const std::int64_t end = ElementEnd(path, index[refused].offset);
    if (end - index[refused].offset < kElementHeaderBytes) break;
    if (logSkipped)
      LogElement(refused, "element typu " + std::to_string(index[refused].type) +
                            " pominięty: biblioteka DGN go nie odczytała");
    lastId = refused;
    readEnd = std::max(readEnd, end);
    if (refused + 1 >= count) break;
    DGNGotoElement(dgn, refused + 1);
    el = ReadElement(dgn);
  }
  if (el) {
    lastId = el->element_id;
    readEnd = std::max(readEnd, std::int64_t{el->offset} + std::max(el->size, 0));
  }
  return el;
}

void ImportSession::PushBack(DgnElement& el) {
  if (!el) return;
  GoTo(el->element_id);
  el.reset();
}

void ImportSession::Rewind() {
  DGNRewind(dgn);
  lastId = -1;
}

void ImportSession::GoTo(int elementId) {
  DGNGotoElement(dgn, elementId);
  lastId = elementId - 1;
}

}  // namespace vqdgn
