// The text writer: fonts and the slant linkage, justifications, sizes, Windows-1250 and long
// texts, texts with a leader ("ODN"), and attribute descriptions beside elements.
#include <gtest/gtest.h>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqdgn/export/text_writer.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// Returns a heap object that nothing here frees; each caller hands it to the drawing through Add
// at once. The default height 2 and width 1.5 are the figures the size checks of the first test
// expect.
TMBTextElement* Text(const std::string& s, double x, double y, std::uint8_t just = 2, double h = 2, double w = 1.5) {
  auto* t = new TMBTextElement;
  t->text = s;
  t->origin = DPoint2d(x, y);
  t->just = just;
  t->height = h;
  t->width = w;
  return t;
}

// Compared with the whole attribute block read back, so a further linkage on the slanted text
// would fail the test too.
const std::vector<std::uint8_t> kSlant = {0x07, 0x10, 0xD4, 0x80, 0x08, 0x00, 0xC0, 0x65,
                                          0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

}  // namespace

// Each case has an export of its own, so the file read back holds one text or none and els[0] is
// the text under test.
TEST(DgnExportTexts, FontJustificationSizeAndEncoding) {
  const struct {
    std::string text;
    std::uint8_t just;
    double height;
    bool italic;
    // False means that the export still succeeds, with a file that holds no element.
    bool written;
    // The justification in the file: 0 and 15 come back as 2, while 2, 7 and 14 come back as they
    // were given.
    int wantJust;
    // One byte a letter, so the nine characters of "Łódź żółć" make nine bytes, and 300 letters
    // are cut to 255. The d is written \x64 because a plain d after \xF3 would be read as one more
    // hex digit.
    std::string stored;  // as read back (Windows-1250 bytes)
  } cases[] = {
      {"dz. 12/3", 0, 2, false, true, 2, "dz. 12/3"},
      {"abc", 15, 2, false, true, 2, "abc"},
      {"abc", 7, 2, false, true, 7, "abc"},
      {"abc", 14, 2, true, true, 14, "abc"},
      // (a text of height 0: DgnExportSkipped)
      {"", 2, 2, false, false, 0, ""},
      {"Łódź żółć", 2, 2, false, true, 2, "\xA3\xF3\x64\x9F \xBF\xF3\xB3\xE6"},
      {std::string(300, 'x'), 2, 2, false, true, 2, std::string(255, 'x')},
  };
  for (const auto& c : cases) {
    ExportRun r;
    r.params.UseItalicFont = c.italic;
    auto* t = r.Add(Text(c.text, 10, 20, c.just, c.height));
    // The angle goes in as radians, pi/4, and is read back below as 45 degrees.
    t->SetAngle(3.14159265358979323846 / 4);
    ASSERT_EQ(r.Run(), 0);
    const auto els = r.Read();
    ASSERT_EQ(els.size(), c.written ? 1u : 0u) << c.text;
    if (!c.written) continue;
    EXPECT_EQ(els[0].text, c.stored);
    EXPECT_EQ(els[0].just, c.wantJust);
    // The font follows the export's italic setting, not the text; the empty attributes checked
    // next hold for the italic case as well.
    EXPECT_EQ(els[0].font, c.italic ? 23 : 1);
    EXPECT_TRUE(els[0].attr.empty()) << "an upright text carries no slant linkage";
    EXPECT_NEAR(els[0].rotation, 45, 1e-3);
    // A fixed 2 will do because every case has that height; a case of another height needs
    // c.height here.
    EXPECT_NEAR(els[0].heightMult, 2, 1e-3);
    EXPECT_NEAR(els[0].lengthMult, 1.5, 1e-3);
    EXPECT_EQ(els[0].origin, DPoint2d(10, 20));
  }
  // a text slanted by 15 degrees carries the fixed slant linkage
  ExportRun r;
  r.Add(Text("abc", 10, 20))->slant = 30;
  ASSERT_EQ(r.Run(), 0);
  ASSERT_EQ(r.Read().size(), 1u);
  EXPECT_EQ(r.Read()[0].attr, kSlant);
}

// With a leader the slash splits the text: "12.5/11.0" gives the two texts "12.5" and "11.0", and
// the slash itself is not stored. Without a leader, "dz. 12/3" in the test above stays one text.
TEST(DgnExportTexts, TextsWithALeaderBecomeTheCellOdn) {
  const struct {
    std::string text;
    DPoint2d leader;
    std::vector<int> types;
    std::vector<std::string> texts;
    // Three points for a leader ending away from the origin, two when both points coincide.
    std::size_t leaderPoints;
  } cases[] = {
      {"12.5/11.0", {90, 90}, {DGNT_CELL_HEADER, DGNT_TEXT, DGNT_TEXT, DGNT_LINE_STRING}, {"12.5", "11.0"}, 3},
      {"12.5", {90, 90}, {DGNT_CELL_HEADER, DGNT_TEXT, DGNT_LINE_STRING}, {"12.5"}, 3},
      // the leader point on the origin: a two-point leader
      {"12.5", {100, 100}, {DGNT_CELL_HEADER, DGNT_TEXT, DGNT_LINE_STRING}, {"12.5"}, 2},
  };
  for (const auto& c : cases) {
    ExportRun r;
    auto* t = r.Add(Text(c.text, 100, 100));
    t->Setodnosnik(c.leader);
    t->color = 6;
    ASSERT_EQ(r.Run(), 0);
    const auto els = r.Read();
    std::vector<int> types;
    std::vector<std::string> texts;
    for (const Out& o : els) {
      types.push_back(o.type);
      if (o.type == DGNT_TEXT) texts.push_back(o.text);
    }
    EXPECT_EQ(types, c.types) << c.text;
    EXPECT_EQ(texts, c.texts) << c.text;
    // Guards els[0] and els.back() below, which have no meaning on an empty list.
    ASSERT_FALSE(els.empty());
    EXPECT_EQ(els[0].name, Rad50Name("ODN"));
    EXPECT_EQ(els[0].origin, DPoint2d(100, 100));
    // The leader is the last member written, so it is the last element; els[1], right after the
    // header, is the first text.
    EXPECT_EQ(els.back().pts.size(), c.leaderPoints);
    EXPECT_EQ(els.back().colour, 6);
    EXPECT_EQ(els[1].colour, 6);
    EXPECT_EQ(GroupsAreWhole(els), "") << c.text;
  }
}

// Five attributes go in and three values come out: 17 as a plain text, 2 and 3 together as one
// cell with a leader. 104 is left out for want of a size, 18 for want of a placement.
TEST(DgnExportTexts, AttributeDescriptionsFollowTheirElement) {
  // Takes the place of the host's dictionary: every attribute of type 1001 has the size 1.5 by 1.0
  // except 104, for which false means that no size is known.
  VQadDictionaryPort().descriptionSize = [](std::uint16_t type, std::uint16_t attribute, double& h, double& w) {
    if (type != 1001 || attribute == 104) return false;
    h = 1.5;
    w = 1.0;
    return true;
  };
  ExportRun r;
  auto* line = r.Add(Line(MBK_LINESTRING, {{10, 10}, {20, 10}}));
  // Must be the type the size function above answers for, or no description would get a size.
  line->obiekt_typid = 1001;
  TVQAtryb* set = line->Createmzatryb();
  set->Add(17, "opis")->AddPlacementAt(DPoint2d(15, 12), 0, 2);
  set->Add(104, "bez parametrów")->AddPlacementAt(DPoint2d(15, 14), 0, 2);
  const DPoint2d at(15, 20), anchor(15, 10);
  // A placement with an anchor gives the leader: the text lies at (15, 20) and the leader runs to
  // (15, 10) on the line.
  set->Add(2, "12.5")->AddPlacementWithAnchor(&at, &anchor, 1, 0);
  // Has no placement of its own; its value goes out as the second text in the cell of attribute 2.
  set->Add(3, "11.0");
  set->Add(18, "bez miejsca");
  ASSERT_EQ(r.Run(), 0);
  // The port outlives this test, so its function is taken away before later tests can meet it.
  VQadDictionaryPort().descriptionSize = nullptr;
  const auto els = r.Read();
  std::vector<int> types;
  std::vector<std::string> texts;
  for (const Out& o : els) {
    types.push_back(o.type);
    if (o.type == DGNT_TEXT) texts.push_back(o.text);
  }
  EXPECT_EQ(types, (std::vector<int>{DGNT_LINE_STRING, DGNT_TEXT, DGNT_CELL_HEADER, DGNT_TEXT, DGNT_TEXT,
                                     DGNT_LINE_STRING}));
  EXPECT_EQ(texts, (std::vector<std::string>{"opis", "12.5", "11.0"}));
  EXPECT_NEAR(els[1].heightMult, 1.5, 1e-3);
  EXPECT_EQ(GroupsAreWhole(els), "");
}

// Sizes and coordinates a design file cannot hold are refused with a box, never written wrapped.
TEST(DgnExportTexts, TextSizesPastWhatTheFileHoldsAreRefusedVerticesPastItPassedOver) {
  const struct {
    const char* what;
    double height;
    DPoint2d far;   // a line's second vertex
    // A part of the refusal's text, looked for inside the box, while the box of a written file is
    // compared whole.
    const char* refusal;  // null: written
    const char* box;      // the box of a written file, null: none
  } cases[] = {
      {"text of 12000 m", 12000, {20, 20}, nullptr, nullptr},
      {"text of 25600.512 m", 25600.512, {20, 20}, "ma wysokość lub szerokość 25600.512 m", nullptr},
      // beyond every design plane: the line is passed over and said, the text written
      {"vertex at 6.5e37", 2, {6.5e37, 20}, nullptr,
       "Liczba elementów pominiętych w eksporcie (współrzędne poza zasięgiem pliku DGN): 1; ich numery są w "
       "dzienniku błędów."},
  };
  for (const auto& c : cases) {
    ExportRun r;
    r.params.AutoOrigin = 1;
    // The text is added before the line, so it is els[0] whether or not the line is written. Its
    // width stays 1.5, so the height alone brings the refusal.
    r.Add(Text("opis", 10, 20, 2, c.height));
    r.Add(Line(MBK_LINE, {{10, 10}, c.far}));
    Boxes boxes;
    const int rc = r.Run();
    if (c.refusal) {
      EXPECT_EQ(rc, 999) << c.what;
      ASSERT_EQ(boxes.calls.size(), 1u) << c.what;
      EXPECT_NE(boxes.calls[0].text.find(c.refusal), std::string::npos) << boxes.calls[0].text;
      EXPECT_NE(boxes.calls[0].text.find("Plik nie został zapisany !"), std::string::npos) << boxes.calls[0].text;
      EXPECT_FALSE(std::filesystem::exists(r.path())) << c.what;
      continue;
    }
    ASSERT_EQ(rc, 0) << c.what;
    ASSERT_EQ(boxes.calls.size(), c.box ? 1u : 0u) << c.what;
    if (c.box) {
      EXPECT_EQ(boxes.calls[0].text, c.box);
    }
    const auto els = r.Read();
    // A box here means that the line was passed over, which leaves the text alone in the file.
    ASSERT_EQ(els.size(), c.box ? 1u : 2u) << c.what;
    EXPECT_NEAR(els[0].heightMult, c.height, 1e-3) << c.what;
  }
}

// Letters Windows-1250 has not go out as '?': one box of the export says how many texts changed.
TEST(DgnExportTexts, TextsChangedToQuestionMarksAreCountedOncePerExport) {
  ExportRun r;
  // Four of the six lose letters. "Łódź?" has a question mark of its own and fits Windows-1250, so
  // it must not be counted, and "abc" is plain.
  for (const char* s : {"Привет", "αβγ", "漢字", "dom 😀", "Łódź?", "abc"}) r.Add(Text(s, 10, 20));
  Boxes boxes;
  ASSERT_EQ(r.Run(), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Liczba tekstów, w których znaki spoza strony kodowej Windows-1250 (np. cyrylica, greka, pismo chińskie, "
            "emoji) zapisano jako '?': 4.");
  EXPECT_EQ(boxes.calls[0].caption, "Eksport DGN/RDL/CEL");
  EXPECT_EQ(r.Read().size(), 6u);
}
