// The global object's names, settings and status texts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vqad/driver.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

TEST(HostGlobal, StyleNamesAndIds) {
  // The global object outlives the test, so every hook set on it has to be cleared again at the
  // end.
  TVQadGlobal& g = VQadGlobal();
  struct Case {
    int id;
    const char* name;
  } cases[] = {{0, "0"}, {3, "3"}, {7, "7"}};
  for (const Case& c : cases) {
    EXPECT_EQ(g.StylID2Nazwa(c.id), c.name);
    EXPECT_EQ(g.Nazwa2StylID(c.name), c.id);
  }
  EXPECT_EQ(g.StylID2Nazwa(8), "") << "beyond 7 only the dictionary knows names";
  // An unknown name gives 0, which is also the id of style "0"; the result alone does not tell the
  // two apart.
  EXPECT_EQ(g.Nazwa2StylID("kreska"), 0);
  EXPECT_EQ(g.Nazwa2StylID(""), 0);
  g.styleName = [](int id) { return id == 12 ? std::string("kreska") : std::string(); };
  g.styleId = [](const std::string& n) { return n == "kreska" ? 12 : 0; };
  EXPECT_EQ(g.StylID2Nazwa(12), "kreska");
  EXPECT_EQ(g.Nazwa2StylID("kreska"), 12);
  g.styleName = nullptr;
  g.styleId = nullptr;
}

TEST(HostGlobal, UstawFeatureSetsTheActiveTypeOrRefuses) {
  TMBFile f;
  TVQadGlobal& g = VQadGlobal();
  g.SetF(&f);
  EXPECT_EQ(g.UstawFeature(1001), 0);
  EXPECT_EQ(f.GetAktywnaWarstwa(), 1001);
  EXPECT_EQ(g.UstawFeature(0), 2);
  EXPECT_EQ(g.UstawFeature(-5), 2);
  // While this hook is set it decides which types exist, so 1001, accepted a moment ago, is now
  // refused with 2.
  g.objectTypeKnown = [](int t) { return t == 1060; };
  EXPECT_EQ(g.UstawFeature(1001), 2);
  EXPECT_EQ(f.GetAktywnaWarstwa(), 1001) << "a refused type changes nothing";
  EXPECT_EQ(g.UstawFeature(1060), 0);
  EXPECT_EQ(f.GetAktywnaWarstwa(), 1060);
  g.objectTypeKnown = nullptr;
  // f is a local object, so the global must let go of its pointer before the test returns.
  g.SetF(nullptr);
}

TEST(HostGlobal, SettingsFilesAndFolders) {
  vqtest::TempDir dir;
  TVQadGlobal& g = VQadGlobal();
  // The variable redirects the settings file, which keeps the write below inside the temporary
  // folder.
  setenv("VQAD_INI", (dir / "host.ini").c_str(), 1);
  EXPECT_EQ(g.IniFileName(), (dir / "host.ini").string());
  // The second argument is the fallback for an absent key. The same call returns 1000 once the
  // value is written.
  EXPECT_EQ(g.ReadInteger("Skala", 500), 500);
  g.WriteInteger("Skala", 1000);
  EXPECT_EQ(g.ReadInteger("Skala", 500), 1000);
  unsetenv("VQAD_INI");
  EXPECT_NE(g.IniFileName().find("vqad/vqad.ini"), std::string::npos);

  setenv("VQAD_MAIN_DIR", "/srv/vqad", 1);
  // Neither the variable nor the rest of the name has a slash at the joint, so the expansion must
  // supply it.
  EXPECT_EQ(g.ResolveFileName("$(_main_dir_)cells/default.cel"), "/srv/vqad/cells/default.cel");
  EXPECT_EQ(g.ResolveFileName("plain.txt"), "plain.txt");
  unsetenv("VQAD_MAIN_DIR");
  EXPECT_NE(g.ResolveFileName("$(_main_dir_)x").find("vqad/x"), std::string::npos);
}

TEST(HostGlobal, StatusTextsAndNoticesAreRecordedAndPassedOn) {
  TVQadGlobal& g = VQadGlobal();
  // Records from earlier tests would break the comparisons below, which expect the complete lists.
  vqad::driver::clearRecords();
  std::vector<std::string> shown;
  std::vector<std::pair<int, int>> sent;
  g.statusSink = [&shown](const std::string& t) { shown.push_back(t); };
  g.noticeSink = [&sent](int c, int v) { sent.emplace_back(c, v); };
  g.SBI("Pow.[m2]: 12.00");
  g.SBM("gotowe");
  g.Notice(kNoticeScaleChanged, 500);
  EXPECT_EQ(vqad::driver::statusTexts(), (std::vector<std::string>{"Pow.[m2]: 12.00", "gotowe"}));
  EXPECT_EQ(shown, vqad::driver::statusTexts());
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{kNoticeScaleChanged, 500}}));
  EXPECT_EQ(vqad::driver::notices(), sent);
  // Both sinks capture local vectors by reference and must be gone before those vectors are
  // destroyed.
  g.statusSink = nullptr;
  g.noticeSink = nullptr;
}

}  // namespace

namespace {

TEST(HostGlobal, LibraryCellsByNameAndScale) {
  TMBFile lib, other;
  auto cell = [](const char* name, std::uint8_t kind = MBK_LIBCELL) {
    auto* c = new TMBCellElement(kind);
    c->name = name;
    return c;
  };
  const filefposTYP a = lib.addElement(cell("ZAS"), nullptr, false);
  // It has the same name as b and stands before it in the file, so a search that ignored the kind
  // would return the wrong element.
  lib.addElement(cell("KRZ", MBK_CELL), nullptr, false);  // not a library cell
  const filefposTYP b = lib.addElement(cell("KRZ"), nullptr, false);
  const filefposTYP c = other.addElement(cell("ZAS"), nullptr, false);

  TVQCellLibVector list;
  // A library never listed is searched for its cells.
  EXPECT_EQ(list.getCellInLibraryFile("KRZ", nullptr, &lib), lib.getElement(b));
  EXPECT_EQ(list.getCellInLibraryFile("zas", nullptr, &lib), nullptr) << "names are exact";
  // From here lib has an entry in the list and its file is no longer searched: KRZ, found above,
  // comes back null below although b is still in lib.
  list.add("ZAS", &lib, a);
  list.add("ZAS", &other, c);
  EXPECT_EQ(list.getCellInLibraryFile("ZAS", nullptr, &other), other.getElement(c));
  // Without a library the first match in order of adding wins, so a is returned before c; once lib
  // is removed, c is found.
  EXPECT_EQ(list.getCellInLibraryFile("ZAS"), lib.getElement(a));
  EXPECT_EQ(list.getCellInLibraryFile("KRZ", nullptr, &lib), nullptr) << "a listed library answers from its list";
  list.removeLibrary(&lib);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.getCellInLibraryFile("ZAS"), other.getElement(c));

  TVQadGlobal& g = VQadGlobal();
  g.SetDefaultCellLibrary(2, &lib);
  // The scale index picks the slot that GetCellLibrary reads, so it must match the slot filled
  // just above.
  g.SetScaleIndex(2);
  EXPECT_EQ(g.GetCellLibrary(), &lib);
  g.SetScaleIndex(9);
  EXPECT_EQ(g.GetScaleIndex(), 2) << "indexes beyond 0-7 are refused";
  EXPECT_EQ(g.GetDefaultCellLibrary(8), nullptr);
  // lib is local too, so its slot is emptied and the index put back to 0 for later tests.
  g.SetDefaultCellLibrary(2, nullptr);
  g.SetScaleIndex(0);
}

}  // namespace
