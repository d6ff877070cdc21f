// Design files are untrusted: truncated, flipped, lying about their lengths and counts, nested
// deep. Each gives 0 or 2 and the elements read so far; the sanitizers watch every read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqdgn/plugin/format_ust.h"
#include "malformed_cases.h"
#include "vqad/model/mb_cell.h"
#include "vqdgn/linkages/style_table.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file with one element of every kind the import reads.
std::string RichFile(Fixture& f) {
  LineStyleTableBuilder b;
  b.Add(20, "styl");
  for (const auto& e : b.Build()) EXPECT_TRUE(f.w.WriteRaw(e.data(), e.size()));
  auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1), P(2, 0)});
  const auto st = LineStyleLinkage(20);
  f.w.AddLinkage(ls, st.data(), st.size());
  EXPECT_TRUE(f.w.Write(ls));
  auto t = f.w.Text("tekst", 1, 1, 1, 1);
  const auto mk = TextMarkerLinkage();
  f.w.AddLinkage(t, mk.data(), mk.size());
  EXPECT_TRUE(f.w.Write(t));
  auto a = f.w.Arc(DGNT_ARC, 0, 0, 2, 1, 10, 0, 90);
  EXPECT_TRUE(f.w.Write(a));
  std::vector<DgnElement> parts;
  parts.push_back(f.w.Text("a", 0, 5, 1, 1));
  parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(2, 2), P(3, 2)}));
  auto odn = f.w.CellHeader("ODN", parts, 0, 0);
  EXPECT_TRUE(f.w.WriteGroup(odn, parts));
  std::vector<DgnElement> cx;
  cx.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(4, 0)}));
  cx.push_back(f.w.Arc(DGNT_ARC, 4, 2, 2, 2, 0, -90, 180));
  auto chain = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, cx);
  EXPECT_TRUE(f.w.WriteGroup(chain, cx));
  std::vector<DgnElement> cp;
  cp.push_back(f.w.MultiPoint(DGNT_LINE, {P(9, 9), P(8, 8)}));
  auto cell = f.w.CellHeader("ABC", cp, 9, 9);
  EXPECT_TRUE(f.w.WriteGroup(cell, cp));
  f.Close();
  return ReadAll(f.path());
}

int ImportBytes(const std::filesystem::path& p, const std::string& bytes) {
  WriteAll(p, bytes);
  TMBFile d;
  Boxes boxes;
  const int rc = DgnImport(&d, p.string());
  EXPECT_TRUE(rc == kDgnRead || rc == kDgnReadDamaged || rc == kDgnNotOpened);
  EXPECT_EQ(boxes.calls.size(), rc == kDgnReadDamaged ? 1u : 0u);
  return rc;
}

// Byte offsets of the line strings of a file.
std::vector<int> LineOffsets(const std::string& path) {
  std::vector<int> out;
  DgnFile h(DGNOpen(path.c_str(), 0));
  for (DgnElement e = ReadElement(h.get()); e; e = ReadElement(h.get()))
    if (e->type == DGNT_LINE_STRING) out.push_back(e->offset);
  return out;
}

}  // namespace

TEST(DgnBadInput, TruncatedAndFlippedFiles) {
  Fixture f;
  const std::string good = RichFile(f);
  ASSERT_GT(good.size(), 2048u);
  const auto p = f.dir() / "bad.dgn";
  for (std::size_t n = 0; n < good.size(); n += (n < 2200 ? 7 : 3)) ImportBytes(p, good.substr(0, n));
  // flipped bytes over the elements after the seed's header
  for (std::size_t i = 1536; i < good.size(); i += 5) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    ImportBytes(p, bad);
  }
  EXPECT_EQ(ImportBytes(p, good), 0);
}

TEST(DgnBadInput, LengthsAndCountsThatLie) {
  Fixture f;
  std::vector<DgnElement> cx;
  cx.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(4, 0)}));
  auto chain = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, cx);
  // the header counts 65535 members
  chain->raw_data[38] = 0xFF;
  chain->raw_data[39] = 0xFF;
  EXPECT_TRUE(f.w.WriteGroup(chain, cx));
  std::vector<DgnElement> cp;
  cp.push_back(f.w.MultiPoint(DGNT_LINE, {P(9, 9), P(8, 8)}));
  auto cell = f.w.CellHeader("ABC", cp, 9, 9);
  // the cell's length runs far past the file
  cell->raw_data[36] = 0xFF;
  cell->raw_data[37] = 0x7F;
  EXPECT_TRUE(f.w.WriteGroup(cell, cp));
  // a linkage longer than its element
  auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1)});
  const std::uint8_t link[8] = {0x03, 0x10, 0xCE, 0x46, 1, 2, 3, 4};
  f.w.AddLinkage(ls, link, sizeof link);
  ls->raw_data[ls->raw_bytes - 8] = 0xF0;  // now 242 words long
  EXPECT_TRUE(f.w.Write(ls));
  // a style table whose name runs to its end without a zero byte
  StyleTableElement table{};
  LineStyleTableBuilder b;
  b.Add(20, std::string(63, 'n'));
  table = b.Build()[0];
  for (std::size_t i = 40 + 4; i < table.size(); ++i) table[i] = 'n';
  EXPECT_TRUE(f.w.WriteRaw(table.data(), table.size()));
  auto styled = f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1)});
  const auto st = LineStyleLinkage(20);
  f.w.AddLinkage(styled, st.data(), st.size());
  EXPECT_TRUE(f.w.Write(styled));
  Imported r = ImportFixture(f);
  EXPECT_EQ(r.rc, 0);
  auto els = r.Elements();
  ASSERT_GE(els.size(), 1u);
  // the chain ate everything after it, as its count says
  EXPECT_EQ(els[0]->Gettype(), MBK_LINESTRING);
}

TEST(DgnBadInput, CellsNestedTenThousandDeep) {
  Fixture f;
  std::vector<DgnElement> cp;
  cp.push_back(f.w.MultiPoint(DGNT_LINE, {P(1, 1), P(2, 2)}));
  auto cell = f.w.CellHeader("ABC", cp, 0, 0);
  const int depth = 10000;
  // each header's length covers the rest of the nest
  const int words = cell->raw_bytes / 2;
  const int lineWords = 26;
  for (int i = 0; i < depth; ++i) {
    // (the length word has 15 bits: deeper nests are cut short)
    const int total = std::min((depth - 1 - i) * words + lineWords + (words - 19), 0x7FFF);
    cell->raw_data[36] = static_cast<unsigned char>(total & 0xFF);
    cell->raw_data[37] = static_cast<unsigned char>((total >> 8) & 0x7F);
    DgnWriter::SetComplex(cell, i > 0);
    EXPECT_TRUE(f.w.Write(cell));
  }
  DgnWriter::SetComplex(cp[0], true);
  EXPECT_TRUE(f.w.Write(cp[0]));
  Imported r = ImportFixture(f);
  EXPECT_EQ(r.rc, 0);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), static_cast<std::size_t>(depth + 1));
  auto* top = As<TMBCellElement>(els[0]);
  ASSERT_NE(top, nullptr);
  EXPECT_GT(top->partCount, 1);
}

namespace {
// Four line strings written and the file closed: the fixture the damaged-file tests cut.
void WriteFourLineStrings(Fixture& f) {
  for (int k = 0; k < 4; ++k) {
    auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(k, 0), P(k + 1, 1), P(k + 2, 0)});
    EXPECT_TRUE(f.w.Write(ls));
  }
  f.Close();
}
}  // namespace

TEST(DgnBadInput, ADamagedFileIsToldWithWhatWasReadAndWhereItStopped) {
  Fixture f;
  WriteFourLineStrings(f);
  const std::string good = ReadAll(f.path());
  const std::vector<int> at = LineOffsets(f.path());
  ASSERT_EQ(at.size(), 4u);
  ASSERT_EQ(good.substr(good.size() - 2), "\xFF\xFF");
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t lines;  // read before the damage
    int stop;           // -1: not damaged
  };
  auto with = [&](int offset, unsigned char lo, unsigned char hi) {
    std::string b = good;
    b[offset + 2] = static_cast<char>(lo);
    b[offset + 3] = static_cast<char>(hi);
    return b;
  };
  const std::string unmarked = good.substr(0, good.size() - 2);
  const std::vector<Case> cases = {
      {"cut inside an element", good.substr(0, at[2] + 10), 2, at[2]},
      {"a zero length word", with(at[1], 0, 0), 1, at[1]},
      {"a length past the end", with(at[2], 0xF0, 0x7F), 2, at[2]},
      {"whole", good, 4, -1},
      {"without the end marker", unmarked, 4, -1},
      {"zero padding after the last element", unmarked + std::string(512, '\0'), 4, -1},
  };
  const auto path = f.dir() / "uszkodzony.dgn";
  for (const Case& c : cases) {
    WriteAll(path, c.bytes);
    Boxes boxes;
    TMBFile d;
    TVQadFormatUST handler;
    EXPECT_EQ(handler.Import(&d, path.string()), vqad::kFileOk) << c.what;  // what was read stays
    EXPECT_EQ(handler.lastImportDamaged, c.stop >= 0) << c.what;
    EXPECT_EQ(d.ElementCount(), c.lines + 1) << c.what;
    if (c.stop < 0) {
      EXPECT_TRUE(boxes.calls.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(boxes.calls.size(), 1u) << c.what;
    // the count is of the drawing's elements (the seed's control elements are no part of it)
    EXPECT_EQ(boxes.calls[0].text, "Plik " + path.string() + " jest uszkodzony: nie da się go czytać od bajtu " +
                                       std::to_string(c.stop) + " (nieodczytane bajty do końca pliku: " +
                                       std::to_string(c.bytes.size() - c.stop) +
                                       ").\nLiczba elementów rysunku odczytanych z pliku: " + std::to_string(c.lines) +
                                       ".\nOdczytana część pozostaje w rysunku.")
        << c.what;
    EXPECT_EQ(boxes.calls[0].caption, "Import DGN/RDL/CEL");
    EXPECT_EQ(boxes.calls[0].style, 16u);
    TMBFile again;
    Boxes more;
    EXPECT_EQ(DgnImport(&again, path.string()), kDgnReadDamaged) << c.what;
  }
}

// A drawing read from a damaged file is not written over that file without a yes to a question
// that names it and what is lost; the boxes name the file the person chose, not the temporary one
// the host writes first.
TEST(DgnBadInput, ADrawingReadFromADamagedFileIsNotSavedOverItWithoutAYes) {
  Fixture f;
  WriteFourLineStrings(f);
  const std::string good = ReadAll(f.path());
  const std::vector<int> at = LineOffsets(f.path());
  ASSERT_EQ(at.size(), 4u);
  const auto path = (f.dir() / "uszkodzony.dgn").string();
  const auto tmp = path + ".zapis.dgn";  // where the host writes before it renames
  const auto other = (f.dir() / "inny.dgn").string();
  const struct {
    const char* what;
    int cut;
    std::size_t lines;
  } cases[] = {{"cut inside the third line", at[2] + 10, 2}, {"cut inside the first line", at[0] + 10, 0}};
  for (const auto& c : cases) {
    const std::string damaged = good.substr(0, c.cut);
    WriteAll(path, damaged);
    TMBFile d;
    TVQadFormatUST handler;
    {
      Boxes boxes;
      ASSERT_EQ(handler.Import(&d, path), vqad::kFileOk) << c.what;
      ASSERT_EQ(boxes.calls.size(), 1u) << c.what;
      EXPECT_NE(boxes.calls[0].text.find("Liczba elementów rysunku odczytanych z pliku: " + std::to_string(c.lines) + "."),
                std::string::npos)
          << boxes.calls[0].text;
    }
    TVQadSaveDgnExParams params;
    TVQadSaveRequest request;
    request.Params = &params;
    auto save = [&](int answer, const std::string& chosen, std::vector<win::MessageBoxCall>& calls) {
      win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& call) {
        calls.push_back(call);
        return answer;
      });
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      handler.PassFileName(chosen);
      const int rc = handler.Export(chosen == path ? tmp : chosen, &d, 0, &request);
      win::SetMessageBoxAnswerer(nullptr);
      return rc;
    };
    std::vector<win::MessageBoxCall> no;
    EXPECT_EQ(save(win::IDNO, path, no), vqad::kFileCancelled) << c.what;
    ASSERT_EQ(no.size(), 1u) << c.what;
    EXPECT_EQ(no[0].text.find(".zapis"), std::string::npos) << no[0].text;
    EXPECT_FALSE(std::filesystem::exists(tmp)) << c.what;
    EXPECT_EQ(ReadAll(path), damaged) << c.what;
    if (c.lines == 0) {
      // nothing was read: nothing to save, and the box says so of the person's file
      EXPECT_EQ(no[0].text, "Brak elementów do zapisania w pliku '" + path + "' - plik nie został utworzony.");
      EXPECT_EQ(no[0].caption, "Eksport DGN/RDL/CEL");
      continue;
    }
    const std::string& q = no[0].text;
    EXPECT_NE(q.find("uszkodzonego pliku '" + path + "'"), std::string::npos) << q;
    EXPECT_NE(q.find("odczytano z niego 2 elementów rysunku, a bajtów od " + std::to_string(at[2]) +
                     " do końca pliku (" + std::to_string(c.cut - at[2]) + ")"),
              std::string::npos)
        << q;
    EXPECT_NE(q.find("zostaną utracone"), std::string::npos) << q;
    EXPECT_EQ(no[0].style, win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2);
    EXPECT_EQ(no[0].caption, "Eksport DGN/RDL/CEL");
    // another file: no question
    std::vector<win::MessageBoxCall> elsewhere;
    EXPECT_EQ(save(win::IDNO, other, elsewhere), vqad::kFileOk);
    EXPECT_TRUE(elsewhere.empty());
    // yes: written; the file now holds what the drawing holds, so the next save asks nothing
    std::vector<win::MessageBoxCall> yes, again;
    EXPECT_EQ(save(win::IDYES, path, yes), vqad::kFileOk);
    EXPECT_EQ(yes.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(tmp));
    EXPECT_EQ(save(win::IDNO, path, again), vqad::kFileOk);
    EXPECT_TRUE(again.empty());
  }
}

// Elements other writers leave malformed are imported as what they are, and the export writes back
// what was imported: a ring that misses closure, a polygon cell whose outer ring is open (a cell
// of shapes, not a holed shape), a component outside any group (an element of its own), a line
// string without vertices (passed over with a log line; the elements after it are read).
TEST(DgnBadInput, MalformedElementsOfOtherWritersRoundTrip) {
  using Pts = std::vector<DPoint2d>;
  const std::vector<MalformedCase> cases = MalformedCases();
  for (const auto& c : cases) {
    Fixture f("plan.dgn", 0, 0, 1, 1000);
    c.write(f.w);
    Boxes boxes;
    Imported r = ImportFixture(f);
    EXPECT_EQ(r.rc, kDgnRead) << c.what;
    EXPECT_TRUE(boxes.calls.empty()) << c.what;
    std::vector<std::string> ours;
    for (const std::string& l : r.log)
      if (l.find(": błąd biblioteki DGN (GDAL): ") == std::string::npos) ours.push_back(l);
    EXPECT_EQ(ours.size(), c.logLines) << c.what;
    const auto all = r.Elements();
    ASSERT_EQ(all.size(), c.imported.size()) << c.what;
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(all[i]->Gettype(), c.imported[i].first) << c.what << " " << i;
      EXPECT_EQ(all[i]->HasHoles(), c.imported[i].second) << c.what << " " << i;
      EXPECT_EQ(all[i]->IsComplexComponent(), i > 0) << c.what << " " << i;
    }
    ExportRun x;
    x.drawing = std::move(r.drawing);
    x.params.AutoOrigin = 1;
    ASSERT_EQ(x.Run(), 0) << c.what;
    EXPECT_TRUE(boxes.calls.empty()) << c.what;
    std::vector<Pts> lines;
    for (const Out& o : x.Read())
      if (!o.pts.empty() && o.stype == DGNST_MULTIPOINT) lines.push_back(o.pts);
    ASSERT_EQ(lines.size(), c.out.size()) << c.what;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].size(), c.out[i].size()) << c.what << " " << i;
      for (std::size_t k = 0; k < lines[i].size(); ++k) {
        EXPECT_NEAR(lines[i][k].x, c.out[i][k].x, 1e-9) << c.what << " " << i << " " << k;
        EXPECT_NEAR(lines[i][k].y, c.out[i][k].y, 1e-9) << c.what << " " << i << " " << k;
      }
    }
  }
}

// A cell header without components is imported as the empty cell it is; the export says it was
// passed over.
TEST(DgnBadInput, ACellWithoutComponentsIsSaidWhenTheExportPassesItOver) {
  Fixture f("plan.dgn", 0, 0, 1, 1000);
  std::vector<DgnElement> parts;
  parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 1)}));
  auto cell = f.w.CellHeader("ABC", parts, 0, 0);
  const int words = (cell->raw_bytes - 38) / 2;  // the header's own words only
  cell->raw_data[36] = static_cast<unsigned char>(words & 0xFF);
  cell->raw_data[37] = static_cast<unsigned char>(words >> 8);
  EXPECT_TRUE(f.w.Write(cell));
  auto after = f.w.MultiPoint(DGNT_LINE_STRING, {P(5, 5), P(6, 6)});
  EXPECT_TRUE(f.w.Write(after));
  Boxes boxes;
  Imported r = ImportFixture(f);
  ASSERT_EQ(r.rc, kDgnRead);
  const auto els = r.Elements();
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(els[0]->Gettype(), MBK_CELL);
  EXPECT_EQ(els[1]->Gettype(), MBK_LINESTRING);
  EXPECT_FALSE(els[1]->IsComplexComponent());
  ExportRun x;
  x.drawing = std::move(r.drawing);
  x.params.AutoOrigin = 1;
  ASSERT_EQ(x.Run(), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_NE(boxes.calls[0].text.find("Liczba celek pominiętych w eksporcie"), std::string::npos) << boxes.calls[0].text;
  EXPECT_EQ(x.Read().size(), 1u);
}

// What the library says of a damaged element reaches the log as one line of ours: the element's
// number, what was done with it (read in part, passed over) and why, with none of the library's
// English; the elements after it are read.
TEST(DgnBadInput, TheLogSaysOfEachDamagedElementWhatWasDoneWithIt) {
  int first = -1;  // the number of the first element after the seed's
  {
    Fixture g;
    auto ls = g.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1)});
    EXPECT_TRUE(g.w.Write(ls));
    g.Close();
    DgnFile h(DGNOpen(g.path().c_str(), 0));
    for (DgnElement e = ReadElement(h.get()); e && first < 0; e = ReadElement(h.get()))
      if (e->type == DGNT_LINE_STRING) first = e->element_id;
  }
  ASSERT_GT(first, 0);
  const std::string id = "Element nr " + std::to_string(first) + ":element typu 4 ";
  const struct {
    const char* what;
    bool record;  // the element carries a layer record
    void (*damage)(DgnElement&);
    std::size_t read;      // elements of the drawing
    std::size_t vertices;  // of the first one
    std::uint16_t type;    // of the first one
    std::string said;
  } cases[] = {
      {"vertex count past the element's end", false, [](DgnElement& e) { e->raw_data[36] = 10; }, 2, 3, 0,
       id + "wczytany częściowo (wczytano 3 z 10 wierzchołków): element jest za krótki na liczbę wierzchołków, "
            "którą podaje (10)"},
      {"linkages said to begin past the element's end", true,
       [](DgnElement& e) {
         e->raw_data[30] = 0xFF;
         e->raw_data[31] = 0x7F;
       },
       2, 3, 0,
       id + "wczytany częściowo (bez danych dodatkowych): początek danych dodatkowych elementu (linkage) leży poza "
            "elementem"},
      {"no vertices", false, [](DgnElement& e) { e->raw_data[36] = e->raw_data[37] = 0; }, 1, 2, 0,
       id + "pominięty: linia ma mniej niż dwa wierzchołki"},
      {"undamaged, with its record", true, [](DgnElement&) {}, 2, 3, 1001, ""},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1), P(2, 0)});
    const std::uint8_t rec[12] = {0xE9, 0x03};
    const auto layer = LayerRecordLinkage(rec);
    if (c.record) f.w.AddLinkage(ls, layer.data(), layer.size());
    c.damage(ls);
    EXPECT_TRUE(f.w.Write(ls));
    auto after = f.w.MultiPoint(DGNT_LINE_STRING, {P(5, 5), P(6, 6)});
    EXPECT_TRUE(f.w.Write(after));
    Boxes boxes;
    Imported r = ImportFixture(f);
    EXPECT_EQ(r.rc, kDgnRead) << c.what;
    EXPECT_TRUE(boxes.calls.empty()) << c.what;
    EXPECT_EQ(r.log, c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said}) << c.what;
    const auto els = r.Elements();
    ASSERT_EQ(els.size(), c.read) << c.what;
    EXPECT_EQ(As<TMBLineElement>(els[0])->Points().size(), c.vertices) << c.what;
    // (a record among linkages the library left out gives no type)
    EXPECT_EQ(els[0]->Getobiekt_typid(), c.type) << c.what;
  }
  // an arc of a chain the library cannot stroke leaves the chain (it once gave ten points at 0, 0)
  Fixture f;
  std::vector<DgnElement> cx;
  cx.push_back(f.w.MultiPoint(DGNT_LINE, {P(10, 10), P(14, 10)}));
  cx.push_back(f.w.Arc(DGNT_ARC, 14, 12, 0, 0, 0, -90, 180));
  auto chain = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, cx);
  EXPECT_TRUE(f.w.WriteGroup(chain, cx));
  Imported r = ImportFixture(f);
  EXPECT_EQ(r.log, std::vector<std::string>{"Element nr " + std::to_string(first + 2) +
                                            ":element typu 16 pominięty: łuk ma oś długości 0"});
  const auto els = r.Elements();
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(As<TMBLineElement>(els[0])->Points(), (DPoint2dVector{{10, 10}, {14, 10}}));
}
