// What the raster engine needs of a host view while it draws into it. Header only: the raster
// program binds the host by name and calls these through the object it is given.
#pragma once

class HostView {
 public:
  virtual ~HostView() = default;

  // World rectangle shown: minimum x, minimum y, maximum x, maximum y (x east, y north).
  virtual void GetViewRange(double& xmin, double& ymin, double& xmax, double& ymax) const = 0;
  // 0: the engine draws nothing.
  virtual unsigned char DrawingEnabled() const = 0;
  // Width of the view in pixels (steers the resolution level).
  virtual int PixelWidth() const = 0;
  // Set: a pure white monochrome raster is drawn in black.
  virtual unsigned char WhiteToBlack() const = 0;
  // World coordinates in the coordinates the current OpenGL matrices expect.
  virtual double ViewX(double x) const = 0;
  virtual double ViewY(double y) const = 0;
};
