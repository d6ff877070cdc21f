// Export, then our own import: types, points within one storage unit, symbology, style ids
// through the file's table, survey documents, the layer record and point attributes, text slant
// and leaders, and cells with their component counts and ranges.
#include <gtest/gtest.h>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "host_binding.h"
#include "rsc_dictionary.h"
#include "tools/global.h"
#include "user_linkages.h"
#include "vqmodel/operatlink.h"

using namespace vqdgn;
using namespace vqdgn::test;

TEST(DgnExportRoundTrip, OurImportGivesBackWhatWasExported) {
  VQadGlobal().styleName = [](int id) { return id == 12 ? std::string("X12") : std::string(); };
  VQadGlobal().styleId = [](const std::string& name) { return name == "X12" ? 12 : 0; };
  ExportRun r;
  auto* shape = r.Add(Line(MBK_SHAPE, Zigzag(150, true)));
  shape->level = 7;
  shape->color = 3;
  shape->weight = 2;
  shape->style = 12;
  shape->obiekt_typid = 1001;
  const std::uint8_t cc[12] = {0xE9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  shape->AppendAttrib(MBElementStru::CC_ELEM_ID, cc, sizeof cc);
  OperatLink doc;
  doc.SetYear(2020);
  doc.SetNumber(15);
  doc.SetMainPart("P.1465");
  shape->SetDokSygn(doc, 'K');
  auto* line = r.Add(Line(MBK_LINESTRING, {{10.0004, 20.0006}, {30.25, 40.5}}));
  line->style = 3;
  line->Createmzatryb()->Add(109, "4");
  auto* text = new TMBTextElement;
  text->text = "opis";
  text->origin = DPoint2d(50, 60);
  text->height = 2;
  text->width = 1;
  r.Add(text);
  auto* leader = new TMBTextElement;
  leader->text = "12.5/11.0";
  leader->origin = DPoint2d(70, 80);
  leader->Setodnosnik(DPoint2d(65, 75));
  r.Add(leader);
  auto def = std::make_shared<TMBCellDef>();
  def->name = "KAM";
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 0}}));
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {0, 1}}));
  auto* cell = new TMBCellElement(MBK_CELL);
  cell->SetDefinition(def);
  cell->origin = DPoint2d(200, 300);
  r.Add(cell);
  ASSERT_EQ(r.Run(), 0);
  VQadGlobal().styleName = nullptr;

  rsc::TRscDictionary dictionary;  // decodes the survey-document linkage
  rscLib = &dictionary;
  Imported back = ImportFile(r.path());
  rscLib = nullptr;
  VQadGlobal().styleId = nullptr;
  ASSERT_EQ(back.rc, 0);
  std::vector<TMBElement*> top;
  for (TMBElement* e : back.Elements())
    if (!e->IsComplexComponent()) top.push_back(e);
  ASSERT_EQ(top.size(), 5u);

  auto* s = As<TMBLineElement>(top[0]);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Gettype(), MBK_SHAPE) << "the import joins a complex shape into one";
  EXPECT_EQ(s->level, 7);
  EXPECT_EQ(s->color, 3);
  EXPECT_EQ(s->weight, 2);
  EXPECT_EQ(s->style, 12) << "the style id through the file's table";
  std::uint8_t rec[12] = {};
  EXPECT_TRUE(s->GetCCElem(rec));
  EXPECT_EQ(std::vector<std::uint8_t>(rec, rec + 12), std::vector<std::uint8_t>(cc, cc + 12));
  OperatLink got;
  ASSERT_TRUE(s->GetDokSygn(&got, 'K'));
  EXPECT_EQ(got, doc);
  const DPoint2dVector want = Zigzag(150, true);
  DPoint2dVector pts;
  for (const DPoint2d& p : s->Points())
    if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
  ASSERT_EQ(pts.size(), want.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].x, want[i].x, 0.001);
    EXPECT_NEAR(pts[i].y, want[i].y, 0.001);
  }

  auto* l = As<TMBLineElement>(top[1]);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->style, 3);
  EXPECT_NEAR(l->Points()[0].x, 10.0004, 0.001);
  EXPECT_NEAR(l->Points()[0].y, 20.0006, 0.001);
  const auto* point = l->Hasattribdata() ? l->Hasattribdata()->get(10131) : nullptr;
  ASSERT_NE(point, nullptr) << "attributes 109-112 come back as linkage 10131";
  EXPECT_EQ(Read16(point->data() + 6), 4);

  auto* t = As<TMBTextElement>(top[2]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "opis");
  EXPECT_EQ(t->slant, 30) << "15 degrees of the normal font";
  EXPECT_EQ(t->origin, DPoint2d(50, 60));
  auto* lt = As<TMBTextElement>(top[3]);
  ASSERT_NE(lt, nullptr);
  EXPECT_TRUE(lt->HasLeader());
  EXPECT_NE(lt->text.find("12.5"), std::string::npos);
  EXPECT_NE(lt->text.find("11.0"), std::string::npos);

  auto* c = As<TMBCellElement>(top[4]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "KAM");
  EXPECT_EQ(c->partCount, 3);
  EXPECT_EQ(c->origin, DPoint2d(200, 300));
  EXPECT_NEAR(c->GetRange().xhigh, 201, 0.001);
  EXPECT_NEAR(c->GetRange().yhigh, 301, 0.001);
}
