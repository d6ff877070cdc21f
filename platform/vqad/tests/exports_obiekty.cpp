// The object operations: the element builder, temporary graphics by group, zooming, element
// queries and the point pick as other modules call them.
#include <gtest/gtest.h>

#include <cfloat>

#include "vqad/driver.h"
#include "vqad/exports/vqad_exports.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

class Obiekty : public ::testing::Test {
 protected:
  void SetUp() override {
    o = _NewTVQadObiekty(1);
    ASSERT_NE(o, nullptr);
    VQadGlobal().SetF(&f);
    view = VQadGlobal().View(0);
    VQadGlobal().SetActiveView(view);
    view->Recording()->ClearAll();
    f.Active().objectType = 2222;
    f.Active().feature.color = 5;
  }
  void TearDown() override {
    o->EndBuild();
    vqad::FileObject().TemporaryStore()->ClearGroup(-3);
    vqad::FileObject().TemporaryStore()->ClearGroup(2);
    o->ClearTemporary(99, 0, 0);
    vqad::FileObject().TemporaryStore()->ClearGroup(99);
    VQadGlobal().SetF(nullptr);
  }
  std::size_t Temp() const { return view->Recording()->Count(vqad::ViewLayer::Temporary); }

  TVQadObiekty* o = nullptr;
  TMBFile f;
  TVFrm* view = nullptr;
};

TEST_F(Obiekty, BuilderMakesStylesAndWritesOneElement) {
  const DPoint2d pts[] = {{0, 0}, {10, 0}, {10, 10}};
  TMBElement* h = o->NewObjectLine(1928, pts, 0, 3);
  ASSERT_EQ(h, o->BuiltElement());
  EXPECT_EQ(h->obiekt_typid, 1928);
  EXPECT_EQ(h->color, 5);  // the active symbology
  o->SetClosed(1, nullptr);
  EXPECT_EQ(h->Gettype(), MBK_SHAPE);
  EXPECT_TRUE(h->IsClosed());
  // Presentation record: fill on (colour 9), hatch on, line on (colour 4, weight 3).
  std::uint8_t rec[32] = {};
  rec[4] = 1;
  rec[5] = 9;
  rec[6] = 1;
  rec[20] = 1;
  rec[21] = 4;
  rec[22] = 3;
  o->ApplyPresentation(rec, nullptr);
  EXPECT_EQ(h->color, 4);
  EXPECT_EQ(h->weight, 3);
  ASSERT_NE(h->GetFill(), nullptr);
  EXPECT_EQ(h->GetFill()->fills().front().color, 9);
  EXPECT_EQ(h->GetExtras()->hatch, 1);
  o->SetClosed(0, nullptr);
  EXPECT_EQ(h->Gettype(), MBK_LINESTRING);
  EXPECT_EQ(static_cast<TMBLineElement*>(h)->GetnumPoints(), 3);

  // Written as copies: into a named drawing, and as a tool writes into the active one.
  TMBFile temp;
  const filefposTYP a = o->WriteBuiltElement(&temp, nullptr, 0);
  ASSERT_NE(a, 0u);
  EXPECT_NE(temp.getElement(a), h);
  TMBElement* text = o->NewObjectText(0, DPoint3d(3, 4), 0.5, "Błąd rozliczenia");
  const filefposTYP b = o->CommitObject(text, 0);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(f.getElement(b)->obiekt_typid, 2222);  // type 0 takes the active type
  EXPECT_EQ(static_cast<const TMBTextElement*>(f.getElement(b))->text, "Błąd rozliczenia");
  o->EndBuild();
  EXPECT_EQ(o->BuiltElement(), nullptr);
  EXPECT_EQ(o->CommitObject(nullptr, 0), 0u);
  EXPECT_EQ(o->WriteBuiltElement(&temp, nullptr, 0), 0u);
  EXPECT_FALSE(o->AddBuiltElement(static_cast<TMBElement*>(nullptr), 2));
}

TEST_F(Obiekty, TemporaryGraphicsByGroup) {
  // Labels replace the pending label until filed into a group.
  o->DrawMeasureLabel(DPoint3d(1, 1), "12.50", view, 2, 1, 0, 1.3, 1.0);
  o->DrawMeasureLabel(DPoint3d(1, 2), "12.75", view, 2, 1, 0, 1.3, 1.0);
  ASSERT_EQ(Temp(), 1u);
  EXPECT_EQ(view->Recording()->Layer(vqad::ViewLayer::Temporary)[0].text, "12.75");
  o->ClearTemporary(-3, 0, 1);
  o->DrawMeasureLabel(DPoint3d(1, 3), "suma 25.25", view, 2, 1, 0, 1.3, 1.0);
  o->ClearTemporary(-3, 0, 1);
  EXPECT_EQ(Temp(), 2u);
  // A built element shown in the view joins the group it is filed into.
  const DPoint2d pts[] = {{0, 0}, {5, 0}, {5, 5}};
  o->NewObjectLine(1928, pts, 0, 3);
  ASSERT_TRUE(o->AddBuiltElement(static_cast<TMBElement*>(nullptr), 0));
  o->ClearTemporary(7, 0, 0);
  EXPECT_EQ(Temp(), 3u);
  // A temporary group drawn again replaces its content.
  TMBLineElement rect;
  rect.Prostokat(MBRange(0, 0, 2, 2));
  rect.Refresh();
  o->DrawTemporary(&rect, 2, view, 0, 2, 4);
  o->DrawTemporary(&rect, 2, view, 0, 2, 4);
  EXPECT_EQ(Temp(), 4u);

  // The file object's store takes groups out again.
  TVQadTemporaryStore* store = VQadNewFileStatic(10)->TemporaryStore(0);
  store->EraseGroup(-3, view, 1);
  EXPECT_EQ(Temp(), 2u);
  store->ClearGroup(7);
  store->ClearGroup(2);
  EXPECT_EQ(Temp(), 0u);
  // Redrawing the view keeps temporary graphics; only the store removes them.
  o->DrawTemporary(&rect, 2, view, 0, 2, 4);
  view->Redraw();
  EXPECT_EQ(Temp(), 1u);
}

TEST_F(Obiekty, ElementsZoomAndPointPick) {
  auto* arc = new TMBArcElement;
  arc->centre = {0, 0};
  arc->primary = arc->secondary = 10;
  arc->sweep = 3.14159265358979323846 / 2;
  arc->Refresh();
  const filefposTYP pos = f.addElement(arc, nullptr, false);
  EXPECT_EQ(o->GetElement(pos), arc);
  EXPECT_EQ(o->GetElement(pos + 100), nullptr);
  DPoint2dVector pts;
  ASSERT_TRUE(o->GetElementPoints(pos, pts));
  EXPECT_GT(pts.size(), 10u);
  EXPECT_FALSE(o->GetElementPoints(0, pts));

  // The range scaled about its centre; square pixels keep the wider side.
  o->ZoomToRange(100, 100, 200, 150, nullptr, 1, 2.0);
  const MBRange& r = view->GetWidoczny();
  EXPECT_DOUBLE_EQ((r.xlow + r.xhigh) / 2, 150.0);
  EXPECT_DOUBLE_EQ((r.ylow + r.yhigh) / 2, 125.0);
  EXPECT_GE(r.width(), 200.0 - 1e-9);
  EXPECT_GE(r.height(), 100.0 - 1e-9);
  o->ZoomToRange(5, 5, 5, 5, nullptr, 0, 1.0);  // a point still shows an area
  EXPECT_GT(view->GetWidoczny().width(), 0.0);

  struct Got {
    int calls = 0;
    double x = 0, y = 0, z = 0;
  } got;
  auto cb = [](void* ctx, double x, double y, double z) {
    auto* g = static_cast<Got*>(ctx);
    ++g->calls;
    g->x = x;
    g->y = y;
    g->z = z;
  };
  o->PickPoint(0, cb, &got);
  vqad::driver::dataPoint(7, 8);
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.x, 7);
  o->PickPoint(0, cb, &got);
  vqad::driver::reset();
  EXPECT_EQ(got.calls, 2);
  EXPECT_EQ(got.x, DBL_MAX);
  o->TrackCursor(0, cb, &got, nullptr);
  vqad::driver::motion(1, 2);
  vqad::driver::motion(3, 4);
  o->StopTracking();
  vqad::driver::motion(5, 6);
  EXPECT_EQ(got.calls, 4);
  EXPECT_EQ(got.y, 4);
}

}  // namespace
