// The ".vqd" drawing file: exact round trip; bad files give a clear error and change nothing.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/vqd_fields.h"
#include "testing/english_words.h"
#include "testing/test_support.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// One element of every class, with attributes, attribute data, groups, documents and odd values.
void Fill(TMBFile& f) {
  // The tests use positions by number, and these follow from the order of the additions: 1 shape,
  // 2 segment-coded line, 3 curve, 4 text, 5 arc, 6 ellipse, 7 cell, 8 point, 9 frame, 10 text
  // field, 11 tie point, 12 and 13 the grouped pair, 14 the line without points. A new element in
  // between shifts them.
  f.uorPerMaster = 100;
  f.globalOrigin = {5000000.25, 6000000.5, 0};
  // The file separates fields with tabs and records with line ends, so a tab inside a value has to
  // be escaped by the writer.
  f.masterUnitName = "m\tx";
  f.red[9] = 1;
  f.linkageBlock = {0, 1, 2, 255};
  TMBFeature feat{3, 1, 2, 7};
  f.WarImport().War("BUD ż", true, &feat);
  f.SetMetaValue("skala", "1:500\r\nz tabem\t");
  f.SetMetaValue("", "");

  auto line = std::make_unique<TMBLineElement>(MBK_SHAPE);
  // 1/3 has no finite decimal form, and 5e-300 and -1e300 sit far apart in magnitude, so a writer
  // with a fixed number of digits would lose them. The last point repeats the first to close the
  // shape.
  for (DPoint2d p : {DPoint2d{0.1, 0.2}, DPoint2d{1.0 / 3, 2}, DPoint2d{5e-300, -1e300}, DPoint2d{0.1, 0.2}})
    line->add(p);
  // Adds one bit and leaves the others of typ as the constructor set them.
  line->typ |= 0x80;
  line->hdr1 = 5;
  // 0x93 contains the bit 0x02, the mark of a selected element; the selection test below clears it
  // before its first save.
  line->hdr3 = 0x93;
  line->flags2 = 0xE8;
  line->color = 200;
  line->weight = 15;
  line->level = 63;
  line->style = 65535;
  line->obiekt_typid = 1001;
  line->warstwa = 1;
  // The largest value of 32 unsigned bits.
  line->Setobiekt_typid(4294967295u, 3, 51);
  TVQAtryb* at = line->Createmzatryb();
  // Tab and line feed within an attribute's value, and below it a value with no text at all.
  at->Add(103, "12\t\n");
  at->Add(17, "");
  const DPoint2d plp(1, 2), anchor(3, 4);
  at->get(17)->AddPlacementWithAnchor(&plp, &anchor, 2, 0.3);
  // A list without placements is not the same as no list, and the comparison after loading tells
  // them apart.
  at->Add(2, "x")->xy = std::make_unique<TVQAtrybXYList>();  // an empty placement list
  // Raw bytes, among them 0 and 9; as a character, 9 is the tab that separates fields.
  std::uint8_t data[3] = {0, 9, 255};
  line->AppendAttrib(31225, data, 3);
  // A data block of length zero still counts as a block.
  line->AppendAttrib(7, nullptr, 0);
  line->Fill().AddFill(true, 2);
  line->Extras().arcKind = "ARC";
  TMBRegisterRecord reg{1.5, 45000.25, -1};
  line->SetRegisterRecord(&reg);
  OperatLink doc;
  doc.SetYear(2020);
  doc.SetNumber(7);
  doc.SetMainPart("KERG");
  // 'K' is 75 in ASCII; the round trip test asks for the same signature by that number.
  line->SetDokSygn(doc, 'K');
  // The file takes a copy, as the unique_ptr still owns the original.
  f.addElement(line.get());

  auto jez = std::make_unique<TMBLineJezElement>();
  DPoint2d s[2] = {{1, 1}, {2, 2}};
  // The same two points with and without a code, so the segments differ in nothing but the code.
  jez->addSegment(s, 1093);
  jez->addSegment(s, 0);
  f.addElement(jez.get());

  auto curve = std::make_unique<TMBCurveElement>();
  for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{3, 4}, DPoint2d{7, 1}}) curve->add(p);
  // The directions at the ends are calculated here; the loaded curve must stroke to the same
  // points.
  curve->CalcStartEndKierp(true);
  f.addElement(curve.get());

  auto text = std::make_unique<TMBTextElement>();
  // Letters of several bytes, quotes, a tab and a line end in one value.
  text->text = "Zażółć\t\"gęślą\"\r\n";
  text->origin = {1, 2};
  // Another value without a finite decimal form, to be kept to the last bit.
  text->SetAngle(std::numbers::pi / 7);
  text->just = 14;
  text->Setodnosnik({0, 0});
  // Only adds bits, so whatever leader already holds stays.
  text->leader |= 6;
  text->display = 0x80;
  f.addElement(text.get());

  auto arc = std::make_unique<TMBArcElement>();
  arc->centre = {10, 10};
  arc->primary = 2;
  arc->secondary = 1;
  arc->sweep = -1;
  arc->SetLoadMark({'3', 7, 9});
  f.addElement(arc.get());
  auto ell = std::make_unique<TMBEllipseElement>();
  ell->primary = ell->secondary = 1;
  f.addElement(ell.get());

  auto def = std::make_shared<TMBCellDef>();
  def->name = "JEZ";
  def->library = "lib.cel";
  def->parts.emplace_back(std::make_unique<TMBTextElement>());
  // The definition owns its part as a base class; the cast is right because a text was put in just
  // above.
  static_cast<TMBTextElement&>(*def->parts[0]).text = "a";
  auto cell = std::make_unique<TMBCellElement>();
  cell->SetDefinition(def);
  cell->origin = {4, 4};
  // Set apart from the list of parts, which has two entries, so the file has to keep both as they
  // are and not work out one from the other.
  cell->partCount = 3;
  cell->parts = {1, 2};
  f.addElement(cell.get());

  auto pkt = std::make_unique<TMBPunktElement>();
  // For a point the mark and the number live in its own fields, yet GetLoadMark must give them as
  // for the arc: {'3', 4, 0}.
  pkt->mark = '3';
  pkt->num1 = 4;
  pkt->Createmzatryb()->Add(103, "15");
  f.addElement(pkt.get());

  auto frame = std::make_unique<TMBRamkaElement>();
  frame->sheet = "6.135.21.14.4";
  frame->width = 500;
  frame->height = 400;
  frame->hasSheet = true;
  f.addElement(frame.get());

  auto field = std::make_unique<TMBPoleTekstoweElement>();
  field->table = "~Nr|12~Pw|3";
  field->columnWidths = {10, 0};
  field->rowCount = 2;
  field->flags = 4 | 8 | 128;
  f.addElement(field.get());

  auto tie = std::make_unique<TMBLacznyPunktElement>();
  tie->rasterPoint = {100, 200};
  tie->mapPoint = {5.5, 6.5};
  tie->id = 9;
  f.addElement(tie.get());

  // Deleted and grouped elements, an element without extent.
  TMBLineElement g;
  // One object is added twice, which works because the file copies it.
  g.add({0, 0});
  g.add({1, 0});
  const filefposTYP g1 = f.addElement(&g);
  const filefposTYP g2 = f.addElement(&g);
  f.updateMBgrupa({g1, g2}, 42, 3);
  // Deleted after the grouping, so group 42 is left with one member, and the file must keep an
  // empty position at 13.
  f.delElement(g2);
  // No points, so the line has no extent.
  TMBLineElement emptyLine;
  f.addElement(&emptyLine);
}

// Saves under the given name and returns the file's bytes for exact comparison. A failed save is
// reported, but the test goes on.
std::string SaveText(const TMBFile& f, const vqtest::TempDir& dir, const std::string& name) {
  std::string err;
  EXPECT_TRUE(f.SaveVqd((dir / name).string(), &err)) << err;
  return vqtest::ReadFile(dir / name);
}

}  // namespace

TEST(VqdFile, SaveLoadRoundTripsExactly) {
  vqtest::TempDir dir;
  TMBFile a;
  Fill(a);
  const std::string first = SaveText(a, dir, "a.vqd");
  // rfind with position 0 looks only at the beginning, so this means "starts with".
  ASSERT_EQ(first.rfind("VQD 1\r\n", 0), 0u);

  TMBFile b;
  std::string err;
  ASSERT_TRUE(b.LoadVqd((dir / "a.vqd").string(), &err)) << err;
  // Equal bytes show that loading keeps what was saved, but not that saving wrote everything. The
  // comparisons in memory below cover that.
  EXPECT_EQ(SaveText(b, dir, "b.vqd"), first) << "save, load, save gives the same file";

  ASSERT_EQ(b.ElementCount(), a.ElementCount());
  EXPECT_EQ(b.LiveCount(), a.LiveCount());
  // Positions start at 1, and ElementCount() is one more than the last position.
  for (filefposTYP p = 1; p < a.ElementCount(); ++p) {
    const TMBElement* x = a.getElement(p);
    const TMBElement* y = b.getElement(p);
    ASSERT_EQ(!x, !y) << p;
    // A deleted position is empty in both drawings, so there is nothing to compare.
    if (!x) continue;
    // The exact class, which equal typ values alone would not prove.
    EXPECT_EQ(typeid(*x), typeid(*y)) << p;
    EXPECT_EQ(x->typ, y->typ) << p;
    EXPECT_EQ(x->GetRange(), y->GetRange()) << p;
    EXPECT_EQ(x->crc, y->crc) << p;
    // The loaded elements must belong to the new drawing.
    EXPECT_EQ(y->GetFile(), &b);
    // Both have attributes or neither does; this makes the two dereferences below valid.
    EXPECT_EQ(!x->mzatryb, !y->mzatryb) << p;
    if (x->mzatryb) {
      EXPECT_TRUE(*x->mzatryb == *y->mzatryb) << p;
    }
    EXPECT_EQ(!x->GetExtras(), !y->GetExtras()) << p;
    if (x->GetExtras()) {
      EXPECT_TRUE(*x->GetExtras() == *y->GetExtras()) << p;
    }
  }
  EXPECT_EQ(b.getElement(1)->GetDokSygnatura(75), a.getElement(1)->GetDokSygnatura(75));
  EXPECT_EQ(b.GetMetaValue("skala"), "1:500\r\nz tabem\t");
  EXPECT_EQ(b.WarImport().getWarNazwa(1), "BUD ż");
  EXPECT_EQ(b.globalOrigin, a.globalOrigin);
  // Of the two grouped elements only the live one came back.
  EXPECT_EQ(b.Grupy().get(42).size(), 1u);
  EXPECT_EQ(static_cast<const TMBCurveElement*>(b.getElement(3))->Stroked(),
            static_cast<const TMBCurveElement*>(a.getElement(3))->Stroked());
  EXPECT_EQ(static_cast<const TMBTextElement*>(b.getElement(4))->text, "Zażółć\t\"gęślą\"\r\n");
  // Load-target marks of every kind: the arc's with its extras, the point's with the point.
  for (filefposTYP p = 1; p < b.ElementCount(); ++p) {
    // May be null at a deleted position; dynamic_cast then gives null as well and both checks are
    // passed over.
    const TMBElement* y = b.getElement(p);
    if (dynamic_cast<const TMBArcElement*>(y)) {
      EXPECT_EQ(y->GetLoadMark(), (TMBLoadMark{'3', 7, 9}));
    }
    if (dynamic_cast<const TMBPunktElement*>(y)) {
      EXPECT_EQ(y->GetLoadMark(), (TMBLoadMark{'3', 4, 0}));
    }
  }
  std::vector<filefposTYP> qa, qb;
  a.QueryRange(MBRange(-1e9, -1e9, 1e9, 1e9), qa);
  b.QueryRange(MBRange(-1e9, -1e9, 1e9, 1e9), qb);
  // The order of the found positions must agree too, not just the set.
  EXPECT_EQ(qa, qb);
  EXPECT_FALSE(b.HasOpenUndo());
  // The load itself must not be something that can be undone.
  EXPECT_FALSE(b.Undo()) << "a loaded drawing starts without undo steps";
}

TEST(VqdFile, RegisterUnitsWithBuildingsIsSavedWithTheDrawing) {
  vqtest::TempDir dir;
  // Both values are saved, so the reader is seen to keep "on" and not to invent it.
  for (const bool on : {true, false}) {
    TMBFile a;
    EXPECT_FALSE(a.IsRegisterUnitsWithBuildings()) << "off in a new drawing";
    a.SetRegisterUnitsWithBuildings(on);
    SaveText(a, dir, "r.vqd");
    TMBFile b;
    std::string err;
    ASSERT_TRUE(b.LoadVqd((dir / "r.vqd").string(), &err)) << err;
    EXPECT_EQ(b.IsRegisterUnitsWithBuildings(), on);
  }
}

TEST(VqdFile, BadFilesGiveAClearErrorAndLeaveTheDrawingAlone) {
  vqtest::TempDir dir;
  TMBFile a;
  Fill(a);
  const std::string good = SaveText(a, dir, "good.vqd");
  // The search includes the line end before the record, so the text "E, tab, 1" inside a value
  // cannot match; + 2 then skips that line end. eLine runs on to the end of the file, and eEnd
  // marks where its first line stops.
  const std::string eLine = good.substr(good.find("\r\nE\t1\t") + 2);
  const std::size_t eEnd = eLine.find("\r\n");

  // Changes the first match in a fresh copy of the good file. A pattern that is not found fails
  // the test, so a changed format cannot turn a bad case into a good file unnoticed.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // Element 1 with one of its hex blocks (28 attribute set, 29 extras) cut short.
  auto cutBlock = [&](std::size_t field) {
    std::vector<std::string> t;
    std::string line = eLine.substr(0, eEnd);
    for (std::size_t at = 0;;) {
      std::size_t tab = line.find('\t', at);
      t.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // Two hex digits are one byte. What is left is still valid hex of even length, so the error
    // has to come from reading the block, not from its digits.
    t[field].resize(t[field].size() - 2);
    std::string cut = t[0];
    for (std::size_t i = 1; i < t.size(); ++i) cut += "\t" + t[i];
    return replace(line, cut);
  };
  struct Case {
    const char* name;
    std::string content;
    const char* error;
  };
  const Case cases[] = {
      {"attribute set cut short", cutBlock(28), "urwany blok danych"},
      {"extras cut short", cutBlock(29), "urwany blok danych"},
      {"empty", "", "bad.vqd: plik jest pusty"},
      {"other magic", replace("VQD 1", "VQD 2"), "to nie jest rysunek VQD 1"},
      {"truncated in a line", good.substr(0, good.size() / 2), "urwany plik"},
      {"truncated at a line end", good.substr(0, good.find("\r\nE\t3\t") + 2), "brak rekordu END"},
      {"position out of range", replace("\r\nE\t2\t", "\r\nE\t99\t"), "pozycja 99 poza zakresem"},
      {"position 0", replace("\r\nE\t2\t", "\r\nE\t0\t"), "pozycja 0 poza zakresem"},
      {"position twice", replace("\r\nE\t2\t", "\r\nE\t1\t"), "pozycja 1 dwa razy"},
      {"unknown class", replace("\r\nE\t2\tJ\t", "\r\nE\t2\tQ\t"), "nieznana klasa elementu"},
      {"bad number", replace("\r\nE\t2\tJ\t51\t", "\r\nE\t2\tJ\t5x1\t"), "zła liczba całkowita"},
      {"byte out of range", replace("\r\nE\t2\tJ\t51\t", "\r\nE\t2\tJ\t256\t"), "liczba całkowita poza zakresem"},
      {"too few fields", replace(eLine.substr(0, eEnd), eLine.substr(0, eEnd - 2)), "wiersz 7"},
      {"bad hex", replace("\r\nP\t00", "\r\nP\tg0"), "zła cyfra szesnastkowa"},
      {"short palette", replace("\r\nP\t00", "\r\nP\t"), "paleta nie ma 768 bajtów"},
      {"group mismatch", replace("\r\nG\t42\t", "\r\nG\t42\t1\t"), "grupa 42 nie zgadza się"},
      {"unknown record", replace("\r\nEND", "\r\nZ\t1\r\nEND"), "nieznany rekord"},
      {"huge count", replace("\r\nN\t" + std::to_string(a.ElementCount()) + "\r\n", "\r\nN\t16777300\r\n"), "liczba elementów poza zakresem"},
      {"count beyond the records", replace("\r\nN\t" + std::to_string(a.ElementCount()) + "\r\n", "\r\nN\t16777216\r\n"),
       "wiersz 2: liczba elementów większa niż liczba rekordów pliku"},
      {"nan", replace("\r\nU\t100\t", "\r\nU\tnan\t"), "wiersz 3: zła liczba \"nan\""},
      {"infinity", replace("\r\nU\t100\t", "\r\nU\t-inf\t"), "wiersz 3: zła liczba \"-inf\""},
      {"overflow", replace("\r\nU\t100\t", "\r\nU\t1e400\t"), "wiersz 3: zła liczba \"1e400\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vqtest::WriteFile(dir / "bad.vqd", c.content);
    // A drawing with contents of its own, so that a half-done load would show as a change.
    TMBFile d;
    TMBLineElement keep;
    keep.add({0, 0});
    keep.add({1, 1});
    // The undo group is left open on purpose; the last check of the loop looks for it.
    d.addElement(&keep);
    d.SetMetaValue("mine", "1");
    std::string err;
    EXPECT_FALSE(d.LoadVqd((dir / "bad.vqd").string(), &err));
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_NE(err.find("bad.vqd"), std::string::npos) << "the error names the file";
    // "bad.vqd: " is nine characters long, so the check for English words sees only the message
    // after the file name.
    EXPECT_EQ(vqtest::EnglishWord(err.substr(err.find("bad.vqd: ") + 9)), "") << err;
    // One element: position 0 is counted but not used.
    EXPECT_EQ(d.ElementCount(), 2u);
    EXPECT_EQ(d.GetMetaValue("mine"), "1");
    EXPECT_TRUE(d.HasOpenUndo()) << "the journal is untouched";
  }
  TMBFile d;
  std::string err;
  EXPECT_FALSE(d.LoadVqd((dir / "missing.vqd").string(), &err));
  EXPECT_EQ(err, (dir / "missing.vqd").string() + ": brak pliku");
  EXPECT_FALSE(a.SaveVqd((dir / "no" / "such" / "dir.vqd").string(), &err));
  EXPECT_NE(err.find("nie można utworzyć pliku w folderze"), std::string::npos) << err;
  EXPECT_EQ(vqtest::EnglishWordOutsideNames(err), "") << err;
}

// A selection belongs to the session: the file holds no mark of it (a mark in an older file is not
// read), and neither selecting nor taking a selection back changes the drawing.
TEST(VqdFile, ASelectionIsNeitherSavedNorAChange) {
  vqtest::TempDir dir;
  TMBFile a;
  Fill(a);
  // Closes the group of the additions, so that the undo below takes back the selection and nothing
  // more.
  a.MarkUndo("wypełnienie");
  a.getElement(1)->SetSelected(false);
  const std::string plain = SaveText(a, dir, "plain.vqd");
  const std::uint64_t count = a.ChangeCount();
  ASSERT_EQ(a.setSelect(1, filefposTYP{1}, false, nullptr), 1);
  a.MarkUndo("wybór");
  EXPECT_EQ(a.ChangeCount(), count) << "selecting";
  // Compared with the file saved before the selection, byte for byte.
  EXPECT_EQ(SaveText(a, dir, "selected.vqd"), plain) << "the same file, selected or not";
  // Selecting is an undo step although it does not count as a change to the drawing.
  ASSERT_TRUE(a.Undo());
  EXPECT_FALSE(a.getElement(1)->IsSelected());
  EXPECT_EQ(a.ChangeCount(), count) << "taking a selection back";
  // an older file with the mark: read without it, the element's other header bits kept
  std::string older = plain;
  const std::string from = "\nE\t1\tL\t";
  const std::size_t at = older.find(from);
  ASSERT_NE(at, std::string::npos);
  // After the class letter come typ, hdr1 and hdr3. The first find passes over typ and the second
  // over hdr1, so the two indices stand at the start of their fields.
  const std::size_t hdr1 = older.find('\t', at + from.size()) + 1, hdr3 = older.find('\t', hdr1) + 1;
  const std::size_t end = older.find('\t', hdr3);
  const int stored = std::stoi(older.substr(hdr3, end - hdr3));
  // Sets the selection bit as an older file would hold it: a stored 145 becomes 147.
  older.replace(hdr3, end - hdr3, std::to_string(stored | 0x02));
  vqtest::WriteFile(dir / "older.vqd", older);
  TMBFile b;
  std::string err;
  ASSERT_TRUE(b.LoadVqd((dir / "older.vqd").string(), &err)) << err;
  EXPECT_FALSE(b.getElement(1)->IsSelected());
  // Exactly the selection bit is dropped; the others must come back as stored.
  EXPECT_EQ(b.getElement(1)->hdr3, stored);
}

TEST(VqdFile, SavedFilesTakeTheUsualMode) {
  TMBFile a;
  Fill(a);
  // The helper chooses the path and calls back to save there, then checks the mode of the file.
  vqtest::ExpectUsualFileModes("a.vqd", [&](const std::filesystem::path& p) {
    std::string err;
    EXPECT_TRUE(a.SaveVqd(p.string(), &err)) << err;
  });
}

TEST(VqdFile, SavingFollowsNoPlantedLink) {
  TMBFile a;
  Fill(a);
  vqtest::ExpectPlantedLinksNotFollowed("a.vqd", [&](const std::filesystem::path& p) {
    std::string err;
    EXPECT_TRUE(a.SaveVqd(p.string(), &err)) << err;
  });
}

TEST(VqdFile, ASharedDrawingKeepsItsOwnerGroupLinksAndTarget) {
  TMBFile a;
  Fill(a);
  vqtest::ExpectSharedFilesKept("a.vqd", [&](const std::filesystem::path& p) {
    std::string err;
    // The helper takes an empty string as success and anything else as the error text.
    return a.SaveVqd(p.string(), &err) ? std::string() : err;
  });
}

TEST(VqdFile, LoadingAcceptsLfLineEnds) {
  vqtest::TempDir dir;
  TMBFile a;
  Fill(a);
  std::string s = SaveText(a, dir, "crlf.vqd");
  std::string lf;
  // Takes out each carriage return. Those within values are escaped in the file, so only the line
  // ends change, and the drawing must still save to the original bytes.
  for (char ch : s)
    if (ch != '\r') lf += ch;
  vqtest::WriteFile(dir / "lf.vqd", lf);
  TMBFile b;
  std::string err;
  ASSERT_TRUE(b.LoadVqd((dir / "lf.vqd").string(), &err)) << err;
  EXPECT_EQ(SaveText(b, dir, "again.vqd"), s);
}

// The z of a range takes room only when it is neither 0..0 nor empty; every value comes back bit
// for bit through copies, clones and a save and load, and never shows up as saved extras.
TEST(VqdFile, RangeZValuesSurviveCopiesAndSaving) {
  const double big = std::numeric_limits<double>::max();
  const struct {
    // The range's z to set, and whether keeping it has to create extras.
    double zlow, zhigh;
    bool extras;
  } cases[] = {{0.0, 0.0, false}, {big, -big, false}, {-0.0, 0.0, true}, {1.5, 7.25, true}, {-3e300, 0.0, true}};
  // Compares bits because -0.0 == 0.0 holds for doubles, so an ordinary comparison would miss a
  // lost sign.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  vqtest::TempDir dir;
  TMBFile a;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TMBLineElement l;
    l.add({1, 2});
    l.add({3, 5});
    ASSERT_NE(a.addElement(&l), 0u);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The lines were added in the order of the cases, from position 1, so case i is at i + 1.
    TMBElement* e = a.getElement(static_cast<filefposTYP>(i + 1));
    MBRange r = e->GetRange();
    r.zlow = cases[i].zlow;
    r.zhigh = cases[i].zhigh;
    e->SetRange(r);  // in place, as a format import sets saved ranges
    EXPECT_EQ(e->GetExtras() != nullptr, cases[i].extras) << i;
    if (e->GetExtras()) {
      // The extras exist only to hold z and must count as empty when it comes to saving.
      EXPECT_TRUE(e->GetExtras()->savedEmpty()) << i;
    }
    const std::unique_ptr<TMBElement> clone(e->Clone());
    TMBLineElement assigned;
    ASSERT_TRUE(assigned.Assign(*e));
    // The original, its clone and an assigned element must agree, as each copy goes its own way.
    for (const TMBElement* x : std::initializer_list<const TMBElement*>{e, clone.get(), &assigned}) {
      EXPECT_EQ(bits(x->GetRange().zlow), bits(cases[i].zlow)) << i;
      EXPECT_EQ(bits(x->GetRange().zhigh), bits(cases[i].zhigh)) << i;
      EXPECT_EQ(x->GetRange().xhigh, 3.0) << i;
    }
  }
  const std::string first = SaveText(a, dir, "z.vqd");
  TMBFile b;
  std::string err;
  ASSERT_TRUE(b.LoadVqd((dir / "z.vqd").string(), &err)) << err;
  // Equal files could still both lack the z, so the loaded ranges are compared with the cases
  // below.
  EXPECT_EQ(SaveText(b, dir, "z2.vqd"), first);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const MBRange r = b.getElement(static_cast<filefposTYP>(i + 1))->GetRange();
    EXPECT_EQ(bits(r.zlow), bits(cases[i].zlow)) << i;
    EXPECT_EQ(bits(r.zhigh), bits(cases[i].zhigh)) << i;
  }
  // Recomputing gives flat geometry its 0..0 back and drops the kept z.
  TMBElement* e = b.getElement(4);
  ASSERT_TRUE(e->Refresh());
  EXPECT_EQ(e->GetRange().zhigh, 0.0);
  // The extras may be gone or may remain as an empty object; either is fine as long as nothing is
  // kept in them.
  EXPECT_FALSE(e->GetExtras() && !e->GetExtras()->empty());
}

namespace {

// A drawing whose file is many times the writer's part: saved, loaded and saved again, the same
// bytes and every element back, ending in its last record.
TEST(VqdFile, ADrawingOfManyPartsRoundTrips) {
  vqtest::TempDir dir;
  TMBFile a;
  // Bulk loading must be ended before the drawing is saved, hence the matching call after the
  // loop.
  a.BeginBulkLoad();
  for (int i = 0; i < 120000; ++i) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    // A grid of 400 columns and 300 rows, 30 units apart: i = 401 is column 1 of row 1, at
    // (7490030, 5760030).
    const double x = 7490000.0 + (i % 400) * 30.0, y = 5760000.0 + (i / 400) * 30.0;
    l->Assignp({{x, y}, {x + 30.125, y}, {x + 30.125, y + 29.5}, {x, y}});
    l->level = static_cast<std::uint8_t>(1 + i % 63);
    l->color = static_cast<std::uint8_t>(i % 256);
    // The element is made ready before it is handed over; the false below gives it to the file.
    l->Refresh();
    ASSERT_NE(a.addElement(l, nullptr, false), 0u);
  }
  a.EndBulkLoad();
  const std::string first = SaveText(a, dir, "a.vqd");
  // 8 << 20 is 8 MiB. If the records ever get shorter, this tells that the drawing no longer spans
  // enough parts to test anything.
  ASSERT_GT(first.size(), std::size_t{8} << 20) << "more than two parts";
  // The end record closes the file, so a last part that was not written would show here.
  EXPECT_EQ(first.substr(first.size() - 5), "END\r\n");
  TMBFile b;
  std::string err;
  ASSERT_TRUE(b.LoadVqd((dir / "a.vqd").string(), &err)) << err;
  EXPECT_EQ(b.LiveCount(), a.LiveCount());
  EXPECT_EQ(SaveText(b, dir, "b.vqd"), first);
  // The first, a middle and the last element, so also ones far from the beginning of the file.
  for (filefposTYP p : {filefposTYP{1}, filefposTYP{60000}, filefposTYP{120000}})
    EXPECT_EQ(b.getElement(p)->GetRange(), a.getElement(p)->GetRange()) << p;
}

}  // namespace

namespace {

// What from_chars makes of a text, or nullopt where it refuses it (as the reader must).
std::optional<double> FromChars(std::string_view s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use and reports success, so the end pointer
  // must be compared: "1a" would give 1. It also accepts "nan" and "inf", which isfinite turns
  // away.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Only BadInput counts as a refusal; any other exception leaves the function and fails the test.
std::optional<double> Parsed(std::string_view s) {
  try {
    return vqad::vqd::ParseDouble(s);
  } catch (const vqad::vqd::BadInput&) {
    return std::nullopt;
  }
}

void ExpectSameAsFromChars(const std::string& s) {
  const std::optional<double> want = FromChars(s), got = Parsed(s);
  // First both must accept or both refuse; only then is there a value to compare.
  ASSERT_EQ(got.has_value(), want.has_value()) << '"' << s << '"';
  // As bits, so that "-0" has to keep its sign.
  if (want) EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(*want)) << '"' << s << '"';
}

}  // namespace

// The reader's own number parsing gives every value bit for bit as from_chars does, and refuses
// what it refuses.
TEST(VqdFile, NumbersAreReadAsFromCharsReadsThem) {
  // 9007199254740993 is 2^53 + 1, which no double holds, so it has to round to the even neighbour
  // ending in 2. 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer can hold.
  // "+1" and "0x10" look like numbers but are refused: from_chars takes no plus sign, and stops at
  // the x.
  for (const char* s : {"0", "-0", "1.", ".5", "-.5", "007.250", "7489994.681", "-5759996.313", "9007199254740992",
                        "9007199254740993", "18446744073709551616", "1234567890123456789", "0.30000000000000004",
                        "0.0000000000000000000001", "0.00000000000000000000001", "123.4567890123456789012",
                        "1e5", "1E-5", "+1", "", "-", ".", "-.", "1..2", "1.2.3", "1-2", " 1", "1 ", "nan", "inf",
                        "1e400", "0x10", "12345678901234567890.5"})
    ExpectSameAsFromChars(s);
  std::mt19937_64 rng(20261226);
  // Shortest texts of doubles of every magnitude, as the writer makes them.
  for (int i = 0; i < 20000; ++i) {
    double v = 0;
    // Random bits reach tiny and huge magnitudes alike; patterns for infinity and NaN are drawn
    // again.
    do v = std::bit_cast<double>(rng()); while (!std::isfinite(v));
    // Odd rounds use more ordinary values: rng() >> 11 leaves 53 bits, which a double holds
    // exactly, and ldexp divides them by up to 2^63. Half of these are made negative.
    if (i % 2) v = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 64)) * (i % 4 == 1 ? -1 : 1);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string ends at the returned pointer.
    ExpectSameAsFromChars(std::string(buf, r.ptr));
    // A failed ASSERT leaves only the helper, so the loop has to stop itself or it could report
    // thousands of failures.
    if (HasFailure()) return;
  }
  // Plain decimals of up to twenty digits with the point anywhere.
  for (int i = 0; i < 20000; ++i) {
    std::string s = i % 3 ? "" : "-";
    const int digits = 1 + static_cast<int>(rng() % 20);
    // Runs from 0 to digits. With three digits, 0 gives ".123" and 2 gives "12.3"; at 3 the loop
    // ends before the point is reached, so "123" has none.
    const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) s += '.';
      s += static_cast<char>('0' + rng() % 10);
    }
    ExpectSameAsFromChars(s);
    if (HasFailure()) return;
  }
}

TEST(VqdFile, IntegersKeepTheirRangeAndRefuseWhatIsNoNumber) {
  using vqad::vqd::ParseInt;
  EXPECT_EQ(ParseInt<std::uint8_t>("255"), 255);
  // Leading zeros are accepted and do not mean octal.
  EXPECT_EQ(ParseInt<std::uint8_t>("007"), 7);
  EXPECT_EQ(ParseInt<std::uint16_t>("65535"), 65535);
  EXPECT_EQ(ParseInt<std::uint32_t>("4294967295"), 4294967295u);
  // The lowest value has no positive counterpart in 32 bits, so a reader that negates at the end
  // must work in a wider type.
  EXPECT_EQ(ParseInt<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ParseInt<std::int16_t>("32767"), 32767);
  for (const char* s : {"", "-", "+1", "1a", "a1", " 1", "1 ", "1.0", "1e3"})
    EXPECT_THROW(ParseInt<std::uint32_t>(s), vqad::vqd::BadInput) << '"' << s << '"';
  EXPECT_THROW(ParseInt<std::uint8_t>("256"), vqad::vqd::BadInput);
  // A minus sign is an error for an unsigned type and must not wrap round to 255.
  EXPECT_THROW(ParseInt<std::uint8_t>("-1"), vqad::vqd::BadInput);
  EXPECT_THROW(ParseInt<std::int16_t>("32768"), vqad::vqd::BadInput);
  EXPECT_THROW(ParseInt<std::uint32_t>("4294967296"), vqad::vqd::BadInput);
  // 21 digits are too many even for 64 bits, so the sum has to be guarded while the digits are
  // read, not only compared at the end.
  EXPECT_THROW(ParseInt<std::uint32_t>("999999999999999999999"), vqad::vqd::BadInput);
}

// The fields of a line however its tabs fall against the sixteen bytes looked at together.
TEST(VqdFile, LinesSplitAtEveryTab) {
  // Used again for each line, so Split has to drop the fields of the line before.
  std::vector<std::string_view> got;
  // Lengths up to 69 cover four full blocks of sixteen bytes and a rest of five; the changing
  // distance between tabs brings them to different places in a block.
  for (std::size_t length = 0; length < 70; ++length)
    for (std::size_t every = 1; every < 19; ++every) {
      std::string line;
      // A line has one field more than it has tabs, so even an empty line gives one empty field.
      std::vector<std::string> want{""};
      for (std::size_t i = 0; i < length; ++i)
        if (i % every == every - 1) {
          // With length 5 and every 2 the line is a, tab, c, tab, e, giving three fields. With
          // every 1 the line is nothing but tabs, and three of them give four empty fields.
          line += '\t';
          want.emplace_back();
        } else {
          line += static_cast<char>('a' + i % 26);
          want.back() += line.back();
        }
      vqad::vqd::Split(line, got);
      // The fields are views into line, so they are copied into strings for the comparison while
      // line still exists.
      ASSERT_EQ(std::vector<std::string>(got.begin(), got.end()), want) << length << " " << every;
    }
}
