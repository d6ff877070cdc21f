// The window host's own drawing tool: "place line" places a line (two points) or a line string
// by data points; a reset ends the element, a second reset with no points ends nothing.
#pragma once

#include "vqad/tools/host_tools.h"

namespace vqad::host {

class PlaceLineTool : public PointsTool {
 public:
  PlaceLineTool();
  int Restart() override;

 private:
  void Finish();
};

}  // namespace vqad::host
