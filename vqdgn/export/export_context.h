// What the element and text writers need of the export in progress: the open design file and
// the choices of the export parameters.
#pragma once

#include <functional>
#include <string>

#include "vqdgn/dgnlib/dgn_file.h"

namespace vqdgn {

struct DgnExportContext {
  DGNHandle dgn = nullptr;
  bool useItalicFont = false;      // texts in font 23 instead of font 1
  bool attachLayerRecord = true;   // layer linkage 0x46CE on elements with an object type
  double originX = 0.0, originY = 0.0;  // global origin of the file, master units
  std::function<void(const std::string&)> log;  // the host's error log; may be empty
  mutable int textsWithQuestionMarks = 0;
  double metresPerUnit = 1.0;  // the drawing's master unit in metres: the file is written in metres  // texts whose letters outside Windows-1250 went out as '?'
  // A point as the library is to store it: the library cuts storage units towards zero, so the
  // point is moved half a unit away from zero first and lands on the nearest unit.
  DGNPoint Point(double x, double y) const {
    return DGNPoint{Nudge(x, originX), Nudge(y, originY), 0.0};
  }
  void Log(const std::string& text) const {
    if (log) log(text);
  }

 private:
  static double Nudge(double v, double origin) {
    const double half = 0.5 / kUnitsPerMaster;
    return v + origin >= 0 ? v + half : v - half;
  }
  static constexpr double kUnitsPerMaster = 1000.0;  // the export's 1000 sub-units of one unit
};

// Design files keep at most this many bytes in one element.
constexpr int kMaxElementBytes = 768;
// Longest run of points one multi-point element holds.
constexpr int kMaxVertices = 101;

}  // namespace vqdgn
