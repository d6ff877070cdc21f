// The import driver: results, status texts and progress, the 3-D warning, units by data mode,
// cell libraries by name, refused elements, and the format handlers' registration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dgn_fixture.h"
#include "vqdgn/plugin/format_ust.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_text.h"
#include "vqad/model/mb_line.h"
#include "win/msgbox.h"
#include <cpl_conv.h>
#include "resbank/rsc_dictionary.h"
#include "vcl/text_file.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(DgnImportDriver, FilesThatAreNoDesignFilesAreNotOpened) {
  vqtest::TempDir dir;
  WriteBytes(dir / "pusty.dgn", "");
  WriteBytes(dir / "tekst.dgn", "To nie jest plik DGN\r\n");
  std::filesystem::create_directory(dir / "folder.dgn");
  for (const char* name : {"pusty.dgn", "tekst.dgn", "folder.dgn", "brak.dgn"}) {
    TMBFile d;
    std::vector<std::string> status;
    d.StatusTextHook = [&](const std::string& t) { status.push_back(t); };
    EXPECT_EQ(DgnImport(&d, (dir / name).string()), 2) << name;
    EXPECT_EQ(d.ElementCount(), 1u);
    const std::vector<std::string> want = {"Przygotowanie do importu ...", "Błąd otwarcia pliku ..."};
    EXPECT_EQ(status, want) << name;
  }
}

TEST(DgnImportDriver, AHeaderOnlyFileGivesAnEmptyDrawingWithProgressAndStatus) {
  Fixture f;
  f.Close();
  Boxes boxes;
  TMBFile d;
  std::vector<std::string> status;
  std::vector<double> progress;
  d.StatusTextHook = [&](const std::string& t) { status.push_back(t); };
  d.ProgressHook = [&](double pos, double total, int, int) {
    progress.push_back(pos);
    EXPECT_EQ(total, static_cast<double>(std::filesystem::file_size(f.path())));
  };
  EXPECT_EQ(DgnImport(&d, f.path()), 0);
  EXPECT_EQ(d.ElementCount(), 1u);
  EXPECT_EQ(status, (std::vector<std::string>{"Przygotowanie do importu ...", ""}));
  EXPECT_EQ(progress.size(), 3u);  // the seed's control block and two more
  EXPECT_EQ(d.size, static_cast<double>(std::filesystem::file_size(f.path())));
  // and says that the file holds nothing to read
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Plik " + f.path() + " nie zawiera elementów rysunku: po bloku sterującym nie ma nic do wczytania.");
  EXPECT_EQ(boxes.calls[0].caption, "Import DGN/RDL/CEL");
  EXPECT_EQ(boxes.calls[0].style, 64u);
}

// Files no design file can be (past the 32-bit offsets of its elements) are refused before they
// are read, with the file and the reason in the log; a control block followed by nothing but
// zeros gives an empty drawing and says so; a drawing padded with zeros is read as it is. Each
// at once: the zeros (sparse: nothing past the head is on disk) are never read a word at a time.
TEST(DgnImportDriver, AbsurdFilesAreRefusedAtOnceAndAFileOfNothingSaysSo) {
  constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;
  std::string gdalSeed;
  ASSERT_TRUE(vcl::ReadWholeFile(SeedFile2d(), 1 << 20, gdalSeed));
  Fixture f;
  auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1), P(2, 0)});
  EXPECT_TRUE(f.w.Write(ls));
  auto line = f.w.MultiPoint(DGNT_LINE_STRING, {P(5, 5), P(6, 6)});
  EXPECT_TRUE(f.w.Write(line));
  f.Close();
  std::string drawing;
  ASSERT_TRUE(vcl::ReadWholeFile(f.path(), 1 << 20, drawing));
  ASSERT_EQ(drawing.substr(drawing.size() - 2), "\xFF\xFF");
  drawing.resize(drawing.size() - 2);  // no end marker: the zeros follow the last element
  const std::string controlBlock = gdalSeed.substr(0, 1536);
  // the second line's vertex count, or its length word, set to 0
  std::string refused = drawing, cut = drawing;
  std::size_t second = 0;
  {
    DgnFile h(DGNOpen(f.path().c_str(), 0));
    for (DgnElement e = ReadElement(h.get()); e; e = ReadElement(h.get()))
      if (e->type == DGNT_LINE_STRING) second = static_cast<std::size_t>(e->offset);
  }
  ASSERT_GT(second, 0u);
  refused[second + 36] = refused[second + 37] = 0;
  cut[second + 2] = cut[second + 3] = 0;
  struct Case {
    const char* what;
    std::string head;
    std::uintmax_t size;
    int rc;
    std::size_t elements;
    const char* said;  // the log's last line after the file's name, or the box's text
  };
  const std::string tooBig = "plik jest za duży (4294967296 bajtów; plik DGN V7 ma najwyżej 2 GB)";
  const std::string nothing = " nie zawiera elementów rysunku: po bloku sterującym nie ma nic do wczytania.";
  const Case cases[] = {
      {"an empty file", "", 0, kDgnNotOpened, 0, "plik jest pusty"},
      {"a 4 GiB seed", gdalSeed, 4 * kGiB, kDgnNotOpened, 0, tooBig.c_str()},
      {"a control block and 4 GiB of zeros", controlBlock, 4 * kGiB, kDgnNotOpened, 0, tooBig.c_str()},
      {"a control block and 2 GiB of zeros less a byte", controlBlock, 2 * kGiB - 1, kDgnRead, 0, nothing.c_str()},
      {"a seed and a GiB of zeros", gdalSeed.substr(0, 9130), kGiB, kDgnRead, 0, nothing.c_str()},
      {"two lines and a GiB of zeros", drawing, kGiB, kDgnRead, 2, nullptr},
      {"two lines, one the library refuses, and a GiB of zeros", refused, kGiB, kDgnRead, 1, nullptr},
      {"two lines, one with no length, and a GiB of zeros", cut, kGiB, kDgnReadDamaged, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (f.dir() / "absurd.dgn").string();
    vqtest::WriteSparseFile(path, c.head, c.size);
    Boxes boxes;
    Imported r;
    const double seconds = vqtest::SecondsTaken([&] { r = ImportFile(path); });
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.Elements().size(), c.elements);
    EXPECT_EQ(DamagedSourceOf(r.d()).file.empty(), c.rc != kDgnReadDamaged);
    if (c.rc == kDgnReadDamaged) {
      EXPECT_EQ(boxes.calls.size(), 1u);
    } else if (c.rc == kDgnNotOpened) {
      EXPECT_TRUE(boxes.calls.empty());
      ASSERT_FALSE(r.log.empty());
      EXPECT_EQ(r.log.back(), path + ": " + c.said);
    } else if (c.said) {
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text, "Plik " + path + c.said);
      EXPECT_EQ(boxes.calls[0].style, 64u);
    } else {
      EXPECT_TRUE(boxes.calls.empty());
    }
  }
}

// In data mode 1 the drawing keeps its metres: a file in other master units is converted into them
// (a cell's members themselves, its origin, a text's size), and the status line says from which
// unit. A unit name nobody knows is taken as it is, and the status line says that instead.
TEST(DgnImportDriver, DataMode1ConvertsTheFilesMasterUnitsIntoTheDrawings) {
  const struct {
    const char* master;
    const char* sub;
    int subPerMaster;
    double metres;  // of the file's master unit; 0: not known
  } cases[] = {{"km", "m", 1000, 1000.0}, {"ft", "in", 12, 0.3048}, {"mm", "um", 1000, 0.001}, {"m", "mm", 1000, 1.0},
               {"xq", "yq", 100, 0.0}};
  rsc::TRscDictionary dictionary;
  dictionary.SetDataMode(1);
  rscLib = &dictionary;
  vi = BindVQadIntf();
  for (const auto& c : cases) {
    // (places on eighths of the master unit: every case stores them exactly)
    Fixture f("plan.dgn", 0, 0, 100, c.subPerMaster);
    f.w.Create(f.path(), 0, 0, 100, c.subPerMaster, c.master, c.sub);
    auto line = f.w.MultiPoint(DGNT_LINE_STRING, {P(7.5, 5.625), P(7.75, 5.875)});
    EXPECT_TRUE(f.w.Write(line));
    auto text = f.w.Text("dz. 1", 7.375, 5.5, 0.125, 0.0625);
    EXPECT_TRUE(f.w.Write(text));
    std::vector<DgnElement> parts;
    parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(7.25, 5.25), P(7.5, 5.5)}));
    auto cell = f.w.CellHeader("KAM", parts, 7.25, 5.25, 2, 3);
    EXPECT_TRUE(f.w.WriteGroup(cell, parts));
    const std::size_t statusBefore = VQadGlobal().records().statusTexts.size();
    Imported r = ImportFixture(f);
    ASSERT_EQ(r.rc, 0) << c.master;
    EXPECT_EQ(r.d().masterUnitName, "m") << c.master;
    EXPECT_EQ(r.d().uorPerMaster, 1000.0) << c.master;
    const double k = c.metres ? c.metres : 1.0;
    // within one storage unit of the file (GDAL's writer cuts towards zero)
    const double tol = k / (c.subPerMaster * 100.0) * 1.001;
    const auto els = r.Elements();
    ASSERT_EQ(els.size(), 4u) << c.master;
    const auto* l = As<TMBLineElement>(els[0]);
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->Points()[0].x, 7.5 * k, tol) << c.master;
    EXPECT_NEAR(l->Points()[1].y, 5.875 * k, tol) << c.master;
    const auto* t = As<TMBTextElement>(els[1]);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->origin.x, 7.375 * k, tol) << c.master;
    EXPECT_NEAR(t->height, 0.125 * k, tol) << c.master;
    const auto* h = As<TMBCellElement>(els[2]);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->origin.x, 7.25 * k, tol) << c.master;
    EXPECT_NEAR(h->origin.y, 5.25 * k, tol) << c.master;
    EXPECT_NEAR(h->scaleX, 2.0, 1e-9) << c.master << ": the members carry the size";
    EXPECT_NEAR(h->scaleY, 3.0, 1e-9) << c.master << ": the members carry the size";
    EXPECT_EQ(h->partCount, 2) << c.master;
    EXPECT_NEAR(h->GetRange().xhigh, 7.5 * k, tol) << c.master;
    const auto* m = As<TMBLineElement>(els[3]);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->Points()[1].y, 5.5 * k, tol) << c.master;
    const auto& status = VQadGlobal().records().statusTexts;
    std::string said;
    for (std::size_t i = statusBefore; i < status.size(); ++i) said += status[i] + "\n";
    if (c.metres == 1.0) {
      EXPECT_EQ(said.find("jednost"), std::string::npos) << said;
    } else if (c.metres) {
      EXPECT_NE(said.find("Przeliczono współrzędne z jednostek pliku (" + std::string(c.master) +
                          ") na jednostki rysunku (m): " + f.path()),
                std::string::npos)
          << said;
    } else {
      EXPECT_NE(said.find("Nieznana jednostka główna pliku (\"xq\"): współrzędne pliku przyjęto bez przeliczenia"),
                std::string::npos)
          << said;
    }
  }
  rscLib = nullptr;
  vi = nullptr;
}

TEST(DgnImportDriver, UnitsAndOriginFollowTheFileUnlessInDataMode1) {
  // (national coordinates need coarse storage units: the origin in them must fit 32 bits)
  Fixture f("plan.dgn", 5500000, 4500000, 1, 100);
  auto t = f.w.Text("x", 5500001, 4500002, 1, 1);
  EXPECT_TRUE(f.w.Write(t));
  f.Close();
  rsc::TRscDictionary dictionary;
  for (int mode : {0, 1, 2}) {  // 0: no dictionary at all
    rscLib = mode ? &dictionary : nullptr;
    dictionary.SetDataMode(mode);
    Imported r = ImportFile(f.path());
    if (mode == 1) {
      EXPECT_EQ(r.d().uorPerMaster, 1000.0);
      EXPECT_EQ(r.d().globalOrigin, DPoint3d());
    } else {
      EXPECT_EQ(r.d().uorPerMaster, 100.0) << mode;
      // GDAL's origin is added to a coordinate to give storage units, the host's subtracted
      EXPECT_EQ(r.d().globalOrigin, DPoint3d(-5500000, -4500000, 0)) << mode;
    }
    // the host's storage units come out as the file's
    EXPECT_EQ(As<TMBTextElement>(r.Elements().at(0))->origin, DPoint2d(5500001, 4500002));
    // and the drawing's spatial index holds the element
    std::vector<filefposTYP> found;
    r.d().QueryRange(MBRange(5500000, 4500000, 5500010, 4500010), found);
    EXPECT_EQ(found, std::vector<filefposTYP>{1});
  }
  rscLib = nullptr;
}

namespace {

// The storage units of the vertices of every line and line string of a file, as stored.
std::vector<DPoint2d> StoredVertices(const std::string& path) {
  std::vector<DPoint2d> out;
  DgnFile h(DGNOpen(path.c_str(), 0));
  if (!h) return out;
  DGNSetOptions(h.get(), 1);  // keep the raw bytes
  auto int32At = [](const unsigned char* b) {
    // two 16-bit words, the high one first
    const std::uint32_t v = static_cast<std::uint32_t>(b[2] | (b[3] << 8)) | (static_cast<std::uint32_t>(b[0] | (b[1] << 8)) << 16);
    return static_cast<double>(static_cast<std::int32_t>(v));
  };
  for (DgnElement e = ReadElement(h.get()); e; e = ReadElement(h.get())) {
    if (e->stype != DGNST_MULTIPOINT || (e->type != DGNT_LINE && e->type != DGNT_LINE_STRING)) continue;
    const unsigned char* raw = e->raw_data;
    const int n = e->type == DGNT_LINE ? 2 : raw[36] | (raw[37] << 8);
    const unsigned char* v = raw + (e->type == DGNT_LINE ? 36 : 38);
    for (int i = 0; i < n; ++i) out.push_back(DPoint2d(int32At(v + 8 * i), int32At(v + 8 * i + 4)));
  }
  return out;
}

}  // namespace

TEST(DgnImportDriver, StorageUnitsOfImportedVerticesAreTheFilesOwn) {
  struct Case {
    const char* what;
    double ox, oy;
    int uorPerSub, subPerMaster;
    const char *master, *sub;
    std::vector<DGNPoint> pts;
  };
  const std::vector<Case> cases = {
      {"2000 system, mm", -6500000, -5800000, 1, 1000, "m", "mm",
       {P(6500000.125, 5800000.5), P(6501234.875, 5799321.25), P(6499000, 5801000.75)}},
      {"feet and inches", 1000, -2000, 1000, 12, "ft", "in", {P(1234.5, 5678.25), P(-800, 2100.75), P(0, 0)}},
      {"metres, positive origin", 5000, 6000, 10, 1000, "m", "mm", {P(5001, 6001), P(5002.5, 6003.25)}},
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.w.Create(f.path(), c.ox, c.oy, c.uorPerSub, c.subPerMaster, c.master, c.sub)) << c.what;
    auto ls = f.w.MultiPoint(DGNT_LINE_STRING, c.pts);
    EXPECT_TRUE(f.w.Write(ls));
    auto l = f.w.MultiPoint(DGNT_LINE, {c.pts[1], c.pts[0]});
    EXPECT_TRUE(f.w.Write(l));
    Imported r = ImportFixture(f);
    ASSERT_EQ(r.rc, 0) << c.what;
    const std::vector<DPoint2d> stored = StoredVertices(f.path());
    std::vector<DPoint2d> ours;
    for (TMBElement* e : r.Elements())
      for (const DPoint2d& p : As<TMBLineElement>(e)->Points()) ours.push_back(r.d().ToUors(p));
    ASSERT_EQ(stored.size(), c.pts.size() + 2) << c.what;
    EXPECT_EQ(ours, stored) << c.what;
  }
}

TEST(DgnImportDriver, ThreeDimensionalFilesWarnOnceAndImportInPlan) {
  vqtest::TempDir dir;
  const std::string path = (dir / "3d.dgn").string();
  const char* seed3d = CPLFindFile("gdal", "seed_3d.dgn");
  ASSERT_NE(seed3d, nullptr);
  {
    DgnFile h(DGNCreate(path.c_str(), seed3d, 0, 0, 0, 0, 1000, 10, "m", "mm"));
    ASSERT_TRUE(h);
    DGNPoint pts[2] = {{1, 2, 3}, {4, 5, 6}};
    DgnElement e(h.get(), DGNCreateMultiPointElem(h.get(), DGNT_LINE_STRING, 2, pts));
    DGNWriteElement(h.get(), e.get());
  }
  Boxes boxes;
  Imported r = ImportFile(path);
  EXPECT_EQ(r.rc, 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].caption, "Import pliku DGN V7");
  EXPECT_EQ(boxes.calls[0].style, 64u);
  EXPECT_NE(boxes.calls[0].text.find("trójwymiarowy"), std::string::npos);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(As<TMBLineElement>(els[0])->Points()[1], DPoint2d(4, 5));
}

TEST(DgnImportDriver, RefusedElementsLeaveThePositionsAligned) {
  Fixture f;
  auto first = f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 1)});
  EXPECT_TRUE(f.w.Write(first));
  std::vector<DgnElement> parts;
  parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(5, 5), P(6, 7)}));
  auto h = f.w.CellHeader("ABC", parts, 5, 5);
  EXPECT_TRUE(f.w.WriteGroup(h, parts));
  f.Close();
  Imported r;
  r.d().RefuseNextWrites(1);
  r.rc = DgnImport(r.drawing.get(), f.path());
  EXPECT_EQ(r.rc, 0);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 2u);
  auto* cell = As<TMBCellElement>(els[0]);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->partCount, 2);
  EXPECT_EQ(cell->GetRange(), MBRange(5, 5, 6, 7));
}

TEST(DgnImportDriver, CellLibrariesAreToldByTheirName) {
  // A design file holds no cell-library cells, so the list stays as it was; only the name decides
  // whether the import looks for them (".cel" anywhere, letter case kept).
  Fixture f("lib.CEL");
  f.Close();
  Boxes boxes;  // (the file is a header only, and is told so)
  std::vector<std::string> status;
  TMBFile d;
  d.StatusTextHook = [&](const std::string& t) { status.push_back(t); };
  EXPECT_EQ(DgnImport(&d, f.path()), 0);
  EXPECT_EQ(status.size(), 2u);  // upper case: not a cell library, status texts shown
  vqtest::TempDir dir;
  std::filesystem::create_directory(dir / "a.cel");
  std::filesystem::copy_file(f.path(), dir / "a.cel" / "plan.dgn");
  status.clear();
  EXPECT_EQ(DgnImport(&d, (dir / "a.cel" / "plan.dgn").string()), 0);
  EXPECT_TRUE(status.empty());  // a cell library shows no status texts
}

TEST(DgnFormats, TheHolderRegistersThreeHandlersInOrderAndTakesThemAway) {
  const auto before = vqad::Formats().size();
  {
    TVQadMultiFormatUST holder;
    auto all = vqad::Formats();
    ASSERT_EQ(all.size(), before + 3);
    EXPECT_EQ(all[before].ext, ".dgn");
    EXPECT_EQ(all[before].handler, &holder.dgn);
    EXPECT_EQ(all[before + 1].ext, ".rdl");
    EXPECT_EQ(all[before + 1].description, "Plik dgn/rdl Microstation V7 (*.dgn, *.rdl)");
    EXPECT_EQ(all[before + 2].ext, ".cel");
    EXPECT_EQ(all[before + 2].description, "Plik celek Microstation V7 (*.cel)");
    EXPECT_EQ(holder.dgn.params.MaxPartSize, 33554432);
    EXPECT_EQ(holder.dgn.params.AttachLayerRecord, 1);
    // The export is not there yet: nothing is reported as written.
    TMBFile d;
    EXPECT_EQ(holder.rdl.Export("x.dgn", &d, 0, nullptr), vqad::kFileCancelled);
    EXPECT_EQ(holder.rdl.targetDrawing, &d);
  }
  EXPECT_EQ(vqad::Formats().size(), before);
  EXPECT_EQ(vqad::FormatForFile("a.dgn"), nullptr);
}

TEST(DgnImportDriver, CellLibraryCellsGoToTheHostsCellList) {
  Fixture scratch("s.dgn", 0, 0, 1, 1);  // storage units = master units: a cell library has no control block
  vqtest::TempDir dir;
  const auto path = dir / "znaki.cel";
  WriteBytes(path, CellLibraryBytes(scratch.w, {{"KAM1", 2}, {"SL", 1}}));
  auto& cells = VQadGlobal().CellLibs();
  Imported r = ImportFile(path.string());
  ASSERT_EQ(r.rc, 0);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 5u);
  auto* kam = As<TMBCellElement>(els[0]);
  ASSERT_NE(kam, nullptr);
  EXPECT_EQ(kam->Gettype(), MBK_LIBCELL);
  EXPECT_EQ(kam->name, "KAM1");
  EXPECT_EQ(kam->level, 2);
  EXPECT_EQ(kam->origin, DPoint2d(0, 0));
  EXPECT_EQ(kam->partCount, 3);
  EXPECT_EQ(kam->GetRange(), MBRange(0, 0, 2, 2));  // its components; the origin is not joined
  auto* sl = As<TMBCellElement>(els[3]);
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->name, "SL");
  EXPECT_EQ(sl->partCount, 2);
  // Both are in the host's list with their positions, and the host finds them by name.
  EXPECT_EQ(cells.getCellInLibraryFile("KAM1", nullptr, r.drawing.get()), kam);
  EXPECT_EQ(cells.getCellInLibraryFile("SL", nullptr, r.drawing.get()), sl);
  int listed = 0;
  for (const auto& e : cells.entries()) listed += e.library == r.drawing.get();
  EXPECT_EQ(listed, 2);
  cells.removeLibrary(r.drawing.get());
  // The same bytes under another name are no cell library: the cells are not listed.
  const auto other = dir / "znaki.dgn";
  std::filesystem::copy_file(path, other);
  Imported plain = ImportFile(other.string());
  EXPECT_EQ(plain.Elements().size(), 5u);
  for (const auto& e : cells.entries()) EXPECT_NE(e.library, plain.drawing.get());
}
