// The host's main window and image list as a port: the interactive host puts its real window and
// images here; headless the main window is a stored rectangle and there are no images.
#pragma once

#include <QIcon>
#include <QRect>
#include <functional>

class TVFrm;

struct HostWindowPort {
  std::function<QRect()> mainWindowRect;     // none: the stored rectangle
  std::function<bool(TVFrm* view)> focusView;  // none: the focus is only recorded
  std::function<QIcon(int index)> image;     // none: no images
};

extern "C" {
HostWindowPort& VQadWindowPort();
}
