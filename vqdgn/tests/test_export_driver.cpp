// The export driver: parameters and the derived origin, the seed, the selection filter, parts
// and their names, failures with their boxes, and the temporary seed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_dictionary.h"
#include "vqdgn/export/seed_dgn.h"
#include "vqdgn/linkages/style_table.h"
#include "vqdgn/linkages/user_linkages.h"
#include "testing/small_disk.h"
#include "vcl/text_file.h"
#include "vcl/vcl.h"
#include "vqad/model/mb_frame_field_tie.h"

using namespace vqdgn;
using namespace vqdgn::test;
namespace fs = std::filesystem;

namespace {

// Tests that run the whole export on a small drawing and judge it from outside. A test fills an
// ExportRun with elements, sets its params or request, calls Run, then compares the return code,
// the captured message boxes, the folder listing from Files and the elements read back from disk.
// Run gives 0 for a written drawing and 999 in the failing cases here. Boxes is created before the
// Run it listens to. Several tests change program-wide state (the rscLib pointer, the style-name
// hook, TMPDIR) and put it back before they end, because it outlives the test.
class OriginDictionary : public rsc::TRscDictionary {
 public:
  // The flag picks between two different origins, so a caller that asks for the wrong one gets a
  // visibly wrong number. The point is filled in even when ok is false.
  bool GetGlobalOrigin(DPoint2d& p, bool own) override {
    p = own ? drawing : county;
    return ok;
  }
  // Host origins are in thousandths of a metre: -5147483648 is -5147483.648 m, which is window
  // value 3000000. The drawing's own -2147483648 corresponds to window value 0.
  DPoint2d county{-5147483648.0, -5147483648.0}, drawing{-2147483648.0, -2147483648.0};
  bool ok = true;
};

// One line has 40 points and takes 38 + 40 * 8 = 358 bytes in the file, which is what the part
// sizes in these tests work with. The shift by i keeps the lines from lying on top of each other.
void AddLines(ExportRun& r, int n, double x = 100, double y = 100) {
  for (int i = 0; i < n; ++i) r.Add(Line(MBK_LINESTRING, Zigzag(40)))->Move(x + i, y);
}

// Directory order is unspecified, so the names are sorted before they are compared with a literal
// list. Folders are listed like files and not entered; a missing folder throws.
std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// The seed is checked twice, first as bytes in memory and then written to disk and opened with
// GDAL's library, so it has to satisfy both the export's own test and a real reader.
TEST(DgnExportDriver, TheBuiltInSeedHoldsWhatTheExportNeeds) {
  const std::vector<std::uint8_t> seed = SeedDgn::Bytes();
  ASSERT_EQ(seed.size(), 16896u);
  EXPECT_TRUE(IsUsableSeedBytes(seed.data(), seed.size()));
  vqtest::TempDir dir;
  const std::string path = (dir / "seed.rdl").string();
  ASSERT_TRUE(SeedDgn::WriteTo(path));
  DgnFile f(DGNOpen(path.c_str(), 0));
  ASSERT_TRUE(f);
  EXPECT_EQ(DGNGetDimension(f.get()), 2);
  const DgnUnits u = ReadUnits(f.get());
  // 1000 storage units per metre means one unit is a millimetre; the half-unit tolerances of the
  // read-back tests rest on this.
  EXPECT_EQ(u.uorPerMaster, 1000.0);
  EXPECT_NEAR(OriginFromWindowValue(2150000), u.originX, 1e-6);
  EXPECT_NEAR(u.originY, u.originX, 1e-9);
  // Option 1 makes the library keep the raw bytes of an element. Without it raw_data stays empty
  // and the style table could not be collected below.
  DGNSetOptions(f.get(), 1);
  std::vector<std::pair<int, int>> kinds;  // type, level
  LineStyleNameTable table;
  bool deleted = false;
  // Deleted elements are listed among the kinds as well, but they are kept out of the style table,
  // so a name found there comes from a live element.
  for (DgnElement e = ReadElement(f.get()); e; e = ReadElement(f.get())) {
    kinds.emplace_back(e->type, e->level);
    deleted = deleted || e->deleted;
    if (!e->deleted) table.AddIfTable(e->raw_data, static_cast<std::size_t>(e->raw_bytes));
  }
  // The comparison covers order as well as content. The types are the library's: 9 control block,
  // 8 digitizer setup, 10 level symbology, 5 group data, 66 application element.
  const std::vector<std::pair<int, int>> want = {{9, 8},   {8, 0},   {10, 0},  {9, 1},   {66, 8},  {66, 9},
                                                 {66, 1},  {66, 22}, {66, 7},  {5, 1},   {66, 23}, {66, 24},
                                                 {66, 20}, {66, 25}, {66, 21}};
  EXPECT_EQ(kinds, want);
  EXPECT_TRUE(deleted);
  const std::pair<int, const char*> styles[] = {
      {163, "219-500"}, {22, "{ Gas Line }"}, {11, "{ Batten }"}, {10, "{ Half Dash }"}, {5, "{ Ground Line }"}};
  for (const auto& [code, name] : styles) {
    std::uint8_t key[4];
    // The table is keyed by the negated code as four bytes, low byte first: code 22 becomes -22,
    // stored as EA FF FF FF.
    Write32(key, static_cast<std::uint32_t>(-code));
    EXPECT_EQ(table.Find(key).value_or("?"), name);
  }
  // a seed the library would copy past its end is refused before it is used
  EXPECT_FALSE(IsUsableSeedBytes(seed.data(), 1000));
  // Bytes 2 and 3 hold the number of 16-bit words that follow the first four bytes. A value of 10
  // makes the first element (10 + 2) * 2 = 24 bytes long, far less than the 1536 bytes of a real
  // control block.
  std::vector<std::uint8_t> shortBlock(seed.begin(), seed.begin() + 64);
  shortBlock[2] = 10;
  shortBlock[3] = 0;
  EXPECT_FALSE(IsUsableSeedBytes(shortBlock.data(), shortBlock.size()));
}

// A number is added only when the drawing really splits: three digits before the extension, or at
// the end of a name that has none. The box follows the same rule, so a drawing that fits one file
// keeps its plain name and shows no message.
TEST(DgnExportDriver, PartsAreNumberedAndTheFirstTakesNumberZero) {
  const struct {
    std::string name;
    int maxPart;
    int lines;
    std::vector<std::string> files;
    bool box;
  } cases[] = {
      {"plan.dgn", 0x2000000, 3, {"plan.dgn"}, false},
      // every element in its own file
      {"plan.dgn", 0, 3, {"plan000.dgn", "plan001.dgn", "plan002.dgn"}, true},
      {"plan", 0, 2, {"plan000", "plan001"}, true},
      {"plan.rdl", 17000, 20, {"plan000.rdl", "plan001.rdl"}, true},
  };
  for (const auto& c : cases) {
    ExportRun r;
    // Size 0 starts a new part for each element. At 17000 the 20 lines need 20 * 358 = 7160 bytes
    // on top of what the seed brings, which takes two parts.
    r.params.MaxPartSize = c.maxPart;
    AddLines(r, c.lines);
    Boxes boxes;
    ASSERT_EQ(r.Run(c.name), 0) << c.name;
    EXPECT_EQ(Files(r.dir.path()), c.files) << c.name << " " << c.maxPart;
    ASSERT_EQ(boxes.calls.size(), c.box ? 1u : 0u);
    if (c.box) {
      // the box says where the parts are
      EXPECT_EQ(boxes.calls[0].text, "Plik został wydany w częściach (" + std::to_string(c.files.size()) +
                                         "): " + c.files.front() + (c.files.size() == 2 ? " i " : " ... ") +
                                         c.files.back() + " w folderze " + r.dir.path().string() + ".");
    }
    std::size_t total = 0;
    for (const std::string& f : c.files) {
      const auto els = ReadBack(r.path(f));
      EXPECT_FALSE(els.empty()) << f;
      total += els.size();
      if (c.maxPart > 0) {
        // A loose ceiling, 17000 + 16896 + 900 = 34796 bytes for the split case. The strict limit
        // is held by NoPartGrowsOverTheChosenSize.
        EXPECT_LE(fs::file_size(r.path(f)), static_cast<std::uintmax_t>(c.maxPart) + 16896 + 900) << f;
      }
    }
    // Together with the non-empty check this shows that no line is lost at a part boundary or
    // written into two parts. The seed's own elements do not appear in what ReadBack returns.
    EXPECT_EQ(total, static_cast<std::size_t>(c.lines)) << "every element in one of the parts";
  }
}

// A part ends before the element that would take it over the chosen size, whatever that size
// (down to the seed's own): every part at most the size, none empty, every element in one part.
TEST(DgnExportDriver, NoPartGrowsOverTheChosenSize) {
  for (const int maxPart : {17000, 17101, 17333, 18000, 20000, 20001, 24567}) {
    SCOPED_TRACE(maxPart);
    ExportRun r;
    r.params.MaxPartSize = maxPart;
    // 300 lines of 358 bytes make 107400 bytes, several times the largest size tried, so the
    // export has to split for each of the sizes.
    AddLines(r, 300);
    Boxes boxes;
    ASSERT_EQ(r.Run(), 0);
    const std::vector<std::string> files = Files(r.dir.path());
    ASSERT_GT(files.size(), 1u);
    std::size_t total = 0;
    for (const std::string& f : files) {
      EXPECT_LE(fs::file_size(r.path(f)), static_cast<std::uintmax_t>(maxPart)) << f;
      const std::size_t n = ReadBack(r.path(f)).size();
      EXPECT_GT(n, 0u) << f;
      total += n;
    }
    EXPECT_EQ(total, 300u);
  }
}

// Two ways to end up with nothing: a drawing without elements, and a drawing whose lines are not
// selected while only selected ones are asked for. Both must give the same code and the same box.
TEST(DgnExportDriver, NothingTakingPartWritesNoFileAndSaysSo) {
  for (const bool selectedOnly : {false, true}) {
    ExportRun r;
    if (selectedOnly) AddLines(r, 2);
    r.request.SelectedOnly = selectedOnly;
    Boxes boxes;
    EXPECT_EQ(r.Run(), 999) << selectedOnly;
    EXPECT_TRUE(Files(r.dir.path()).empty());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Brak elementów do zapisania w pliku '" + r.path() + "' - plik nie został utworzony.");
  }
}

TEST(DgnExportDriver, SelectionFilters) {
  ExportRun r;
  AddLines(r, 3);
  // Element numbers start at 1, so 2 and 3 are the second and third of the three lines. Only the
  // second is selected, while both carry a style with a name.
  r.d().getElement(2)->SetSelected(true);
  r.d().getElement(2)->style = 12;
  r.d().getElement(3)->style = 30;
  VQadGlobal().styleName = [](int id) { return id == 12 ? std::string("X12") : id == 30 ? "Y30" : ""; };
  r.request.SelectedOnly = 1;
  Boxes boxes;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(boxes.calls.empty());
  // The hook is cleared right after the run. The checks above are EXPECT and not ASSERT, so this
  // line is reached even when they fail.
  VQadGlobal().styleName = nullptr;
  EXPECT_EQ(r.Read().size(), 1u);
  LineStyleNameTable table;
  DgnFile f(DGNOpen(r.path().c_str(), 0));
  DGNSetOptions(f.get(), 1);
  for (DgnElement e = ReadElement(f.get()); e; e = ReadElement(f.get()))
    if (!e->deleted) table.AddIfTable(e->raw_data, static_cast<std::size_t>(e->raw_bytes));
  std::uint8_t key[4];
  // A style's code is its id plus 8, stored negated: style 12 gives -20, and style 30 of the
  // unselected line gives -38.
  Write32(key, static_cast<std::uint32_t>(-20));
  EXPECT_EQ(table.Find(key).value_or("?"), "X12");
  Write32(key, static_cast<std::uint32_t>(-38));
  EXPECT_FALSE(table.Find(key)) << "styles of elements left out stay out of the table";
}

// A frame counts as taking part although it writes no element, so the run succeeds with a file.
// This differs from the empty drawing, which ends with 999 and no file.
TEST(DgnExportDriver, KindsThatGiveNothingStillGetTheSeedAndTheStyleTable) {
  ExportRun r;
  // (a cell library's cell goes out as a cell: DgnExportSkipped)
  auto* frame = new TMBRamkaElement;
  frame->lowerLeft = DPoint2d(10, 10);
  frame->width = frame->height = 100;
  r.Add(frame);
  Boxes boxes;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(boxes.calls.empty());
  ASSERT_TRUE(fs::exists(r.path()));
  EXPECT_TRUE(r.Read().empty());
  // Read returns no drawing element here, so the file size is the evidence that the seed's content
  // was written.
  EXPECT_GE(fs::file_size(r.path()), 9000u);
}

TEST(DgnExportDriver, FailedPartsShowTheirBoxAndLeaveNoHalfFile) {
  // an unwritable folder: the first file
  {
    ExportRun r;
    AddLines(r, 2);
    Boxes boxes;
    // The folder "brak" does not exist and the export does not create it, so the very first file
    // cannot be opened.
    EXPECT_EQ(r.Run("brak/plan.dgn"), 999);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Nie udało się utworzyć pliku '" + r.path("brak/plan.dgn") + "' !\n" +
                                       r.path("brak/plan.dgn") + ": nie można utworzyć pliku w folderze " +
                                       r.path("brak") + " (brak pliku lub folderu)");
    // The mask keeps the icon bits of a Windows message box style; 16 is the error icon.
    EXPECT_EQ(boxes.calls[0].style & 0xF0, 16u);
  }
  // the second part cannot take its name (a folder has it): no part is put in place, none is left
  {
    ExportRun r;
    r.handler.caption = "Zapis";
    // With size 0 the three lines need plan000, plan001 and plan002. The folder blocks the middle
    // name, so the failure comes when one part could already have been written.
    r.params.MaxPartSize = 0;
    AddLines(r, 3);
    fs::create_directory(r.path("plan001.dgn"));
    fs::path inside = r.path("plan001.dgn");
    { std::ofstream(inside / "cudzy.txt") << "cudzy"; }
    Boxes boxes;
    EXPECT_EQ(r.Run(), 999);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Nie udało się utworzyć części pliku '" + r.path() + "' !\n" +
                                       r.path("plan001.dgn") + ": to nie jest zwykły plik");
    EXPECT_EQ(boxes.calls[0].caption, "Zapis");
    EXPECT_EQ(Files(r.dir.path()), (std::vector<std::string>{"plan001.dgn"}));
    // The foreign file inside the folder must survive: clearing the way for a part may not delete
    // what belongs to someone else.
    EXPECT_TRUE(fs::exists(inside / "cudzy.txt"));
  }
  // an existing file is replaced only by a whole part
  {
    ExportRun r;
    AddLines(r, 1);
    { std::ofstream(r.path()) << "stary"; }
    Boxes boxes;
    EXPECT_EQ(r.Run(), 0);
    // Reading one element back proves the old text is gone, and the folder listing that follows
    // proves no working file was left beside the new one.
    EXPECT_EQ(ReadBack(r.path()).size(), 1u);
    EXPECT_EQ(Files(r.dir.path()), (std::vector<std::string>{"plan.dgn"}));
  }
}

// A save over the files of earlier saves onto a disk without room for what it writes: no part goes
// in place, every old file keeps its bytes, no temporary file stays, and the one box says why.
TEST(DgnExportDriver, ARunWithoutRoomLeavesEveryOldFileAsItWas) {
  struct Case {
    const char* what;
    std::int32_t maxPartSize;
    const char* box;
  };
  for (const Case& c : {Case{"split, the second part finds no room", 0, "Nie udało się utworzyć części pliku '"},
                        Case{"one file larger than the room", 0x2000000, "Nie udało się utworzyć pliku '"}}) {
    SCOPED_TRACE(c.what);
    // room for the old files and one part
    vqtest::TempDir disk;
    const vqtest::SmallDisk small(disk.path(), 64 * 1024);
    // Skipping ends the whole test, not just this case, so without the rights to mount neither
    // case is run.
    if (!small.Mounted()) GTEST_SKIP() << "a small file system is mounted by root only";
    const std::map<std::string, std::string> old = {{"plan.dgn", std::string(20000, 'p')},
                                                    {"plan000.dgn", "część 0 z poprzedniego zapisu"},
                                                    {"plan001.dgn", "część 1 z poprzedniego zapisu"}};
    // The old files are written after the mount. Written earlier they would lie hidden beneath it
    // and take no room on the small disk.
    for (const auto& [name, bytes] : old) vqtest::WriteFile(disk / name, bytes);
    ExportRun r;
    r.params.MaxPartSize = c.maxPartSize;
    // 400 lines of 358 bytes are 143200 bytes, over twice the 65536 bytes of the disk, so the
    // single file cannot fit. The lines are laid out 20 to a row: number 45 is moved by (5, 2).
    for (int i = 0; i < 400; ++i) r.Add(Line(MBK_LINESTRING, Zigzag(40)))->Move(i % 20, i / 20);
    Boxes boxes;
    // The target is a full path on the small disk, not a name in the ExportRun's own folder.
    EXPECT_EQ(r.Run((disk / "plan.dgn").string()), 999);
    EXPECT_EQ(vqtest::FolderChanges(disk.path(), old), "") << "the old files, byte for byte, and nothing else";
    ASSERT_EQ(boxes.calls.size(), 1u);
    const std::string& text = boxes.calls[0].text;
    // rfind with position 0 tests for a prefix: the result is 0 only when the text begins with the
    // expected words and the target's path.
    EXPECT_EQ(text.rfind(c.box + (disk / "plan.dgn").string() + "' !\n", 0), 0u) << text;
    EXPECT_NE(text.find(": nie można zapisać pliku (brak miejsca na dysku)"), std::string::npos) << text;
  }
}

TEST(DgnExportDriver, ANamedSeedIsUsedAndKeptTheTemporaryOneRemoved) {
  vqtest::TempDir seeds;
  vqtest::TempDir tmp;
  // Temporary files are sent to a fresh folder, so a leftover found there at the end can only come
  // from this test.
  setenv("TMPDIR", tmp.path().c_str(), 1);
  const std::string named = (seeds / "moj.rdl").string();
  ASSERT_TRUE(SeedDgn::WriteTo(named));
  const auto before = fs::file_size(named);
  ExportRun r;
  r.params.SeedFile = named;
  AddLines(r, 1);
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(fs::exists(named));
  EXPECT_EQ(fs::file_size(named), before);
  EXPECT_EQ(r.Read().size(), 1u);
  // a named seed that is no design file: the file is not made
  const std::string bad = (seeds / "zly.rdl").string();
  { std::ofstream(bad) << "to nie jest plik dgn"; }
  ExportRun r2;
  r2.params.SeedFile = bad;
  AddLines(r2, 1);
  Boxes boxes;
  EXPECT_EQ(r2.Run(), 999);
  EXPECT_EQ(boxes.calls.size(), 1u);
  EXPECT_TRUE(Files(r2.dir.path()).empty());
  // a seed of 4 GiB (sparse: only the seed itself is on disk) is refused at once, unread
  const std::string huge = (seeds / "duzy.rdl").string();
  std::string seedBytes;
  ASSERT_TRUE(vcl::ReadWholeFile(named, 1 << 20, seedBytes));
  // The huge file begins with a valid seed, so its size is the only reason to refuse it. The shift
  // is done in uintmax_t because 4 << 30 = 4294967296 does not fit an int.
  vqtest::WriteSparseFile(huge, seedBytes, std::uintmax_t{4} << 30);
  ExportRun r3;
  r3.params.SeedFile = huge;
  AddLines(r3, 1);
  // The same Boxes object still holds the message of the previous run; without clearing it the
  // count of one below would fail.
  boxes.calls.clear();
  // The time limit stands in for "unread": reading 4 GiB would normally take longer than a second.
  // The lambda also checks the return code.
  EXPECT_LT(vqtest::SecondsTaken([&] { EXPECT_EQ(r3.Run(), 999); }), 1.0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Plik wzorcowy '" + huge +
                                     "' nie nadaje się do eksportu (plik jest za duży: 4294967296 bajtów, plik "
                                     "wzorcowy ma najwyżej 16 MB) !");
  EXPECT_TRUE(Files(r3.dir.path()).empty());
  // the temporary seed went into a private folder that is gone again, never the current one
  for (const std::string& f : Files(tmp.path())) EXPECT_NE(f.rfind("vqdgn-", 0), 0u) << f;
  EXPECT_FALSE(fs::exists("_seed.rdl"));
  unsetenv("TMPDIR");
}

// One window value serves both axes and must lie below the drawing: x 5500000 and y 5600000 get
// 5000000. The last corner gets its smaller coordinate less one metre, -100 - 1 = -101.
TEST(DgnExportDriver, TheOriginIsDerivedFromTheDrawingOrTheCountyAndGoesIntoTheFile) {
  const struct {
    DPoint2d corner;
    double window;  // lower-left corner of the plane, metres
  } cases[] = {{{5500000, 5600000}, 5000000}, {{3500000, 5600000}, 3000000}, {{2200000, 2400000}, 2150000},
               {{600000, 200000}, 0},         {{-100, 200}, -101}};
  for (const auto& c : cases) {
    ExportRun r;
    r.params.AutoOrigin = 1;
    r.Add(Line(MBK_LINE, {c.corner, {c.corner.x + 10, c.corner.y + 10}}));
    ASSERT_EQ(r.Run(), 0);
    // The origin is derived again from the same drawing after the run, so the function's answer
    // and the origin stored in the file are checked against the same expected value.
    const DPoint2d o = AutoGlobalOrigin(r.d());
    EXPECT_DOUBLE_EQ(o.x, OriginFromWindowValue(c.window)) << c.corner.x;
    DgnFile f(DGNOpen(r.path().c_str(), 0));
    const DgnUnits u = ReadUnits(f.get());
    EXPECT_NEAR(u.originX, OriginFromWindowValue(c.window), 1e-6);
    const auto els = r.Read();
    ASSERT_EQ(els.size(), 1u);
    // the nearest storage unit: the corner kept as the origin lies a margin off the plane's edge
    EXPECT_NEAR(els[0].pts[0].x, c.corner.x, 0.5e-3);
    EXPECT_NEAR(els[0].pts[0].y, c.corner.y, 0.5e-3);
  }
  OriginDictionary dictionary;
  dictionary.SetDataMode(1);
  // rscLib is a global pointer to a local object. It must be set while the origin is derived and
  // cleared before the dictionary goes out of scope.
  rscLib = &dictionary;
  ExportRun r;
  r.Add(Line(MBK_LINE, {{3000010, 3000010}, {3000020, 3000020}}));
  const DPoint2d o = AutoGlobalOrigin(r.d());
  rscLib = nullptr;
  // This is the county origin divided by 1000. Had the drawing's own origin been used, the result
  // would be -2147483.648.
  EXPECT_DOUBLE_EQ(o.x, -5147483.648);
  // The pairs fit origin = -(window + 2147483.648): 3000000 + 2147483.648 = 5147483.648. The last
  // check goes the other way and starts from host units.
  EXPECT_DOUBLE_EQ(OriginFromWindowValue(3000000), -5147483.648);
  EXPECT_DOUBLE_EQ(OriginFromWindowValue(-2147483.648), 0.0);
  EXPECT_DOUBLE_EQ(WindowValueFromHostOrigin(-5147483648.0), 3000000);
}

TEST(DgnExportDriver, ProgressAndStatusReachTheHost) {
  ExportRun r;
  r.params.MaxPartSize = 0;
  AddLines(r, 2);
  std::vector<std::string> status;
  std::vector<std::pair<double, double>> progress;
  r.d().StatusTextHook = [&](const std::string& t) { status.push_back(t); };
  r.d().ProgressHook = [&](double a, double b, int, int) { progress.emplace_back(a, b); };
  Boxes boxes;
  ASSERT_EQ(r.Run(), 0);
  // Two lines in two parts: the first part is announced without a number, and only the second one
  // adds its own.
  EXPECT_EQ(status, (std::vector<std::string>{"Tworzenie tablicy stylów linii ...", "Eksport obiektów do pliku dgn/rdl ...",
                                              "Eksport obiektów do pliku dgn/rdl (część:2) ..."}));
  // Progress counts elements over the whole export and does not start again with a new part.
  EXPECT_EQ(progress, (std::vector<std::pair<double, double>>{{1, 2}, {2, 2}}));
}

// The plane is 2^32 millimetres wide, 4294967.296 m. The third case spans 4200000 m and fits; the
// fourth needs 7500000.5 m and cannot fit under any origin. The last spans 4294900 m, so it is
// refused because of the chosen origin and not because of its width.
TEST(DgnExportDriver, TheWholeRangeLandsOnThePlaneOrNothingIsWritten) {
  const struct {
    const char* what;
    std::vector<DPoint2d> pts;
    bool autoOrigin;
    bool written;
  } cases[] = {
      {"2000 system", {{5912345.678, 7501234.567}, {5912400.001, 7501300.999}, {5913000.5, 7502000.25}}, true, true},
      {"1965 zone 5 with its low corner", {{-2147483.0, -2147480.5}, {-2147000.0, -2146000.0}}, true, true},
      {"range wider than a preset leaves room for", {{1000000, 1000000}, {5200000, 1000010}}, true, true},
      {"stray element at 0, 0 beside national coordinates", {{0, 0}, {7500000.5, 5600000.25}}, true, false},
      {"range off the plane of the chosen origin", {{100, 100}, {4295000, 100}}, false, false},
  };
  for (const auto& c : cases) {
    ExportRun r;
    r.params.AutoOrigin = c.autoOrigin;
    // Neighbouring points are joined into separate two-point lines, so three points give two
    // elements. The test i + 1 < size also avoids wrapping below zero for a short list.
    for (std::size_t i = 0; i + 1 < c.pts.size(); ++i) r.Add(Line(MBK_LINE, {c.pts[i], c.pts[i + 1]}));
    Boxes boxes;
    const int rc = r.Run();
    if (!c.written) {
      EXPECT_EQ(rc, 999) << c.what;
      EXPECT_TRUE(Files(r.dir.path()).empty()) << c.what;
      ASSERT_EQ(boxes.calls.size(), 1u) << c.what;
      EXPECT_NE(boxes.calls[0].text.find("nie mieści się"), std::string::npos) << boxes.calls[0].text;
      EXPECT_NE(boxes.calls[0].text.find("m / mm"), std::string::npos) << boxes.calls[0].text;
      // The box must quote the coordinate that does not fit, with three decimals, so the user can
      // find the stray element.
      EXPECT_NE(boxes.calls[0].text.find(vcl::FormatFloat("0.000", c.pts.back().x)), std::string::npos)
          << boxes.calls[0].text;
      continue;
    }
    ASSERT_EQ(rc, 0) << c.what;
    EXPECT_TRUE(boxes.calls.empty()) << c.what;
    const auto els = r.Read();
    ASSERT_EQ(els.size(), c.pts.size() - 1) << c.what;
    for (std::size_t i = 0; i < els.size(); ++i)
      for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(els[i].pts[k].x, c.pts[i + k].x, 0.5e-3) << c.what << " " << i;
        EXPECT_NEAR(els[i].pts[k].y, c.pts[i + k].y, 0.5e-3) << c.what << " " << i;
      }
  }
}

TEST(DgnExportDriver, ASeedHoldingOtherElementsIsRefusedByName) {
  const std::vector<std::uint8_t> builtIn = SeedDgn::Bytes();
  // a valid control block, then a B-spline weight element (type 28) and the end of the design
  std::vector<std::uint8_t> seed(builtIn.begin(), builtIn.begin() + 1536);
  std::vector<std::uint8_t> weights(224, 0);
  weights[0] = 1;
  weights[1] = 28;
  // The length word counts what follows the first four bytes: 224 / 2 - 2 = 110 words.
  Write16(weights.data() + 2, static_cast<std::uint16_t>(weights.size() / 2 - 2));
  // The attribute index is counted in words from byte 32: (224 - 32) / 2 = 96 points exactly at
  // the end of the element, which means no attribute data.
  Write16(weights.data() + 30, static_cast<std::uint16_t>((weights.size() - 32) / 2));  // no attributes
  seed.insert(seed.end(), weights.begin(), weights.end());
  // Two FF bytes are the end-of-design mark. With it in place the file is well formed, so the
  // refusal must come from the element type.
  seed.insert(seed.end(), {0xFF, 0xFF});
  EXPECT_FALSE(IsUsableSeedBytes(seed.data(), seed.size()));
  // The counter-check: the same function accepts the unchanged seed, so the refusal above is not a
  // blanket one.
  EXPECT_TRUE(IsUsableSeedBytes(builtIn.data(), builtIn.size()));
  std::ifstream gdalSeed(SeedFile2d(), std::ios::binary);
  const std::vector<std::uint8_t> gdal((std::istreambuf_iterator<char>(gdalSeed)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(IsUsableSeedBytes(gdal.data(), gdal.size())) << "GDAL's own 2-D seed";
  // an element running past the end of the file
  std::vector<std::uint8_t> cut(builtIn.begin(), builtIn.begin() + 1536 + 100);
  // The cut falls 100 bytes after the control block.
  EXPECT_FALSE(IsUsableSeedBytes(cut.data(), cut.size()));

  ExportRun r;
  const std::string named = (r.dir / "wzor.rdl").string();
  { std::ofstream(named, std::ios::binary).write(reinterpret_cast<const char*>(seed.data()), seed.size()); }
  r.params.SeedFile = named;
  AddLines(r, 1);
  Boxes boxes;
  EXPECT_EQ(r.Run(), 999);
  // The seed lies in the output folder itself, so it is the one name expected there: no drawing is
  // made and the seed is not removed.
  EXPECT_EQ(Files(r.dir.path()), (std::vector<std::string>{"wzor.rdl"}));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_NE(boxes.calls[0].text.find("'" + named + "'"), std::string::npos) << boxes.calls[0].text;
}
