/*
 * Exercises an ordered attribute set whose values own lists of placements, a small notice struct
 * with a fixed layout, and a document link that turns into text and into a 36-byte record. The set
 * and value tests follow ownership and order: what survives a replacement, a removal or a deep
 * copy, and when a placement list is released. The link tests follow one record through its
 * setters, comparison, assignment and byte form, where version and kind decide how much of each
 * part is kept. Each test builds its own objects, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "vqad/vqmodel/hostnotice.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// --- attribute set ------------------------------------------------------------------------------

TEST(VqModelAtryb, EmptySetAndAbsentIds) {
  TVQAtryb a;
  EXPECT_EQ(a.get(7), nullptr);
  EXPECT_EQ(a.FindPosition(7), -1);
  EXPECT_EQ(a.get_pair().first, nullptr);
  EXPECT_EQ(a.get_pair().second, nullptr);
  EXPECT_EQ(a.GetPlacement(7, 0), nullptr);
  EXPECT_FALSE(a.Remove(7));
}

TEST(VqModelAtryb, AddGetOrCreateSetTextAndPlacements) {
  const DPoint2d p(1, 2);
  // How each operation treats an existing value with a placement.
  struct Case {
    const char* op;
    bool keepsPlacements;
    const char* text;
  } cases[] = {{"Add", false, "new"}, {"GetOrCreate", false, ""}, {"SetText", true, "new"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    TVQAtryb a;
    // The placement makes it visible whether the operation drops the list. Id 2 is added
    // afterwards so that position 0 for 103 proves the value kept its slot and was not removed and
    // appended again.
    a.Add(103, "old")->AddPlacement(&p, 0.5, 3);
    a.Add(2, "x");
    TVQAtrybValue* v = nullptr;
    // Exactly one of the three branches runs per case. With a misspelt op, v would stay null and
    // the assertion against a.get(103) would stop the test.
    if (std::strcmp(c.op, "Add") == 0) v = a.Add(103, "new");
    if (std::strcmp(c.op, "GetOrCreate") == 0) v = a.GetOrCreate(103);
    if (std::strcmp(c.op, "SetText") == 0) v = a.SetText(103, "new");
    ASSERT_EQ(v, a.get(103));
    EXPECT_EQ(a.Count(), 2u);  // at most one value per id, order kept
    EXPECT_EQ(a.FindPosition(103), 0);
    EXPECT_EQ(v->text, c.text);
    EXPECT_EQ(v->PlacementCount(), c.keepsPlacements ? 1u : 0u);
    if (!c.keepsPlacements) {
      EXPECT_EQ(v->Placements(), nullptr);  // list released
    }
  }
  TVQAtryb a;
  a.SetText(5, "five");  // absent: added
  ASSERT_NE(a.get(5), nullptr);
  EXPECT_EQ(a.get(5)->text, "five");
}

TEST(VqModelAtryb, RemoveKeepsOrderOfTheOthers) {
  TVQAtryb a;
  for (std::uint16_t id : {1, 2, 3, 4}) a.Add(id, std::to_string(id));
  const DPoint2d p(0, 0);
  // The value about to be removed owns a placement list, so removal is tried on more than a bare
  // text.
  a.get(3)->AddPlacement(&p, 0, 15);
  EXPECT_TRUE(a.Remove(3));
  EXPECT_FALSE(a.Remove(3));
  std::vector<std::uint16_t> ids;
  // get_pair gives a half-open range over the stored value pointers, hence the double dereference
  // to reach the id.
  for (auto it = a.get_pair().first; it != a.get_pair().second; ++it) ids.push_back((*it)->id);
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 4}));
  ids.clear();
  for (const auto& v : a.Values()) ids.push_back(v->id);
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 4}));
  a.Clear();
  EXPECT_TRUE(a.Empty());
}

TEST(VqModelAtryb, AssignAndCopyAreDeepAndOrdered) {
  TVQAtryb src;
  src.Add(9, "nine");
  TVQAtrybValue* v = src.Add(1, "one");
  const DPoint2d p(10, 20), anchor(11, 21);
  v->AddPlacementWithAnchor(&p, &anchor, 2, 0.25);
  // Set by hand after construction, so a copy that rebuilt the flags from anchor, leader mode and
  // justification would lose it.
  v->GetPlacement(0)->flags |= TVQAtrybXYElement::kExtraFlag;

  TVQAtryb dst;
  // Id 77 exists only in the target, which tells replacing from merging: after Assign it must be
  // gone.
  dst.Add(77, "gone");
  dst.Assign(src);
  EXPECT_EQ(dst, src);
  EXPECT_EQ(dst.get(77), nullptr);
  // Id 9 was added before id 1 and still comes first, so copies follow insertion order and are not
  // sorted by id.
  EXPECT_EQ(dst.Values()[0]->id, 9);
  ASSERT_NE(dst.GetPlacement(1, 0), nullptr);
  // Equal content at different addresses shows a deep copy. Moving the copy's x to 99 below must
  // therefore leave the source at 10.
  EXPECT_NE(dst.GetPlacement(1, 0), src.GetPlacement(1, 0));
  EXPECT_TRUE(dst.GetPlacement(1, 0)->flags & TVQAtrybXYElement::kExtraFlag);  // bit 3 copied
  dst.GetPlacement(1, 0)->point.x = 99;
  EXPECT_EQ(src.GetPlacement(1, 0)->point.x, 10);
  EXPECT_FALSE(dst == src);

  TVQAtryb copy(src);
  EXPECT_EQ(copy, src);
  copy = copy;  // self-assignment keeps the values
  EXPECT_EQ(copy, src);
  EXPECT_EQ(src.GetPlacement(1, 1), nullptr);  // index == count
}

TEST(VqModelAtrybValue, PlacementConstruction) {
  TVQAtrybValue v;
  EXPECT_EQ(v.id, 0);
  v.AddPlacement(nullptr, 1.0, 3);
  EXPECT_EQ(v.Placements(), nullptr);  // null point: no list made
  EXPECT_EQ(v.getbounds_xy().first, nullptr);

  const DPoint2d p(1, 1);
  // 0x27 & 0x0F is 7, and the dropped 0x20 must not disturb the other flags.
  v.AddPlacement(&p, 1.5, 0x27);  // only the low 4 bits are the justification
  // Justification occupies the high four bits of flags, so 15 alone gives 15 << 4 = 0xF0.
  v.AddPlacementAt(DPoint2d(2, 2), 0.0, 15);
  v.AddPlacementWithAnchor(&p, nullptr, 3, 0.75);
  const DPoint2d anchor(5, 6);
  // 0x0E is binary 1110 and reads back as leader mode 2, its two low bits. The higher bits must
  // not spill into the neighbouring flags.
  v.AddPlacementWithAnchor(&p, &anchor, 0x0E, 0.0);
  ASSERT_EQ(v.PlacementCount(), 4u);
  EXPECT_EQ(v.GetPlacement(0)->GetJustification(), 7);
  EXPECT_FALSE(v.GetPlacement(0)->HasAnchor());
  EXPECT_FLOAT_EQ(v.GetPlacement(0)->angle, 1.5f);
  EXPECT_EQ(v.GetPlacement(1)->flags, 0xF0);
  // Without an anchor: has-anchor clear, leader mode 0, zero anchor, justification 15.
  const TVQAtrybXYElement* noAnchor = v.GetPlacement(2);
  EXPECT_EQ(noAnchor->flags, 0xF0);
  EXPECT_EQ(noAnchor->anchor, DPoint2d(0, 0));
  const TVQAtrybXYElement* withAnchor = v.GetPlacement(3);
  EXPECT_TRUE(withAnchor->HasAnchor());
  EXPECT_EQ(withAnchor->GetLeaderMode(), 2);
  EXPECT_EQ(withAnchor->GetJustification(), 15);
  EXPECT_EQ(withAnchor->anchor, anchor);
  EXPECT_EQ(v.GetPlacement(4), nullptr);
  auto [first, end] = v.getbounds_xy();
  EXPECT_EQ(end - first, 4);
}

TEST(VqModelAtrybValue, RemoveAndClearPlacements) {
  TVQAtrybValue v(3, "t");
  for (int i = 0; i < 3; ++i) v.AddPlacementAt(DPoint2d(i, i), 0, 15);
  TVQAtrybXYElement stranger;
  v.RemovePlacement(&stranger);  // not in the list: nothing
  EXPECT_EQ(v.PlacementCount(), 3u);
  // Removing the middle of (0,0), (1,1), (2,2) closes the gap, so the last one moves from index 2
  // to index 1.
  v.RemovePlacement(v.GetPlacement(1));
  ASSERT_EQ(v.PlacementCount(), 2u);
  EXPECT_EQ(v.GetPlacement(1)->point, DPoint2d(2, 2));
  // The argument decides whether the list itself is released. Callers can tell the results apart,
  // because Placements() is null only after the second form.
  v.ClearPlacements(false);
  EXPECT_NE(v.Placements(), nullptr);  // empty list stays
  EXPECT_EQ(v.PlacementCount(), 0u);
  v.ClearPlacements(true);
  EXPECT_EQ(v.Placements(), nullptr);
  v.AddPlacementAt(DPoint2d(1, 1), 0, 1);
  v.Reset();
  EXPECT_EQ(v.text, "");
  EXPECT_EQ(v.Placements(), nullptr);
}

TEST(VqModelAtrybValue, CopyPlacementsReplaceOrAppend) {
  TVQAtrybValue src(1), dst(2, "own");
  src.AddPlacementAt(DPoint2d(1, 0), 0, 1);
  src.AddPlacementAt(DPoint2d(2, 0), 0, 2);
  dst.AddPlacementAt(DPoint2d(9, 9), 0, 9);

  // With true the source is appended after the target's own placements: 1 + 2 = 3.
  dst.CopyPlacements(src.Placements(), true);
  ASSERT_EQ(dst.PlacementCount(), 3u);
  EXPECT_EQ(dst.GetPlacement(0)->point, DPoint2d(9, 9));
  EXPECT_EQ(dst.GetPlacement(2)->point, DPoint2d(2, 0));

  // With false the target's placements are replaced, which leaves 2 and not 5.
  dst.CopyPlacements(src.Placements(), false);
  ASSERT_EQ(dst.PlacementCount(), 2u);
  EXPECT_EQ(dst.GetPlacement(0)->point, DPoint2d(1, 0));

  dst.CopyPlacements(dst.Placements(), true);  // own list: doubled, not corrupted
  EXPECT_EQ(dst.PlacementCount(), 4u);

  // A null source without append empties the target and releases its list, here dropping the four
  // placements from the step before.
  dst.CopyPlacements(nullptr, false);
  EXPECT_EQ(dst.Placements(), nullptr);

  TVQAtrybValue assigned(5, "x");
  assigned.Assign(src);
  EXPECT_EQ(assigned.id, 5);  // the id stays
  EXPECT_EQ(assigned.PlacementCount(), 2u);
  TVQAtrybValue copied(src);
  EXPECT_EQ(copied, src);
}

// --- host notice ---------------------------------------------------------------------------------

TEST(VqModelHostNotice, Layout) {
  const THostNotice n(kNoticeFenceChanged, 1);
  EXPECT_EQ(n.code, 12);
  EXPECT_EQ(n.reserved, 0);
  EXPECT_EQ(n.value, 1);
  // The offsets are pinned because inserting or reordering a member would move value away from
  // byte 8 for anyone who reads the struct by position.
  EXPECT_EQ(offsetof(THostNotice, code), 0u);
  EXPECT_EQ(offsetof(THostNotice, value), 8u);
}

// --- document link ------------------------------------------------------------------------------

OperatLink Link(std::int16_t year, std::int16_t number, const char* mainPart = "", const char* extra = "",
                std::int16_t sub = 0, std::uint8_t kind = 0) {
  OperatLink l;
  // Kind goes first because it sets the part limits: set after the parts, a 16-character main part
  // would already have been cut to 9.
  l.SetKind(kind);
  l.SetYear(year);
  l.SetNumber(number);
  l.SetMainPart(mainPart);
  l.SetExtraPart(extra);
  l.SetSubNumber(sub);
  return l;
}

TEST(VqModelOperatLink, Construction) {
  OperatLink l;
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.ToText(), "");
  EXPECT_EQ(l.GetPartsText(), "");
  EXPECT_EQ(l.GetKind(), 0);
  EXPECT_EQ(l.GetSubNumber(), 0);
  EXPECT_EQ(l.version, 3);
  std::uint8_t bytes[36];
  l.WriteBytes(bytes);
  // Byte 23 holds the version, the one non-zero byte of an empty link.
  for (std::size_t i = 0; i < 36; ++i) EXPECT_EQ(bytes[i], i == 23 ? 3 : 0) << i;
}

TEST(VqModelOperatLink, TextForms) {
  // A dot appears only between two non-empty parts, a dash only after some part, and the
  // underscore only with a non-zero sub-number. A year or number of 0 empties both texts, even
  // when parts are set. 40000 does not fit a signed 16-bit year and is stored as -25536, yet must
  // print as 40000.
  struct Case {
    OperatLink link;
    const char* parts;
    const char* text;
  } cases[] = {
      {Link(2019, 56, "P", "1234"), "P.1234", "P.1234-56/2019"},
      {Link(2019, 56, "P", "1234", 2), "P.1234", "P.1234-56/2019_2"},
      {Link(2019, 56), "", "56/2019"},
      {Link(2011, 12, "", "X"), "X", "X-12/2011"},
      {Link(2011, 12, "ABC", "1", 2), "ABC.1", "ABC.1-12/2011_2"},
      {Link(0, 56, "P", "1"), "", ""},
      {Link(2019, 0, "P", "1"), "", ""},
      {Link(static_cast<std::int16_t>(40000), 7), "", "7/40000"},  // unsigned print
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.link.GetPartsText(), c.parts);
    EXPECT_EQ(c.link.ToText(), c.text);
  }
}

TEST(VqModelOperatLink, PartLimitsByKindAndVersion) {
  // Kind 0 keeps 9 characters of the main part and 7 of the extra part, which together fill the
  // 16-byte text area.
  OperatLink k0 = Link(1, 1, "ABCDEFGHIJKL", "1234567890");
  EXPECT_EQ(k0.GetMainPart(), "ABCDEFGHI");
  EXPECT_EQ(k0.GetExtraPart(), "1234567");

  // Kind 1 gives all 16 bytes to the main part, so nothing is left for the extra part.
  OperatLink k1 = Link(1, 1, "ABCDEFGHIJKLMNOPQ", "123", 0, 1);
  EXPECT_EQ(k1.GetKind(), 1);
  EXPECT_EQ(k1.GetMainPart(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(k1.GetExtraPart(), "");

  OperatLink crlf = Link(1, 1, "AB\r\nCDEFGHIJ");
  EXPECT_EQ(crlf.GetMainPart(), "ABCDEFG");  // CR LF among the first 9 dropped

  // The extra part is stored directly behind the main part. Shortening the main part from 8
  // characters to 1 must therefore move XY down to text[1].
  OperatLink again = Link(1, 1, "LONGMAIN", "XY");
  again.SetMainPart("S");
  EXPECT_EQ(again.GetMainPart(), "S");
  EXPECT_EQ(again.GetExtraPart(), "XY");
  EXPECT_EQ(again.text[1], 'X');

  OperatLink v1;
  // Version 1 ignores kind and sub-number but allows 8 extra characters. With 9 in the main part
  // that makes 17, one more than the text area, so the last one lands in the kind byte; GetKind
  // must not read that byte as a kind here.
  v1.version = 1;
  v1.SetKind(1);
  EXPECT_EQ(v1.GetKind(), 0);
  v1.SetSubNumber(5);
  EXPECT_EQ(v1.GetSubNumber(), 0);
  v1.SetMainPart("123456789");
  v1.SetExtraPart("ABCDEFGHIJ");
  EXPECT_EQ(v1.GetExtraPart(), "ABCDEFGH");
  EXPECT_EQ(v1.kind, 'H');  // the last character sits in byte 22

  OperatLink v2;
  // Version 2 lies between the two: it honours the kind but still has no sub-number.
  v2.version = 2;
  v2.SetSubNumber(5);
  EXPECT_EQ(v2.GetSubNumber(), 0);
  v2.SetKind(1);
  EXPECT_EQ(v2.GetKind(), 1);
}

TEST(VqModelOperatLink, OrderAndInequality) {
  // Each pair: first sorts before second.
  const std::pair<OperatLink, OperatLink> ordered[] = {
      {Link(2011, 1), Link(static_cast<std::int16_t>(40000), 1)},
      {Link(2020, 9, "Z"), Link(2000, 1, "", "", 0, 1)},  // kind first
      {Link(2011, 1), Link(2011, 2)},
      {Link(2011, 1, "AB"), Link(2011, 1, "ABC")},  // prefix first
      {Link(2011, 1, "AB", "Z", 1), Link(2011, 1, "AB", "A", 2)},  // sub-number before extra
      {Link(2011, 1, "AB", "A"), Link(2011, 1, "AB", "B")},
      {Link(2011, 1, "A"), Link(2011, 1, "\xC5\x81")},  // unsigned bytes
  };
  // Both directions are checked, so a comparison that returned true for every pair would fail. The
  // first pair needs an unsigned year: as a signed number, 40000 would be -25536 and sort before
  // 2011.
  for (const auto& [a, b] : ordered) {
    SCOPED_TRACE(a.ToText() + " < " + b.ToText());
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a != b);
  }
  OperatLink x = Link(2011, 12, "A", "B", 3), y = Link(2011, 12, "A", "B", 3);
  // Host value, host flag and unused bytes stay outside the comparison, so y still counts as the
  // same link as x.
  y.hostValue = 77;
  y.hostFlag = 1;
  y.unused2[0] = 5;
  EXPECT_FALSE(x != y);
  EXPECT_FALSE(x < y);
  EXPECT_FALSE(y < x);
}

TEST(VqModelOperatLink, AssignmentThroughTheSetters) {
  OperatLink src = Link(2011, 12, "MAIN", "EXT", 4, 0);
  src.hostValue = 123;
  src.hostFlag = 9;
  OperatLink dst;
  dst.hostValue = 555;
  dst = src;
  EXPECT_FALSE(dst != src);
  EXPECT_EQ(dst.hostValue, 555u);  // the target keeps its host value
  EXPECT_EQ(dst.hostFlag, 9);

  OperatLink v1;
  v1.version = 1;
  // The target's version governs what it can take, so sub-number 4 is dropped while the main part
  // still arrives.
  v1 = src;
  EXPECT_EQ(v1.version, 1);
  EXPECT_EQ(v1.GetSubNumber(), 0);  // version 1 has none
  EXPECT_EQ(v1.GetMainPart(), "MAIN");

  OperatLink zudp = Link(2020, 1, "0123456789ABCDEF", "", 0, 1);
  OperatLink k0 = Link(1, 1, "OLD", "OLDX");
  k0 = zudp;  // kind set first, so the long main part fits
  EXPECT_EQ(k0.GetMainPart(), "0123456789ABCDEF");
  EXPECT_EQ(k0.GetKind(), 1);
  // Going back from kind 1 to kind 0 must restore the 9-character limit and make room for the
  // extra part again.
  k0 = Link(2021, 2, "LONGERTHANNINE", "E");
  EXPECT_EQ(k0.GetKind(), 0);
  EXPECT_EQ(k0.GetMainPart(), "LONGERTHA");
  EXPECT_EQ(k0.GetExtraPart(), "E");
}

TEST(VqModelOperatLink, ClearKeepsHostValue) {
  OperatLink l = Link(2011, 12, "A", "B", 3);
  // Set to 2 so that the return to 3 in Clear can be seen.
  l.version = 2;
  l.hostValue = 42;
  l.hostFlag = 1;
  l.Clear();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.version, 3);
  EXPECT_EQ(l.hostValue, 42u);
  EXPECT_EQ(l.hostFlag, 0);
  EXPECT_EQ(l.GetMainPart(), "");
}

TEST(VqModelOperatLink, BytesRoundTrip) {
  OperatLink l = Link(2019, 56, "P", "1234", 2);
  // Four different bytes reveal the order: stored low byte first, 4 lands in byte 28 and 1 in byte
  // 31.
  l.hostValue = 0x01020304;
  l.hostFlag = 7;
  std::uint8_t b[36];
  l.WriteBytes(b);
  // 2019 is 0x07E3, so byte 0 holds 0xE3 and byte 1 holds 0x07.
  EXPECT_EQ(b[0] | (b[1] << 8), 2019);
  EXPECT_EQ(b[2] | (b[3] << 8), 56);
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 4);
  EXPECT_EQ(b[6], 'P');
  EXPECT_EQ(b[7], '1');
  EXPECT_EQ(b[23], 3);
  EXPECT_EQ(b[24], 2);
  EXPECT_EQ(b[28], 4);
  EXPECT_EQ(b[31], 1);
  EXPECT_EQ(b[32], 7);
  const OperatLink full = OperatLink::ReadBytes(b, 36);
  // Compares raw memory, because != skips the host fields and would not notice if the byte form
  // lost them.
  EXPECT_EQ(std::memcmp(&full, &l, sizeof l), 0);
  // 26 bytes reach just past the sub-number at bytes 24 and 25, so the host fields further on stay
  // zero.
  const OperatLink sig = OperatLink::ReadBytes(b, 26);  // the linkage form: signature only
  EXPECT_FALSE(sig != l);
  EXPECT_EQ(sig.hostValue, 0u);
  EXPECT_EQ(sig.hostFlag, 0);
  EXPECT_TRUE(OperatLink::ReadBytes(nullptr, 36).IsEmpty());
}

TEST(VqModelOperatLink, CorruptLengthsStayInsideTheRecord) {
  std::uint8_t b[36] = {};
  b[0] = 1;
  b[2] = 1;
  b[4] = 200;  // main length past the text area
  b[5] = 200;
  b[23] = 3;
  std::memset(b + 6, 'A', 16);
  const OperatLink l = OperatLink::ReadBytes(b, 36);
  // Reading clamps to the 16-byte text area, not to the 9 characters that the setter allows for
  // kind 0. The main part uses up the whole area, so the extra part comes out empty whatever its
  // stored length says.
  EXPECT_EQ(l.GetMainPart().size(), 16u);
  EXPECT_EQ(l.GetExtraPart(), "");
  EXPECT_EQ(l.ToText(), "AAAAAAAAAAAAAAAA-1/1");
}

}  // namespace
