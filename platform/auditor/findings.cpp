#include "findings.h"

#include "auditor/catalogue/error_catalogue.h"

namespace auditor {

std::size_t TFindingList::Add(TFinding finding) {
  findings_.push_back(std::move(finding));
  const std::size_t index = findings_.size() - 1;
  if (onAdded) onAdded(index);
  return index;
}

void TFindingList::Clear() {
  findings_.clear();
  if (onCleared) onCleared();
}

bool TFindingList::Remove(std::size_t index) {
  if (index >= findings_.size()) return false;
  findings_.erase(findings_.begin() + static_cast<std::ptrdiff_t>(index));
  if (onRemoved) onRemoved(index);
  return true;
}

void TFindingList::RegisterName(int code, std::string name) { names_[code] = std::move(name); }

std::string TFindingList::NameOf(int code) const {
  if (auto it = names_.find(code); it != names_.end()) return it->second;
  return ErrorTextName(code);
}

TFindingList& Findings() {
  static TFindingList list;
  return list;
}

std::string FlagMeaning(std::uint8_t flag) {
  switch (flag) {
    case 0: return "błąd";
    case 1: return "ostrzeżenie";
    case 2: return "do sprawdzenia";
    case 3: return "krytyczny";
    default: return "znacznik " + std::to_string(flag);
  }
}

}  // namespace auditor
