// The raster writers: the existing-target rule by write mode, monochrome and colour rasters
// written as they show, and bad targets and rasters reported as one "E " line with every
// existing file kept.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "raster/tests/core_export_support.h"
#include "raster/export/raster_writers.h"
#include "testing/small_disk.h"

namespace {

using namespace exporttest;

// Runs the raster writers against real files in a temporary folder and checks four things
// together: the return code, the message lines, the boxes shown and what is left on disk. A test
// makes a picture, wraps it in a raster, builds a record and calls the writer; on success it loads
// the file back and compares pixels. On failure it expects -100, one line, and this text still in
// the target that existed before. BoxRecorder stands in for the user's answer, and it must be
// alive before the write that may ask.
const std::string kOld = "stary plik";

// gtest builds a new fixture object for each test, so the tests do not share dir_. The source
// src.tif is just a name in most of them: the raster is made in memory and the file need not
// exist.
class WriteRaster : public ::testing::Test {
protected:
    fs::path P(const std::string& name) const { return dir_ / name; }

    // A record for a TIFF target with the given compression.
    EKSP_ Record(int mode = kWriteOverwrite, gfl::TiffCompression c = gfl::TiffCompression::FaxG4) const {
        // The record takes its names from src.tif; the compression its constructor picks is then
        // replaced by the caller's, so a test's result does not hang on the extension.
        EKSP_ r(P("src.tif").string(), gfl::GetFormatIndexByName("tiff"));
        r.WriteMode = mode;
        r.SaveOptions->Compression = c;
        return r;
    }

    vqtest::TempDir dir_;
};

// Mode 0 overwrites without asking, mode 1 asks when the target exists, mode 2 keeps an existing
// file silently. A refused or skipped write still returns 0, so the written flag is what tells it
// from a finished one. Modes outside 0 to 2 give -100 and one line, whether the target exists or
// not.
TEST_F(WriteRaster, ExistingTargetRuleByWriteMode) {
    struct Case {
        int mode;
        bool exists;
        int answer;
        bool written;
        int result;
        size_t boxes;
        size_t lines;
    };
    const Case cases[] = {
        {0, true, win::IDOK, true, 0, 0, 0},     {0, false, win::IDOK, true, 0, 0, 0},
        {1, true, win::IDOK, true, 0, 1, 0},     {1, true, win::IDCANCEL, false, 0, 1, 0},
        {1, false, win::IDCANCEL, true, 0, 0, 0}, {2, true, win::IDOK, false, 0, 0, 0},
        {2, false, win::IDOK, true, 0, 0, 0},    {-1, true, win::IDOK, false, -100, 0, 1},
        {-1, false, win::IDOK, false, -100, 0, 1}, {3, false, win::IDOK, false, -100, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.exists ? " existing" : " new") + " answer " +
                     std::to_string(c.answer));
        const fs::path target = P("out.tif");
        // The cases share one file name, so the output of the case before must go first; removing
        // a missing file is no error.
        fs::remove(target);
        if (c.exists) vqtest::WriteFile(target, kOld);
        BoxRecorder boxes(c.answer);
        auto raster = Raster(Picture(gfl::BitmapType::Binary, 40, 30), P("src.tif").string());
        EKSP_ record = Record(c.mode);
        MessageList lines;
        // Starts as true, so the cases expecting false pass only if the writer clears it.
        bool written = true;
        EXPECT_EQ(WriteRasterFile(record, record.SaveOptions.get(), target.string(), &lines, *raster, &written),
                  c.result);
        EXPECT_EQ(written, c.written);
        // Asserted rather than expected, because the text checks below index the first box.
        ASSERT_EQ(boxes.calls.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.calls[0].text, "Raster o nazwie: " + target.string() + " istnieje, czy nadpisać?");
            EXPECT_EQ(boxes.calls[0].caption, "VAduravo");
            EXPECT_EQ(boxes.calls[0].style, win::MB_OKCANCEL | win::MB_ICONQUESTION);
        }
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines) {
            EXPECT_TRUE(StartsWith(lines[0], "E Nieprawidłowy tryb zapisu (" + std::to_string(c.mode)));
        }
        if (c.written) {
            auto back = Load(target);
            ASSERT_TRUE(back);
            EXPECT_TRUE(SameImage(*back, *raster->Bitmaps[0]));
            // A finished write also updates the raster: it records the new path and name and
            // clears the modified mark. The other branch expects a raster that was not written to
            // keep its mark at 1 and its saved path empty.
            EXPECT_EQ(raster->SavedPath, target.string());
            EXPECT_EQ(raster->SavedName, "out.tif");
            EXPECT_EQ(raster->Modified, 0);
        } else {
            EXPECT_EQ(c.exists, fs::exists(target));
            if (c.exists) {
                EXPECT_EQ(vqtest::ReadFile(target), kOld);
            }
            EXPECT_TRUE(raster->SavedPath.empty());
            EXPECT_EQ(raster->Modified, 1);
        }
    }
}

// Pairs three bitmap types with six compressions, the fax ones included for colour and grey, and
// expects the same pixels back in all 18. A width of 53 leaves rows that do not end on a byte
// boundary at one bit a pixel: 6 full bytes and 5 bits.
TEST_F(WriteRaster, MonochromeAndColourRastersReadBackAsTheyShow) {
    for (gfl::BitmapType type : {gfl::BitmapType::Binary, gfl::BitmapType::RGB, gfl::BitmapType::Grey}) {
        for (auto c : {gfl::TiffCompression::None, gfl::TiffCompression::PackBits, gfl::TiffCompression::LZW,
                       gfl::TiffCompression::FaxG3, gfl::TiffCompression::FaxG3_2D, gfl::TiffCompression::FaxG4}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " / " + std::to_string(static_cast<int>(c)));
            auto raster = Raster(Picture(type, 53, 31), P("src.tif").string());
            // A plain pointer that owns nothing, kept to compare addresses after the write and
            // valid while the raster holds this bitmap.
            const gfl::GflBitmap* held = raster->Bitmaps[0].get();
            EKSP_ record = Record(kWriteOverwrite, c);
            MessageList lines;
            ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), P("out.tif").string(), &lines, *raster), 0);
            EXPECT_TRUE(lines.empty());
            // Written from the bitmap it holds: not replaced, not turned.
            EXPECT_EQ(raster->Bitmaps[0].get(), held);
            // Compared with a newly made picture. Had the writer turned the held bitmap in place,
            // comparing the file with that bitmap alone could still match.
            EXPECT_TRUE(SameImage(*raster->Bitmaps[0], *Picture(type, 53, 31)));
            auto back = Load(P("out.tif"));
            ASSERT_TRUE(back);
            EXPECT_TRUE(SameImage(*back, *held));
        }
    }
}

// The second write starts from whatever the first one left in memory, so a bitmap left upside down
// would show in b.tif or in the comparison with a new picture.
TEST_F(WriteRaster, PartWriterLeavesTheCallersBitmapAsItWas) {
    auto bitmap = Picture(gfl::BitmapType::RGB, 20, 12);
    EKSP_ record = Record();
    MessageList lines;
    ASSERT_EQ(WriteRasterPartFile(record, record.SaveOptions.get(), P("a.tif").string(), &lines, bitmap.get()), 0);
    ASSERT_EQ(WriteRasterPartFile(record, record.SaveOptions.get(), P("b.tif").string(), &lines, bitmap.get()), 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(SameImage(*bitmap, *Picture(gfl::BitmapType::RGB, 20, 12)));
    // Two writes of one bitmap give the same image, the right way up.
    EXPECT_TRUE(SameImage(*Load(P("a.tif")), *bitmap));
    EXPECT_TRUE(SameImage(*Load(P("b.tif")), *bitmap));
}

// Bad targets and rasters: one "E " line with the writer's text, -100, the existing file kept
// and no temporary file left behind.
TEST_F(WriteRaster, BadInputGivesOneErrorLineAndKeepsExistingFiles) {
    const fs::path plain = P("plik.txt");
    vqtest::WriteFile(plain, "zwykły plik");
    const fs::path readOnly = P("ro.tif");
    vqtest::WriteFile(readOnly, kOld);
    // The folder itself stays writable, so replacing the file by a rename would still be possible;
    // the case expects the file's own permissions to be respected.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path existing = P("zajety.tif");
    vqtest::WriteFile(existing, kOld);
    // 304 characters, above the 255 bytes that common file systems allow for one name.
    const std::string longName = std::string(300, 'n') + ".tif";

    struct Case {
        const char* what;
        std::string target;
        bool withBitmap;
        bool withFormat;
        std::string error;  // the reason closing the line
    };
    const Case cases[] = {
        {"folder under a regular file", (plain / "sub" / "out.tif").string(), true, true,
         "nie można utworzyć pliku: część ścieżki nie jest folderem"},
        {"missing folder", P("brak/out.tif").string(), true, true, "nie można utworzyć pliku: brak pliku lub folderu"},
        {"read-only target", readOnly.string(), true, true, "plik docelowy jest tylko do odczytu"},
        {"raster without bitmap", existing.string(), false, true, "nieprawidłowa bitmapa"},
        {"no format to write", existing.string(), true, false, "nieprawidłowy numer formatu"},
        {"overlong name", P(longName).string(), true, true, "nie można utworzyć pliku: nazwa pliku jest za długa"},
        {"target is a folder", dir_.path().string(), true, true, "błąd zapisu pliku: to jest folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names are taken before the write and compared after it, which catches a leftover
        // temporary file as well as a missing one. Contents are checked separately, since an
        // emptied file keeps its name.
        const auto before = FileNames(dir_.path());
        BoxRecorder boxes;
        auto raster = Raster(Picture(gfl::BitmapType::Binary, 16, 8), P("src.tif").string());
        // Empties the pointer but keeps its place in the list, so the writer meets a null bitmap,
        // not an empty list.
        if (!c.withBitmap) raster->Bitmaps[0].reset();
        EKSP_ record = Record();
        if (!c.withFormat) record.SaveOptions->FormatIndex = -1;
        MessageList lines;
        EXPECT_EQ(WriteRasterFile(record, record.SaveOptions.get(), c.target, &lines, *raster), -100);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "E Nie można zapisać rastra: src.tif do pliku: " + c.target + ", ERROR: " + c.error);
        // With a list given, the error goes there and no box may open.
        EXPECT_TRUE(boxes.calls.empty());
        EXPECT_TRUE(raster->SavedPath.empty());
        EXPECT_EQ(FileNames(dir_.path()), before);
        EXPECT_EQ(vqtest::ReadFile(readOnly), kOld);
        EXPECT_EQ(vqtest::ReadFile(existing), kOld);
    }
}

// A null list sends the same error line to a message box, with a line break added at its end.
TEST_F(WriteRaster, WithoutAListTheLineIsShownInABox) {
    BoxRecorder boxes;
    auto raster = Raster(Picture(gfl::BitmapType::Binary, 16, 8), P("src.tif").string());
    EKSP_ record = Record();
    const std::string target = P("brak/out.tif").string();
    EXPECT_EQ(WriteRasterFile(record, record.SaveOptions.get(), target, nullptr, *raster), -100);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "E Nie można zapisać rastra: src.tif do pliku: " + target +
                                       ", ERROR: nie można utworzyć pliku: brak pliku lub folderu\n");
    EXPECT_EQ(boxes.calls[0].caption, "VAduravo");
}

// A full disk, shown by a file size limit: the write fails part way and the old file stays.
TEST_F(WriteRaster, FullDiskKeepsTheOldFile) {
    // The target is also the raster's own source path, so a failed write here would cost the user
    // the original.
    const fs::path target = P("src.tif");
    vqtest::WriteFile(target, kOld);
    auto raster = Raster(Picture(gfl::BitmapType::RGB, 300, 200), target.string());
    EKSP_ record = Record(kWriteOverwrite, gfl::TiffCompression::None);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error code the writer can report, so this must come before the limit is
    // set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 16384 bytes against 300 * 200 * 3 = 180000 bytes of uncompressed pixels, so the write breaks
    // off part way. The hard limit is left alone, which lets the soft one be raised again without
    // special rights.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    MessageList lines;
    const int result = WriteRasterFile(record, record.SaveOptions.get(), target.string(), &lines, *raster);
    // Restored before the checks: the limit covers the whole process, and an assertion that fails
    // would leave the test with it still set.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, -100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "E Nie można zapisać rastra: src.tif do pliku: " + target.string() +
                            ", ERROR: błąd zapisu pliku: plik jest za duży");
    EXPECT_EQ(vqtest::ReadFile(target), kOld);
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"src.tif"}));
}

// On a disk that is full the line says so twice over: the room the folder has and the raster needs,
// and the system's reason for the failed write; the old file stays and no temporary is left.
TEST_F(WriteRaster, AFullDiskGivesTheSystemsReason) {
    if (!vqtest::SmallDisk::Possible()) GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path folder = P("dysk");
    // 65536 bytes, again less than the 180000 the pixels need. As a local, the disk is destroyed
    // before the fixture's dir_, in which its folder lies.
    vqtest::SmallDisk disk(folder, 64 << 10);
    // Without the mount the folder would be on the ordinary disk and the write could succeed.
    ASSERT_TRUE(disk.Mounted());
    const fs::path target = folder / "out.tif";
    vqtest::WriteFile(target, kOld);
    auto raster = Raster(Picture(gfl::BitmapType::RGB, 300, 200), P("src.tif").string());
    EKSP_ record = Record(kWriteOverwrite, gfl::TiffCompression::None);
    MessageList lines;
    EXPECT_EQ(WriteRasterFile(record, record.SaveOptions.get(), target.string(), &lines, *raster), -100);
    ASSERT_EQ(lines.size(), 1u);
    // The amount of free space varies, so the line is checked by its start and its end and the
    // number between is left open.
    EXPECT_TRUE(StartsWith(lines[0], "E Nie można zapisać rastra: src.tif do pliku: " + target.string() +
                                         ": za mało miejsca na dysku (w folderze " + folder.string() + " wolne "))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(", ERROR: błąd zapisu pliku: brak miejsca na dysku")) << lines[0];
    EXPECT_EQ(vqtest::ReadFile(target), kOld);
    EXPECT_EQ(FileNames(folder), (std::set<std::string>{"out.tif"}));
}

// A failed write on a disk without room for the raster names the folder, what is free and what the
// raster needs; where the disk has room it says nothing of it.
TEST_F(WriteRaster, AFullDiskIsNamedAsSuch) {
    const std::string folder = dir_.path().string();
    // 2 to the power 60 bytes, more than a test machine has free. The wide type is needed because
    // the shift would overflow an int.
    const std::string full = NoSpaceText(folder, std::uintmax_t{1} << 60);
    EXPECT_TRUE(StartsWith(full, "za mało miejsca na dysku (w folderze " + folder + " wolne ")) << full;
    EXPECT_NE(full.find(" MB, raster bez kompresji ma "), std::string::npos) << full;
    EXPECT_EQ(NoSpaceText(folder, 1), "");
    // A folder that does not exist has no free space to report, so the text stays empty even for
    // the huge size.
    EXPECT_EQ(NoSpaceText((dir_ / "brak").string(), std::uintmax_t{1} << 60), "");
}

}  // namespace
