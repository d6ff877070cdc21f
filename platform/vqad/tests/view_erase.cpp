// Erases in a view's main layer: an erase takes out the records it erases, so the layer holds what
// the view shows however many writes come between two redraws.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"

using vqad::DrawKind;
using vqad::DrawRecord;
using vqad::ViewLayer;

namespace {

// A record of a position whose geometry is told by one number; colour apart.
DrawRecord Rec(std::uint32_t position, int mode, double shape, std::uint8_t color = 0) {
  // The number goes into x of both points, from shape to shape + 1, so records of one position
  // with different numbers differ in geometry. In these tests mode 0 draws and mode 1 erases.
  DrawRecord r;
  r.position = position;
  r.mode = mode;
  r.points = {DPoint3d(shape, 0, 0), DPoint3d(shape + 1, 0, 0)};
  r.color = color;
  return r;
}

struct Step {
  ViewLayer layer;
  DrawRecord record;
};

// Reads the number back from x of the first point, where Rec put it, and keeps the layer's order,
// so the cases also check which record comes last.
std::vector<std::tuple<std::uint32_t, int, double>> Shown(const vqad::RecordingViewBuffer& b, ViewLayer layer) {
  std::vector<std::tuple<std::uint32_t, int, double>> out;
  for (const DrawRecord& r : b.Layer(layer)) out.emplace_back(r.position, r.mode, r.points.at(0).x);
  return out;
}

TEST(RecordingErase, AnEraseTakesOutTheRecordsItErases) {
  const ViewLayer M = ViewLayer::Main;
  // Position and geometry are the same for both; only the strings differ, so the erase with "B"
  // must leave "A" standing.
  DrawRecord textA = Rec(4, 0, 1), textB = Rec(4, 1, 1);
  textA.kind = textB.kind = DrawKind::Text;
  textA.text = "A";
  textB.text = "B";
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::tuple<std::uint32_t, int, double>> shown;  // main layer: position, mode, shape
  };
  // Each case lists the appended records in order and then what the main layer must hold. In the
  // second one, the erase of 7 takes out the record in front of 8, and the new 7 joins behind it,
  // giving 8, 7.
  const std::vector<Case> cases = {
      {"erase of a drawn element", {{M, Rec(7, 0, 1)}, {M, Rec(7, 1, 1)}}, {}},
      {"a write: erase, then the new record last",
       {{M, Rec(7, 0, 1)}, {M, Rec(8, 0, 2)}, {M, Rec(7, 1, 1)}, {M, Rec(7, 0, 3)}},
       {{8, 0, 2}, {7, 0, 3}}},
      {"drawn over without an erase: both shown, the erase takes its own",
       {{M, Rec(7, 0, 1)}, {M, Rec(7, 0, 2)}, {M, Rec(7, 1, 2)}},
       {{7, 0, 1}}},
      {"twice the same geometry: one erase takes both",
       {{M, Rec(7, 0, 1)}, {M, Rec(7, 0, 1)}, {M, Rec(7, 1, 1)}},
       {}},
      {"same position, other geometry (a reference drawing's element) stays",
       {{M, Rec(7, 0, 1)}, {M, Rec(7, 0, 5)}, {M, Rec(7, 1, 1)}},
       {{7, 0, 5}}},
      {"the erase's symbology does not matter", {{M, Rec(7, 0, 1, 3)}, {M, Rec(7, 1, 1, 9)}}, {}},
      {"a text is erased by its own text only", {{M, textA}, {M, textB}}, {{4, 0, 1}}},
      {"nothing drawn: nothing kept", {{M, Rec(7, 1, 1)}}, {}},
      {"without a position the erase stays a record", {{M, Rec(0, 0, 1)}, {M, Rec(0, 1, 1)}},
       {{0, 0, 1}, {0, 1, 1}}},
      {"erased and drawn again", {{M, Rec(7, 0, 1)}, {M, Rec(7, 1, 1)}, {M, Rec(7, 0, 1)}}, {{7, 0, 1}}},
      {"other layers keep erase records",
       {{M, Rec(7, 0, 1)}, {ViewLayer::Temporary, Rec(7, 1, 1)}, {ViewLayer::Highlight, Rec(7, 2, 1)}},
       {{7, 0, 1}}},
  };
  for (const Case& c : cases) {
    vqad::RecordingViewBuffer b;
    // The erase works within Append itself; no redraw or flush comes between the steps and the
    // check.
    for (const Step& s : c.steps) b.Append(s.layer, s.record);
    EXPECT_EQ(Shown(b, M), c.shown) << c.what;
    EXPECT_EQ(b.Count(M), c.shown.size()) << c.what;
    // Only the layer shrinks. An erase that removes two records still adds one entry to the log.
    EXPECT_EQ(b.Log().size(), c.steps.size()) << c.what << ": the log keeps every record";
    std::size_t others = 0;
    // The comparison adds 1 for each step outside the main layer, where an erase is kept as a
    // plain record.
    for (const Step& s : c.steps) others += s.layer != M;
    EXPECT_EQ(b.Count(ViewLayer::Temporary) + b.Count(ViewLayer::Highlight), others) << c.what;
  }
}

// Random draws, erases, group clears and reads against a plain list of what is shown.
TEST(RecordingErase, LayerAndLookupsFollowAPlainModel) {
  // A fixed seed repeats the same run, so the step number in a failure message can be reached
  // again.
  std::mt19937 rng(7);
  // Positions start at 1 because an erase with position 0 stays as a record, which the model does
  // not follow. 300 positions with 3 shapes give 900 combinations, so 20000 steps often hit the
  // same one.
  std::uniform_int_distribution<std::uint32_t> position(1, 300);
  // op works as a percentage: 50 draws, 40 erases, 1 group clear, 4 lookups by position and 5
  // comparisons of the whole layer.
  std::uniform_int_distribution<int> shape(0, 2), op(0, 99), group(0, 3);
  vqad::RecordingViewBuffer b;
  std::vector<DrawRecord> model;
  // Decides what an erase matches. Mode, colour and group are left out, so an erase reaches
  // records of any group.
  auto same = [](const DrawRecord& a, const DrawRecord& r) {
    return a.position == r.position && a.points == r.points && a.kind == r.kind && a.text == r.text;
  };
  for (int i = 0; i < 20000; ++i) {
    const int what = op(rng);
    DrawRecord r = Rec(position(rng), 0, shape(rng));
    if (what < 50) {
      r.group = group(rng);
      model.push_back(r);
      b.Append(ViewLayer::Main, r);
    } else if (what < 90) {
      r.mode = 1;
      // Takes out each match, not just the first, since the same geometry may have been drawn
      // several times.
      std::erase_if(model, [&](const DrawRecord& m) { return same(m, r); });
      b.Append(ViewLayer::Main, r);
    } else if (what < 91) {
      // Group 0 is treated like the others: clearing it must leave groups 1 to 3. Clears are rare
      // because each one drops a large share of the layer.
      const int g = group(rng);
      std::erase_if(model, [g](const DrawRecord& m) { return m.group == g; });
      b.ClearLayer(ViewLayer::Main, g);
    } else if (what < 95) {
      // The pointers stay good because the model does not change before they are compared. Lookups
      // must give the records in drawing order.
      std::vector<const DrawRecord*> expected;
      for (const DrawRecord& m : model)
        if (m.position == r.position) expected.push_back(&m);
      const auto got = b.RecordsOf(ViewLayer::Main, r.position);
      // Stops here on a difference in size, as the loop below indexes both lists with one counter.
      ASSERT_EQ(got.size(), expected.size()) << "step " << i;
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k]->points, expected[k]->points) << "step " << i;
        EXPECT_EQ(got[k]->group, expected[k]->group) << "step " << i;
      }
    } else {
      // Whole reads are rare, so many draws and erases pile up between two of them, while the
      // count below is compared after each step.
      const auto& layer = b.Layer(ViewLayer::Main);
      ASSERT_EQ(layer.size(), model.size()) << "step " << i;
      for (std::size_t k = 0; k < layer.size(); ++k) {
        ASSERT_EQ(layer[k].position, model[k].position) << "step " << i;
        ASSERT_EQ(layer[k].points, model[k].points) << "step " << i;
      }
    }
    ASSERT_EQ(b.Count(ViewLayer::Main), model.size()) << "step " << i;
  }
}

// Writes in a drawing shown in a view leave the main layer as a redraw of the view would draw it.
class ViewWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    view = VQadGlobal().View(0);
    // Wide enough for the lines added below, which start between 50 and 700 in both directions.
    view->SetWidoczny(MBRange(0, 0, 1000, 800));
    VQadGlobal().SetF(&f);
  }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  using Picture = std::vector<std::tuple<std::uint32_t, std::uint8_t, std::vector<double>>>;
  // A picture that can be compared: position, colour and the x, y of the points of each record.
  Picture Main() const {
    Picture out;
    for (const DrawRecord& r : view->Recording()->Layer(ViewLayer::Main)) {
      std::vector<double> xy;
      for (const DPoint3d& p : r.points) xy.insert(xy.end(), {p.x, p.y});
      out.emplace_back(r.position, r.color, std::move(xy));
    }
    // A write puts the changed element last while a redraw goes through the drawing afresh, so the
    // order may differ though the same things are shown.
    std::sort(out.begin(), out.end());
    return out;
  }

  TMBFile f;
  TVFrm* view = nullptr;
};

TEST_F(ViewWrites, RecolourMoveAndDeleteShowWhatARedrawShows) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> at(50, 700);
  std::vector<filefposTYP> live;
  for (int i = 0; i < 200; ++i) {
    // Every fifth a segment-coded line: two records for one element.
    auto* l = new TMBLineElement(i % 5 ? MBK_LINESTRING : MBK_LINEJEZ);
    const double x = at(rng), y = at(rng);
    for (int k = 0; k < 4; ++k) l->add(DPoint2d(x + k, y + (k % 2)));
    l->color = static_cast<std::uint8_t>(i % 7);
    // The false hands the element over to the file, so it is not deleted here.
    live.push_back(f.addElement(l, nullptr, false));
  }
  // Gives the writes a complete picture to start from.
  view->Redraw();
  std::uniform_int_distribution<int> op(0, 2);
  for (int i = 0; i < 600 && !live.empty(); ++i) {
    // Built anew each time because the list shrinks with deletions; the loop condition keeps
    // size() - 1 from wrapping below zero.
    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
    const filefposTYP p = live[k];
    switch (op(rng)) {
      case 0: {
        // The change is made on a clone, so the file still holds the old look when the update
        // comes and can erase it.
        TMBElement* c = f.getElement(p)->Clone();
        c->Setcolor(static_cast<std::uint8_t>(i % 250));
        ASSERT_EQ(f.updateElement(p, c, true, view), 1);
        // With true the file copies the clone, which therefore still belongs to the test. The move
        // below passes false and gives its clone away, so it has no delete.
        delete c;
        break;
      }
      case 1: {
        TMBElement* c = f.getElement(p)->Clone();
        c->Move(3, -2);
        ASSERT_EQ(f.updateElement(p, c, false, view), 1);
        break;
      }
      default:
        ASSERT_EQ(f.delElement(p, true, view), 1);
        // A deleted position must not be picked again; updates keep their position and stay in the
        // list.
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  // Must be taken before the redraw, which rebuilds the layer and would hide anything the writes
  // left wrong.
  const Picture afterWrites = Main();
  view->Redraw();
  EXPECT_EQ(afterWrites, Main());
}

}  // namespace
