// The hidden-element test against a predicate written from its rule list, and the filters over it.
#include <map>
#include <random>
#include <set>
#include <stdexcept>

#include "veduzor_test_support.h"

namespace {

using vtest::Line;
using vtest::PutAO;
using vtest::PutCCID;

constexpr int H = veduzor::kHidden;

// Operat 0 counts as a multiple of 3, so it is hidden as well.
int HideMultiplesOf3(unsigned op) { return op % 3 == 0; }
int HideOdd(unsigned op) { return op % 2; }
int Throws(unsigned) { throw std::runtime_error("filtr"); }

// Keeps beside the element the values that were put on it, so the expected answer is worked out
// without reading the linkages back through the library under test.
struct Sample {
  bool hasCCID = false;
  std::uint16_t layer = 0;
  bool hasAO = false;
  std::uint32_t op1 = 0, op2 = 0;
  std::unique_ptr<TMBLineElement> el;
};

class Filters : public vtest::Attached {
 protected:
  // Points into the dictionary stub; writing through it sets the answer of the operat link query.
  // With test flag 1 on, an answer of 0 hides the element.
  int* OperatAnswer() { return Stub<int>("resbank.dll", "stub_rsc_operat_answer"); }
};

TEST_F(Filters, HiddenTestAgreesWithTheRules) {
  // The fixed seed makes every run build the same samples and switches, so a failing round can be
  // repeated.
  std::mt19937 rng(11);
  // The values surround the limits: 0 counts as no layer, 950 lies below the register, 999 and
  // 65534 are its ends.
  const std::uint16_t layers[] = {0, 950, 999, 1000, 5000, 5001, 65534};
  std::vector<Sample> samples(400);
  for (Sample& s : samples) {
    s.el = Line();
    s.hasCCID = rng() % 5 != 0;
    s.layer = layers[rng() % 7];
    if (s.hasCCID) PutCCID(s.el.get(), s.layer);
    s.hasAO = rng() % 3 != 0;
    // Operats run from 0 to 11 while the register holds 0 to 7, so some samples refer to operats
    // it does not know.
    s.op1 = rng() % 12;
    s.op2 = rng() % 12;
    if (s.hasAO) PutAO(s.el.get(), s.op1, s.op2);
  }
  // Layers switched off per view, and operats switched off per view.
  std::set<std::pair<int, int>> layerOff, operatOff;
  for (int i = 0; i < 6; ++i) {
    const int view = static_cast<int>(rng() % 8);
    // Skipping the first two entries leaves out 0 and 950, which the register does not hold and so
    // cannot switch.
    const std::uint16_t layer = layers[2 + rng() % 5];
    // SetInView works on the view chosen last by SetView, so the two calls must stay together in
    // this order.
    _veduzor->SetView(static_cast<std::uint16_t>(view));
    _veduzor->SetInView(layer, 0);
    layerOff.insert({layer, view});
  }
  _veduzor->SetView(0);
  const std::uint32_t operats[] = {0, 1, 2, 3, 4, 5, 6, 7};  // 8-11 are not in the register
  UserOperatFilter filters[] = {nullptr, HideMultiplesOf3, HideOdd};

  for (int round = 0; round < 64; ++round) {
    // The low three bits of the round give the eight flag combinations. Because the register is
    // dropped in every third round, each combination meets both states within 24 rounds.
    const bool flag0 = round & 1, flag1 = round & 2, flag2 = round & 4;
    _testyP[0] = flag0;
    _testyP[1] = flag1;
    _testyP[2] = flag2;
    const UserOperatFilter f0 = filters[rng() % 3], f1 = filters[rng() % 3];
    _dllw_SetUserOperatFilter(f0, 0);
    _dllw_SetUserOperatFilter(f1, 1);
    const bool withOperats = round % 3 != 0;
    // The set mirrors the register that is prepared anew for the round; keeping old entries would
    // predict hiding that no longer applies.
    operatOff.clear();
    if (withOperats) {
      _dllw_przygotuj_oper(operats, 8);
      for (int i = 0; i < 5; ++i) {
        const int view = static_cast<int>(rng() % 8);
        const std::uint32_t op = rng() % 8;
        _oper_disp->SetView(static_cast<std::uint16_t>(view));
        _oper_disp->SetInView(op, 0);
        operatOff.insert({static_cast<int>(op), view});
      }
    } else {
      delete _oper_disp;
      _oper_disp = nullptr;
    }
    const int operatAnswer = static_cast<int>(rng() % 2);
    *OperatAnswer() = operatAnswer;

    auto expected = [&](const Sample& s, int view) {
      // The rules are tried in order and the first that fits decides. An element without a layer
      // depends on flag 0 alone, even for a view that does not exist.
      if (!s.hasCCID || s.layer == 0) return flag0 ? H : 0;
      const bool viewExists = view >= 0 && view < 8;
      if (!viewExists || s.layer < 999 || layerOff.count({s.layer, view})) return H;
      if ((f0 || f1) && s.hasAO) {
        // Slot 0 takes precedence over slot 1 and needs both operats hidden. With HideMultiplesOf3
        // and operats 3 and 4, slot 0 shows the element while slot 1 alone hides it, since it asks
        // only about the 3.
        if (f0) return f0(s.op1) && f0(s.op2) ? H : 0;
        return f1(s.op1) ? H : 0;
      }
      if (!flag1 && !flag2) return 0;
      if (!s.hasAO) return 0;
      int r = 0;
      // Only the first operat is looked up in the register. An unknown one, such as 9, is hidden
      // in every view.
      if (withOperats && flag2 && (s.op1 > 7 || operatOff.count({static_cast<int>(s.op1), view}))) r = H;
      if (flag1 && operatAnswer == 0) r = H;
      return r;
    };
    for (const Sample& s : samples) {
      // Views run from -1 to 8, one past each end of the valid range 0 to 7.
      const int view = static_cast<int>(rng() % 10) - 1;
      ASSERT_EQ(veduzor::IsElementHidden(s.el.get(), view), expected(s, view))
          << "round " << round << " layer " << s.layer << " ccid " << s.hasCCID << " ao " << s.hasAO << " ops "
          << s.op1 << "," << s.op2 << " view " << view;
    }
  }
}

TEST_F(Filters, TestFlagsViewSwitchesAndOperatSlotsDecideHiding) {
  auto bare = Line();
  EXPECT_EQ(_dllw_warstwa_check(bare.get(), 0), 0);
  _testyP[0] = 1;
  EXPECT_EQ(_dllw_warstwa_check(bare.get(), 0), H);
  _testyP[0] = 0;

  auto low = Line();
  PutCCID(low.get(), 950);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(_dllw_warstwa_check(low.get(), v), H) << v;

  auto on5000 = Line();
  PutCCID(on5000.get(), 5000);
  _veduzor->SetView(2);
  // The switch applies to the current view, here 2, so view 0 still shows the layer.
  _dllw_warstwa(5000, 0);
  _veduzor->SetView(0);
  EXPECT_EQ(_dllw_warstwa_check(on5000.get(), 2), H);
  EXPECT_EQ(_dllw_warstwa_check(on5000.get(), 0), 0);
  EXPECT_EQ(_dllw_locate(on5000.get(), 2), 0);
  EXPECT_EQ(_dllw_locate(on5000.get(), 0), 1);

  // Only slot 1: the first operat decides; without an AO record the flags decide.
  auto withAO = Line();
  PutCCID(withAO.get(), 5001);
  PutAO(withAO.get(), 3, 4);
  auto noAO = Line();
  PutCCID(noAO.get(), 5001);
  EXPECT_EQ(_dllw_SetUserOperatFilter(HideMultiplesOf3, 1), 0);
  // The first operat, 3, is a multiple of 3; the second, 4, is not asked about in slot 1.
  EXPECT_EQ(_dllw_warstwa_check(withAO.get(), 0), H);
  _testyP[1] = 1;
  *OperatAnswer() = 0;
  EXPECT_EQ(_dllw_warstwa_check(noAO.get(), 0), 0) << "no AO record: the flags decide, shown";
  // Slot 0 hides only when both operats are hidden; the flags are not consulted then.
  EXPECT_EQ(_dllw_SetUserOperatFilter(HideMultiplesOf3, 0), 0);
  // Operat 4 is not hidden, so the element shows, although flag 1 with the link answer 0 would
  // hide it. That happens below, once both slots are cleared.
  EXPECT_EQ(_dllw_warstwa_check(withAO.get(), 0), 0);
  // Only slots 0 and 1 exist; any change for slot 2 is refused.
  EXPECT_EQ(_dllw_SetUserOperatFilter(HideMultiplesOf3, 2), 1);
  _dllw_SetUserOperatFilter(nullptr, 0);
  _dllw_SetUserOperatFilter(nullptr, 1);
  EXPECT_EQ(_dllw_warstwa_check(withAO.get(), 0), H) << "flag 1, no operat link";
  *OperatAnswer() = 1;
  EXPECT_EQ(_dllw_warstwa_check(withAO.get(), 0), 0);
  _testyP[1] = 0;
  // Flag 2 without an operat register hides nothing.
  _testyP[2] = 1;
  delete _oper_disp;
  _oper_disp = nullptr;
  EXPECT_EQ(_dllw_warstwa_check(withAO.get(), 0), 0);
}

TEST_F(Filters, SitoAndLocateAnswers) {
  auto hidden = Line();
  PutCCID(hidden.get(), 950);
  auto shown = Line();
  PutCCID(shown.get(), 5000);
  struct Case {
    TMBElement* el;
    int type, mode, sito;
  };
  // An answer of 1 means the element is sifted out. Positive types give 0 here even for the hidden
  // element; for types of zero or less the answer is 1 when the element is hidden or the mode is
  // 2.
  const Case cases[] = {
      {hidden.get(), 3, 0, 0}, {hidden.get(), 0, 0, 1}, {hidden.get(), -4, 2, 1}, {shown.get(), 0, 2, 1},
      {shown.get(), 1, 2, 0},  {shown.get(), 2, 2, 0},  {shown.get(), -1, 2, 1}, {shown.get(), 0, 0, 0},
      {shown.get(), 3, 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(_dllw_sito(c.el, c.type, 0, 99, c.mode), c.sito) << c.type << "/" << c.mode;
  EXPECT_EQ(_dllw_locate(hidden.get(), 0), 0);
  EXPECT_EQ(_dllw_locate(shown.get(), 0), 1);
  EXPECT_EQ(_dllw_sito(nullptr, 0, 0, 0, 0), 0) << "null element: no CCID, shown";
  EXPECT_EQ(_dllw_locate(nullptr, 0), 1);
}

// The answers for an element without linkage records, asked once, are those the per-element calls
// give such an element whatever the flags, filters, view, type and mode; without the register too.
TEST_F(Filters, UnlinkedAnswersAreThoseOfAnElementWithoutRecords) {
  auto bare = Line();
  auto withOtherData = Line();  // attribute data, but no layer record
  const std::uint8_t other[] = {1, 2, 3};
  ASSERT_EQ(_zqgr_appendAttr(withOtherData.get(), 4711, other, 3, nullptr), 0);
  for (int round = 0; round < 16; ++round) {
    _testyP[0] = round & 1;
    _testyP[1] = (round >> 1) & 1;
    _testyP[2] = (round >> 2) & 1;
    // A user filter is set in the later half of the rounds to show that it has no say over an
    // element that has no operat record.
    _dllw_SetUserOperatFilter(round & 8 ? HideOdd : nullptr, 1);
    // The register is removed once and stays away for rounds 12 to 15, where flag 0 is both off
    // and on.
    if (round == 12) {
      delete _veduzor;
      _veduzor = nullptr;
    }
    for (TMBElement* el : {static_cast<TMBElement*>(bare.get()), static_cast<TMBElement*>(withOtherData.get())}) {
      // View 9 does not exist, yet an element without a layer record must get matching answers
      // there too.
      for (int view : {0, 3, 9}) {
        for (int type : {-1, 0, 1, 2, 3})
          for (int mode : {0, 2})
            ASSERT_EQ(_dllw_sito_unlinked(type, view, mode), _dllw_sito(el, type, view, 0, mode))
                << "round " << round << " view " << view << " type " << type << " mode " << mode;
        ASSERT_EQ(_dllw_locate_unlinked(view), _dllw_locate(el, view)) << "round " << round << " view " << view;
      }
    }
  }
  _testyP[0] = 1;
  // Flag 0 would hide an unlinked element, but without the layer register it has no effect.
  EXPECT_EQ(_dllw_sito_unlinked(0, 0, 0), 0) << "no register: shown";
}

TEST_F(Filters, LayerOfAnElement) {
  auto el = Line();
  CCIDLinkage c;
  c.layer = 5000;
  c.word0 = 0x1111;
  c.value = -3;
  ASSERT_EQ(_appendAttrCCID(el.get(), &c), 0);
  const std::uint16_t other[] = {5001, 5002};
  const std::uint16_t with[] = {4000, 5000};
  CCIDLinkage out;
  // The answer is 0 because 5000 is not in the list; the record is handed out regardless of that.
  EXPECT_EQ(_dllw_daj_warstweZQ(el.get(), other, 2, &out), 0);
  EXPECT_EQ(out.layer, 5000) << "copied even when not listed";
  EXPECT_EQ(out.value, -3);
  // A listed layer is answered by its number, and the output record may be null.
  EXPECT_EQ(_dllw_daj_warstweZQ(el.get(), with, 2, nullptr), 5000);
  // A null list, like the zero count on the next line, sets no restriction, so the element's own
  // layer is answered.
  EXPECT_EQ(_dllw_daj_warstweZQ(el.get(), nullptr, 5, nullptr), 5000);
  EXPECT_EQ(_dllw_daj_warstweZQ(el.get(), other, 0, nullptr), 5000);
  CCIDLinkage untouched;
  untouched.layer = 77;
  auto bare = Line();
  EXPECT_EQ(_dllw_daj_warstweZQ(bare.get(), nullptr, 0, &untouched), 0);
  EXPECT_EQ(_dllw_daj_warstweZQ(nullptr, nullptr, 0, &untouched), 0);
  // Without a layer record the output is not written, so the caller's 77 survives.
  EXPECT_EQ(untouched.layer, 77);
}

TEST_F(Filters, AThrowingUserFilterIsReportedAndAnswered) {
  auto el = Line();
  PutCCID(el.get(), 5000);
  // The filter runs only for an element on a shown layer with an operat record; without this line
  // nothing would be thrown.
  PutAO(el.get(), 1, 2);
  _dllw_SetUserOperatFilter(Throws, 1);
  struct Case {
    int (*call)(TMBElement*);
    int answer;
    const char* prefix;
  };
  // After an exception each entry answers as for a shown element: 0 from the check and the sieve,
  // 1 from locating.
  const Case cases[] = {
      {[](TMBElement* e) { return _dllw_warstwa_check(e, 0); }, 0, "Wyjątek [dllw_warstwa_check]:filtr"},
      {[](TMBElement* e) { return _dllw_sito(e, 0, 0, 0, 0); }, 0, "Wyjątek [dllw_sito]:filtr"},
      {[](TMBElement* e) { return _dllw_locate(e, 0); }, 1, "Wyjątek [dllw_locate]:filtr"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.call(el.get()), c.answer);
    // The comparison is exact, so the message is printed once per call and without a line end.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.prefix);
  }
}

TEST_F(Filters, MissingOperatLinkProcedureHidesWithABox) {
  Detach();
  Attach("zqgraf.dll=libveduzor_stubzq.so;resbank.dll=libveduzor_stubrsc_bare.so;ustation.dll=libnotthere.so");
  auto el = Line();
  PutCCID(el.get(), 5000);
  PutAO(el.get(), 1, 2);
  // With all flags off the link is not needed, so the missing procedure goes unnoticed; flag 1
  // below makes it necessary.
  EXPECT_EQ(_dllw_warstwa_check(el.get(), 0), 0);
  _testyP[1] = 1;
  for (int call = 0; call < 2; ++call) EXPECT_EQ(_dllw_warstwa_check(el.get(), 0), H);
  ASSERT_EQ(boxes.size(), 2u) << "a box on every call";
  EXPECT_EQ(boxes[0].text, "Brak ddlRSC_OperatLinkGet");
  EXPECT_EQ(boxes[0].style, 0u);
}

}  // namespace
