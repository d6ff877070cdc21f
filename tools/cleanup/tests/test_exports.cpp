// The clean-up window's text files, byte for byte, and an unwritable path.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vcl/form_storage.h"
#include "vqad/views/vfrm.h"
#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/vqffile.h"
#include "testing/small_disk.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Replaces the file dialog with the value of answer and records each call, so tests can check both
// the written file and what the dialog was offered.
class Exports : public CleanupTest {
protected:
    void SetUp() override {
        CleanupTest::SetUp();
        // Points the work directory into the test's own folder; TearDown unsets it so that later
        // tests do not inherit the path.
        setenv("VQAD_WORKDIR", (dir / "work").c_str(), 1);
        std::filesystem::create_directories(dir / "work");
        win::SetFileDialogAnswerer([this](const win::FileDialogCall& c) -> std::optional<std::string> {
            dialogs.push_back(c);
            // An empty optional stands for a cancelled dialog.
            return answer;
        });
    }
    void TearDown() override {
        // The answerer captures this fixture, so it must be removed before the fixture is
        // destroyed.
        win::SetFileDialogAnswerer({});
        unsetenv("VQAD_WORKDIR");
        CleanupTest::TearDown();
    }
    static std::string Read(const std::filesystem::path& p) {
        // Binary mode keeps the \r\n endings as written, which the byte-for-byte comparisons rely
        // on.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::uint32_t AddObject(std::uint32_t id, std::uint8_t kind, double x) {
        const std::uint32_t p = AddLine({{x, 0}, {x, 1}});
        // Gives the line a database identity, which the exports print as the kind and the id.
        drawing.UpdateIdentity(p, {id, 0, kind});
        return p;
    }
    std::vector<win::FileDialogCall> dialogs;
    std::optional<std::string> answer;
};

TEST_F(Exports, SelectionIdsGoToTheWorkDirectory) {
    drawing.name = "mapa.vqd";
    const std::uint32_t a = AddObject(1001, 51, 0);
    // Not selected, so its id must be missing from the file.
    AddObject(5, 51, 1);
    const std::uint32_t b = AddObject(22, 51, 2);
    drawing.setSelect(1, a);
    drawing.setSelect(1, b);
    Click("SelObiektID2PlikTB");
    const auto path = dir / "work" / "selobiekt_id.txt";
    EXPECT_EQ(Read(path),
              "Lista obiekt_id obiektów mz dla selekcji z rysunku: mapa.vqd\r\n51 1001\r\n51 22\r\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Zapisano w pliku: " + path.string() + ".");
}

TEST_F(Exports, BuildingNumbersWithTheirAnchorsAndDescriptions) {
    TMBTextElement t;
    t.origin = {5000.25, 6000.5};
    t.just = 2;
    t.text = "12A";
    t.obiekt_typid = 1072;
    t.Createmzatryb()->SetText(18, "budynek mieszkalny");
    t.Refresh();
    const std::uint32_t p = drawing.addElement(&t);
    drawing.UpdateIdentity(p, {77, 0, 8});
    // The same element is reused with an empty text and no attribute 18, to show that the number
    // field stays empty while the description is still written as a pair of quotes.
    t.text = "";
    t.Getmzatryb()->Remove(18);
    t.origin = {1, 2};
    const std::uint32_t q = drawing.addElement(&t);
    // Larger than 2147483647, so it would come out negative if printed as a signed 32-bit number.
    drawing.UpdateIdentity(q, {4000000000u, 0, 8});
    t.obiekt_typid = 1073;  // another text type
    drawing.addElement(&t);

    VQadGlobal().GetFACTIVEVIEW()->SetWidoczny(MBRange(0, 0, 10000, 10000));  // the texts are in view
    const auto out = dir / "nr_ew.txt";
    answer = out.string();
    Click("ToolbarButton976");
    EXPECT_EQ(Read(out),
              "obiekt_typ;obiekt_id;nr_ew;x;y;opis\r\n"
              "8;77;12A;5000.250000;6000.500000;\"budynek mieszkalny\"\r\n"
              "8;4000000000;;1.000000;2.000000;\"\"\r\n");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].proposedName, "");
    EXPECT_EQ(dialogs[0].filter, "*.txt (*.txt);;*.* (*)");
    EXPECT_EQ(dialogs[0].defaultExt, "txt");
    Click("ToolbarButton976");
    EXPECT_EQ(dialogs[1].proposedName, out.string());  // the name is remembered

    // The file is removed before the click, so its absence afterwards proves that the cancelled
    // export did not write it again.
    answer.reset();  // cancelled: nothing written
    std::filesystem::remove(out);
    Click("ToolbarButton976");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Exports, SqlScriptBreaksBlocksEveryHundredScanIndexes) {
    std::string expected = "begin\r\n";
    for (int i = 0; i < 250; ++i) {
        const std::uint32_t p = AddObject(static_cast<std::uint32_t>(i + 1), 51, i);
        // A break follows the insert at scan index 100, 200 and so on, not every hundred inserts.
        // Skipping index 100 skips its break as well, so the first block runs to id 201 and holds
        // 200 inserts.
        if (i == 100) {
            drawing.getElement(p)->hdr6 |= mbhdr::FL_MODIFIED;  // skipped: no break there
            continue;
        }
        expected += "insert into YQ_TMP_LICZBA_CALK values(" + std::to_string(i + 1) + ");\r\n";
        // Index 0 is also divisible by 100, so i > 0 keeps a break from following the first
        // insert.
        if (i > 0 && i % 100 == 0) expected += "end;\r\n/\r\nbegin\r\n";
    }
    // The closing line has no line break after it.
    expected += "end;";
    const auto out = dir / "ids.sql";
    answer = out.string();
    Click("ToolbarButton9710");
    const std::string got = Read(out);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.find("values(101)"), std::string::npos);
    EXPECT_NE(got.find("values(201);\r\nend;\r\n/\r\nbegin\r\n"), std::string::npos);
    EXPECT_EQ(vqselNarzFrm->Storage().ReadString(QStringLiteral("obiekt_id4notzmodyf_filename"), {}).toStdString(),
              out.string());
}

TEST_F(Exports, NoDatabaseObjectsLeaveAnEmptyScriptAndAnUnwritablePathWritesNothing) {
    const auto out = dir / "empty.sql";
    answer = out.string();
    Click("ToolbarButton9710");
    EXPECT_TRUE(std::filesystem::exists(out));
    // Not even the opening "begin" is written when there is nothing to export.
    EXPECT_EQ(Read(out), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nie znaleziono żadnych obiektów wygenerowanych z bazy !");

    boxes.clear();
    // One exportable object is needed, otherwise the export would stop at the "nothing found" box
    // and not show the path error.
    AddObject(3, 51, 0);
    // The parent directory does not exist, so the file cannot be created.
    const auto bad = dir / "missing" / "x.sql";
    answer = bad.string();
    Click("ToolbarButton9710");
    EXPECT_FALSE(std::filesystem::exists(bad));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(bad.string()), std::string::npos);
    EXPECT_EQ(boxes[0].style & 0xF0, 0x10u);  // an error box
}

// A disk that fills up under the export: the box names the file and the cause, the old file stays.
TEST_F(Exports, AnExportThatRunsOutOfRoomSaysWhyAndKeepsTheOldFile) {
    if (!vqtest::SmallDisk::Possible()) GTEST_SKIP() << "mounting a small file system needs root";
    const vqtest::SmallDisk disk(dir / "pelny", 64 << 10);
    ASSERT_TRUE(disk.Mounted());
    const auto out = dir / "pelny" / "ids.sql";
    {
        // The inner block closes the stream, so the old content is on the disk before the export
        // starts.
        std::ofstream old(out, std::ios::binary);
        old << "stary skrypt";
    }
    {
        std::ofstream filler(dir / "pelny" / "zapchajdziura", std::ios::binary);
        // Takes 60 of the 64 KiB, leaving at most 4 for the export.
        filler << std::string(60 << 10, 'x');
    }
    // Each insert line is at least 43 bytes, so 2000 of them need over 80 KB, more than the whole
    // disk holds.
    for (int i = 0; i < 2000; ++i) AddObject(static_cast<std::uint32_t>(i + 1), 51, i);
    answer = out.string();
    Click("ToolbarButton9710");
    // The failed export must leave the previous script intact, not cut short or partly
    // overwritten.
    EXPECT_EQ(Read(out), "stary skrypt");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(out.string()), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("brak miejsca na dysku"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].style & 0xF0, 0x10u);
}

// A failed open leaves an object that can still be called: it reports itself closed, has no path,
// and Line returns false.
TEST(CleanupVqffile, OwnsItsStreamAndKnowsWhenItHasNone) {
    TVQffile none("/nonexistent-dir/f.txt", "w");
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.Path(), nullptr);
    EXPECT_FALSE(none.Line("x"));
}

}  // namespace
