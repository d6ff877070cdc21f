// Linkages: the walk over attribute data, the suite's five layouts, the line-style name table,
// and what the import does with each linkage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "dgn_fixture.h"
#include "vqshared/host_binding.h"
#include "vqdgn/import/linkage_import.h"
#include "vqad/model/mb_line.h"
#include "vqad/vqmodel/operatlink.h"
#include "resbank/rsc_dictionary.h"
#include "vqdgn/linkages/style_table.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<std::uint8_t> out;
  for (int b : v) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::vector<Linkage> Walk(const std::vector<std::uint8_t>& data) {
  std::vector<Linkage> out;
  LinkageWalk w(data.data(), data.size());
  for (Linkage l; w.Next(l);) out.push_back(l);
  return out;
}

// The table element's bytes as the import collects them.
LineStyleNameTable TableOf(const std::vector<StyleTableElement>& els) {
  LineStyleNameTable t;
  for (const auto& e : els) EXPECT_TRUE(t.AddIfTable(e.data(), e.size()));
  return t;
}

}  // namespace

TEST(DgnLinkages, TheSuitesLayoutsByteForByte) {
  const auto style = LineStyleLinkage(12 + 8);
  EXPECT_EQ(std::vector<std::uint8_t>(style.begin(), style.end()), Bytes({0x03, 0x10, 0xF9, 0x79, 0xEC, 0xFF, 0xFF, 0xFF}));
  const auto marker = TextMarkerLinkage();
  EXPECT_EQ(std::vector<std::uint8_t>(marker.begin(), marker.end()),
            Bytes({0x07, 0x10, 0xD4, 0x80, 0x08, 0x00, 0xC0, 0x65, 0x52, 0, 0, 0, 0, 0, 0, 0}));
  const auto attrs = MzAttributesLinkage(-1, 2, -5, -5);
  EXPECT_EQ(std::vector<std::uint8_t>(attrs.begin(), attrs.end()),
            Bytes({0x07, 0x10, 0x93, 0x27, 10, 1, 0xFF, 0xFF, 2, 0, 0xFB, 0xFF, 0, 0, 0, 0}));
  const std::uint8_t rec[12] = {0xE9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto layer = LayerRecordLinkage(rec);
  EXPECT_EQ(Read16(layer.data()), 0x1007);
  EXPECT_EQ(Read16(layer.data() + 2), 0x46CE);
  EXPECT_EQ(std::memcmp(layer.data() + 4, rec, 12), 0);
  OperatLink link;
  link.SetYear(2001);
  link.SetNumber(17);
  link.SetMainPart("P.1");
  const auto op = OperatLinkage(link);
  EXPECT_EQ(Read16(op.data()), 0x100F);
  EXPECT_EQ(Read16(op.data() + 2), 0x07D9);
  EXPECT_EQ(OperatLink::ReadBytes(op.data() + 4, OperatLink::kRecordSize), link);
  EXPECT_EQ(op[30], 0);
  EXPECT_EQ(op[31], 0);

  // Read back.
  EXPECT_EQ(LineStyleCodeFromData(style.data() + 4, 4), 20);
  const auto m = MzAttributesFromData(attrs.data() + 4, 12);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->a111, -1);
  EXPECT_EQ(m->a109, -5);
  EXPECT_EQ(TextSlantFromData(marker.data() + 4, 12), 15.0);
}

TEST(DgnLinkages, LineStyleCodesOfEveryKeyIncludingTheLowestOne) {
  struct Case {
    std::vector<std::uint8_t> key;
    std::int32_t code;
  };
  const std::vector<Case> cases = {
      {{0xEC, 0xFF, 0xFF, 0xFF}, 20},
      {{0x00, 0x00, 0x00, 0x00}, 0},
      {{0x01, 0x00, 0x00, 0x00}, -1},
      {{0x01, 0x00, 0x00, 0x80}, INT32_MAX},
      // -(-2^31) has no 32-bit value: the key stands for itself
      {{0x00, 0x00, 0x00, 0x80}, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(LineStyleCodeFromData(c.key.data(), c.key.size()), c.code);
  EXPECT_EQ(LineStyleCodeFromData(cases[0].key.data(), 3), std::nullopt);
}

TEST(DgnLinkages, TheWalkStopsAtTheBytesThere) {
  // zero words between linkages are skipped
  auto two = Walk(Bytes({0, 0, 0x02, 0x10, 0x41, 0x00, 7, 8, 0, 0, 0x01, 0x10, 0x33, 0x22}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].id, 0x41);
  EXPECT_EQ(two[0].dataBytes, 2u);
  EXPECT_EQ(two[1].id, 0x2233);
  EXPECT_EQ(two[1].dataBytes, 0u);
  // a linkage longer than the data ends the walk; the ones before it stay
  auto cut = Walk(Bytes({0x02, 0x10, 0x41, 0x00, 7, 8, 0x09, 0x10, 0x44, 0x33, 1, 2}));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].id, 0x41);
  // a header with no words gives nothing; a lone byte ends the walk
  EXPECT_TRUE(Walk(Bytes({0x00, 0x10, 0x02})).empty());
  EXPECT_TRUE(Walk(Bytes({0xFF, 0x10})).empty());
  EXPECT_FALSE(FindUserLinkage(0x4433, Bytes({0x09, 0x10, 0x44, 0x33}).data(), 4, 16));
}

TEST(DgnLinkages, StyleTableWritingAndReading) {
  LineStyleTableBuilder b;
  b.Add(30, "{ Gas Line }");
  b.Add(20, "219-500");
  b.Add(30, "{ Gas Line }");  // twice: one record
  auto one = b.Build();
  ASSERT_EQ(one.size(), 1u);
  const StyleTableElement& e = one[0];
  EXPECT_EQ(Bytes({e[0], e[1], e[2], e[3]}), Bytes({0x17, 0x42, 0xF6, 0x02}));
  EXPECT_EQ(Read16(e.data() + 30), 744);
  EXPECT_EQ(Read16(e.data() + 32), 0x0700);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(e.data() + 40)), -20);  // sorted by code
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data() + 44)), "219-500");
  EXPECT_EQ(Read16(e.data() + 38), (4 + 7 + 1) + (4 + 12 + 1));
  LineStyleNameTable t = TableOf(one);
  const auto k30 = LineStyleLinkage(30);
  EXPECT_EQ(t.Find(k30.data() + 4), "{ Gas Line }");

  // 63 characters: no zero byte, the next record follows at once; 70: cut to 63, 7 zeros.
  LineStyleTableBuilder lng;
  lng.Add(10, std::string(63, 'a'));
  lng.Add(11, std::string(70, 'b'));
  lng.Add(12, "c");
  auto el = lng.Build();
  ASSERT_EQ(el.size(), 1u);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(el[0].data() + 40 + 67)), -11);
  EXPECT_EQ(el[0][40 + 67 + 4 + 63], 0);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(el[0].data() + 40 + 67 + 74)), -12);
  LineStyleNameTable lt = TableOf(el);
  EXPECT_EQ(lt.Find(LineStyleLinkage(10).data() + 4), std::string(63, 'a'));
  EXPECT_EQ(lt.Find(LineStyleLinkage(11).data() + 4), std::string(63, 'b'));

  // More than 1480 record bytes spill into a second element, starting with the one that did not fit.
  LineStyleTableBuilder many;
  for (int i = 0; i < 40; ++i) many.Add(static_cast<std::uint16_t>(100 + i), std::string(40, 'x'));
  auto spill = many.Build();
  ASSERT_EQ(spill.size(), 2u);
  const int fit = 1480 / 45;
  EXPECT_EQ(static_cast<std::int32_t>(Read32(spill[1].data() + 40)), -(100 + fit));
  EXPECT_TRUE(LineStyleTableBuilder().Build().empty());

  // A key inside another record's name is found there first.
  LineStyleNameTable inside;
  StyleTableElement raw = spill[0];
  const auto key = LineStyleLinkage(7);
  std::memcpy(raw.data() + 46, key.data() + 4, 4);
  raw[50] = 'Z';
  raw[51] = 0;
  inside.AddIfTable(raw.data(), raw.size());
  EXPECT_EQ(inside.Find(key.data() + 4), "Z");
}

namespace {

// A file with a style table and line strings that refer to its styles.
struct StyleFile : Fixture {
  StyleFile() {
    LineStyleTableBuilder b;
    b.Add(20, "znany");
    b.Add(21, "nieznany");
    for (const auto& e : b.Build()) EXPECT_TRUE(w.WriteRaw(e.data(), e.size()));
  }
  void Line(int dgnStyle, std::optional<std::uint16_t> code) {
    auto el = w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1), P(2, 0)}, {1, 0, 0, dgnStyle});
    if (code) {
      const auto l = LineStyleLinkage(*code);
      w.AddLinkage(el, l.data(), l.size());
    }
    EXPECT_TRUE(w.Write(el));
  }
};

}  // namespace

TEST(DgnLinkages, LineStylesThroughTheTable) {
  auto& g = VQadGlobal();
  g.styleId = [](const std::string& name) { return name == "znany" ? 12 : 0; };
  StyleFile f;
  f.Line(3, 20);   // known name
  f.Line(3, 21);   // unknown name
  f.Line(7, std::nullopt);
  f.Line(5, 99);   // code not in the table: the DGN style
  Imported r = ImportFixture(f);
  g.styleId = nullptr;
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 4u);
  EXPECT_EQ(els[0]->style, 12);
  // the reference is kept raw as well
  ASSERT_NE(els[0]->Hasattribdata()->get(kLinkLineStyle), nullptr);
  EXPECT_EQ(*els[0]->Hasattribdata()->get(kLinkLineStyle), Bytes({0xEC, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(els[1]->style, 0);
  const auto* name = els[1]->Hasattribdata()->get(kAttrUnknownStyleName);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->begin(), name->end()), "nieznany");
  EXPECT_EQ(els[2]->style, 7);
  EXPECT_EQ(els[3]->style, 5);
}

TEST(DgnLinkages, OperatLinksDrawingDataAndRawLinkages) {
  OperatLink link;
  link.SetYear(1999);
  link.SetNumber(42);
  link.SetMainPart("ZUD");
  Fixture f;
  const auto op = OperatLinkage(link);
  const std::uint8_t rec[12] = {0xE9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto layer = LayerRecordLinkage(rec);
  const auto attrs = MzAttributesLinkage(1, 2, 3, 4);
  auto a = f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 1)});
  f.w.AddLinkage(a, op.data(), op.size());
  f.w.AddLinkage(a, layer.data(), layer.size());
  f.w.AddLinkage(a, attrs.data(), attrs.size());
  EXPECT_TRUE(f.w.Write(a));
  for (int v : {1, 2}) {
    auto d = f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 1)});
    const auto block = Bytes({0x03, 0x10, 0xD1, 0x46, v, v, v, v});
    f.w.AddLinkage(d, block.data(), block.size());
    EXPECT_TRUE(f.w.Write(d));
  }
  f.Close();

  // With a dictionary the link becomes the element's document.
  rsc::TRscDictionary dictionary;
  rscLib = &dictionary;
  Imported with = ImportFile(f.path());
  rscLib = nullptr;
  auto els = with.Elements();
  ASSERT_EQ(els.size(), 3u);
  OperatLink got;
  ASSERT_TRUE(els[0]->GetDokSygn(&got, 'K'));
  EXPECT_EQ(got, link);
  EXPECT_EQ(els[0]->Hasattribdata()->get(kLinkOperat), nullptr);
  EXPECT_EQ(*els[0]->Hasattribdata()->get(kLinkLayerRecord), std::vector<std::uint8_t>(rec, rec + 12));
  std::uint8_t back[12];
  EXPECT_TRUE(els[0]->GetCCElem(back));
  EXPECT_EQ(els[0]->Hasattribdata()->get(kLinkMzAttributes)->size(), 12u);
  // The later drawing-data linkage wins; nothing of it stays on the element.
  EXPECT_EQ(with.d().linkageBlock, Bytes({2, 2, 2, 2}));
  EXPECT_TRUE(els[2]->Hasattribdata() == nullptr || els[2]->Hasattribdata()->empty());

  // Without one the link stays raw and the document empty.
  Imported without = ImportFile(f.path());
  auto raw = without.Elements();
  EXPECT_FALSE(raw[0]->GetDokSygn(&got, 'K'));
  const auto* kept = raw[0]->Hasattribdata()->get(kLinkOperat);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, std::vector<std::uint8_t>(op.begin() + 4, op.end()));
}
