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
  void Close() { w.Close(); }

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
