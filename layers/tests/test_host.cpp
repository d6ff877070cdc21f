// The host loads libveduzor.so: a layer switched off in a view is neither drawn nor located there,
// and still is in the other views; unloading the library shows everything again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "layers/veduzor_records.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "zqgraf/zqgraf_linkage.h"

namespace drv = vqad::driver;

namespace {

class HostWithLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VQ_MODULE_MAP", "resbank.dll=libveduzor_stubrsc.so;ustation.dll=libnotthere.so", 1);
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
    onLayer5000 = Add(10, 10, 5000);
    onLayer5001 = Add(30, 30, 5001);
    VQadGlobal().SetF(&f);
    for (int v = 0; v < 2; ++v) VQadGlobal().View(v)->SetWidoczny(MBRange(0, 0, 100, 80));
    VQadGlobal().StartDefaultCommand();
  }
  void TearDown() override {
    vqad::intf::UnloadModules();
    VQadGlobal().StartDefaultCommand();
    VQadGlobal().SetF(nullptr);
    win::SetMessageBoxAnswerer({});
    unsetenv("VQ_MODULE_MAP");
  }
  filefposTYP Add(double x, double y, std::uint16_t layer) {
    auto* l = new TMBLineElement(MBK_LINE);
    l->add(DPoint2d(x, y));
    l->add(DPoint2d(x + 5, y));
    CCIDLinkage c;
    c.layer = layer;
    EXPECT_EQ(_zqgr_appendAttr(l, kLinkageCCID, &c, sizeof c, nullptr), 0);
    return f.addElement(l, nullptr, false);
  }
  std::vector<filefposTYP> Drawn(int view) {
    TVFrm* v = VQadGlobal().View(view);
    v->Recording()->ClearAll();
    v->Redraw();
    std::vector<filefposTYP> out;
    for (const vqad::DrawRecord& r : drv::drawLog(v)->Layer(vqad::ViewLayer::Main)) out.push_back(r.position);
    return out;
  }
  // A click with the host's select command: the located element becomes the selection.
  std::vector<filefposTYP> PickAt(double x, double y, int view) {
    drv::dataPoint(x, y, VQadGlobal().View(view));
    std::vector<filefposTYP> selected;
    f.getSelect(selected);
    return selected;
  }
  template <class Fn>
  static Fn Export(const char* name) {
    return reinterpret_cast<Fn>(win::GetProcAddress(win::GetModuleHandle("veduzor.dll"), name));
  }

  TMBFile f;
  filefposTYP onLayer5000 = 0, onLayer5001 = 0;
  std::vector<win::MessageBoxCall> boxes;
};

TEST_F(HostWithLayers, SwitchedOffLayerIsNeitherDrawnNorLocatedInThatView) {
  ASSERT_EQ(NewTVQadInterface()->LoadModule("veduzor.dll"), 0) << vqad::intf::LastModuleError();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  const std::vector<filefposTYP> both{onLayer5000, onLayer5001};
  EXPECT_EQ(Drawn(0), both);

  auto warstwa = Export<int (*)(unsigned, int)>("_dllw_warstwa");
  ASSERT_TRUE(warstwa);
  EXPECT_EQ(warstwa(5000, 0), 0);  // view 0 is the register's current view

  EXPECT_EQ(Drawn(0), std::vector<filefposTYP>{onLayer5001});
  EXPECT_EQ(Drawn(1), both);
  EXPECT_EQ(PickAt(12, 10, 0), std::vector<filefposTYP>{}) << "not located in view 0";
  EXPECT_EQ(PickAt(12, 10, 1), std::vector<filefposTYP>{onLayer5000});
  EXPECT_EQ(PickAt(32, 30, 0), std::vector<filefposTYP>{onLayer5001});

  // The layer file keeps the switch across a reload of the library.
  const std::string file = testing::TempDir() + "/veduzor_host.txt";
  EXPECT_EQ(Export<int (*)(const char*)>("_dllw_ZapiszDoPlikuWarstw")(file.c_str()), 0);
  vqad::intf::UnloadModules();
  EXPECT_FALSE(win::GetModuleHandle("veduzor.dll"));
  EXPECT_EQ(Drawn(0), both) << "without the library every layer shows";
  ASSERT_EQ(NewTVQadInterface()->LoadModule("veduzor.dll"), 0);
  EXPECT_EQ(Drawn(0), both);
  EXPECT_EQ(Export<int (*)(const char*)>("_dllw_CzytajZPlikuWarstw")(file.c_str()), 0);
  EXPECT_EQ(Drawn(0), std::vector<filefposTYP>{onLayer5001});
  EXPECT_EQ(Drawn(1), both);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
