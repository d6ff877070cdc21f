/*
 * Answers which positions hold a survey point number, from a map of trimmed numbers to positions.
 * Find compares the drawing's serial, change count and element count with those noted by Rebuild,
 * rebuilds on a difference, then checks the hits against the live elements.
 */
#include "vqad/model/point_number_index.h"

#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

const std::string* NumberOf(const TMBElement* el) {
  if (!el || el->IsDeleted() || el->Gettype() != MBK_PUNKT || !el->Getmzatryb()) return nullptr;
  const TVQAtrybValue* v = el->Getmzatryb()->get(103);
  return v ? &v->text : nullptr;
}

}  // namespace

std::string TPointNumberIndex::Key(const std::string& number) {
  const auto b = number.find_first_not_of(" \t");
  // A blank number gives the empty key; " 12 " and "12" share one key.
  if (b == std::string::npos) return {};
  return number.substr(b, number.find_last_not_of(" \t") - b + 1);
}

void TPointNumberIndex::Rebuild(const TMBFile& f) {
  byNumber_.clear();
  // Walking the positions upwards is what makes Find's answer ascending.
  for (filefposTYP p = 1; p < f.ElementCount(); ++p)
    if (const std::string* n = NumberOf(f.getElement(p))) byNumber_[Key(*n)].push_back(p);
  file_ = f.Serial();
  changes_ = f.ChangeCount();
  count_ = f.ElementCount();
}

std::vector<filefposTYP> TPointNumberIndex::Find(const TMBFile& f, const std::string& number) {
  if (file_ != f.Serial() || changes_ != f.ChangeCount() || count_ != f.ElementCount()) Rebuild(f);
  std::vector<filefposTYP> out;
  auto it = byNumber_.find(Key(number));
  if (it == byNumber_.end()) return out;
  const std::string key = it->first;
  // A change made in place since the build: a position that no longer holds the number drops out.
  for (filefposTYP p : it->second)
    if (const std::string* n = NumberOf(f.getElement(p)); n && Key(*n) == key) out.push_back(p);
  return out;
}
