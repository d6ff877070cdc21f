// The host's own tools: the default command "select element" and the fence placed by data points.
#pragma once

#include <vector>

#include "vqad/tools/tool.h"

namespace vqad {

// Locates an element and makes it the selection; with Ctrl held it is added. A click on nothing
// clears the selection (unless Ctrl is held).
class SelectElementTool : public TMBTool {
 public:
  SelectElementTool();
  int Restart() override;
  void Show() override;
  void NullClick() override;
};

// A tool that takes vertices by data points and shows them, with the cursor, as a rubber band.
class PointsTool : public TMBTool {
 public:
  void CleanUp() override;
  void Redraw(TVFrm* view, int mode) override;
  const std::vector<DPoint2d>& Points() const { return points_; }

 protected:
  // The rubber band through the points and p (null: none) in the layer of the mode.
  void Dynamics(const DPoint3d* p, int mode);
  bool closedBand_ = false;      // back to the first point
  bool activeSymbology_ = false;  // drawn in the drawing's active colour, weight and style
  std::vector<DPoint2d> points_;
};

// "place fence" / "place fence shape": vertices by data points, reset closes the fence (three
// points at least); a reset without points ends the tool.
class PlaceFenceTool : public PointsTool {
 public:
  PlaceFenceTool();
  int MatchKeyIn(const std::string& keyin) override;
  int Restart() override;

 private:
  void AddPoint(const DPoint3d& p);
  void Close();
};

}  // namespace vqad
