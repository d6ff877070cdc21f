// Registry areas by a point on a parcel grid: key-in modes, the found parcel in hectares, parts
// cut by land-use contours, the temporary files and the building settlement.
#include <filesystem>
#include <fstream>

#include "tools/tests/fake_modules.h"
#include "tools/core/format_coord.h"
#include "measure_fixture.h"
#include "vqad/model/mb_elements.h"
#include "tools/information/object_info.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/measure/pomiarulma.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "tools/measure/ulmaarea.h"

namespace drv = vqad::driver;
namespace fs = std::filesystem;

namespace {

// Gives the tests the registered tool itself and a way to read back the drawings it saved, so
// results can be checked in the bar and on disk.
class MeasureRegistry : public MeasureTest {
protected:
    TMBPomiarULMAAreaByPkt* Tool() const {
        return dynamic_cast<TMBPomiarULMAAreaByPkt*>(Narzedzia->Find("TMBPomiarULMAAreaByPkt"));
    }
    // Live elements of a saved temporary drawing.
    std::vector<const TMBElement*> Load(TMBFile& into, const std::string& file) {
        // The returned pointers belong to the drawing passed in, which must outlive the list. A
        // file that cannot be loaded gives an empty list, so the size check that follows in the
        // tests fails instead of an element access.
        std::vector<const TMBElement*> out;
        if (!into.LoadVqd(Tmp(file).string())) return out;
        for (filefposTYP p = 1; p < into.ElementCount(); ++p)
            if (const TMBElement* e = into.getElement(p); e && !e->IsDeleted()) out.push_back(e);
        return out;
    }
};

TEST_F(MeasureRegistry, KeyInModes) {
    struct Case {
        const char* keyin;
        bool taken;
        int mode;
    } cases[] = {
        {"measure ulmaarea punkt 1001", true, 1001}, {"measure ulmaarea punkt   1030", true, 1030},
        {"measure ulmaarea punkt 2", true, 2},       {"measure ulmaarea punkt", false, 0},
        {"measure ulmaarea punkt abc", false, 0},    {"xmeasure ulmaarea punkt 1001", false, -1},
        {"measure ulmaarea punkt 7", true, 7},
    };
    for (const Case& c : cases) {
        // Starting from -1 separates an untouched mode from one set to 0. "xmeasure ..." does not
        // match at all and leaves -1, while the right words with a missing or non-numeric number
        // leave 0. MatchKeyIn answers 0 for a match and 1 for a refusal.
        Tool()->mode = -1;
        EXPECT_EQ(Tool()->MatchKeyIn(c.keyin), c.taken ? 0 : 1) << c.keyin;
        EXPECT_EQ(Tool()->mode, c.mode) << c.keyin;
    }
    // The key-in accepts any number here, so an unsupported mode is noticed only at the click,
    // which records an error naming the mode.
    ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 7"), 0);
    EXPECT_EQ(Bar("pomiaryEtyk1L"), "Pow.[ha]:");
    drv::dataPoint(5, 5);
    EXPECT_EQ(drv::lastError(), "TMBPomiarULMAAreaByPkt::point_1 - tryb = 7");
}

TEST_F(MeasureRegistry, ParcelInHectaresWrittenToTtt) {
    parcelgrid::Make(drawing, 2, 10.0, false, false);
    toolopt::SetDown("PomiarAreaByPktInfoTB", true);
    ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 1001"), 0);
    // The grid has cells of side 10, so (12, 12) falls in cell (1, 1), whose parcel number is
    // "1/1": area 100, perimeter 40.
    drv::dataPoint(12, 12);
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatArea(100));
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(40));
    EXPECT_NE(ObjectInfoText().find("Numer działki :1/1\r\nPowierzchnia [ha] :" + FormatArea(100)), std::string::npos)
        << ObjectInfoText();
    TMBFile back;
    const auto els = Load(back, "ttt.vqd");
    // The outline comes first as a closed shape (type 6), followed by its label of type 1006.
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(els[0]->Getobiekt_typid(), 1001);
    EXPECT_EQ(els[0]->Gettype(), 6);
    EXPECT_EQ(els[1]->Getobiekt_typid(), 1006);

    // Mode 4 changes nothing: bar, drawing and files stay.
    const auto stamp = fs::last_write_time(Tmp("ttt.vqd"));
    ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 4"), 0);
    // Read after the key-in, so whatever starting the tool does to the bar is not mistaken for an
    // effect of the click.
    const std::string shown = Bar("pomiarOdlTB");
    drv::dataPoint(2, 2);
    EXPECT_EQ(Bar("pomiarOdlTB"), shown);
    EXPECT_EQ(fs::last_write_time(Tmp("ttt.vqd")), stamp);
}

TEST_F(MeasureRegistry, MissingParcelLeavesTheChainForInspection) {
    parcelgrid::Make(drawing, 2, 10.0, false, false);
    ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 1001"), 0);
    boxes.clear();
    // The 2 by 2 grid ends at 20, so no parcel holds this point. The boxes were cleared just
    // before, which makes the one counted box the click's own.
    drv::dataPoint(30, 30);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Pomiar powierzchni ewidencyjnych przez punkt");
    TMBFile back;
    const auto els = Load(back, "lastpolprzezpunkt.vqd");
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0]->Getobiekt_typid(), 1928);
    EXPECT_EQ(els[0]->Gettype(), 4);  // an open line
}

TEST_F(MeasureRegistry, ParcelCutByContoursShowsPartsAndPartZero) {
    parcelgrid::AddLine(drawing, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    parcelgrid::AddText(drawing, 1006, {1, 1}, "5");
    // The contours meet at x = 4 and divide the parcel into pieces of 40 and 60. The bar must
    // still show 100, the area of the whole parcel.
    parcelgrid::AddLine(drawing, 1030, {{0, 0}, {4, 0}, {4, 10}, {0, 10}, {0, 0}});
    parcelgrid::AddLine(drawing, 1030, {{4, 0}, {10, 0}, {10, 10}, {4, 10}, {4, 0}});
    parcelgrid::AddText(drawing, 1031, {2, 5}, "R");
    parcelgrid::AddText(drawing, 1031, {7, 5}, "Ps");
    // Removing the folder makes the file check at the end speak for this click alone.
    fs::remove_all(dir / "tmp");
    toolopt::SetDown("PomiarAreaByPktInfoTB", true);
    ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 2"), 0);
    drv::dataPoint(5, 5);
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatArea(100));  // part 0: the parcel
    EXPECT_NE(ObjectInfoText().find("w działce :5"), std::string::npos) << ObjectInfoText();
    EXPECT_FALSE(fs::exists(Tmp("ttt.vqd")));  // no file in this mode
}

// Without its libraries the settlement says it did not run and which library is missing.
TEST_F(MeasureRegistry, SettlementWithoutItsLibrariesSaysItDidNotRun) {
    const std::string lib = TestLibPath("libfakevqmzdb.so");
    const struct {
        const char* map;  // module map, "" none
        const char* missing;
    } cases[] = {{"", "zqgen.dll"}, {"zqgen.dll=@", "vqmzdb.dll"}};
    // The two rows fail at different steps. With no map the first library, zqgen.dll, is reported;
    // when the test library stands in for it, the search gets as far as vqmzdb.dll and reports
    // that. The "@" marks where the library's path goes.
    for (const auto& c : cases) {
        std::string map = c.map;
        if (const auto at = map.find('@'); at != std::string::npos) map.replace(at, 1, lib);
        if (!map.empty()) setenv("VQ_MODULE_MAP", map.c_str(), 1);
        parcelgrid::AddLine(drawing, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
        // Taken anew in each pass, since every pass adds another parcel line to the same drawing:
        // 1 live element, then 2.
        const std::size_t live = drawing.LiveCount();
        ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 5"), 0);
        boxes.clear();
        drv::dataPoint(1, 1);
        // Cleared before the box check, because a failed ASSERT leaves the test at once and would
        // pass the map on to later tests.
        unsetenv("VQ_MODULE_MAP");
        ASSERT_EQ(boxes.size(), 1u) << c.missing;
        EXPECT_EQ(boxes[0].caption, "Rozliczanie działek w budynkach");
        EXPECT_EQ(boxes[0].text,
                  std::string("Rozliczenie nie zostało wykonane - nie udało się załadować modułu ") + c.missing + " !");
        EXPECT_EQ(drawing.LiveCount(), live) << "nothing changes";
    }
}

// One test library answers for both module names. It yields two errors, and both count in the
// message, but only the one with a position becomes a text in the drawing, placed at that position
// with the error as its content.
TEST_F(MeasureRegistry, SettlementMarksErrorsOfTheTestLibrary) {
    const std::string lib = TestLibPath("libfakevqmzdb.so");
    setenv("VQ_MODULE_MAP", ("zqgen.dll=" + lib + ";vqmzdb.dll=" + lib).c_str(), 1);
    ASSERT_EQ(drv::keyIn("measure ulmaarea punkt 5"), 0);
    boxes.clear();
    drv::dataPoint(1, 1);
    unsetenv("VQ_MODULE_MAP");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Wystąpiło 2 błędów !");
    ASSERT_EQ(drawing.LiveCount(), 1u);  // the plain object has no point
    const auto* text = dynamic_cast<const TMBTextElement*>(drawing.getElement(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Getobiekt_typid(), 1901);
    EXPECT_EQ(text->text, "Budynek poza działką");
    EXPECT_EQ(text->origin, (DPoint2d{12.5, 7.5}));
}

TEST_F(MeasureRegistry, SaveFileMakesTheFolderAndReportsAFailedWrite) {
    TVQadUlmaArea area;
    fs::remove_all(dir / "tmp");
    area.OpenFile();
    ASSERT_NE(area.tempFile, nullptr);
    EXPECT_EQ(area.OpenPath(), Tmp("lastpolprzezpunkt.vqd").string());
    TVQadZnajdzPolygonWynik square;
    square.points = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    area.AddPolygon(square, 1928);
    // Reopening before a save drops the polygon added above, so the file read back holds the two
    // later polygons and not three.
    area.OpenFile();  // discards the unsaved first file
    area.AddPolygon(square, 1001);
    area.AddPolygon(square, 1001);
    EXPECT_TRUE(area.SaveFile());
    EXPECT_EQ(area.tempFile, nullptr);
    TMBFile back;
    EXPECT_EQ(Load(back, "lastpolprzezpunkt.vqd").size(), 2u);

    // "tmp" is a file: the write cannot succeed and says so.
    fs::remove_all(dir / "tmp");
    // The temporary stream closes at the end of this statement, leaving a plain file where the
    // folder should be. SaveFile then has nowhere to put "ttt.vqd" and must return false with one
    // box that names the file.
    std::ofstream(dir / "tmp") << "x";
    boxes.clear();
    area.OpenFile("ttt.vqd");
    area.AddPolygon(square, 1001);
    EXPECT_FALSE(area.SaveFile());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("ttt.vqd"), std::string::npos);
}

TEST_F(MeasureRegistry, SettlementWritingColoursPartsByIndex) {
    // Bytes 20 and 4 switch on line and fill styling; bytes 21 and 5 are the base colours to which
    // the index is added. Parts 0 to 2 get line colours 10, 11, 12 and fills 40, 41, 42, and the
    // settlement's own polygon, written last with index 3, gets 13 and 43.
    vqtmainFrm->areaPresentation.bytes[20] = 1;
    vqtmainFrm->areaPresentation.bytes[21] = 10;
    vqtmainFrm->areaPresentation.bytes[4] = 1;
    vqtmainFrm->areaPresentation.bytes[5] = 40;
    TVQadZnajdzPolygonRoliczenie r;
    r.points = {{0, 0}, {3, 0}, {3, 1}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        TVQadZnajdzPolygonWynik part;
        part.points = {{double(i), 0}, {i + 1.0, 0}, {i + 1.0, 1}, {double(i), 0}};
        r.czesci.push_back(part);
    }
    TVQadUlmaArea area;
    area.OpenFile("ttt.vqd");
    area.WriteSettlement(r);
    ASSERT_TRUE(area.SaveFile());
    TMBFile back;
    const auto els = Load(back, "ttt.vqd");
    ASSERT_EQ(els.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(els[i]->Getcolor(), 10 + i);
        ASSERT_NE(els[i]->GetFill(), nullptr);
        EXPECT_EQ(els[i]->GetFill()->fills().front().color, 40 + i);
        EXPECT_EQ(els[i]->Getobiekt_typid(), i < 3 ? 1030 : 1001);
    }
}

}  // namespace

namespace {

TEST_F(MeasureRegistry, WriteAreasGivesEveryAreaWithItsLabel) {
    parcelgrid::Make(drawing, 2, 10.0, false, false);
    parcelgrid::AddText(drawing, 1006, {16, 16}, "extra");  // cell (1, 1): two labels, a filled error
    TVQadUlmaArea area;
    std::vector<std::string> progress;
    area.progress = [&](int position, int count, const std::string& text) {
        progress.push_back(std::to_string(position) + "/" + std::to_string(count) + " " + text);
        return false;
    };
    // Objects are loaded and assembled into areas before the labels are loaded, so the labels find
    // areas to belong to. The progress list is cleared afterwards to leave only the calls made by
    // WriteAreas.
    area.LadujObiekty(1001);
    ASSERT_EQ(area.ZlozObszary(), 4);
    area.LadujOpisy(1006, false);
    progress.clear();
    area.OpenFile("obszary.vqd");
    area.WriteAreas(1001, 1006);
    ASSERT_TRUE(area.SaveFile());
    EXPECT_EQ(progress.front(), "0/4 zapis obszarów");
    // One call announces the start and one follows for each of the four areas.
    EXPECT_EQ(progress.size(), 5u);
    TMBFile back;
    int shapes = 0, texts = 0, filled = 0;
    for (const TMBElement* e : Load(back, "obszary.vqd")) {
        if (e->Gettype() == 6 && e->Getobiekt_typid() == 1001) ++shapes;
        if (e->Gettype() == 17 && e->Getobiekt_typid() == 1006) ++texts;
        if (e->GetFill() && !e->GetFill()->empty()) ++filled;
    }
    EXPECT_EQ(shapes, 4);
    // The cell with two labels still gets one text, so the count is 4 and not 5; its error shows
    // as the single filled shape.
    EXPECT_EQ(texts, 4);
    EXPECT_EQ(filled, 1);
}

}  // namespace
