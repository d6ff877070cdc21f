// The polygon finder on small parcel drawings: faces, labels and areas, islands and dangles, the
// searches at a point and the settlement of contours in parcels.
#include <gtest/gtest.h>

#include <cmath>

#include "vqad/exports/vqad_znajdz_polygon.h"
#include "numerix/numerix.h"
#include "parcel_grid.h"
#include "vqad/state/global.h"

namespace {

using parcelgrid::AddLine;
using parcelgrid::AddText;

class Finder : public ::testing::Test {
 protected:
  void SetUp() override { VQadGlobal().SetF(&f); }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  // A fresh finder at a point, as the area tools prepare it.
  TVQadZnajdzPolygon& At(double x, double y) {
    z.clear();
    z.createskaner(true);
    z.punkt = {x, y};
    return z;
  }

  TMBFile f;
  TVQadZnajdzPolygon z;
};

TEST_F(Finder, TwoByTwoGridGivesFourLabelledFaces) {
  parcelgrid::Make(f, 2, 10.0, false, true);
  EXPECT_EQ(z.LadujObiekty(1001), 12 + 1);  // twelve edges and one dangle
  ASSERT_EQ(z.ZlozObszary(), 4);
  EXPECT_EQ(z.LadujOpisy(1006, true), 0);
  for (const auto& o : z.Obszary()) {
    EXPECT_NEAR(o.area, 100.0, 1e-9);
    EXPECT_EQ(o.flags, TVQTopoObszar::kLabelled);
    EXPECT_EQ(o.labels, 1);
  }
  // Each label lies in its own cell.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const TVQTopoObszar* o = z.DajObszar(z.ZnajdzObszar(parcelgrid::LabelPoint(i, j, 10.0)));
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->opis.text, parcelgrid::Number(i, j));
      const TMBElement* label = z.OpisElement(o->opis.id);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->obiekt_typid, 1006);
    }
}

TEST_F(Finder, SearchAtPointFindsCellIslandAndLabel) {
  parcelgrid::Make(f, 2, 10.0, true, true);  // cell (0, 0) holds an island
  ASSERT_TRUE(parcelgrid::HasIsland(0, 0));
  f.MarkUndo("grid");

  ASSERT_TRUE(At(2.5, 2.5).ZnajdzPoligonZNumerem4Warstwa(1001)) << z.Komunikat();
  EXPECT_NEAR(z.Wynik().area, 100.0 - 4.0, 1e-9);  // the island is a hole
  EXPECT_NEAR(dpmArea(z.Wynik().points, 0), 100.0 - 4.0, 1e-9);
  EXPECT_EQ(z.Wynik().opisText, "0/0");
  ASSERT_TRUE(z.Wynik().HasOpis());
  EXPECT_EQ(z.Wynik().opis->GetFile(), nullptr);  // a copy
  EXPECT_EQ(z.Wynik().opisFile, &f);
  EXPECT_EQ(f.getElement(z.Wynik().opisPos)->obiekt_typid, 1006);

  ASSERT_TRUE(At(7.0, 7.0).ZnajdzPoligonZNumerem4Warstwa(1001));
  EXPECT_NEAR(z.Wynik().area, 4.0, 1e-9);
  EXPECT_EQ(z.Wynik().opisText, "0/0w");

  ASSERT_TRUE(At(15.0, 15.0).ZnajdzPolygonByPunkt());
  EXPECT_NEAR(z.Wynik().area, 100.0, 1e-9);
  EXPECT_FALSE(z.Wynik().HasOpis());
  EXPECT_FALSE(f.HasOpenUndo());  // searches never write
}

TEST_F(Finder, FailedSearchesReportAndLeaveAChain) {
  parcelgrid::Make(f, 2, 10.0, false, false);
  struct Case {
    double x, y;
    int type;
  } cases[] = {{30, 30, 1001}, {-1, 5, 1001}, {5, 5, 1030}, {NAN, 5, 1001}, {5, INFINITY, 1001}};
  for (const auto& c : cases) {
    EXPECT_FALSE(At(c.x, c.y).ZnajdzPolygonByPunkt4Warstwa(c.type)) << c.x << "," << c.y;
    EXPECT_FALSE(z.Komunikat().empty());
    EXPECT_TRUE(z.Wynik().points.empty());
  }
  // Outside the grid the nearest line is left to inspect.
  At(30, 30).ZnajdzPolygonByPunkt();
  EXPECT_FALSE(z.Lancuch().empty());

  TVQadZnajdzPolygon none;
  VQadGlobal().SetF(nullptr);
  EXPECT_FALSE(none.ZnajdzPolygonByPunkt());
  EXPECT_FALSE(none.Komunikat().empty());
}

TEST_F(Finder, NumberedSearchNeedsExactlyOneLabel) {
  parcelgrid::Make(f, 2, 10.0, false, false);
  AddText(f, 1006, {16, 16}, "extra");  // cell (1, 1) now has two
  EXPECT_FALSE(At(18, 18).ZnajdzPoligonZNumerem4Warstwa(1001));
  EXPECT_EQ(z.Komunikat(), "Kilka numerów w poligonie");
  EXPECT_FALSE(z.Lancuch().empty());  // the polygon, for inspection
  EXPECT_TRUE(At(18, 18).ZnajdzPolygonByPunkt4Warstwa(1001));

  f.delElement(f.ElementCount() - 1);
  const filefposTYP label = [&] {
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
      if (auto* t = dynamic_cast<TMBTextElement*>(f.getElement(p)); t && t->text == "1/1") return p;
    return filefposTYP{0};
  }();
  f.delElement(label);
  EXPECT_FALSE(At(18, 18).ZnajdzPoligonZNumerem4Warstwa(1001));
  EXPECT_EQ(z.Komunikat(), "Brak numeru w poligonie");
}

TEST_F(Finder, CutThroughDecidesWhetherCrossingLinesMeet) {
  // Three long lines each way: they cross only between their vertices.
  for (double v : {0.0, 10.0, 20.0}) {
    AddLine(f, 1001, {{0, v}, {20, v}});
    AddLine(f, 1001, {{v, 0}, {v, 20}});
  }
  EXPECT_TRUE(At(5, 5).ZnajdzPolygonByPunkt());
  EXPECT_NEAR(z.Wynik().area, 100.0, 1e-9);
  z.przecinanie = false;  // only the outline's corners are common vertices
  EXPECT_TRUE(At(5, 5).ZnajdzPolygonByPunkt());
  EXPECT_NEAR(z.Wynik().area, 400.0, 1e-9);
  // Closed shapes sharing an edge meet at their common vertices without cutting.
  TMBFile g;
  VQadGlobal().SetF(&g);
  AddLine(g, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, MBK_SHAPE);
  AddLine(g, 1001, {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}, MBK_SHAPE);
  EXPECT_TRUE(At(15, 5).ZnajdzPolygonByPunkt());
  EXPECT_NEAR(z.Wynik().area, 100.0, 1e-9);
  z.przecinanie = true;
  VQadGlobal().SetF(&f);
}

// Parcels 2 x 2 of side 10; contours: the grid's outline cut by x = 5 and x = 15, one label per strip.
void MakeContours(TMBFile& f, bool labelMiddle) {
  parcelgrid::Make(f, 2, 10.0, false, false);
  AddLine(f, 1030, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, MBK_SHAPE);
  AddLine(f, 1030, {{5, 0}, {5, 20}});
  AddLine(f, 1030, {{15, 0}, {15, 20}});
  AddText(f, 1031, {2, 18}, "R");
  if (labelMiddle) AddText(f, 1031, {10.5, 18}, "Ls");
  AddText(f, 1031, {17, 18}, "B");
}

TEST_F(Finder, CutAndSettleOneParcel) {
  MakeContours(f, true);
  TVQadZnajdzPolygonRoliczenie r;
  ASSERT_TRUE(At(2.5, 2.5).ZnajdzPrzetnijPoligonyZNumerem4Warstwa(r, 1001, 1030));
  ASSERT_EQ(r.czesci.size(), 3u);  // the parcel, then its two pieces
  EXPECT_NEAR(dpmArea(r.czesci[0].points, 0), 100.0, 1e-9);
  EXPECT_EQ(r.czesci[0].opisText, "0/0");
  std::vector<std::pair<std::string, double>> pieces;
  for (std::size_t i = 1; i < r.czesci.size(); ++i) pieces.emplace_back(r.czesci[i].opisText, r.czesci[i].area);
  std::sort(pieces.begin(), pieces.end());
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].first, "Ls");
  EXPECT_NEAR(pieces[0].second, 50.0, 1e-9);
  EXPECT_EQ(pieces[1].first, "R");
  EXPECT_NEAR(pieces[1].second, 50.0, 1e-9);

  TVQadZnajdzPolygonRoliczenie s;
  ASSERT_TRUE(At(2.5, 2.5).ZnajdzRozliczPoligonyZNumerem4Warstwa(s, 1001, 1030));
  EXPECT_FALSE(s.IsBlad());
  EXPECT_EQ(s.opisText, "0/0");
  EXPECT_EQ(s.czesci.size(), 2u);
  EXPECT_TRUE(z.DalszePoligony().empty());
  TVQadZnajdzPolygonRoliczenie copy = s;  // deep copies of the labels
  EXPECT_NE(copy.opis.get(), s.opis.get());
}

TEST_F(Finder, SettlementWithAnUnlabelledContourIsAnError) {
  MakeContours(f, false);
  TVQadZnajdzPolygonRoliczenie s;
  EXPECT_TRUE(At(2.5, 2.5).ZnajdzRozliczPoligonyZNumerem4Warstwa(s, 1001, 1030));
  EXPECT_TRUE(s.IsBlad());
  EXPECT_EQ(s.bladTekst, "Kontur bez opisu");
  ASSERT_EQ(z.DalszePoligony().size(), 1u);
  EXPECT_NEAR(z.DalszePoligony()[0].area, 200.0, 1e-9);  // the whole middle strip
}

TEST_F(Finder, WholeDrawingSettlementPairsParcelsAndContours) {
  MakeContours(f, true);
  TVQadZnajdzPolygon parcels, contours;
  parcels.LadujObiekty(1001);
  ASSERT_EQ(parcels.ZlozObszary(), 4);
  EXPECT_EQ(parcels.LadujOpisy(1006, true), 0);
  contours.LadujObiekty(1030);
  ASSERT_EQ(contours.ZlozObszary(), 3);
  EXPECT_EQ(contours.LadujOpisy(1031, true), 0);
  TVQadZnajdzPolygonRoliczenieVEC results;
  EXPECT_EQ(parcels.RozliczPoligony(results, contours, true), 0);
  ASSERT_EQ(results.size(), 4u);
  for (const auto& r : results) {
    EXPECT_FALSE(r.IsBlad());
    ASSERT_TRUE(r.HasOpis());
    EXPECT_EQ(r.opis->obiekt_typid, 1006);
    ASSERT_EQ(r.czesci.size(), 2u);
    double sum = 0;
    for (const auto& c : r.czesci) {
      EXPECT_TRUE(c.HasOpis());
      sum += c.area;
    }
    EXPECT_NEAR(sum, r.area, 1e-9);
  }
  clearPTVQadZnajdzPolygonRoliczenieVEC(results);
  EXPECT_TRUE(results.empty());

  // A contour that lost its label: the finder reports it.
  contours.clear();
  contours.LadujObiekty(1030);
  contours.ZlozObszary();
  TVQadZnajdzPolygon* c = &contours;
  EXPECT_EQ(c->LadujOpisy(1030, true), 3);  // no texts of that type
  EXPECT_FALSE(c->Komunikat().empty());
}

}  // namespace
