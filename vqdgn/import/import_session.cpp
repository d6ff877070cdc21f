#include "import_session.h"

#include "tools/global.h"

namespace vqdgn {

void ImportSession::Log(const std::string& text) const { VQadGlobal().LogFileError(text); }

void ImportSession::LogElement(int elementId, const std::string& reason) const {
  Log("Element nr " + std::to_string(elementId) + ":" + reason);
}

void ImportSession::PushBack(DgnElement& el) const {
  if (!el) return;
  DGNGotoElement(dgn, el->element_id);
  el.reset();
}

}  // namespace vqdgn
