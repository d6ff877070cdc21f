// Owning handles of GDAL's DGN library: the open file, an element read from it, and the
// redirection of GDAL's error messages into a sink of ours for the life of a scope.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dgnlib_api.h"

namespace vqdgn {

struct DgnCloser {
  void operator()(void* dgn) const {
    if (dgn) DGNClose(dgn);
  }
};
using DgnFile = std::unique_ptr<void, DgnCloser>;

// An element of an open file, freed with DGNFreeElement (hand-built elements are CPLMalloc'ed,
// so the same deleter frees them).
class DgnElement {
 public:
  DgnElement() = default;
  DgnElement(DGNHandle dgn, DGNElemCore* el) : dgn_(dgn), el_(el) {}
  ~DgnElement() { reset(); }
  DgnElement(DgnElement&& o) noexcept : dgn_(o.dgn_), el_(o.release()) {}
  DgnElement& operator=(DgnElement&& o) noexcept {
    if (this != &o) {
      reset();
      dgn_ = o.dgn_;
      el_ = o.release();
    }
    return *this;
  }
  DgnElement(const DgnElement&) = delete;
  DgnElement& operator=(const DgnElement&) = delete;

  DGNElemCore* get() const { return el_; }
  DGNElemCore* operator->() const { return el_; }
  explicit operator bool() const { return el_ != nullptr; }
  template <typename T>
  T* as() const { return reinterpret_cast<T*>(el_); }
  DGNElemCore* release() {
    DGNElemCore* e = el_;
    el_ = nullptr;
    return e;
  }
  void reset() {
    if (el_) DGNFreeElement(dgn_, el_);
    el_ = nullptr;
  }

 private:
  DGNHandle dgn_ = nullptr;
  DGNElemCore* el_ = nullptr;
};

// Reads the next element; empty at the end of the file.
inline DgnElement ReadElement(DGNHandle dgn) { return DgnElement(dgn, DGNReadElement(dgn)); }

// GDAL's errors and warnings go to the sink while the scope lives (not to stderr), each naming the
// file: the texts a person meets in our words, the others as GDAL gives them. An element handler,
// when given, is offered every text about no fault of the file itself first, as GDAL gives it, and
// keeps it from the sink by answering true.
class ScopedDgnErrors {
 public:
  ScopedDgnErrors(std::function<void(const std::string&)> sink, std::string file,
                  std::function<bool(const std::string&)> element = nullptr);
  ~ScopedDgnErrors();
  ScopedDgnErrors(const ScopedDgnErrors&) = delete;
  ScopedDgnErrors& operator=(const ScopedDgnErrors&) = delete;

  // One of GDAL's texts as the sink gets it.
  static std::string Words(const std::string& file, const std::string& gdalText);
  // True for a text about the file as a whole (no design file, no control block).
  static bool IsFileFault(const std::string& gdalText);

  // What GDAL's handler is given.
  struct Target {
    std::function<void(const std::string&)> sink;
    std::string file;
    std::function<bool(const std::string&)> element;
  };

 private:
  Target target_;
};

// What is wrong with an element as one of GDAL's texts about the element it reads says it, in our
// words, and what the library left out of it when it still gave the element (empty when the text
// does not tell). A text we do not know is named as GDAL's, quoted.
struct DgnElementFault {
  std::string cause;
  std::string leftOut;
};
DgnElementFault ElementFault(const std::string& gdalText);

// Units and origin of a file, from its control block (the first element).
struct DgnUnits {
  bool found = false;
  int dimension = 2;
  double uorPerMaster = 1.0;  // storage units per master unit (1 / the library's scale)
  // Global origin in master units, as the library gives it: coordinate + origin = storage units / uorPerMaster.
  double originX = 0.0, originY = 0.0, originZ = 0.0;
  std::string masterName, subName;  // the working units' names ("m", "km", "ft")
};
// Reads the control block and rewinds the file.
DgnUnits ReadUnits(DGNHandle dgn);

// The metres of a working unit name ("m", "km", "ft", ...; letter case and blanks ignored); none
// for a name not known.
std::optional<double> UnitMetres(const std::string& name);

// Cell names are six RAD50 characters (A-Z, 0-9, '$', '.', space), space-padded: the name as it
// is stored (upper case, other characters as spaces, cut or padded to six).
std::string Rad50Name(const std::string& name);
// The two RAD50 words of a cell name as stored.
void Rad50Encode(const std::string& name, std::uint16_t words[2]);

// The file name of GDAL's 2-D seed design file; empty when GDAL has none.
std::string SeedFile2d();

}  // namespace vqdgn
