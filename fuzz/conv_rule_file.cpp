// Rule file of the object conversion: read, written again and read back to the same rules.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "tools/conversion/rule_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const rulefile::Contents first = rulefile::Read(bytes, 3);
  if (first.tryb && (*first.tryb < -1 || *first.tryb > 2)) std::abort();
  std::vector<const TObiektowanieItem*> rules;
  for (const TObiektowanieItem& r : first.rules) {
    if (r.lp <= 0 || r.lp > 65535 + 3 + int(first.rules.size())) std::abort();
    rules.push_back(&r);
  }
  // Every name the reader gives can be written and read back; rotations lose their digits.
  if (rulefile::FirstUnwritable(rules) >= 0) std::abort();
  TConversionOptions options;
  rulefile::ApplyOptions(first, options);
  std::string again;
  for (const std::string& line : rulefile::Write(options, rules, nullptr)) again += line + "\r\n";
  const rulefile::Contents second = rulefile::Read(again, 3);
  if (second.rules.size() != first.rules.size()) std::abort();
  for (size_t i = 0; i < first.rules.size(); ++i) {
    TObiektowanieItem a = first.rules[i], b = second.rules[i];
    a.obrot = b.obrot = 0;
    if (!a.SameEdit(b) || (a.lp & 0xFFFF) != b.lp) std::abort();  // the file keeps 16 bits
  }
  return 0;
}
