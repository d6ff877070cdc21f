// Survey points by their number (attribute 103, blanks around it dropped). Built from the drawing
// when first asked and again after the drawing changed, so a search of many numbers reads the
// drawing once.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqad/model/mb_element.h"

class TMBFile;

class TPointNumberIndex {
 public:
  // Live survey points numbered so, ascending by position.
  std::vector<filefposTYP> Find(const TMBFile& f, const std::string& number);
  // A number as the index keys it.
  static std::string Key(const std::string& number);

 private:
  void Rebuild(const TMBFile& f);
  std::uint64_t file_ = 0;  // the drawing's serial: a later drawing may take its address
  std::uint64_t changes_ = 0;
  filefposTYP count_ = 0;
  std::unordered_map<std::string, std::vector<filefposTYP>> byNumber_;
};
