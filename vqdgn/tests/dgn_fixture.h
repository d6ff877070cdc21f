// Fixtures of the plug-in's tests: design files written with GDAL's DGN library into a temporary
// folder, and their import into a fresh drawing with the error-log lines it wrote.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqdgn/import/dgn_import.h"
#include "vqdgn/dgnlib/dgn_writer.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"

namespace vqdgn::test {

inline DGNPoint P(double x, double y) { return DGNPoint{x, y, 0.0}; }

// A file under construction in a temporary folder.
class Fixture {
 public:
  explicit Fixture(const std::string& name = "plan.dgn", double ox = 0, double oy = 0, int uorPerSub = 10,
                   int subPerMaster = 1000)
      : path_((dir_ / name).string()) {
    w.Create(path_, ox, oy, uorPerSub, subPerMaster);
  }
  const std::string& path() const { return path_; }
  const vqtest::TempDir& dir() const { return dir_; }
  void Close() { EXPECT_TRUE(w.Close()); }

  DgnWriter w;

 private:
  vqtest::TempDir dir_;
  std::string path_;
};

struct Imported {
  int rc = -1;
  std::unique_ptr<TMBFile> drawing = std::make_unique<TMBFile>();
  std::vector<std::string> log;  // error-log lines of the import
  TMBFile& d() { return *drawing; }
  // Live elements in position order.
  std::vector<TMBElement*> Elements() const {
    std::vector<TMBElement*> out;
    for (filefposTYP p = 1; p < drawing->ElementCount(); ++p)
      if (TMBElement* e = drawing->getElement(p)) out.push_back(e);
    return out;
  }
};

inline Imported ImportFile(const std::string& path) {
  Imported r;
  auto& log = VQadGlobal().records().log;
  const std::size_t before = log.size();
  r.rc = DgnImport(r.drawing.get(), path);
  for (std::size_t i = before; i < log.size(); ++i) r.log.push_back(log[i].substr(0, 2) == "E " ? log[i].substr(2) : log[i]);
  return r;
}

inline Imported ImportFixture(Fixture& f) {
  f.Close();
  return ImportFile(f.path());
}

// A cell library as stored: its header element, then per cell a library-cell element followed by
// its components.
inline std::string CellLibraryBytes(DgnWriter& w, const std::vector<std::pair<std::string, int>>& cells) {
  std::string out(50, '\0');
  out[0] = 0x08;
  out[1] = 0x05;
  out[2] = 0x17;
  for (const auto& [name, lines] : cells) {
    std::string comps;
    for (int i = 0; i < lines; ++i) {
      auto l = w.MultiPoint(DGNT_LINE, {P(i, 0), P(i + 1, 2)}, {3, 1, 0, 0});
      DgnWriter::SetComplex(l, true);
      comps.append(reinterpret_cast<const char*>(l->raw_data), l->raw_bytes);
    }
    std::string cell(70, '\0');
    cell[0] = 2;  // level
    cell[1] = DGNT_CELL_LIBRARY;
    cell[2] = (70 - 4) / 2;
    cell[30] = (70 - 32) / 2;  // no attribute data
    std::uint16_t words[2];
    Rad50Encode(name, words);
    for (int i = 0; i < 2; ++i) {
      cell[32 + 2 * i] = static_cast<char>(words[i] & 0xFF);
      cell[33 + 2 * i] = static_cast<char>(words[i] >> 8);
    }
    const int numwords = (70 - 38 + static_cast<int>(comps.size())) / 2;
    cell[36] = static_cast<char>(numwords & 0xFF);
    cell[37] = static_cast<char>(numwords >> 8);
    out += cell + comps;
  }
  out += "\xFF\xFF";
  return out;
}

// Answers every message box with OK and keeps what it was asked.
struct Boxes {
  Boxes() {
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      calls.push_back(c);
      return win::IDOK;
    });
  }
  ~Boxes() { win::SetMessageBoxAnswerer(nullptr); }
  std::vector<win::MessageBoxCall> calls;
};

template <typename T>
T* As(TMBElement* e) {
  return dynamic_cast<T*>(e);
}

}  // namespace vqdgn::test
