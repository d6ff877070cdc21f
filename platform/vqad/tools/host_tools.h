// The host's own tools: the default command "select element" and the fence placed by data points.
#pragma once

#include <vector>

#include "tools/tool.h"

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

// "place fence" / "place fence shape": vertices by data points, reset closes the fence (three
// points at least); a reset without points ends the tool.
class PlaceFenceTool : public TMBTool {
 public:
  PlaceFenceTool();
  int MatchKeyIn(const std::string& keyin) override;
  int Restart() override;
  void CleanUp() override;
  void Redraw(TVFrm* view, int mode) override;
  const std::vector<DPoint2d>& Points() const { return points_; }

 private:
  void AddPoint(const DPoint3d& p);
  void Dynamics(const DPoint3d* p, int mode);
  void Close();
  std::vector<DPoint2d> points_;
};

}  // namespace vqad
