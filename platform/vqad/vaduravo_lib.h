// The raster program's drawing engine as a host calls it: the interface its entry point
// NewVADuravoLib returns. Header only: the host finds the entry by name, the program implements it.
#pragma once

#include <array>
#include <vector>

#include "vqad/hostview.h"

struct CalibPointBoxItem;
using CalibPointBox = std::vector<CalibPointBoxItem>;
using WorldRange = std::array<double, 4>;  // minimum x, minimum y, maximum x, maximum y

class TVADuravoLib {
 public:
  virtual void Draw(HostView* view) = 0;
  virtual int GetRange(WorldRange& range) = 0;
  // The transformation window's point list; a host adds items with the text "1".
  virtual CalibPointBox* GetCalibrationPoints() = 0;
  virtual void RenumberCalibrationPoints() = 0;
  virtual int* GetPointCounter() = 0;

 protected:
  ~TVADuravoLib() = default;
};

extern "C" {
using NewVADuravoLibFn = TVADuravoLib* (*)();
// 1 when the host's version can use the engine (else the program shows why and answers 0).
using VQrastVersionAktualnaFn = unsigned char (*)(double);
}
