// A failed read or write says why in Polish: the system's error of a create or a write, or what is
// wrong with the file, through GetErrorString and the failure the library keeps.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"

using namespace gfl;
namespace fs = std::filesystem;

namespace {

// A classic little-endian TIFF of one strip at offset 200 of `count` bytes; the file ends at 400.
std::string OneStripTiff(uint32_t w, uint32_t h, uint32_t count, uint16_t compression = 1) {
    std::string s = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
    auto put16 = [&](uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(static_cast<uint16_t>(v)); put16(static_cast<uint16_t>(v >> 16)); };
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) { put16(static_cast<uint16_t>(value)); put16(0); }
        else put32(value);
    };
    const bool fax = compression == COMPRESSION_CCITTFAX4;
    put16(7);
    entry(256, 4, w);
    entry(257, 4, h);
    entry(258, 3, fax ? 1 : 8);
    entry(259, 3, compression);
    entry(262, 3, fax ? 0 : 1);
    entry(273, 4, 200);
    entry(279, 4, count);
    put32(0);
    s.resize(400, '\0');
    return s;
}

std::string Reason(int code) {
    const Failure f = LastFailure();
    EXPECT_EQ(f.code, code);
    EXPECT_EQ(FailureText(f), GetErrorString(code));
    return GetErrorString(code);
}

TEST(Failures, ReadsSayWhatIsWrongWithTheFile) {
    vqtest::TempDir dir;
    gfltest::TiffSpec picture;
    picture.width = 64;
    picture.height = 40;
    picture.value = [](uint32_t x, uint32_t y, uint16_t) { return (x + y) % 256; };
    gfltest::WriteTiff((dir / "whole.tif").string(), picture);
    const std::string whole = vqtest::ReadFile(dir / "whole.tif");
    const int tiff = GetFormatIndexByName("tiff");

    struct Case {
        const char* name;   // the file's name in the folder
        std::string bytes;  // "<dir>": a folder; "<none>": no file; "<pipe>": a pipe
        int format;         // asked of GetFileInformation
        bool load;          // LoadBitmap rather than GetFileInformation
        int code;
        std::string reason;
    };
    const Case cases[] = {
        {"brak.tif", "<none>", -1, false, kFileOpen, "nie można otworzyć pliku: brak pliku lub folderu"},
        {"folder.tif", "<dir>", -1, false, kFileOpen, "nie można otworzyć pliku: to jest folder"},
        {"potok.tif", "<pipe>", -1, false, kFileOpen, "to nie jest zwykły plik"},
        {"pusty.tif", "", -1, false, kUnknownFormat, "plik jest pusty"},
        {"tekst.tif", "GEO\r\n1 2 3\r\n", -1, false, kUnknownFormat, "plik nie jest plikiem TIFF"},
        {"tekst.dat", "GEO\r\n1 2 3\r\n", tiff, false, kUnknownFormat, "plik nie jest plikiem TIFF"},
        {"tekst.bin", "GEO\r\n1 2 3\r\n", -1, false, kUnknownFormat, "nieznany format pliku"},
        {"naglowek.tif", whole.substr(0, 8), -1, false, kFileRead, "plik jest ucięty"},
        {"polowa.tif", whole.substr(0, whole.size() / 2), -1, false, kFileRead, "plik jest ucięty"},
        {"bez_szerokosci.tif", OneStripTiff(0, 100, 200), -1, false, kFileRead, "nagłówek pliku jest uszkodzony"},
        {"szeroki.tif", OneStripTiff(4000000000u, 10, 200), -1, false, kBadParameters,
         "szerokość 4000000000 przekracza największą obsługiwaną (2147483647)"},
        {"pasek_za_koncem.tif", OneStripTiff(100, 100, 10000), -1, true, kFileRead, "plik jest ucięty"},
        {"krotki_pasek.tif", OneStripTiff(10000, 10000, 200, COMPRESSION_LZW), -1, true, kFileRead,
         "dane obrazu są krótsze, niż wymaga jego rozmiar"},
        {"zle_lzw.tif", OneStripTiff(100, 100, 150, COMPRESSION_LZW), -1, true, kFileRead,
         "dane obrazu są uszkodzone"},
        {"szeroki_g4.tif", OneStripTiff(200000, 8, 200, COMPRESSION_CCITTFAX4), -1, true, kFileRead,
         "szerokość 200000 przekracza największą obsługiwaną (131072)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        if (c.bytes == "<dir>") fs::create_directory(path);
        else if (c.bytes == "<pipe>") ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else if (c.bytes != "<none>") vqtest::WriteFile(path, c.bytes);
        GflFileInfo info;
        if (c.load) {
            GflLoadParams params;
            GflBitmap* b = nullptr;
            EXPECT_EQ(LoadBitmap(path.string(), &b, params), c.code);
            EXPECT_EQ(b, nullptr);
        } else {
            EXPECT_EQ(GetFileInformation(path.string(), c.format, &info), c.code);
        }
        EXPECT_EQ(Reason(c.code), c.reason);
    }
    // A read that works forgets the failure before it, and so does a bitmap operation: its code
    // is not given the cause of a file it never read.
    GflFileInfo info;
    ASSERT_EQ(GetFileInformation((dir / "whole.tif").string(), -1, &info), kNoError);
    EXPECT_EQ(LastFailure().code, kNoError);
    EXPECT_STREQ(GetErrorString(kFileRead), "błąd odczytu pliku");
    ASSERT_EQ(GetFileInformation((dir / "szeroki.tif").string(), -1, &info), kBadParameters);
    BitmapPtr small(AllocBitmap(BitmapType::Grey, 4, 4));
    EXPECT_EQ(Crop(small.get(), GflRect{10, 10, 2, 2}), kBadParameters);
    EXPECT_STREQ(GetErrorString(kBadParameters), "nieprawidłowe parametry");
}

// Pixels that no format compresses, so that a small disk runs out.
BitmapPtr NoisyBitmap() {
    BitmapPtr b(AllocBitmap(BitmapType::RGB, 300, 200));
    std::mt19937 rng(5);
    for (int32_t y = 0; y < b->Height; ++y)
        for (int32_t x = 0; x < b->BytesPerLine; ++x) b->Row(y)[x] = static_cast<uint8_t>(rng());
    return b;
}

// Saves the bitmap as TIFF and as PNG (written by GDAL) at target + extension, expecting the code
// and reason of each, and the file that stood there, if any, kept.
void ExpectSaveFails(const fs::path& target, int code, const std::string& reason) {
    const BitmapPtr b = NoisyBitmap();
    for (const char* format : {"tiff", "png"}) {
        SCOPED_TRACE(format);
        GflSaveParams params;
        params.FormatIndex = GetFormatIndexByName(format);
        std::error_code ec;
        const bool existed = fs::is_regular_file(target, ec);
        const std::string before = existed ? vqtest::ReadFile(target) : "";
        EXPECT_EQ(SaveBitmap(target.string(), b.get(), params), code);
        EXPECT_EQ(Reason(code), reason);
        EXPECT_EQ(fs::is_regular_file(target, ec), existed);
        if (existed) {
            EXPECT_EQ(vqtest::ReadFile(target), before);
        }
    }
}

TEST(Failures, WritesSayTheSystemsReason) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "plik.txt", "zwykły plik");
    fs::create_directory(dir / "folder");
    ExpectSaveFails(dir / "brak" / "out.tif", kFileCreate, "nie można utworzyć pliku: brak pliku lub folderu");
    ExpectSaveFails(dir / "plik.txt" / "out.tif", kFileCreate,
                    "nie można utworzyć pliku: część ścieżki nie jest folderem");
    ExpectSaveFails(dir / (std::string(300, 'n') + ".tif"), kFileCreate,
                    "nie można utworzyć pliku: nazwa pliku jest za długa");
    ExpectSaveFails(dir / "folder", kFileWrite, "błąd zapisu pliku: to jest folder");

    // A file size limit stops the write part way, as a quota would.
    vqtest::WriteFile(dir / "stary.tif", "stara zawartość");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectSaveFails(dir / "stary.tif", kFileWrite, "błąd zapisu pliku: plik jest za duży");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(vqtest::ReadFile(dir / "stary.tif"), "stara zawartość");
}

TEST(Failures, AFullOrReadOnlyDiskIsNamed) {
    if (!vqtest::SmallDisk::Possible()) GTEST_SKIP() << "mounting a small file system needs root";
    vqtest::TempDir dir;
    {
        vqtest::SmallDisk full(dir / "pelny", 64 << 10);
        ASSERT_TRUE(full.Mounted());
        ExpectSaveFails(dir / "pelny" / "out.tif", kFileWrite, "błąd zapisu pliku: brak miejsca na dysku");
        // Strips compressed on several threads and written by one: its write has the reason.
        BitmapPtr big(AllocBitmap(BitmapType::RGB, 1500, 1000));
        std::mt19937 rng(9);
        for (int32_t y = 0; y < big->Height; ++y)
            for (int32_t x = 0; x < big->BytesPerLine; ++x) big->Row(y)[x] = static_cast<uint8_t>(rng());
        GflSaveParams lzw;
        lzw.FormatIndex = GetFormatIndexByName("tiff");
        lzw.Compression = TiffCompression::LZW;
        EXPECT_EQ(SaveBitmap((dir / "pelny" / "lzw.tif").string(), big.get(), lzw), kFileWrite);
        EXPECT_EQ(Reason(kFileWrite), "błąd zapisu pliku: brak miejsca na dysku");
        EXPECT_TRUE(fs::is_empty(dir / "pelny"));  // no temporary left behind
    }
    {
        vqtest::SmallDisk readOnly(dir / "tylko_odczyt", 64 << 10, vqtest::SmallDisk::Access::ReadOnly);
        ASSERT_TRUE(readOnly.Mounted());
        ExpectSaveFails(dir / "tylko_odczyt" / "out.tif", kFileCreate,
                        "nie można utworzyć pliku: system plików jest tylko do odczytu");
    }
}

}  // namespace
