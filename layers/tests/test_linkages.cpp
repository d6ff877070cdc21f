// AO, AS and CCID records on elements: forms, older data, presence, and unbound procedures.
#include <algorithm>
#include <cstring>

#include "veduzor_test_support.h"

namespace {

using vtest::Line;

class Linkages : public ::testing::Test {
 protected:
  void SetUp() override { vtest::UseRealLinkages(); }
  void TearDown() override { veduzor::Linkage() = {}; }
  // An element without attribute data and one without this record both give an empty vector, as
  // would a record of length zero.
  static std::vector<std::uint8_t> Stored(const TMBElement& el, int id) {
    const TAttribDataContainer* c = el.Hasattribdata();
    const std::vector<std::uint8_t>* v = c ? c->get(static_cast<std::uint16_t>(id)) : nullptr;
    return v ? *v : std::vector<std::uint8_t>{};
  }
};

TEST_F(Linkages, AOShortAndLongFormsCarryTheirMarks) {
  // With flags 0 the record is stored as its first 32 bytes, with flags 1 as the full 44. operat2
  // lies past byte 32, so the short form loses the 22.
  for (const std::uint8_t flags : {0, 1}) {
    auto el = Line();
    AOLinkage a;
    a.flags = flags;
    a.operat1 = 11;
    a.operat2 = 22;
    ASSERT_EQ(_appendAttrAO(el.get(), &a), 0);
    const std::vector<std::uint8_t> stored = Stored(*el, kLinkageAO);
    ASSERT_EQ(stored.size(), flags ? 44u : 32u);
    EXPECT_EQ(stored[0], 201);
    EXPECT_EQ(stored[1], 0);
    EXPECT_EQ(stored[2], 'r');
    EXPECT_EQ(stored[3], 'e');
    EXPECT_EQ(stored[16], 'v');
    AOLinkage back;
    // Filled with 0x5A first, so a zero found later was written by the extract and is not left
    // over from construction.
    std::memset(static_cast<void*>(&back), 0x5A, sizeof back);
    ASSERT_EQ(_extractAttrAO(el.get(), &back), 0);
    EXPECT_EQ(back.operat1, 11u);
    EXPECT_EQ(back.operat2, flags ? 22u : 0u) << "the short form reads back with bytes 32-43 zero";
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&back);
    for (int i = 32; i < 44 && !flags; ++i) {
      EXPECT_EQ(raw[i], 0) << i;
    }
    EXPECT_DOUBLE_EQ(_extractIdOp(el.get()), 11.0);
  }
}

// Stored short, yet something past the 32 bytes arrives: a drawing library that does not clear.
TEST_F(Linkages, ShortFormIgnoresBytesDeliveredPastIt) {
  // Fills the whole requested length with 0xEE, then puts a marked record over the first 32 bytes.
  // If the accessor did not clear the rest after the call, operat2 and field40 would show 0xEE.
  veduzor::Linkage().extract = [](const TMBElement*, int, void* data, int length, const void*) {
    std::memset(data, 0xEE, static_cast<std::size_t>(length));
    AOLinkage a;
    a.marker = 201;
    a.r = 'r';
    a.e = 'e';
    a.v = 'v';
    a.operat1 = 5;
    std::memcpy(data, &a, 32);
    return 0;
  };
  AOLinkage back;
  ASSERT_EQ(_extractAttrAO(nullptr, &back), 0);
  EXPECT_EQ(back.operat1, 5u);
  EXPECT_EQ(back.operat2, 0u);
  EXPECT_EQ(back.field40[3], 0);
}

TEST_F(Linkages, OlderFormIsWidened) {
  AOLinkageV0 old;
  old.flags = 0xA5;
  old.nibbles = 0x3C;
  for (int i = 0; i < 10; ++i) old.field2[i] = static_cast<std::uint8_t>(i + 1);
  old.operat1 = 1234;
  old.field14 = 0xBEEF;
  old.field16[0] = 9;
  old.operat2 = 77;
  old.field22 = 0x1234;
  old.field24[3] = 8;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(&old),
                                  reinterpret_cast<const std::uint8_t*>(&old) + sizeof old);
  // 44 bytes with the marks but a zero marker count as the old form too.
  AOLinkage marked;
  // The three letters are set but marker is left alone: the letters by themselves must not be
  // enough to pass for the newer form.
  marked.r = 'r';
  marked.e = 'e';
  marked.v = 'v';
  std::vector<std::uint8_t> markless(44);
  std::memcpy(markless.data(), &marked, 44);
  std::memcpy(markless.data() + 4, plain.data() + 4, 8);  // keep the marks at 2, 3 and 16
  for (const Case& c : {Case{"28 bytes", plain}}) {
    auto el = Line();
    // Goes around _appendAttrAO, which would store the newer form with its marks.
    ASSERT_EQ(_zqgr_appendAttr(el.get(), kLinkageAO, c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr), 0);
    AOLinkage back;
    ASSERT_EQ(_extractAttrAO(el.get(), &back), 0) << c.what;
    EXPECT_EQ(back.operat1, 1234u);
    EXPECT_EQ(back.operat2, 77u);
    EXPECT_EQ(back.flags, 0xA5);
    EXPECT_EQ(back.nibbles, 0x3C);
    // The ten values of field2 arrive in field6 in order, so index 9 holds 10. The later fields
    // move likewise: field14 to field24, field16 to field28, field22 to field36 and field24 to
    // field40.
    EXPECT_EQ(back.field6[9], 10);
    EXPECT_EQ(back.field24, 0xBEEF);
    EXPECT_EQ(back.field28[0], 9);
    EXPECT_EQ(back.field36, 0x1234);
    EXPECT_EQ(back.field40[3], 8);
    EXPECT_EQ(back.marker, 0);
    EXPECT_EQ(back.r, 0);
    EXPECT_EQ(back.e, 0);
    EXPECT_EQ(back.v, 0);
  }
  auto el = Line();
  ASSERT_EQ(_zqgr_appendAttr(el.get(), kLinkageAO, markless.data(), 44, nullptr), 0);
  AOLinkage back;
  ASSERT_EQ(_extractAttrAO(el.get(), &back), 0);
  EXPECT_EQ(back.r, 0) << "read as the old form";
  // Byte 0 is the marker's place in the newer form but the flags' place in the old one, so this
  // shows which layout was used.
  EXPECT_EQ(back.flags, markless[0]);
}

TEST_F(Linkages, OperatNumbersAsDoubles) {
  auto el = Line();
  EXPECT_EQ(_extractIdOp(el.get()), 0.0);
  AOLinkage a;
  // Above 2147483647, so a signed step on the way would give -294967296. A double holds 32-bit
  // integers exactly, hence the plain comparison.
  a.operat1 = 4000000000u;
  ASSERT_EQ(_appendAttrAO(el.get(), &a), 0);
  EXPECT_EQ(_extractIdOp(el.get()), 4000000000.0);
  EXPECT_EQ(_deleteAttrAO(el.get()), 0);
  EXPECT_EQ(_extractIdOp(el.get()), 0.0);
}

TEST_F(Linkages, ASAndCCIDOnElementsAndDescriptors) {
  auto el = Line();
  const char data[] = "abcdef";
  EXPECT_EQ(_appendAttrAS(el.get(), data, 6), 0);
  // The six bytes are stored without a terminator; the zero-filled eight-byte buffer supplies it
  // for the string comparison.
  char buffer[8] = {};
  EXPECT_EQ(_extractAttrAS(el.get(), buffer, 6), 0);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(_deleteAttrAS(el.get()), 0);
  EXPECT_EQ(_extractAttrAS(el.get(), buffer, 6), 1);
  EXPECT_EQ(_appendAttrAS(el.get(), nullptr, 4), 1) << "no data";

  // descr points to the element that el owns, so a record appended through a descriptor call can
  // be looked up through el, and the reverse.
  TMBElement* descr = el.get();
  CCIDLinkage c;
  c.layer = 5000;
  c.scale = 500;
  c.value = 42;
  EXPECT_EQ(_appendAttrCCIDDescr(&descr, &c), 0);
  EXPECT_EQ(_extractAttrCCID(el.get(), nullptr), 0) << "presence";
  CCIDLinkage back;
  EXPECT_EQ(_extractAttrCCIDDescr(descr, &back), 0);
  EXPECT_EQ(back.value, 42);
  EXPECT_EQ(Stored(*el, kLinkageCCID).size(), 12u);
  EXPECT_EQ(_appendAttrASDescr(&descr, data, 3), 0);
  EXPECT_EQ(_extractAttrASDescr(descr, buffer, 3), 0);
  EXPECT_EQ(_deleteAttrASDescr(&descr), 0);
  AOLinkage a;
  EXPECT_EQ(_appendAttrAODescr(&descr, &a), 0);
  EXPECT_EQ(_extractAttrAODescr(descr, &a), 0);
  EXPECT_EQ(_deleteAttrAODescr(&descr), 0);
  EXPECT_EQ(_deleteAttrCCIDDescr(&descr), 0);
  EXPECT_EQ(_extractAttrCCID(el.get(), nullptr), 1);
  EXPECT_EQ(_appendAttrCCID(el.get(), nullptr), 1);
  EXPECT_EQ(_appendAttrAO(el.get(), nullptr), 1);
}

TEST_F(Linkages, ExtractInfoWritesOnlyAfterARead) {
  auto el = Line();
  std::int16_t layer = -7;
  std::int32_t scale = -7, value = -7;
  EXPECT_NE(_LinkiExtractInfoVeduzor(el.get(), nullptr, &layer, &scale, &value), 0);
  EXPECT_EQ(_LinkiExtractInfoVeduzor(nullptr, nullptr, &layer, &scale, &value), 1);
  EXPECT_EQ(layer, -7);
  EXPECT_EQ(scale, -7);
  EXPECT_EQ(value, -7);
  CCIDLinkage c;
  // 60000 does not fit a signed 16-bit layer and comes out as -5536, so the check casts it back.
  // Scale 50000 would come out as -15536 if its 16 bits were widened with sign.
  c.layer = 60000;
  c.scale = 50000;
  c.value = -9;
  ASSERT_EQ(_appendAttrCCID(el.get(), &c), 0);
  EXPECT_EQ(_LinkiExtractInfoVeduzor(nullptr, el.get(), &layer, &scale, &value), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(layer), 60000);
  EXPECT_EQ(scale, 50000) << "widened without sign";
  EXPECT_EQ(value, -9);
  EXPECT_EQ(_LinkiExtractInfoVeduzor(el.get(), nullptr, nullptr, nullptr, nullptr), 0);
}

// Records stored short or of odd length read as far as they go; the rest counts as zero.
TEST_F(Linkages, ShortAndOddRecords) {
  std::vector<std::uint8_t> bytes(50);
  // The values run 0x11, 0x22 up to 0xFF and then repeat. No byte is zero, so a zero read back
  // stands for bytes the record did not have.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x11 * (i % 15 + 1));
  for (int length : {0, 1, 5, 13, 27, 29, 31, 33, 45, 50}) {
    auto el = Line();
    ASSERT_EQ(_zqgr_appendAttr(el.get(), kLinkageAO, bytes.data(), length, nullptr), 0);
    ASSERT_EQ(_zqgr_appendAttr(el.get(), kLinkageCCID, bytes.data(), std::min(length, 13), nullptr), 0);
    AOLinkage ao;
    EXPECT_EQ(_extractAttrAO(el.get(), &ao), 0) << length;
    // Too short for the old form's first operat (bytes 12-13): it reads as zero.
    if (length < 13) {
      EXPECT_EQ(ao.operat1, 0u) << length;
    }
    CCIDLinkage c;
    EXPECT_EQ(_extractAttrCCID(el.get(), &c), 0) << length;
    // Little-endian: bytes 0x11 0x22 give 0x2211, a lone first byte gives 0x0011, and an empty
    // record gives 0.
    EXPECT_EQ(c.layer, length >= 2 ? 0x2211 : length == 1 ? 0x0011 : 0) << length;
    std::int16_t layer = 0;
    EXPECT_EQ(_LinkiExtractInfoVeduzor(el.get(), nullptr, &layer, nullptr, nullptr), 0);
  }
}

// Without the drawing library every accessor answers failure and touches nothing.
TEST_F(Linkages, UnboundProceduresAnswerFailure) {
  veduzor::Linkage() = {};
  auto el = Line();
  TMBElement* descr = el.get();
  AOLinkage a;
  // operat1, layer and the buffer get known values beforehand, so a failing extract that still
  // wrote to its output would be noticed.
  a.operat1 = 3;
  CCIDLinkage c;
  c.layer = 1234;
  char buffer[4] = {'x', 'x', 'x', 'x'};
  std::int16_t layer = -1;
  EXPECT_EQ(_appendAttrAO(el.get(), &a), 1);
  EXPECT_EQ(_extractAttrAO(el.get(), &a), 1);
  EXPECT_EQ(a.operat1, 3u);
  EXPECT_EQ(_deleteAttrAO(el.get()), 1);
  EXPECT_EQ(_appendAttrAODescr(&descr, &a), 1);
  EXPECT_EQ(_extractAttrAODescr(descr, &a), 1);
  EXPECT_EQ(_deleteAttrAODescr(&descr), 1);
  EXPECT_EQ(_extractIdOp(el.get()), 0.0);
  EXPECT_EQ(_appendAttrAS(el.get(), buffer, 4), 1);
  EXPECT_EQ(_extractAttrAS(el.get(), buffer, 4), 1);
  EXPECT_EQ(_deleteAttrAS(el.get()), 1);
  EXPECT_EQ(_appendAttrASDescr(&descr, buffer, 4), 1);
  EXPECT_EQ(_extractAttrASDescr(descr, buffer, 4), 1);
  EXPECT_EQ(_deleteAttrASDescr(&descr), 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(_appendAttrCCID(el.get(), &c), 1);
  EXPECT_EQ(_extractAttrCCID(el.get(), &c), 1);
  EXPECT_EQ(c.layer, 1234);
  EXPECT_EQ(_deleteAttrCCID(el.get()), 1);
  EXPECT_EQ(_appendAttrCCIDDescr(&descr, &c), 1);
  EXPECT_EQ(_extractAttrCCIDDescr(descr, &c), 1);
  EXPECT_EQ(_deleteAttrCCIDDescr(&descr), 1);
  EXPECT_EQ(_LinkiExtractInfoVeduzor(el.get(), nullptr, &layer, nullptr, nullptr), 1);
  EXPECT_EQ(layer, -1);
  // Looks at the attribute data itself, because the failing extracts could not show whether an
  // append had stored something after all.
  EXPECT_FALSE(el->Hasattribdata() && el->Hasattribdata()->get(kLinkageCCID));
}

}  // namespace
