// The bit vectors, the register class and the register exports.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <random>
#include <set>
#include <type_traits>

#include "veduzor_test_support.h"
#include "vqad/host/layer_register.h"

namespace {

// Tests the register from the inside out: the bit vector bity, then rejestr_warstw, which keeps
// distinct numbers and their on/off state per view, then the exported functions working on the
// global registers. Add refuses duplicates and leaves sorting to a later SortIfDirty, and Find has
// to work both before and after it. The RegisterExports tests use a fixture that attaches the
// library before each test and detaches it afterwards, so changes do not carry over. The last two
// tests do without it: one makes attaching fail, the other needs the library detached.
TEST(Bity, BitsOnlyWhereTheyExist) {
  bity b(40, "s");  // 40 >> 4 = 2: words 0-2, bits 0-47
  EXPECT_STREQ(b.name, "s");
  EXPECT_EQ(b.lastWord, 2u);
  struct Case {
    std::uint32_t bit;
    int setAnswer;
  };
  // Bits 41 to 47 exist although 40 was asked for, because storage goes by whole 16-bit words: 47
  // >> 4 is 2, the last word, while 48 >> 4 is 3. Outside the vector Set and Clear answer 1 and
  // Test answers 0.
  for (const Case c : {Case{0, 0}, Case{15, 0}, Case{16, 0}, Case{47, 0}, Case{48, 1}, Case{1u << 31, 1}}) {
    EXPECT_EQ(b.Set(c.bit), c.setAnswer) << c.bit;
    EXPECT_EQ(b.Test(c.bit), c.setAnswer == 0 ? 1 : 0) << c.bit;
    EXPECT_EQ(b.Clear(c.bit), c.setAnswer) << c.bit;
    EXPECT_EQ(b.Test(c.bit), 0) << c.bit;
  }
  EXPECT_EQ(b.SetAll(), 0);
  EXPECT_EQ(b.Test(47), 1);
  EXPECT_EQ(b.ClearAll(), 0);
  EXPECT_EQ(b.Test(0), 0);
  bity unnamed(0);
  EXPECT_EQ(unnamed.name, nullptr);
}

// Every word is filled, also past the 65,535 words a 16-bit counter would reach.
TEST(Bity, SetAllCoversLongVectors) {
  bity b(70000u * 16u);
  EXPECT_EQ(b.SetAll(), 0);
  // This is bit 1119999, in word 69999. The next check, bit 1048563, lies in word 65535, the first
  // one that a limit of 65,535 words would miss.
  EXPECT_EQ(b.Test(70000u * 16u - 1), 1);
  EXPECT_EQ(b.Test(65535u * 16u + 3), 1);
}

TEST(Register, SortAgreesWithStdSortAndFindsEveryNumber) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int n = 1 + static_cast<int>(rng() % 3000);
    rejestr_warstw reg(n);
    std::vector<std::uint32_t> added;
    std::set<std::uint32_t> seen;
    for (int i = 0; i < n; ++i) {
      const std::uint32_t v = rng() % 5000 + (round % 2 ? 0x80000000u : 0);  // high bit: unsigned compare
      // Add answers 1 for a duplicate and stores nothing. At most n numbers go into a capacity of
      // n, so here 1 cannot mean a full register.
      const int answer = reg.Add(v);
      EXPECT_EQ(answer, seen.count(v) ? 1 : 0);
      if (seen.insert(v).second) added.push_back(v);
    }
    // Before the sort the numbers stand where they were added and are all found there.
    for (std::size_t i = 0; i < added.size(); ++i) ASSERT_EQ(reg.Find(added[i]), static_cast<std::int32_t>(i));
    EXPECT_EQ(reg.dirty, 1);
    reg.SortIfDirty();
    EXPECT_EQ(reg.dirty, 0);
    std::sort(added.begin(), added.end());
    ASSERT_EQ(std::vector<std::uint32_t>(reg.numbers, reg.numbers + reg.count), added);
    for (std::size_t i = 0; i < added.size(); ++i) ASSERT_EQ(reg.Find(added[i]), static_cast<std::int32_t>(i));
    // 6000 occurs in no round: the values are below 5000 or, in odd rounds, from 0x80000000 up.
    EXPECT_EQ(reg.Find(6000), -1);
  }
}

TEST(Register, FullRegisterAndLargeSortedInput) {
  rejestr_warstw small(2);
  EXPECT_EQ(small.Add(5), 0);
  EXPECT_EQ(small.Add(4), 0);
  EXPECT_EQ(small.Add(3), 1) << "full";
  // A long ascending batch sorts at once (no quadratic pivot, no deep recursion).
  const std::int32_t n = 1 << 20;
  rejestr_warstw big(n);
  // Slot i gets 2 * i, already in order, so Find(1555554) must give 777777, while an odd number
  // such as 3 is absent.
  for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(big.Add(static_cast<std::uint32_t>(i) * 2), 0);
  big.SortIfDirty();
  EXPECT_EQ(big.Find(2 * 777777), 777777);
  EXPECT_EQ(big.Find(3), -1);
  // Refused sizes hold nothing.
  rejestr_warstw huge(rejestr_warstw::kMaxCapacity + 1);
  // A capacity over the limit leaves numbers null and Add fails, yet a view can still be added:
  // the 0 from AddView is the index of the first view.
  EXPECT_EQ(huge.numbers, nullptr);
  EXPECT_EQ(huge.Add(1), 1);
  EXPECT_EQ(huge.AddView("s"), 0);
  EXPECT_EQ(huge.IsOn(1), 0);
}

TEST(Register, ViewsSlotsAndModes) {
  rejestr_warstw reg(10);
  for (std::uint32_t n : {10u, 20u, 30u}) reg.Add(n);
  EXPECT_EQ(reg.SetAllInView(), 1) << "no view yet";
  EXPECT_EQ(reg.SetInView(10, 1), 1);
  // AddView answers the new view's index, not a status, and makes that view the current one.
  EXPECT_EQ(reg.AddView("s"), 0);
  EXPECT_EQ(reg.AddView("s"), 1);
  EXPECT_EQ(reg.current, 1);
  EXPECT_EQ(reg.SetView(2), 1);
  EXPECT_EQ(reg.current, 1);
  EXPECT_EQ(reg.SetView(0), 0);
  EXPECT_EQ(reg.SetInView(20, 1), 0);
  EXPECT_EQ(reg.IsOn(20), 1);
  EXPECT_EQ(reg.IsOnInView(20, 1), 0);
  // Negative modes flip the state whatever their size: -1 turns 20 off and -5 turns it on again. 1
  // and 0 set it outright.
  EXPECT_EQ(reg.SetInView(20, -1), 0);
  EXPECT_EQ(reg.IsOn(20), 0);
  EXPECT_EQ(reg.SetInView(20, -5), 0);
  EXPECT_EQ(reg.IsOn(20), 1);
  EXPECT_EQ(reg.SetInView(20, 2), 1);
  EXPECT_EQ(reg.IsOn(20), 1) << "mode 2 changes nothing";
  EXPECT_EQ(reg.SetInView(20, 0), 0);
  EXPECT_EQ(reg.IsOn(20), 0);
  EXPECT_EQ(reg.SetInView(25, 1), 1);
  // IsShown takes a slot, not a number: slot 0 holds 10. It answers 1 further down, once 10 is
  // both available and switched on.
  EXPECT_EQ(reg.IsShown(0), 0) << "not available";
  reg.SetAllAvailable();
  reg.SetInView(10, 1);
  EXPECT_EQ(reg.IsShown(0), 1);
  EXPECT_EQ(reg.IsAvailable(10), 1);
  EXPECT_EQ(reg.IsAvailable(11), 0);
}

// The host reads the exported register through its own declaration of the fields: each one
// where the class keeps it, of the same size.
TEST(Register, FieldsWhereTheHostReadsThem) {
  using Head = vqad::host::LayerRegisterHead;
  rejestr_warstw reg(10);
  const auto* base = reinterpret_cast<const char*>(&reg);
  const auto at = [base](const void* field) { return static_cast<std::size_t>(static_cast<const char*>(field) - base); };
  EXPECT_EQ(at(&reg.numbers), offsetof(Head, numbers));
  EXPECT_EQ(at(&reg.dirty), offsetof(Head, dirty));
  EXPECT_EQ(at(&reg.available), offsetof(Head, available));
  EXPECT_EQ(at(&reg.views), offsetof(Head, views));
  EXPECT_EQ(at(&reg.count), offsetof(Head, count));
  EXPECT_EQ(at(&reg.capacity), offsetof(Head, capacity));
  EXPECT_EQ(at(&reg.viewCount), offsetof(Head, viewCount));
  EXPECT_EQ(at(&reg.current), offsetof(Head, current));
  // Equal offsets could still hide a field of another width where padding follows, so the sizes
  // are compared too, at compile time.
  static_assert(sizeof(reg.numbers) == sizeof(Head::numbers) && sizeof(reg.dirty) == sizeof(Head::dirty) &&
                sizeof(reg.available) == sizeof(Head::available) && sizeof(reg.views) == sizeof(Head::views) &&
                sizeof(reg.count) == sizeof(Head::count) && sizeof(reg.capacity) == sizeof(Head::capacity) &&
                sizeof(reg.viewCount) == sizeof(Head::viewCount) && sizeof(reg.current) == sizeof(Head::current));
  static_assert(std::is_same_v<decltype(reg.numbers), decltype(Head::numbers)>);
}

using RegisterExports = vtest::Attached;

TEST_F(RegisterExports, AfterLoad) {
  ASSERT_NE(_veduzor, nullptr);
  // Layers 999 to 65534 inclusive: 65534 - 999 + 1 = 64536.
  EXPECT_EQ(_veduzor->count, 64536);
  EXPECT_EQ(_veduzor->viewCount, 8);
  EXPECT_EQ(_veduzor->current, 0);
  EXPECT_EQ(_fdaty, 354256);
  struct Case {
    unsigned nr;
    int info;
  };
  for (const Case c : {Case{999, 1}, Case{65534, 1}, Case{998, 0}, Case{65535, 0}, Case{5000, 1}})
    EXPECT_EQ(_dllw_info_warstwa(c.nr), c.info) << c.nr;
  EXPECT_EQ(_dllw_veduzor_dostepna(5000), 1);
  EXPECT_EQ(_dllw_veduzor_dostepna(900), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RegisterExports, SwitchingLayers) {
  // Layer 5000 starts switched on, so the first flip turns it off and the second turns it on
  // again.
  EXPECT_EQ(_dllw_warstwa(5000, -1), 0);
  EXPECT_EQ(_dllw_info_warstwa(5000), 0);
  EXPECT_EQ(_dllw_warstwa(5000, -1), 0);
  EXPECT_EQ(_dllw_info_warstwa(5000), 1);
  EXPECT_EQ(_dllw_warstwa(5000, 2), 1);
  EXPECT_EQ(_dllw_info_warstwa(5000), 1);
  EXPECT_EQ(_dllw_warstwa(70536, 0), 0) << "taken as 16 bits: layer 5000";
  EXPECT_EQ(_dllw_info_warstwa(5000), 0);
  EXPECT_EQ(_dllw_warstwa(900, 1), 1);
  // The switching went to the current view, 0; view 1 still has the layer on. Views 8 and -1 do
  // not exist and answer 0.
  EXPECT_EQ(_dllw_info_warstwaInV(5000, 0), 0);
  EXPECT_EQ(_dllw_info_warstwaInV(5000, 1), 1);
  EXPECT_EQ(_dllw_info_warstwaInV(5000, 8), 0);
  EXPECT_EQ(_dllw_info_warstwaInV(5000, -1), 0);
}

TEST_F(RegisterExports, OperatRegister) {
  // The repeated 7 is dropped: capacity follows the four numbers passed, count the three kept,
  // which come out sorted.
  const std::uint32_t operats[] = {7, 3, 7, 5};
  EXPECT_EQ(_dllw_przygotuj_oper(operats, 4), 0);
  ASSERT_NE(_oper_disp, nullptr);
  EXPECT_EQ(_oper_disp->capacity, 4);
  EXPECT_EQ(std::vector<std::uint32_t>(_oper_disp->numbers, _oper_disp->numbers + _oper_disp->count),
            (std::vector<std::uint32_t>{3, 5, 7}));
  // The last view added stays current here, unlike in the layer register, which stands on view 0
  // after loading.
  EXPECT_EQ(_oper_disp->current, 7);
  for (int v = 0; v < 8; ++v)
    for (std::uint32_t n : {3u, 5u, 7u}) EXPECT_EQ(_oper_disp->IsOnInView(n, static_cast<std::uint16_t>(v)), 1);
  EXPECT_EQ(_oper_disp->IsAvailable(3), 0) << "available bits are never set";
  // An empty list replaces the former register with an empty one, so the old numbers are gone but
  // the pointer is not null.
  EXPECT_EQ(_dllw_przygotuj_oper(nullptr, 0), 0);
  ASSERT_NE(_oper_disp, nullptr);
  EXPECT_EQ(_oper_disp->count, 0);
  EXPECT_EQ(_oper_disp->IsOnInView(3, 0), 0);
  EXPECT_EQ(_dllw_przygotuj_oper(nullptr, 5), 0) << "a null array counts as empty";
  EXPECT_EQ(_oper_disp->count, 0);
}

// An exception in the entry's work is shown and answered; what was built stays.
TEST(RegisterAttach, FailureGivesTheWarningBox) {
  // The fixture cannot serve here, because its set-up requires attaching to answer 0. The
  // variables are set before VeduzorAttach so that they are in place when it runs.
  setenv("STUB_RSC_INIT_FAILS", "1", 1);
  setenv("VQ_MODULE_MAP", vtest::kStubs, 1);
  std::vector<win::MessageBoxCall> boxes;
  win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
    boxes.push_back(c);
    return win::IDOK;
  });
  vqbind::ResetDrawingHost();
  EXPECT_EQ(veduzor::VeduzorAttach(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Błąd tworzenia drzewa warstw !\nsłownik nie wstał");
  EXPECT_EQ(boxes[0].caption, "Dravex");
  EXPECT_EQ(boxes[0].style, 0x30u);
  EXPECT_EQ(_dllw_info_warstwa(5000), 1) << "the register was built before";
  unsetenv("STUB_RSC_INIT_FAILS");
  veduzor::VeduzorDetach();
  EXPECT_EQ(_veduzor, nullptr);
  // The callback refers to the local boxes, so it must be removed before the test returns.
  win::SetMessageBoxAnswerer({});
  unsetenv("VQ_MODULE_MAP");
}

TEST(RegisterExportsUnloaded, NoRegisterAnswersZero) {
  ASSERT_EQ(_veduzor, nullptr);
  EXPECT_EQ(_dllw_info_warstwa(5000), 0);
  // Without a register a switch request answers 0, whereas with one an unknown layer such as 900
  // answers 1.
  EXPECT_EQ(_dllw_warstwa(5000, 1), 0);
  EXPECT_EQ(_dllw_info_warstwaInV(5000, 0), 0);
  EXPECT_EQ(_dllw_veduzor_dostepna(5000), 0);
}

}  // namespace
