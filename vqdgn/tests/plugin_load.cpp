// The main road: the host loads libvqdgn.so by its attach protocol and opens design files
// through its format registry; unloading takes the three formats away again.
#include <gtest/gtest.h>

#include <filesystem>

#include <cpl_conv.h>
#include "vqdgn/dgnlib/dgnlib_api.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "vqad/intf/vqadintf.h"

namespace {

// Makes a small design file directly with GDAL's DGN library, then opens and saves drawings
// through the host's calls and checks them element by element. WritePlan returns an empty string
// on success and a message when the file cannot be created, so the test compares its result with
// "". The module has to be loaded before the first open, since the formats looked up there come
// from it. One list of box texts runs through the whole test and has to stay empty until the
// module is unloaded.
std::string WritePlan(const std::filesystem::path& path) {
  const char* seed = CPLFindFile("gdal", "seed_2d.dgn");
  // With 1000 sub-units of 10 storage units each, a metre is 10000 steps, so the whole-metre
  // coordinates below are stored exactly.
  DGNHandle h = DGNCreate(path.c_str(), seed, 0, 5000, 6000, 0, 1000, 10, "m", "mm");
  if (!h) return "no file";
  DGNPoint pts[3] = {{5001, 6001, 0}, {5002, 6003, 0}, {5004, 6001, 0}};
  DGNElemCore* e = DGNCreateMultiPointElem(h, DGNT_LINE_STRING, 3, pts);
  // Level 3, graphic group 0, colour 2, weight 1, style 0; the test reads the level and colour
  // back.
  DGNUpdateElemCore(h, e, 3, 0, 2, 1, 0);
  DGNWriteElement(h, e);
  DGNFreeElement(h, e);
  e = DGNCreateTextElem(h, "dz. 12/3", 0, 2, 1, 1, 0, nullptr, 5003, 6002, 0);
  DGNWriteElement(h, e);
  DGNFreeElement(h, e);
  DGNElemCore* part = DGNCreateMultiPointElem(h, DGNT_LINE, 2, pts);
  DGNPoint origin{5000, 6000, 0};
  // The header takes its length from the members and marks them as complex, so the part has to
  // exist before it and be written after it.
  DGNElemCore* cell = DGNCreateCellHeaderFromGroup(h, "KAM", 0, nullptr, 1, &part, &origin, 1, 1, 0);
  DGNWriteElement(h, cell);
  DGNWriteElement(h, part);
  DGNFreeElement(h, cell);
  DGNFreeElement(h, part);
  DGNClose(h);
  return {};
}

std::vector<std::string> Extensions() {
  std::vector<std::string> out;
  for (const auto& f : vqad::Formats()) out.push_back(f.ext + " " + f.description);
  return out;
}

}  // namespace

TEST(DgnPlugin, TheHostLoadsItAndOpensPlanDgnThroughItsFormats) {
  std::vector<std::string> boxes;
  win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
    boxes.push_back(c.text);
    return win::IDOK;
  });
  TVQadInterface* vqi = NewTVQadInterface();
  ASSERT_NE(vqi, nullptr);
  ASSERT_EQ(vqi->LoadModule("vqdgn.dll"), 0) << vqad::intf::LastModuleError();
  EXPECT_NE(win::GetModuleHandle("vqdgn.dll"), nullptr);
  const std::vector<std::string> want = {".dgn Plik dgn/rdl Microstation V7 (*.dgn, *.rdl)",
                                         ".rdl Plik dgn/rdl Microstation V7 (*.dgn, *.rdl)",
                                         ".cel Plik celek Microstation V7 (*.cel)"};
  auto exts = Extensions();
  // Other formats may stand before the plugin's three; without this check, end() - 3 could step
  // before the start of the list.
  ASSERT_GE(exts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(exts.end() - 3, exts.end()), want);

  vqtest::TempDir dir;
  ASSERT_EQ(WritePlan(dir / "plan.dgn"), "");
  std::filesystem::copy_file(dir / "plan.dgn", dir / "plan.rdl");
  for (const char* name : {"plan.dgn", "plan.rdl"}) {
    TMBFile d;
    ASSERT_EQ(vqad::OpenDrawingFile(d, (dir / name).string()), vqad::kFileOk) << name;
    // Slots 1 to 4 hold the line, the text, the cell and the cell's line; with slot 0 that makes
    // 5.
    ASSERT_EQ(d.ElementCount(), 5u) << name;
    auto* line = dynamic_cast<TMBLineElement*>(d[1]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Points()[1], DPoint2d(5002, 6003));
    EXPECT_EQ(line->level, 3);
    EXPECT_EQ(line->color, 2);
    EXPECT_EQ(dynamic_cast<TMBTextElement*>(d[2])->text, "dz. 12/3");
    auto* cell = dynamic_cast<TMBCellElement*>(d[3]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name, "KAM");
    // The count includes the cell itself: one component gives 2.
    EXPECT_EQ(cell->partCount, 2);
    EXPECT_TRUE(d[4]->IsComplexComponent());
    EXPECT_EQ(d.name, (dir / name).string());
  }
  // Saving through the registry: the drawing goes out as "plan.dgn" and comes back in.
  {
    TMBFile d;
    auto* line = new TMBLineElement(MBK_LINESTRING);
    line->add(DPoint2d(5001.5, 6001.25));
    line->add(DPoint2d(5010, 6020));
    line->color = 4;
    line->Refresh();
    d.addElement(line, nullptr, false);
    auto* t = new TMBTextElement;
    t->text = "dz. 7";
    t->origin = DPoint2d(5003, 6002);
    t->Refresh();
    d.addElement(t, nullptr, false);
    TVQadSaveDgnExParams params;
    TVQadSaveRequest request;
    // The request only points at params, so params must live until the save returns.
    request.Params = &params;
    const std::string out = (dir / "zapis" / "plan.dgn").string();
    // A folder of its own lets the saved file also be named plan.dgn without replacing the first
    // one.
    std::filesystem::create_directory(dir / "zapis");
    ASSERT_EQ(vqad::SaveDrawingFile(d, out, &request), vqad::kFileOk);
    TMBFile back;
    ASSERT_EQ(vqad::OpenDrawingFile(back, out), vqad::kFileOk);
    std::vector<TMBElement*> els;
    for (filefposTYP p = 1; p < back.ElementCount(); ++p)
      if (back[p]) els.push_back(back[p]);
    ASSERT_EQ(els.size(), 2u);
    auto* l = dynamic_cast<TMBLineElement*>(els[0]);
    ASSERT_NE(l, nullptr);
    // The file stores coordinates as whole units, so they are compared within 0.001.
    EXPECT_NEAR(l->Points()[0].x, 5001.5, 1e-3);
    EXPECT_NEAR(l->Points()[0].y, 6001.25, 1e-3);
    EXPECT_EQ(l->color, 4);
    EXPECT_EQ(dynamic_cast<TMBTextElement*>(els[1])->text, "dz. 7");
  }

  TMBFile bad;
  std::filesystem::path text = dir / "nie.dgn";
  { std::FILE* f = std::fopen(text.c_str(), "wb"); std::fputs("to nie jest rysunek", f); std::fclose(f); }
  // The extension selects the format but the content is plain text: the failure shows in the
  // return code alone, without a box.
  EXPECT_EQ(vqad::OpenDrawingFile(bad, text.string()), vqad::kFileNotOpened);
  EXPECT_TRUE(boxes.empty());

  vqad::intf::UnloadModules();
  EXPECT_EQ(win::GetModuleHandle("vqdgn.dll"), nullptr);
  for (const auto& f : vqad::Formats()) EXPECT_TRUE(f.ext != ".dgn" && f.ext != ".rdl" && f.ext != ".cel") << f.ext;
  // The answerer refers to the local list of boxes, so it is removed before that list goes away.
  win::SetMessageBoxAnswerer(nullptr);
}
