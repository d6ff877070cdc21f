// What the export cannot write is said: elements a design file cannot hold are counted in the
// export's one box and logged by number, never dropped or changed without a word; a cell library
// goes out as cells of its members, and is not written over as a design file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "dgn_fixture.h"
#include "export_fixture.h"

using namespace vqdgn;
using namespace vqdgn::test;
namespace fs = std::filesystem;

namespace {

const std::string kLines = "Liczba linii pominiętych w eksporcie (mniej niż dwa punkty): ";
const std::string kArcs = "Liczba łuków i elips pominiętych w eksporcie (zerowa lub zbyt mała oś): ";
const std::string kBeyond = "Liczba elementów pominiętych w eksporcie (współrzędne poza zasięgiem pliku DGN): ";
const std::string kCells = "Liczba celek pominiętych w eksporcie (bez definicji i elementów składowych): ";
const std::string kTexts = "Liczba tekstów pominiętych w eksporcie (zerowa wysokość lub szerokość): ";
const std::string kWhere = "; ich numery są w dzienniku błędów.";

TMBElement* Ellipse(double primary, double secondary, double x = 100, bool arc = false) {
  TMBEllipseElement* e = arc ? new TMBArcElement : new TMBEllipseElement;
  e->centre = DPoint2d(x, 100);
  e->primary = primary;
  e->secondary = secondary;
  if (arc) e->sweep = 1;
  return e;
}

TMBElement* Text(double x, double height = 1, double width = 1) {
  auto* t = new TMBTextElement;
  t->text = "opis";
  t->origin = DPoint2d(x, 100);
  t->height = height;
  t->width = width;
  return t;
}

struct Unwritable {
  const char* what;
  std::function<TMBElement*()> make;
  std::string line;  // its line in the box
  const char* log;   // its line in the error log
};

std::vector<Unwritable> Cases() {
  constexpr double kFar = 6.5e37, kNaN = std::numeric_limits<double>::quiet_NaN();
  const char* line = "linia o mniej niż dwóch punktach - pominięta";
  const char* arc = "łuk lub elipsa o zerowej lub zbyt małej osi - pominięty";
  const char* beyond = "współrzędne poza zasięgiem pliku DGN - element pominięty";
  const char* text = "tekst o zerowej wysokości lub szerokości - pominięty";
  return {
      {"a line string of one point", [] { return Line(MBK_LINESTRING, {{100, 100}}); }, kLines, line},
      {"a line string of no point", [] { return Line(MBK_LINESTRING, {}); }, kLines, line},
      {"a shape of one point", [] { return Line(MBK_SHAPE, {{100, 100}}); }, kLines, line},
      {"a segment line without segments", [] { return new TMBLineJezElement; }, kLines, line},
      {"a flat ellipse", [] { return Ellipse(5, 0); }, kArcs, arc},
      {"an ellipse of a denormal axis", [] { return Ellipse(5, 1e-310); }, kArcs, arc},
      {"an arc of a flat axis", [] { return Ellipse(0, 3, 100, true); }, kArcs, arc},
      {"a line beyond any design plane", [] { return Line(MBK_LINESTRING, {{kFar, 100}, {kFar, 200}}); }, kBeyond,
       beyond},
      {"a text beyond any design plane", [] { return Text(kFar); }, kBeyond, beyond},
      {"an ellipse beyond any design plane", [] { return Ellipse(5, 3, kFar); }, kBeyond, beyond},
      {"a line with a point that is no number", [] { return Line(MBK_LINESTRING, {{100, 100}, {kNaN, 200}}); },
       kBeyond, beyond},
      {"a text of height 0", [] { return Text(100, 0, 1); }, kTexts, text},
      {"a text of width 0", [] { return Text(100, 1, 0); }, kTexts, text},
  };
}

// The error log's lines from `before` on.
std::vector<std::string> LogSince(std::size_t before) {
  const auto& log = VQadGlobal().records().log;
  return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
}

bool Logged(const std::vector<std::string>& log, const std::string& text) {
  for (const std::string& l : log)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(DgnExportSkipped, EveryElementAFileCannotHoldIsCountedInTheBoxAndTheRestWritten) {
  for (const Unwritable& c : Cases()) {
    SCOPED_TRACE(c.what);
    ExportRun r;
    r.params.AutoOrigin = 1;
    r.Add(Line(MBK_LINESTRING, {{100, 100}, {110, 110}}));
    TMBElement* bad = c.make();
    bad->Refresh();
    ASSERT_NE(r.d().addElement(bad, nullptr, false), 0u);
    Boxes boxes;
    const std::size_t before = VQadGlobal().records().log.size();
    ASSERT_EQ(r.Run(), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, c.line + "1" + kWhere);
    EXPECT_TRUE(Logged(LogSince(before), "Element nr 2: " + std::string(c.log)));
    // the line that can be written is written where it lies
    const auto els = r.Read();
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0].pts, (std::vector<DPoint2d>{{100, 100}, {110, 110}}));
  }
}

// All of them in one drawing: one box, a line a reason; a drawing of nothing else makes no file
// and says why.
TEST(DgnExportSkipped, OneBoxCountsEachReasonAndADrawingOfNothingElseMakesNoFile) {
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "nothing else" : "beside a line");
    ExportRun r;
    r.params.AutoOrigin = 1;
    if (!alone) r.Add(Line(MBK_LINESTRING, {{100, 100}, {110, 110}}));
    for (const Unwritable& c : Cases()) {
      TMBElement* bad = c.make();
      bad->Refresh();
      r.d().addElement(bad, nullptr, false);
    }
    if (!alone) r.Add(new TMBCellElement(MBK_CELL));  // no definition, no members
    Boxes boxes;
    ASSERT_EQ(r.Run(), alone ? 999 : 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    const std::string counts = kLines + "4\n" + kArcs + "3\n" + kBeyond + "4\n" + kTexts + "2" + kWhere;
    EXPECT_EQ(boxes.calls[0].text,
              alone ? "Brak elementów do zapisania w pliku '" + r.path() + "' - plik nie został utworzony.\n" + counts
                    : kCells + "1\n" + counts);
    EXPECT_EQ(fs::exists(r.path()), !alone);
  }
}

// A cell library read into the host goes out to a design file as cells of its members; the same
// drawing under the library's own name is refused, the library left as it was.
TEST(DgnExportSkipped, ACellLibrarysCellsGoOutAsCellsAndTheLibraryIsNotWrittenOver) {
  Fixture scratch("s.dgn", 0, 0, 1, 1);
  vqtest::TempDir dir;
  const fs::path library = dir / "znaki.cel";
  const std::string bytes = CellLibraryBytes(scratch.w, {{"KAM1", 2}, {"SL", 1}});
  vqtest::WriteFile(library, bytes);
  Imported read = ImportFile(library.string());
  ASSERT_EQ(read.rc, 0);
  TMBFile* drawing = read.drawing.get();
  ExportRun x;
  x.drawing = std::move(read.drawing);
  x.params.AutoOrigin = 1;
  {
    Boxes boxes;
    ASSERT_EQ(x.Run("znaki.dgn"), 0);
    EXPECT_TRUE(boxes.calls.empty()) << boxes.calls[0].text;
  }
  const auto els = x.Read("znaki.dgn");
  EXPECT_EQ(GroupsAreWhole(els), "");
  std::vector<std::pair<int, std::string>> kinds;
  for (const Out& o : els) kinds.emplace_back(o.type, o.name);
  // (the host reads the library's two-point lines as line strings)
  EXPECT_EQ(kinds, (std::vector<std::pair<int, std::string>>{{DGNT_CELL_HEADER, Rad50Name("KAM1")},
                                                             {DGNT_LINE_STRING, ""},
                                                             {DGNT_LINE_STRING, ""},
                                                             {DGNT_CELL_HEADER, Rad50Name("SL")},
                                                             {DGNT_LINE_STRING, ""}}));
  EXPECT_EQ(els[2].pts, (std::vector<DPoint2d>{{1, 0}, {2, 2}}));
  // read again: the cells with their members
  Imported again = ImportFile(x.path("znaki.dgn"));
  const auto back = again.Elements();
  ASSERT_EQ(back.size(), 5u);
  auto* kam = As<TMBCellElement>(back[0]);
  ASSERT_NE(kam, nullptr);
  EXPECT_EQ(kam->name, "KAM1");
  EXPECT_EQ(kam->partCount, 3);
  // under a cell library's name: refused, the library untouched
  {
    Boxes boxes;
    EXPECT_EQ(x.handler.Export(library.string(), x.drawing.get(), 0, &x.request), 999);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].style & 0xF0, 16u);
    EXPECT_NE(boxes.calls[0].text.find("eksport zapisuje plik DGN, nie bibliotekę celek"), std::string::npos)
        << boxes.calls[0].text;
    EXPECT_EQ(vqtest::ReadFile(library), bytes);
  }
  VQadGlobal().CellLibs().removeLibrary(drawing);
}
