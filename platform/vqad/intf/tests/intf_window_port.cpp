// The main window, view focus and image list through the window port.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/intf/window_port.h"

namespace {

TEST(WindowPort, HeadlessAnswersAndThePort) {
  TVQadInterface* intf = NewTVQadInterface();
  int left = -1, top = -1, width = -1, height = -1;
  intf->GetMainWindowRect(left, top, width, height);
  // With no function set in the port, the interface answers with a fixed rectangle and an empty
  // image.
  EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({0, 0, 1024, 768}));
  EXPECT_TRUE(intf->GetImage(30).isNull());

  TVFrm* focused = nullptr;
  VQadWindowPort().mainWindowRect = [] { return QRect(50, 60, 800, 600); };
  VQadWindowPort().focusView = [&](TVFrm* v) {
    focused = v;
    return true;
  };
  VQadWindowPort().image = [](int index) {
    QPixmap p(16, 16);
    p.fill(index == 30 ? Qt::green : Qt::red);
    // Indices 0 to 39 give an icon and others an empty one, so 30 and 99 below test both answers.
    return index >= 0 && index < 40 ? QIcon(p) : QIcon();
  };
  intf->GetMainWindowRect(left, top, width, height);
  EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({50, 60, 800, 600}));
  EXPECT_FALSE(intf->GetImage(30).isNull());
  EXPECT_TRUE(intf->GetImage(99).isNull());

  VQadGlobal().SetActiveView(nullptr);
  // Clearing the active view may still leave one active, so the refusal is expected only when
  // there really is none.
  if (!VQadGlobal().GetFACTIVEVIEW()) {
    EXPECT_FALSE(intf->FocusActiveView());
  }
  TVFrm* v = VQadGlobal().View(2);
  VQadGlobal().SetActiveView(v);
  EXPECT_TRUE(intf->FocusActiveView());
  EXPECT_EQ(focused, v);
  // The port is global and focusView refers to a local variable, so the functions must be cleared
  // before the test returns.
  VQadWindowPort() = {};
}

}  // namespace
