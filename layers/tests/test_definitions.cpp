// Layer definitions from a three-layer dictionary, their lookups, the parameters they set in
// order, and the dictionary calls and boxes of the library.
#include <cstring>

#include "vqbind/rsc_binding.h"
#include "vcl/vcl.h"
#include "veduzor_test_support.h"

namespace {

using vtest::Line;

// The type of v decides how many bytes are written, so callers cast to the exact width of the
// field at that offset.
template <class T>
void Put(__zqulma_feature& f, std::size_t at, T v) {
  std::memcpy(f.bytes + at, &v, sizeof v);
}

// Each field gets the value that means "not set", and these differ by field: -1 for the integers,
// 0.0 for the doubles at 256 and 264, and large out-of-range numbers for other doubles.
// ApplyLayerFeature must make no call for such a record.
__zqulma_feature Unset() {
  __zqulma_feature f;
  for (std::size_t at : {0u, 4u, 8u, 12u, 16u, 20u, 272u, 276u}) Put(f, at, std::int32_t(-1));
  Put(f, 92, std::int16_t(-1));
  Put(f, 96, -999.99999);
  Put(f, 104, -99999.0);
  Put(f, 256, 0.0);
  Put(f, 264, 0.0);
  Put(f, 296, 999.0);
  // The mode sits in bits 4 and 5 of this byte, and the value 2 there counts as unset.
  f.bytes[328] = 2 << 4;
  return f;
}

// Starts from Unset and fills the fields in the order in which kFullLog expects their calls, so
// the two can be read side by side. A field added here needs its entry at the same place in the
// log.
__zqulma_feature Full() {
  __zqulma_feature f = Unset();
  Put(f, 4, std::int32_t(3));
  Put(f, 8, std::int32_t(99));
  f.bytes[24] = 77;
  Put(f, 12, std::int32_t(2));
  Put(f, 0, std::int32_t(10));
  Put(f, 96, 1.5);
  Put(f, 272, std::int32_t(4));
  Put(f, 104, 2.0);
  Put(f, 264, 1.2);
  Put(f, 256, 0.8);
  Put(f, 276, std::int32_t(7));
  Put(f, 296, 0.25);
  f.bytes[328] = 0xC0 | (1 << 4) | 0x0F;  // other bits around the two read
  std::strcpy(reinterpret_cast<char*>(f.bytes + 112), "KOM");
  Put(f, 92, std::int16_t(1));
  Put(f, 20, std::int32_t(5));
  Put(f, 16, std::int32_t(6));
  return f;
}

// The sizes 1.2 and 0.8 appear as 1200 and 800 because they are multiplied by the 1000 units that
// the stub's __SKALAUORS_ answers. The single 2.0 at offset 104 is logged three times, once for
// each of the doubles of parameter 38.
constexpr const char* kFullLog =
    "p1=3;p3=99;p44=block@77;p4=2;p5=10;p6=1.5;p7=4;p38=2,2,2;p10=1200;p11=800;p13=7;double=0.25;synch=-6310;"
    "mode=1;synch=-6312;attach=zq500.cel;exists=KOM;p15=KOM;p33=1;p37=5;p46=6;";

class Definitions : public vtest::Attached {
 protected:
  void TearDown() override { Detach(); }
  // The procedure is looked up on each call because tests may detach and attach another build of
  // the library. The "?" makes a comparison fail readably if the procedure is not found.
  std::string Log() {
    auto fn = reinterpret_cast<const char* (*)()>(dlsym(win::GetModuleHandle("zqgraf.dll"), "stub_zq_log"));
    return fn ? fn() : "?";
  }
  void ResetLog(const char* attached = "") {
    auto fn = reinterpret_cast<void (*)(const char*)>(dlsym(win::GetModuleHandle("zqgraf.dll"), "stub_zq_reset"));
    ASSERT_TRUE(fn);
    fn(attached);
  }
  int LayerCalls() { return *Stub<int>("resbank.dll", "stub_rsc_layer_calls"); }
};

TEST_F(Definitions, LoadLookupsAndOrder) {
  EXPECT_EQ(_LoadATD(0), 0) << "0 equals the scale after load";
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(_LoadATD(500), 0);
  // 9100 is the count of the numbers from 900 to 9999 inclusive, the same bounds that the failing
  // lookups of 899 and 10000 probe below.
  EXPECT_EQ(LayerCalls(), 9100);
  ASSERT_EQ(_vecOfAtd.size(), 3u);
  ASSERT_EQ(_vecOfFeature.size(), 3u);
  std::vector<std::uint32_t> byLayer, byCode;
  for (const IndNrW& e : _vecOfAtdIndex) byLayer.push_back(e.layer);
  for (const K1NrW& e : _vecOfK1NrW) byCode.push_back(e.layer);
  EXPECT_EQ(byLayer, (std::vector<std::uint32_t>{900, 1203, 9999}));
  // The second index is ordered by the K1 code and not by layer number, so layer 900 with code 7
  // comes last.
  EXPECT_EQ(byCode, (std::vector<std::uint32_t>{1203, 9999, 900})) << "K1 5, 6, 7";
  EXPECT_EQ(_LoadATD(500), 0);
  EXPECT_EQ(LayerCalls(), 9100) << "the same scale asks nothing";
  // -1 only asks for the scale in use and leaves the loaded definitions as they are.
  EXPECT_EQ(_LoadATD(-1), 500);
  EXPECT_EQ(_AktywnaSkala(), 500);

  atr_zas atd;
  // The loop ends with 9999, so the byte checks that follow look at that layer's record.
  for (unsigned nr : {900u, 1203u, 9999u}) EXPECT_EQ(_LinkiLoadATD(nr, &atd), 0) << nr;
  EXPECT_EQ(atd.bytes[181], static_cast<std::uint8_t>(181 + 2));
  EXPECT_EQ(atd.bytes[182], 0) << "padding not copied";
  EXPECT_EQ(atd.bytes[184], static_cast<std::uint8_t>(184 + 2));
  for (unsigned nr : {899u, 10000u, 65535u}) EXPECT_EQ(_LinkiLoadATD(nr, &atd), 1) << nr;
  EXPECT_EQ(_LinkiLoadATD(900, nullptr), 1);
  // The number is cut to 16 bits before the lookup: 65536 + 900 becomes 900, which is loaded.
  EXPECT_EQ(_LinkiLoadATD(65536 + 900, &atd), 0) << "16 bits";

  std::int16_t k1 = -1, g1 = -1, g2 = -1, g3 = -1;
  EXPECT_EQ(_zq2k1gesut(1203, &k1, &g1, &g2, &g3), 0);
  EXPECT_EQ(std::vector<int>({k1, g1, g2, g3}), std::vector<int>({5, 20, 1, 9}));
  k1 = -1;
  EXPECT_EQ(_zq2k1gesut(1204, &k1, nullptr, nullptr, nullptr), 1);
  // A failed lookup must leave the caller's variables alone, so k1 keeps the -1 set just before.
  EXPECT_EQ(k1, -1);
  // Each output pointer may be null; the answer still tells whether the layer exists.
  EXPECT_EQ(_zq2k1gesut(1203, nullptr, nullptr, nullptr, nullptr), 0);

  __zqulma_feature f;
  const std::uint16_t nr = 9999;
  EXPECT_EQ(_LinkiLoadFeature(&nr, &f), 0);
  EXPECT_EQ(f.bytes[1], static_cast<std::uint8_t>(3 + 2));
  EXPECT_EQ(_LinkiLoadFeature(nullptr, &f), 1);
  EXPECT_EQ(_LinkiLoadFeatureNrw(1000, &f), 1);

  // Zero was accepted at the start only because it matched the scale then in use. With 500 loaded
  // it is a real request, and it fails with a box.
  EXPECT_EQ(_LoadATD(0), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Nie mogę określić skali!");
  EXPECT_EQ(boxes[0].caption, "Ładowanie definicji warstw");
  EXPECT_EQ(boxes[0].style, 0x10u);
}

TEST_F(Definitions, ParametersInOrder) {
  ASSERT_EQ(_LoadATD(500), 0);
  ResetLog();
  veduzor::ApplyLayerFeature(Unset());
  EXPECT_EQ(Log(), "") << "every field unset: nothing";
  ResetLog();
  veduzor::ApplyLayerFeature(Full());
  EXPECT_EQ(Log(), kFullLog);
  // The library attached already: not again; the cell is set when it exists there.
  ResetLog("/inny/zq500.cel");
  // The attached path differs in its folder from the one the stub would build, so the comparison
  // has to be on the file name.
  veduzor::ApplyLayerFeature(Full());
  const std::string again = Log();
  EXPECT_EQ(again.find("attach="), std::string::npos);
  EXPECT_NE(again.find("exists=KOM;p15=KOM;"), std::string::npos);
  // A line style other than 99 carries no block.
  __zqulma_feature plain = Unset();
  Put(plain, 8, std::int32_t(3));
  ResetLog();
  veduzor::ApplyLayerFeature(plain);
  EXPECT_EQ(Log(), "p3=3;");
}

TEST_F(Definitions, LinkingALayerToElements) {
  auto el = Line();
  // Linking needs the loaded definitions; without them nothing is written, which the failed
  // extraction on the next line confirms.
  EXPECT_EQ(_LinkiDodajInfoVeduzor(el.get(), nullptr, 1203, 5), 1) << "not loaded";
  EXPECT_EQ(_extractAttrCCID(el.get(), nullptr), 1);
  ASSERT_EQ(_LoadATD(500), 0);
  EXPECT_EQ(_LinkiDodajInfoVeduzor(el.get(), nullptr, 1203, 5), 0);
  TMBElement* descr = el.get();
  // The element may also be given through a pointer to its descriptor. The layer number is again
  // cut to 16 bits, so this call meets the 1203 record written before and replaces its value 5
  // with 6.
  EXPECT_EQ(_LinkiDodajInfoVeduzor(nullptr, &descr, 1203 + 65536, 6), 0);
  CCIDLinkage c;
  ASSERT_EQ(_extractAttrCCID(el.get(), &c), 0);
  EXPECT_EQ(c.layer, 1203);
  EXPECT_EQ(c.word0, 0xF805);
  EXPECT_EQ(c.word1, 0x1234);
  EXPECT_EQ(c.scale, 500);
  EXPECT_EQ(c.value, 6) << "replaced, not added";
  EXPECT_EQ(_LinkiDodajInfoVeduzor(nullptr, nullptr, 1203, 6), 1);
  EXPECT_EQ(_LinkiDodajInfoVeduzor(el.get(), &descr, 900, 1), 0);
}

// A missing drawing procedure ends the operation with a box; what was set before stays.
TEST_F(Definitions, MissingDrawingProcedureAnswersOne) {
  Detach();
  Attach("zqgraf.dll=libveduzor_stubzq_nosynch.so;resbank.dll=libveduzor_stubrsc.so;ustation.dll=libnotthere.so");
  // The dictionary stub is handed only the address of these bytes, so full must live until the
  // last line of the test clears the override.
  const __zqulma_feature full = Full();
  *Stub<const std::uint8_t*>("resbank.dll", "stub_rsc_feature_override") = full.bytes;
  // The override has to be set before this load, because loading is what fetches the features;
  // layer 1203 then carries the fields of Full.
  ASSERT_EQ(_LoadATD(1000), 0);
  ResetLog();
  EXPECT_EQ(_LinkiUstawParamVeduzorNrw(1203), 1);
  // This is kFullLog up to the first synonym call. That call finds no procedure, so the mode, the
  // cell and the parameters after it are not set.
  EXPECT_EQ(Log(), "p1=3;p3=99;p44=block@77;p4=2;p5=10;p6=1.5;p7=4;p38=2,2,2;p10=1200;p11=800;p13=7;double=0.25;");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Funkcja:_bs_mdlDialog_synonymsSynch Komunikat:NULL!!!!");
  EXPECT_EQ(boxes[0].style, 0x10u);
  const std::uint16_t nr = 1203;
  EXPECT_EQ(_LinkiUstawParamVeduzor(&nr), 1);
  EXPECT_EQ(_LinkiUstawParamVeduzorNrw(1204), 1) << "not loaded";
  EXPECT_EQ(_LinkiUstawParamVeduzor(nullptr), 1);
  // Only the call with the loaded layer 1203 added a box; an unknown number and a null pointer
  // answer 1 silently.
  EXPECT_EQ(boxes.size(), 2u);
  *Stub<const std::uint8_t*>("resbank.dll", "stub_rsc_feature_override") = nullptr;
}

TEST_F(Definitions, DictionaryWithoutLayerProcedures) {
  Detach();
  Attach("zqgraf.dll=libveduzor_stubzq.so;resbank.dll=libveduzor_stubrsc_bare.so;ustation.dll=libnotthere.so");
  // Loading still answers 0 without the procedures; the trouble shows only in the boxes and the
  // empty vectors.
  EXPECT_EQ(_LoadATD(2000), 0);
  ASSERT_EQ(boxes.size(), 2u) << "one box each, not one per number";
  EXPECT_EQ(boxes[0].text, "Brak ddlRSC_LinkiGetWarstwa");
  EXPECT_EQ(boxes[1].text, "Brak ddlRSC_LinkiGetFeature");
  EXPECT_TRUE(_vecOfAtd.empty());
  boxes.clear();
  EXPECT_EQ(veduzor::LinkiGetWarstwa(900), nullptr);
  EXPECT_EQ(veduzor::LinkiGetFeature(900), nullptr);
  // Unlike the load, each direct lookup reports its own missing procedure.
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(Definitions, DictionaryObjectVersions) {
  // The version packs the major number above the low 16 bits: 65570 is 65536 + 34, read as 1.34,
  // and 65571 is 1.35, the lowest one accepted.
  int* version = Stub<int>("resbank.dll", "stub_rsc_version");
  ASSERT_TRUE(version);
  EXPECT_NE(veduzor::NewRscAbstract(), nullptr);
  *version = 65570;
  try {
    veduzor::NewRscAbstract();
    // Reached only when the constructor call did not throw, so a silent acceptance fails the test.
    ADD_FAILURE() << "1.34 accepted";
  } catch (const vcl::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Zła wersja TRscAbstract - wymagana:1.35 (lub większa), w pliku resbank.dll:1.34. Nieprawidłowy "
                 "plik resbank.dll !!!");
  }
  veduzor::StartServices();
  // StartServices turns the exception into a box and leaves no dictionary object; the later call,
  // with the version raised, creates one.
  EXPECT_EQ(veduzor::DictionaryObject(), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Dravex");
  *version = 65571;
  veduzor::StartServices();
  EXPECT_NE(veduzor::DictionaryObject(), nullptr);
  EXPECT_EQ(veduzor::OperatLinkParserSettings().order4[1], 2);
}

// This library's copy of the dictionary binding leaves one procedure out.
TEST_F(Definitions, DictionaryBindingOfTheLayersLibrary) {
  EXPECT_NE(vqbind::RscProcedure("_ddlRSC_SygnaturaOperatWymGet"), nullptr);
  EXPECT_EQ(vqbind::RscProcedure("_ddlRSC_SygnaturaOperatWymSet"), nullptr);
  EXPECT_NE(vqbind::RscProcedure("_ddlRSC_LinkiGetWarstwa"), nullptr);
}

}  // namespace
