// Format handlers registered per extension, opening and saving through them, the host's own
// ".vqd", and the file object that makes and frees drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "vqad/exports/vqad_exports.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"

namespace {

// A handler that records its calls; Import puts one point into the drawing.
class FakeFormat : public TVQadFormat {
 public:
  int importResult = 0;
  int exportResult = 0;
  // The throw comes after the call is recorded and before importResult is looked at, so a throwing
  // import still counts in calls and adds no point.
  bool throwOnImport = false;
  std::vector<std::string> calls;

  // The point is added only when importResult is 0, so the drawing's live count shows whether a
  // successful import went through: 1 after a result of 0, 0 after a result of 2.
  int Import(TMBFile* target, const std::string& name, int, int, int) override {
    targetDrawing = target;
    calls.push_back("import " + name);
    if (throwOnImport) throw std::runtime_error("broken file");
    if (importResult == 0) {
      auto* p = new TMBPunktElement;
      p->origin = {1, 2};
      p->Refresh();
      // Position 0 means the drawing did not take the element, so the handler still owns the point
      // and has to free it.
      if (!target->addElement(p, nullptr, false)) delete p;
    }
    return importResult;
  }
  int Export(const std::string& name, TMBFile* target, int, TVQadSaveRequest* request) override {
    targetDrawing = target;
    // The suffix records whether a request object came with the call, which the save test reads
    // back from the last entry.
    calls.push_back("export " + name + (request ? " request" : ""));
    return exportResult;
  }
};

class Formats : public ::testing::Test {
 protected:
  // The registry hands back the very pointers it was given, and the handlers are locals of each
  // test, already destroyed when this runs. An entry left behind would dangle into the next test,
  // so every extension used here is removed, registered or not.
  void TearDown() override {
    for (const char* ext : {".fak", ".dgn", ".rdl", ".cel"}) vqad::UnregisterFormat(ext);
  }
  vqtest::TempDir dir;
};

TEST_F(Formats, RegistryKeepsOrderReplacesAndUnregisters) {
  FakeFormat dgn, rdl, cel, other;
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&dgn, ".dgn", "Plik dgn/rdl Microstation V7 (*.dgn, *.rdl)"), 1);
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&rdl, ".rdl", "Plik dgn/rdl Microstation V7 (*.dgn, *.rdl)"), 1);
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&cel, ".cel", "Plik celek Microstation V7 (*.cel)"), 1);
  // The dialog's filter: one line a description, its patterns once.
  EXPECT_EQ(vqad::FormatFilter(),
            "Rysunek VQad (*.vqd);;Plik dgn/rdl Microstation V7 (*.dgn *.rdl);;Plik celek Microstation V7 (*.cel)");
  auto list = vqad::Formats();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].ext, ".dgn");
  EXPECT_EQ(list[2].handler, &cel);
  // The same extension again replaces the handler in its place.
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&other, ".RDL", "inny"), 1);
  // The first list is a copy and does not follow the registry, so it has to be fetched again to
  // see the replacement.
  list = vqad::Formats();
  ASSERT_EQ(list.size(), 3u);
  // ".RDL" matched the entry stored as ".rdl", so case does not matter: the list keeps three
  // entries and only the handler in slot 1 changes.
  EXPECT_EQ(list[1].handler, &other);
  EXPECT_EQ(vqad::FormatForFile("/mapy/ARK12.Dgn"), &dgn);
  EXPECT_EQ(vqad::FormatForFile("/mapy/ark12.rdl"), &other);
  // The last path component equals a registered extension but has no dot, so it has no extension
  // and finds no handler.
  EXPECT_EQ(vqad::FormatForFile("/mapy/dgn"), nullptr);

  // Refused: null handler, no extension, an extension that is not one.
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(nullptr, ".x", "x"), 0);
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&dgn, nullptr, "x"), 0);
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&dgn, "dgn", "x"), 0);
  // A leading dot is not enough: the path separator makes this one invalid.
  EXPECT_EQ(VQadRejestrujFormatDlaPliku(&dgn, "./x", "x"), 0);

  for (const char* ext : {".dgn", ".rdl", ".cel"}) EXPECT_EQ(VQadOdRejestrujFormatDlaPliku(ext), 1);
  EXPECT_TRUE(vqad::Formats().empty());
  // The extension was removed just above, so a second removal finds nothing and reports 0.
  EXPECT_EQ(VQadOdRejestrujFormatDlaPliku(".dgn"), 0);
  EXPECT_EQ(VQadOdRejestrujFormatDlaPliku(nullptr), 0);
}

TEST_F(Formats, OpenAndSavePickTheHandlerByExtension) {
  FakeFormat fake;
  ASSERT_TRUE(vqad::RegisterFormat(&fake, ".fak", "Fałszywy"));
  struct Case {
    std::string name;
    int importResult;
    bool throws;
    int expected;
    std::size_t elements;
  };
  const Case cases[] = {
      {"a.fak", 0, false, vqad::kFileOk, 1},
      {"B.FAK", 0, false, vqad::kFileOk, 1},
      {"c.fak", 2, false, vqad::kFileNotOpened, 0},
      {"d.fak", 0, true, vqad::kFileNotOpened, 0},
      {"e.xyz", 0, false, vqad::kFileNotOpened, 0},
      {"", 0, false, vqad::kFileNotOpened, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.importResult = c.importResult;
    fake.throwOnImport = c.throws;
    TMBFile d;
    EXPECT_EQ(vqad::OpenDrawingFile(d, c.name), c.expected);
    // A failed import leaves the drawing empty, whether the handler returned 2 or threw. The
    // exception must end inside OpenDrawingFile and come out as kFileNotOpened.
    EXPECT_EQ(d.LiveCount(), c.elements);
    if (c.expected == vqad::kFileOk) {
      EXPECT_EQ(fake.targetDrawing, &d);
      EXPECT_EQ(d.name, c.name);
    }
  }
  // Only the four .fak rows reach the handler, B.FAK among them; e.xyz is turned down before any
  // call.
  EXPECT_EQ(fake.calls.size(), 4u);

  TMBFile d;
  fake.exportResult = 0;
  EXPECT_EQ(vqad::SaveDrawingFile(d, "out.fak"), vqad::kFileOk);
  EXPECT_EQ(fake.calls.back(), "export out.fak request");  // never without a request
  fake.exportResult = 999;
  EXPECT_EQ(vqad::SaveDrawingFile(d, "out.fak"), vqad::kFileCancelled);
  fake.exportResult = 7;  // any failure counts as not written
  EXPECT_EQ(vqad::SaveDrawingFile(d, "out.fak"), vqad::kFileCancelled);
  // An extension without a handler gives kFileCancelled on saving, while opening such a file gives
  // kFileNotOpened.
  EXPECT_EQ(vqad::SaveDrawingFile(d, "out.xyz"), vqad::kFileCancelled);
}

TEST_F(Formats, OwnDrawingFileAndFileObject) {
  TVQadFileObject* files = VQadNewFileStatic(10);
  ASSERT_NE(files, nullptr);
  // Both exports return the same shared object whatever the argument, so the test never frees it.
  EXPECT_EQ(files, VQadNewFile(0));
  TMBFile* d = files->NewDrawing(1.0, 0, 0, 0, 0);
  ASSERT_NE(d, nullptr);
  auto* line = new TMBLineElement(MBK_LINESTRING);
  line->Assignp(DPoint2dVector{{0, 0}, {3, 4}});
  line->Refresh();
  ASSERT_NE(d->addElement(line, nullptr, false), 0u);

  const std::string path = (dir / "rys.vqd").string();
  EXPECT_EQ(files->SaveDrawing(d, path), vqad::kFileOk);
  EXPECT_GT(VQadGetFileSize(path.c_str()), 0.0);
  EXPECT_EQ(VQadGetFileSize((dir / "brak.vqd").string().c_str()), 0.0);
  EXPECT_EQ(VQadGetFileSize(nullptr), 0.0);
  // Here 0 means written and anything else is a failure, the reverse of the registration exports,
  // where 1 is success.
  EXPECT_EQ(VQadSaveFile((dir / "rys2.vqd").string().c_str(), d, nullptr, nullptr), 0);
  EXPECT_NE(VQadSaveFile((dir / "no/such/dir/x.vqd").string().c_str(), d, nullptr, nullptr), 0);
  EXPECT_NE(VQadSaveFile(nullptr, d, nullptr, nullptr), 0);
  EXPECT_NE(VQadSaveFile(path.c_str(), nullptr, nullptr, nullptr), 0);

  TMBFile back;
  ASSERT_EQ(vqad::OpenDrawingFile(back, path), vqad::kFileOk);
  ASSERT_EQ(back.LiveCount(), 1u);
  // A corrupt file is not opened and leaves the drawing as it was.
  vqtest::WriteFile(dir / "zly.vqd", "VQD 1\nto nie jest element\n");
  EXPECT_EQ(vqad::OpenDrawingFile(back, (dir / "zly.vqd").string()), vqad::kFileNotOpened);
  EXPECT_EQ(back.LiveCount(), 1u);

  // A cell library is read once per path.
  TMBFile* lib = VQadAttachCellLibrary(path.c_str());
  ASSERT_NE(lib, nullptr);
  // The same pointer comes back for the same path, so callers share one library drawing.
  EXPECT_EQ(VQadAttachCellLibrary(path.c_str()), lib);
  EXPECT_EQ(VQadAttachCellLibrary((dir / "brak.vqd").string().c_str()), nullptr);
  EXPECT_EQ(VQadAttachCellLibrary(nullptr), nullptr);

  // The file object frees only what it made, and never leaves the host on a freed drawing.
  TMBFile own;
  // This drawing lives on the stack and was not made by the file object; deleting it would be
  // fatal, so the call must refuse.
  EXPECT_FALSE(files->FreeDrawing(&own));
  // The drawing is made the active one first, so that freeing it has a global pointer to clear.
  VQadGlobal().SetF(d);
  EXPECT_TRUE(files->FreeDrawing(d));
  EXPECT_EQ(VQadGlobal().GetF(), nullptr);
  // The pointer dangles by now, so the refusal has to come from comparing its value, without
  // reading the drawing.
  EXPECT_FALSE(files->FreeDrawing(d));
}

TEST_F(Formats, OriginAndUnitsOfTheActiveDrawing) {
  TVQadFileObject& files = vqad::FileObject();
  TMBFile d;
  // The active drawing is global and outlives a test, so it is set explicitly before the case that
  // has none.
  VQadGlobal().SetF(nullptr);
  EXPECT_FALSE(files.SetOriginAndUnits({5500000, 4500000, 0}, 1.0, 1000, 0));
  VQadGlobal().SetF(&d);
  ASSERT_TRUE(files.SetOriginAndUnits({5500000, 4500000, 0}, 1.0, 100, 0));
  EXPECT_EQ(d.globalOrigin, DPoint3d(5500000, 4500000, 0));
  // The third argument lands in both fields: 100 gives subPerMaster 100 and uorPerMaster 100.0.
  EXPECT_EQ(d.subPerMaster, 100u);
  EXPECT_EQ(d.uorPerMaster, 100.0);
  // Units that are not positive change nothing.
  for (double bad : {0.0, -10.0, std::nan("")}) EXPECT_FALSE(files.SetOriginAndUnits({0, 0, 0}, 1.0, bad, 0));
  EXPECT_FALSE(files.SetOriginAndUnits({0, 0, 0}, 0.0, 1000, 0));
  EXPECT_EQ(d.uorPerMaster, 100.0);
  DPoint2dVector pts;
  EXPECT_EQ(files.GetFencePoints(pts, 0), 0);
  d.SetFence({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(files.GetFencePoints(pts, 0), 1);
  // The local drawing is about to be destroyed, so the global must let go of it first.
  VQadGlobal().SetF(nullptr);
}

}  // namespace
