// The window host's own drawing tool: "place line" places a line (two points) or a line string
// by data points; a reset ends the element, a second reset with no points ends nothing.
#pragma once

#include <vector>

#include "tools/tool.h"

namespace vqad::host {

class PlaceLineTool : public TMBTool {
 public:
  PlaceLineTool();
  int Restart() override;
  void CleanUp() override;
  void Redraw(TVFrm* view, int mode) override;
  const std::vector<DPoint2d>& Points() const { return points_; }

 private:
  void Dynamics(const DPoint3d* p, int mode);
  void Finish();
  std::vector<DPoint2d> points_;
};

}  // namespace vqad::host
