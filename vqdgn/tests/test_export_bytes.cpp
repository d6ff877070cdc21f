// The bytes the export and the writer put into a file: a drawing of every kind the export writes,
// compared with the file the export wrote of it before (data/export_every_kind.dgn), and element
// runs through our writer compared with the same elements appended by GDAL's DGNWriteElement.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstring>

#include <cpl_conv.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqdgn/export/seed_dgn.h"
#include "vqdgn/linkages/style_table.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/operatlink.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// A file that cannot be opened gives an empty string and no error, so callers must rule out an
// empty result before comparing two of them.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Empty when both are the same; else where they part.
std::string FirstDifference(const std::string& got, const std::string& want) {
  if (got == want) return {};
  // If one string is the beginning of the other, the loop stops at the shorter one's length, and
  // that is the byte reported.
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) + ", first difference at byte " +
         std::to_string(at);
}

// Pi: angles in this drawing are written as fractions of a half turn in radians, so kHalfTurn / 5
// is 36 degrees.
constexpr double kHalfTurn = 3.14159265358979323846;

// One of each kind: lines in the format's styles and in a named one, a line past one element's
// points, a polygon with holes, segment lines, texts, a cell placed turned and scaled, an ellipse
// and an arc, a survey point with its number, and lines with attributes and a document.
void EveryKind(ExportRun& r) {
  // The kinds, their order and their values are all part of the comparison with the stored file.
  // Changing or adding an element here changes the bytes written and calls for a new reference
  // file.
  auto* plain = r.Add(Line(MBK_LINESTRING, {{10, 10}, {20, 15}, {30, 10}}));
  plain->color = 3;
  plain->level = 7;
  plain->weight = 2;
  plain->style = 3;
  // Style 12 is the number for which the test's styleName hook returns a name; the plain line
  // above uses 3, for which the hook returns an empty string.
  r.Add(Line(MBK_LINE, {{5, 5}, {6, 7}}))->style = 12;
  r.Add(Line(MBK_LINESTRING, Zigzag(150)))->color = 9;
  r.Add(Line(MBK_SHAPE, Zigzag(8, true)));
  std::vector<DPoint2d> rings;
  // Three hexagons around y = 500: an outer one of radius 100 and two of radius 10 inside it, at x
  // = 480 and 520. Each repeats its first corner, so a ring has 7 points and the shape 21.
  for (const auto& [x, s] : {std::pair{500.0, 100.0}, std::pair{480.0, 10.0}, std::pair{520.0, 10.0}}) {
    const std::size_t first = rings.size();
    for (int i = 0; i < 6; ++i) rings.emplace_back(x + s * std::cos(i * kHalfTurn / 3), 500 + s * std::sin(i * kHalfTurn / 3));
    rings.push_back(rings[first]);
  }
  auto* holed = Line(MBK_SHAPE, rings);
  // The points run on from ring to ring in one list; this flag tells that the later rings are
  // holes and not more of one outline.
  holed->flags2 |= mbhdr::FL2_HOLES;
  r.Add(holed);
  auto* jez = new TMBLineJezElement;
  const DPoint2d a[2] = {{10, 40}, {20, 40}}, b[2] = {{30, 40}, {40, 45}};
  jez->addSegment(a, 7);
  jez->addSegment(b, 8);
  r.Add(jez);
  for (const char* words : {"dz. 117/3", "Łąka źródlana"}) {
    auto* t = new TMBTextElement;
    t->text = words;
    t->origin = DPoint2d(60, 60);
    t->height = 1.5;
    t->width = 1.2;
    t->SetAngle(kHalfTurn / 5);
    r.Add(t);
  }
  // The definition owns its parts and is shared with the cell through the pointer. Its text sits
  // at (1, 0), off the definition's origin, so the cell's quarter turn and its scale of 2 affect
  // where the text lands as well as how it looks.
  auto def = std::make_shared<TMBCellDef>();
  def->name = "KAM";
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 0}}));
  auto* k = new TMBTextElement;
  k->text = "K";
  k->origin = DPoint2d(1, 0);
  def->parts.emplace_back(k);
  auto* cell = new TMBCellElement(MBK_CELL);
  cell->SetDefinition(def);
  cell->origin = DPoint2d(100, 100);
  cell->SetAngle(kHalfTurn / 2);
  cell->scaleX = cell->scaleY = 2;
  cell->color = 4;
  r.Add(cell);
  auto* e = new TMBEllipseElement;
  e->centre = DPoint2d(100, 200);
  e->primary = 5;
  e->secondary = 3;
  e->SetRotation(kHalfTurn / 6);
  r.Add(e);
  auto* arc = new TMBArcElement;
  arc->centre = DPoint2d(110, 210);
  arc->primary = arc->secondary = 2;
  arc->start = kHalfTurn / 2;
  arc->sweep = kHalfTurn;
  r.Add(arc);
  auto* point = new TMBPunktElement;
  point->origin = DPoint2d(50, 60);
  point->rad = 0.5;
  point->Createmzatryb()->Add(103, "117");
  r.Add(point);
  auto* attrs = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  attrs->obiekt_typid = 1001;
  // Createmzatryb has to come first, as it makes the attribute table that Getmzatryb returns on
  // the next line. The two values cover a signed number and plain letters.
  attrs->Createmzatryb()->Add(109, "-5");
  attrs->Getmzatryb()->Add(110, "abc");
  auto* documented = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  OperatLink doc;
  doc.SetYear(2021);
  doc.SetNumber(77);
  doc.SetMainPart("P.1465");
  documented->SetDokSygn(doc, 'K');
}

// The same elements made on a writer's file, in writing order: lines, line strings of every
// length up to a whole element, texts, arcs, a cell over two lines, a complex chain and a raw
// style table.
void WriteMix(DgnWriter& w, int count, std::vector<DgnElement>* library) {
  // With no library the element is written at once by our writer. With one it is only collected,
  // in the same order, and the caller appends it through GDAL, so both files are built from the
  // same calls.
  const auto put = [&](DgnElement el) {
    if (library) library->push_back(std::move(el));
    else EXPECT_TRUE(w.Write(el));
  };
  for (int i = 0; i < count; ++i) {
    // Lays the elements out in rows of 300: element 301 starts at x = 103.5, y = 202.25.
    const double x = 100 + (i % 300) * 3.5, y = 200 + (i / 300) * 2.25;
    switch (i % 6) {
      // The remainders keep the symbology within the format's ranges: level 1 to 63, colour 0 to
      // 255, weight and style 0 to 7.
      case 0: put(w.MultiPoint(DGNT_LINE, {P(x, y), P(x + 1, y + 2)}, {i % 63 + 1, i % 256, i % 8, i % 8})); break;
      case 1: {
        std::vector<DGNPoint> pts;
        // From 2 up to 101 points. The full 101 first comes at i = 199, so only the run of 40000
        // gets there.
        for (int k = 0; k < 2 + i % 100; ++k) pts.push_back(P(x + k * 0.125, y + (k % 2)));
        put(w.MultiPoint(DGNT_LINE_STRING, pts));
        break;
      }
      case 2: put(w.Text("dz. " + std::to_string(i), x, y, 1.5, 1.2, i % 360)); break;
      case 3: put(w.Arc(DGNT_ARC, x, y, 2, 1, i % 90, 10, 200)); break;
      case 4: {
        std::vector<DgnElement> parts;
        parts.push_back(w.MultiPoint(DGNT_LINE, {P(x, y), P(x + 1, y + 1)}));
        parts.push_back(w.MultiPoint(DGNT_LINE, {P(x + 1, y), P(x, y + 1)}));
        DgnElement header = w.CellHeader("KRZ", parts, x, y);
        put(std::move(header));
        // The elements go out one at a time instead of through WriteGroup, so the component bit is
        // set here by hand. The header comes first, made from the parts while they were still in
        // place.
        for (DgnElement& p : parts) {
          DgnWriter::SetComplex(p, true);
          put(std::move(p));
        }
        break;
      }
      default: {
        std::vector<DgnElement> runs;
        runs.push_back(w.MultiPoint(DGNT_LINE_STRING, {P(x, y), P(x + 1, y), P(x + 1, y + 1)}));
        runs.push_back(w.MultiPoint(DGNT_LINE_STRING, {P(x + 1, y + 1), P(x, y + 1), P(x, y)}));
        DgnElement header = w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, runs);
        put(std::move(header));
        for (DgnElement& p : runs) {
          DgnWriter::SetComplex(p, true);
          put(std::move(p));
        }
      }
    }
  }
}

}  // namespace

TEST(DgnExportBytes, ADrawingOfEveryKindIsWrittenAsBefore) {
  VQadGlobal().styleName = [](int id) -> std::string { return id == 12 ? "X12" : std::string(); };
  ExportRun r;
  EveryKind(r);
  Boxes boxes;
  const int rc = r.Run();
  // The hook is global, so it is cleared before the first ASSERT; a failure there would otherwise
  // leave style 12 named "X12" for the tests that follow.
  VQadGlobal().styleName = nullptr;
  ASSERT_EQ(rc, 0);
  const std::string want = FileBytes(std::string(VQDGN_TEST_DATA) + "/export_every_kind.dgn");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(FirstDifference(FileBytes(r.path()), want), "");
}

// Each case builds the same content twice from the same seed and settings, with the style table
// first and the mix after it. The files must agree byte for byte, and the position our writer
// reports must equal the end of the last element GDAL appended.
TEST(DgnWriterBytes, ElementsLandWhereTheLibraryWouldAppendThem) {
  vqtest::TempDir dir;
  const std::string builtIn = (dir / "seed.rdl").string();
  ASSERT_TRUE(SeedDgn::WriteTo(builtIn));
  const struct {
    const char* what;
    std::string seed;
    int flags;
    int count;
  } cases[] = {
      {"GDAL's seed, nothing written", SeedFile2d(), 0, 0},
      {"GDAL's seed, a few elements", SeedFile2d(), 0, 7},
      {"the export's seed copied whole, a few elements", builtIn, DGNCF_COPY_WHOLE_SEED_FILE, 13},
      // several megabytes: past any block a writer keeps in hand
      {"the export's seed copied whole, many elements", builtIn, DGNCF_COPY_WHOLE_SEED_FILE, 40000},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.seed.empty()) << c.what;
    const std::string ours = (dir / "ours.dgn").string(), theirs = (dir / "theirs.dgn").string();
    long long position = 0;
    {
      DgnWriter w;
      ASSERT_TRUE(w.CreateFromSeed(ours, c.seed, c.flags, 1000, 2000, 1000, 1, "m", "mm")) << c.what;
      LineStyleTableBuilder styles;
      styles.Add(20, "styl");
      for (const StyleTableElement& t : styles.Build()) ASSERT_TRUE(w.WriteRaw(t.data(), t.size()));
      WriteMix(w, c.count, nullptr);
      position = w.WritePosition();
      EXPECT_TRUE(w.Close()) << c.what;
    }
    long long end = 0;
    {
      DgnWriter w;
      ASSERT_TRUE(w.CreateFromSeed(theirs, c.seed, c.flags, 1000, 2000, 1000, 1, "m", "mm")) << c.what;
      // Declared after the writer, so the elements are destroyed before it; they hold its handle.
      std::vector<DgnElement> els;
      LineStyleTableBuilder styles;
      styles.Add(20, "styl");
      for (const StyleTableElement& t : styles.Build()) {
        // GDAL releases an element and its raw data with its own free function, so both have to
        // come from CPLCalloc and CPLMalloc.
        auto* raw = static_cast<DGNElemCore*>(CPLCalloc(sizeof(DGNElemCore), 1));
        raw->stype = DGNST_CORE;
        raw->raw_bytes = static_cast<int>(t.size());
        raw->raw_data = static_cast<unsigned char*>(CPLMalloc(t.size()));
        std::memcpy(raw->raw_data, t.data(), t.size());
        els.emplace_back(w.handle(), raw);
      }
      WriteMix(w, c.count, &els);
      for (DgnElement& el : els) {
        // An offset of -1 makes DGNWriteElement append the element and fill in where it landed.
        // Any other offset would make it write over that place in the file.
        el->offset = -1;
        el->element_id = -1;
        ASSERT_TRUE(DGNWriteElement(w.handle(), el.get())) << c.what;
        end = static_cast<long long>(el->offset) + el->raw_bytes;
      }
    }
    EXPECT_EQ(position, end) << c.what;
    const std::string got = FileBytes(ours), want = FileBytes(theirs);
    // Guards the comparison below: two unreadable files would both come back empty and count as
    // equal.
    EXPECT_GT(want.size(), 1536u) << c.what;
    EXPECT_EQ(FirstDifference(got, want), "") << c.what;
  }
}

TEST(DgnExportBytes, AFileThatCannotGrowFailsItsPartAndLeavesNothing) {
  ExportRun r;
  // 4000 lines of 40 points take 320 bytes each for the points alone, about 1.28 MB, far past the
  // 64 KiB limit set below.
  for (int i = 0; i < 4000; ++i) r.Add(Line(MBK_LINESTRING, Zigzag(40)))->Move(i % 100, i / 100);
  // files of this process stop at 64 KiB (writes past it fail instead of raising the signal)
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Lowers the soft limit and leaves the hard one alone, so the process may raise it back without
  // special rights.
  small.rlim_cur = 64 * 1024;
  // By default this signal ends the process. Ignored, it lets the write return an error that the
  // export can report.
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Boxes boxes;
  const int rc = r.Run();
  // The limit and the signal handler are put back before the first check on the result, so that a
  // failing check cannot leave the rest of the test run under them.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal);
  EXPECT_EQ(rc, 999);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Nie udało się utworzyć pliku '" + r.path() + "' !\n" + r.path() +
                                     ": nie można zapisać pliku (plik jest za duży)");
  // The part of the file written before the limit must be removed too, and no other file may stay
  // in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(r.dir.path()));
}
