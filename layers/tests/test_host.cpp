// The host loads libveduzor.so: a layer switched off in a view is neither drawn nor located there,
// and still is in the other views; unloading the library shows everything again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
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
  // A line from (x, y) 5 long; layer 0: no layer record.
  filefposTYP Add(double x, double y, std::uint16_t layer, std::uint16_t type = 0) {
    auto* l = new TMBLineElement(MBK_LINE);
    l->add(DPoint2d(x, y));
    l->add(DPoint2d(x + 5, y));
    l->obiekt_typid = type;
    CCIDLinkage c;
    c.layer = layer;
    if (layer) EXPECT_EQ(_zqgr_appendAttr(l, kLinkageCCID, &c, sizeof c, nullptr), 0);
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

// A view-bound scan, by a scanner kept from run to run as a clean-up run keeps the shared one and by
// one made afresh, gives what the view's display bits, its range, the box and the layers library's
// answers give when applied by hand, through layer switches and test-flag changes between runs.
TEST_F(HostWithLayers, AViewBoundScanIsTheFilterAppliedByHand) {
  ASSERT_EQ(NewTVQadInterface()->LoadModule("veduzor.dll"), 0) << vqad::intf::LastModuleError();
  auto** flags = Export<std::uint8_t**>("_testyP");
  auto warstwa = Export<int (*)(unsigned, int)>("_dllw_warstwa");
  ASSERT_TRUE(flags && *flags && warstwa);
  struct Placed {
    filefposTYP pos;
    std::uint16_t layer, type;
  };
  const std::vector<Placed> placed = {
      {onLayer5000, 5000, 0},       {onLayer5001, 5001, 0},       {Add(20, 10, 0), 0, 0},
      {Add(40, 20, 5001, 77), 5001, 77}, {Add(97, 40, 5000), 5000, 0}, {Add(50, 90, 5001), 5001, 0},
      {Add(60, 40, 0, 77), 0, 77},
  };
  TVFrm* view = VQadGlobal().View(0);
  view->SetObjectTypeShown(77, false);
  TVQStaticScanner& kept = TVQStaticScanner::Instance();
  kept.Reset();
  kept.SetView(view);
  bool layer5000On = true;
  const auto byHand = [&](const MBRange& box) {
    std::vector<filefposTYP> out;
    for (const Placed& p : placed) {
      const TMBElement* el = f.getElement(p.pos);
      const bool layerShown = p.layer == 0 ? (*flags)[0] == 0 : (p.layer != 5000 || layer5000On);
      if (view->IsObjectTypeShown(p.type) && layerShown && el->GetRange().intersects(view->GetWidoczny()) &&
          el->GetRange().intersects(box))
        out.push_back(p.pos);
    }
    return out;
  };
  const MBRange boxes[] = {MBRange(0, 0, 200, 200), MBRange(95, 35, 105, 45), MBRange(12, 5, 22, 15),
                           MBRange(0, 0, 100, 80)};
  for (int step = 0; step < 4; ++step) {
    (*flags)[0] = step == 1 || step == 3;  // elements without a layer record hidden
    layer5000On = step < 2;
    warstwa(5000, layer5000On ? 1 : 0);
    for (const MBRange& box : boxes) {
      kept.SetRange(box);
      kept.Run();
      TVQVirtScanner fresh(true, false);
      fresh.SetView(view);
      fresh.SetRange(box);
      fresh.Run();
      const std::vector<filefposTYP> want = byHand(box);
      if (step == 0 && &box == &boxes[0])
        EXPECT_EQ(want, (std::vector<filefposTYP>{onLayer5000, onLayer5001, placed[2].pos, placed[4].pos}));
      EXPECT_EQ(kept.GetPositions(), want) << "step " << step << " box " << box.xlow << "," << box.ylow;
      EXPECT_EQ(fresh.GetPositions(), want) << "step " << step << " box " << box.xlow << "," << box.ylow;
    }
    kept.SetRangeFilter(false);  // the view alone
    kept.Run();
    EXPECT_EQ(kept.GetPositions(), byHand(boxes[0])) << "step " << step << ", no range";
  }
  EXPECT_EQ(byHand(boxes[0]), std::vector<filefposTYP>{onLayer5001}) << "the last step: layer 5001 in the view";
  (*flags)[0] = 0;
  kept.Reset();
  view->SetObjectTypeShown(77, true);
}

}  // namespace
