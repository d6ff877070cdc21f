#include "import_session.h"

#include <algorithm>

#include "vqad/state/global.h"

namespace vqdgn {

void ImportSession::Log(const std::string& text) const { VQadGlobal().LogFileError(text); }

void ImportSession::LogElement(int elementId, const std::string& reason) const {
  Log("Element nr " + std::to_string(elementId) + ":" + reason);
}

DgnElement ImportSession::Read() {
  DgnElement el = ReadElement(dgn);
  if (el) readEnd = std::max(readEnd, std::int64_t{el->offset} + std::max(el->size, 0));
  return el;
}

void ImportSession::PushBack(DgnElement& el) const {
  if (!el) return;
  DGNGotoElement(dgn, el->element_id);
  el.reset();
}

}  // namespace vqdgn
