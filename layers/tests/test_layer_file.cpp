// The layer file written and read back, and what the reader makes of bad files.
#include <QTemporaryDir>

#include <fstream>
#include <random>
#include <sstream>

#include "testing/english_words.h"
#include "testing/test_support.h"
#include "veduzor_test_support.h"

namespace {

class LayerFile : public vtest::Attached {
 protected:
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the reader opens the file. Binary mode keeps line ends as the case gives them.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string Slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every view bit of every layer.
  static std::vector<std::uint16_t> Bits() {
    std::vector<std::uint16_t> out;
    // lastWord is the index of the last word and not a count, hence the + 1 at the end of the
    // range.
    for (int v = 0; v < 8; ++v)
      out.insert(out.end(), _veduzor->views[v]->words, _veduzor->views[v]->words + _veduzor->views[v]->lastWord + 1);
    return out;
  }
  // Gives the tests a known state that differs from a saved one, so a reader that did nothing
  // would be noticed.
  static void AllOn() {
    for (int v = 0; v < 8; ++v) _veduzor->views[v]->SetAll();
  }
  QTemporaryDir dir;
};

TEST_F(LayerFile, WrittenAfterLoad) {
  const std::string p = Path("warstwy.txt");
  ASSERT_EQ(_dllw_ZapiszDoPlikuWarstw(p.c_str()), 0);
  const std::string text = Slurp(p);
  // 22 characters are the number and its space (4), eight states with a space each (16) and the
  // line end (2). The last line has a five-digit number and so takes 24.
  EXPECT_EQ(text.substr(0, 22), "999 1 1 1 1 1 1 1 1 \r\n");
  EXPECT_EQ(text.substr(text.size() - 24), "65534 1 1 1 1 1 1 1 1 \r\n");
  // One line for each layer from 999 to 65534: 65534 - 999 + 1 = 64536.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 64536);
  _veduzor->SetView(3);
  _dllw_warstwa(5000, 0);
  // Another view is made current before writing, so the check below would show a writer that
  // leaves its own view behind.
  _veduzor->SetView(5);
  ASSERT_EQ(_dllw_ZapiszDoPlikuWarstw(p.c_str()), 0);
  EXPECT_EQ(_veduzor->current, 5) << "the current view is kept";
  EXPECT_NE(Slurp(p).find("\r\n5000 1 1 1 0 1 1 1 1 \r\n"), std::string::npos);
  // The folder "brak" was never created, so the file cannot be opened for writing.
  EXPECT_EQ(_dllw_ZapiszDoPlikuWarstw((Path("brak") + "/x.txt").c_str()), 1);
  EXPECT_EQ(_dllw_ZapiszDoPlikuWarstw(nullptr), 1);
}

// A file for the layers a drawing uses: their lines and those of every layer off in some view, so
// that reading it sets what the full file would.
TEST_F(LayerFile, ForSomeLayersTheirLinesAndThoseSwitchedOff) {
  const std::string p = Path("rysunek.txt");
  ASSERT_EQ(_dllw_ZapiszDoPlikuWarstwDla(p.c_str(), nullptr, 0), 0);
  EXPECT_EQ(Slurp(p), "") << "nothing used, nothing off";
  _veduzor->SetView(2);
  _dllw_warstwa(7000, 0);
  _veduzor->SetView(0);
  // The list is out of order and names 5001 twice; the file still has each layer once and in
  // rising order. Layer 7000 is added because it is off in view 2, the third state on its line.
  const std::uint16_t used[] = {5001, 1006, 5001};
  ASSERT_EQ(_dllw_ZapiszDoPlikuWarstwDla(p.c_str(), used, 3), 0);
  EXPECT_EQ(Slurp(p), "1006 1 1 1 1 1 1 1 1 \r\n5001 1 1 1 1 1 1 1 1 \r\n7000 1 1 0 1 1 1 1 1 \r\n");
  EXPECT_EQ(_veduzor->current, 0);
  const std::vector<std::uint16_t> before = Bits();
  AllOn();
  _veduzor->SetView(2);
  // Layer 1006 is now off, while its saved line has only ones. Reading must therefore switch
  // layers on as well as off to restore the saved bits.
  _dllw_warstwa(1006, 0);
  ASSERT_EQ(_dllw_CzytajZPlikuWarstw(p.c_str()), 0);
  EXPECT_EQ(Bits(), before);
  EXPECT_EQ(_dllw_ZapiszDoPlikuWarstwDla(nullptr, used, 3), 1);
}

TEST_F(LayerFile, TakesTheUsualMode) {
  vqtest::ExpectUsualFileModes("warstwy.txt", [](const std::filesystem::path& p) {
    EXPECT_EQ(_dllw_ZapiszDoPlikuWarstw(p.c_str()), 0);
  });
}

TEST_F(LayerFile, RandomSwitchesRoundTrip) {
  std::mt19937 rng(5);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3000; ++i) {
      _veduzor->SetView(static_cast<std::uint16_t>(rng() % 8));
      // A state of -1 toggles the layer, so repeated draws can turn it on again. The numbers span
      // 999 to 65534, the whole register.
      _dllw_warstwa(999 + rng() % 64536, -1);
    }
    _veduzor->SetView(static_cast<std::uint16_t>(round + 1));
    const std::vector<std::uint16_t> before = Bits();
    const std::string p = Path("round.txt");
    ASSERT_EQ(_dllw_ZapiszDoPlikuWarstw(p.c_str()), 0);
    AllOn();
    // The view current while reading differs from the one used while writing, and the reader has
    // to leave it at 6.
    _veduzor->SetView(6);
    ASSERT_EQ(_dllw_CzytajZPlikuWarstw(p.c_str()), 0);
    EXPECT_EQ(Bits(), before);
    EXPECT_EQ(_veduzor->current, 6);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LayerFile, ReaderCases) {
  struct Case {
    const char* what;
    std::string bytes;
    int answer;
    std::vector<int> layer5000;  // state in views 0-7 afterwards
    // A null pointer means that a box is expected but its exact text is not compared.
    const char* box;             // text of the error box, "" for none
  };
  const std::vector<int> on(8, 1), off(8, 0);
  const Case cases[] = {
      {"separators", "5000;0;0,0 0 0 0 0 0", 0, off, ""},
      {"leading separators and extra words", " ,;5000 0 0 0 0 0 0 0 0 1 1 x", 0, off, ""},
      {"LF", "5000 0 1 1 1 1 1 1 1\n", 0, {0, 1, 1, 1, 1, 1, 1, 1}, ""},
      {"CR", "5000 1 1 1 1 1 1 1 0\r", 0, {1, 1, 1, 1, 1, 1, 1, 0}, ""},
      {"upper line wins", "5000 0 0 0 0 0 0 0 0\r\n5000 1 1 1 1 1 1 1 1\r\n", 0, off, ""},
      {"negative toggles, 2 keeps", "5000 -1 2 -7 1 0 5 1 1", 0, {0, 1, 0, 1, 0, 1, 1, 1}, ""},
      {"not in the register", "900 0 0 0 0 0 0 0 0", 0, on, ""},
      {"past 16 bits", "70536 0 0 0 0 0 0 0 0", 0, on, ""},
      {"empty file", "", 0, on, ""},
      {"short line; the lines below applied",
       "5000 1 1 1\r\n5000 0 0 0 0 0 0 0 0\r\n",
       1,
       {1, 1, 1, 0, 0, 0, 0, 0},
       "'' nie jest prawidłową liczbą całkowitą (linia:1)"},
      {"failing word: views before it applied", "5000 0 0 x 0 0 0 0 0", 1, {0, 0, 1, 1, 1, 1, 1, 1},
       "'x' nie jest prawidłową liczbą całkowitą (linia:1)"},
      {"tab is no separator", "5000\t0 0 0 0 0 0 0 0", 1, on, "'5000\t0' nie jest prawidłową liczbą całkowitą (linia:1)"},
      {"empty last line", "5000 0 0 0 0 0 0 0 0\n\n", 1, on, "'' nie jest prawidłową liczbą całkowitą (linia:2)"},
      {"number past 32 bits", "99999999999 0 0 0 0 0 0 0 0", 1, on,
       "'99999999999' nie jest prawidłową liczbą całkowitą (linia:1)"},
      {"binary", std::string("\x00\xff\x01\x80 1 1", 7), 1, on, nullptr},
      {"Windows-1250", "5000 \xb9\xea 0", 1, on, nullptr},
  };
  for (const Case& c : cases) {
    // Every case starts with all layers on, so a 1 in the expected states can also mean that the
    // file did not touch that view. It is also the state that negative numbers toggle from: -1 and
    // -7 both give 0.
    AllOn();
    boxes.clear();
    _veduzor->SetView(4);
    const std::string p = Write("f.txt", c.bytes);
    EXPECT_EQ(_dllw_CzytajZPlikuWarstw(p.c_str()), c.answer) << c.what;
    std::vector<int> states;
    for (int v = 0; v < 8; ++v) states.push_back(_dllw_info_warstwaInV(5000, v));
    EXPECT_EQ(states, c.layer5000) << c.what;
    // Reading goes through all eight views, so the view current before the call must be put back
    // even when the file fails.
    EXPECT_EQ(_veduzor->current, 4) << c.what;
    if (c.answer == 0) {
      EXPECT_TRUE(boxes.empty()) << c.what;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      if (c.box) {
        EXPECT_EQ(boxes[0].text, c.box) << c.what;
      }
      EXPECT_EQ(vqtest::EnglishWord(boxes[0].text), "") << boxes[0].text;
      EXPECT_EQ(boxes[0].caption, "Błąd przy odczycie z pliku !");
      EXPECT_EQ(boxes[0].style, 0x10u);
    }
  }
}

TEST_F(LayerFile, MissingFileAndNoRegister) {
  EXPECT_EQ(_dllw_CzytajZPlikuWarstw(Path("brak.txt").c_str()), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Nie można otworzyć pliku \"" + Path("brak.txt") + "\" (linia:0)");
  std::string words = boxes[0].text;  // the folder's random name is no message
  words.erase(words.find(Path("brak.txt")), Path("brak.txt").size());
  EXPECT_EQ(vqtest::EnglishWord(words), "");
  EXPECT_EQ(_dllw_CzytajZPlikuWarstw(nullptr), 1);
  Detach();
  // After Detach there is no layer register to fill, so reading answers 1, and so does writing on
  // the next line.
  EXPECT_EQ(_dllw_CzytajZPlikuWarstw(Path("brak.txt").c_str()), 1);
  EXPECT_EQ(_dllw_ZapiszDoPlikuWarstw(Path("x.txt").c_str()), 1);
  Attach(vtest::kStubs);
}

TEST_F(LayerFile, OverlongLine) {
  std::string line = "5000 0 0 0 0 0 0 0 0";
  // The line is over a million characters long. The spaces are only separators, so "junk" is one
  // more word after the eight states and is ignored.
  line += std::string(1 << 20, ' ') + "junk";
  EXPECT_EQ(_dllw_CzytajZPlikuWarstw(Write("long.txt", line).c_str()), 0);
  EXPECT_EQ(_dllw_info_warstwaInV(5000, 7), 0);
}

}  // namespace
