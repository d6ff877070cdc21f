// Tag listing of a TIFF: its format, the reading each tag is delivered in, every value of an
// array, byte orders and BigTIFF, bad directories and files that give no listing.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ogr_spatialref.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "vcl/vcl.h"

namespace fs = std::filesystem;

namespace {

// Lines of a listing; every line must end with CR LF, the last one too.
std::vector<std::string> ListingLines(const fs::path& p) {
    const std::string text = vqtest::ReadFile(p);
    EXPECT_TRUE(text.ends_with("\r\n"));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size());
    return lines;
}

std::string Line(const char* reading, int tag, const std::string& value) {
    char head[40];
    std::snprintf(head, sizeof head, "%-10s%7d          ", reading, tag);
    return head + value;
}

int TagOf(const std::string& line) { return std::stoi(line.substr(10, 7)); }

std::vector<std::string> LinesOfTag(const std::vector<std::string>& lines, int tag) {
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& l) { return TagOf(l) == tag; });
    return out;
}

class DecimalComma {
public:
    DecimalComma() : old_(vcl::DecimalSeparator()) { vcl::SetDecimalSeparator(','); }
    ~DecimalComma() { vcl::SetDecimalSeparator(old_); }

private:
    char old_;
};

// A GeoTIFF as GDAL writes it: 2000 x 3 pixels of 1.5 m, EPSG:2180.
void WriteGeoTiff(const fs::path& path) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    ASSERT_NE(driver, nullptr);
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 2000, 3, 1, GDT_Byte, nullptr));
    ASSERT_NE(ds, nullptr);
    double gt[6] = {500000.0, 1.5, 0.0, 300000.0, 0.0, -1.5};
    ds->SetGeoTransform(gt);
    OGRSpatialReference srs;
    srs.importFromEPSG(2180);
    ds->SetSpatialRef(&srs);
    ds->SetMetadataItem("TIFFTAG_XRESOLUTION", "72.5");
    ds->SetMetadataItem("TIFFTAG_YRESOLUTION", "300");
    ds->SetMetadataItem("TIFFTAG_RESOLUTIONUNIT", "2");
    ds->SetMetadataItem("TIFFTAG_DOCUMENTNAME", "ab");
}

TEST(TiffTags, ListingOfAGeoTiff) {
    DecimalComma comma;
    vqtest::TempDir dir;
    WriteGeoTiff(dir / "ark1.tif");
    std::vector<int> progress;
    ASSERT_TRUE(ListTiffTags((dir / "ark1.tif").string(), dir.path().string(), [&](int p) { progress.push_back(p); }));
    const auto lines = ListingLines(dir / "ark1.txt");
    ASSERT_FALSE(lines.empty());

    // Width is stored as SHORT but delivered as int.
    EXPECT_EQ(LinesOfTag(lines, 256), std::vector<std::string>{Line("int", 256, "2000")});
    EXPECT_EQ(LinesOfTag(lines, 256)[0], "int           256          2000");
    EXPECT_EQ(LinesOfTag(lines, 258), std::vector<std::string>{Line("short", 258, "8")});
    // Text: a line per character, without the terminator.
    EXPECT_EQ(LinesOfTag(lines, 269), (std::vector<std::string>{Line("char", 269, "a"), Line("char", 269, "b")}));
    // Rationals as float, doubles as double, with the user's separator.
    EXPECT_EQ(LinesOfTag(lines, 282), std::vector<std::string>{Line("float", 282, "72,5")});
    EXPECT_EQ(LinesOfTag(lines, 33550),
              (std::vector<std::string>{Line("double", 33550, "1,5"), Line("double", 33550, "1,5"),
                                        Line("double", 33550, "0")}));
    const auto tiepoint = LinesOfTag(lines, 33922);
    ASSERT_EQ(tiepoint.size(), 6u);
    EXPECT_EQ(tiepoint[3], Line("double", 33922, "500000"));
    EXPECT_EQ(tiepoint[4], Line("double", 33922, "300000"));
    // Key directory values are shorts, signed: 34737 reads as -30799.
    const auto keys = LinesOfTag(lines, 34735);
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(keys[0], Line("short", 34735, "1"));
    EXPECT_NE(std::find(keys.begin(), keys.end(), Line("short", 34735, "-30799")), keys.end());
    std::string citation;
    for (const auto& l : LinesOfTag(lines, 34737)) citation += l.substr(27);
    EXPECT_NE(citation.find("ETRF2000-PL"), std::string::npos) << citation;

    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(),
                               [](const std::string& a, const std::string& b) { return TagOf(a) < TagOf(b); }));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

// The same small image in both byte orders, classic and BigTIFF, gives the same lines.
TEST(TiffTags, ByteOrdersAndBigTiff) {
    vqtest::TempDir dir;
    std::vector<std::string> first;
    for (const char* mode : {"w", "w8", "wb", "wb8"}) {
        SCOPED_TRACE(mode);
        const fs::path path = dir / (std::string("m") + (mode + 1) + ".tif");
        TIFF* t = TIFFOpen(path.c_str(), mode);
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 70000u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 1.0 / 3.0);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, 1, 2);
        TIFFSetField(t, TIFFTAG_SOFTWARE, "xyz");
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(t)), 0xF0);
        ASSERT_GE(TIFFWriteScanline(t, row.data(), 0, 0), 0);
        TIFFClose(t);
        ASSERT_TRUE(ListTiffTags(path.string(), dir.path().string()));
        auto lines = ListingLines(fs::path(path).replace_extension(".txt"));
        // Offsets differ with the layout; everything else must not.
        std::erase_if(lines, [](const std::string& l) { return TagOf(l) == 273 || TagOf(l) == 279; });
        if (first.empty()) {
            first = lines;
            EXPECT_EQ(LinesOfTag(lines, 256), std::vector<std::string>{Line("int", 256, "70000")});
            EXPECT_EQ(LinesOfTag(lines, 282)[0].substr(27, 10),
                      std::string("0") + vcl::DecimalSeparator() + "33333334");
            EXPECT_EQ(LinesOfTag(lines, 297),
                      (std::vector<std::string>{Line("short", 297, "1"), Line("short", 297, "2")}));
            EXPECT_EQ(LinesOfTag(lines, 305).size(), 3u);
        } else {
            EXPECT_EQ(lines, first);
        }
    }
}

void Put16(std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8); }
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A directory entry whose values lie beyond the end of the file is left out; the rest is listed.
TEST(TiffTags, EntriesOutsideTheFileAreLeftOut) {
    struct E {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const E entries[] = {{256, 3, 1, 4},         {257, 3, 1, 1},        {258, 3, 1, 8},  {259, 3, 1, 1},
                         {262, 3, 1, 1},         {273, 4, 1, 146},      {277, 3, 1, 1},  {278, 3, 1, 1},
                         {279, 4, 1, 4},         {40000, 4, 100, 0x7FFFFFF0u},          {40001, 3, 2, 0x00070005u}};
    std::string bytes = "II";
    Put16(bytes, 42);
    Put32(bytes, 8);
    Put16(bytes, static_cast<uint16_t>(std::size(entries)));
    for (const E& e : entries) {
        Put16(bytes, e.tag);
        Put16(bytes, e.type);
        Put32(bytes, e.count);
        Put32(bytes, e.value);
    }
    Put32(bytes, 0);
    ASSERT_EQ(bytes.size(), 146u);
    bytes += "\x01\x02\x03\x04";
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "bad.tif", bytes);
    ASSERT_TRUE(ListTiffTags((dir / "bad.tif").string(), dir.path().string()));
    const auto lines = ListingLines(dir / "bad.txt");
    EXPECT_TRUE(LinesOfTag(lines, 40000).empty());
    EXPECT_EQ(LinesOfTag(lines, 40001),
              (std::vector<std::string>{Line("short", 40001, "5"), Line("short", 40001, "7")}));
    EXPECT_EQ(LinesOfTag(lines, 256), std::vector<std::string>{Line("int", 256, "4")});
}

// Entries that all claim the same bytes: no more values are listed than the file holds, however
// many entries repeat them; a long array is listed whole.
TEST(TiffTags, EntriesSharingTheirBytesAreListedOnce) {
    constexpr uint32_t kCount = 4000;
    struct E {
        uint16_t tag, type;
        uint32_t count, value;
    };
    std::vector<E> entries = {{256, 3, 1, 4}, {257, 3, 1, 1}, {258, 3, 1, 8},  {259, 3, 1, 1},
                              {262, 3, 1, 1}, {273, 4, 1, 8}, {277, 3, 1, 1},  {278, 3, 1, 1},
                              {279, 4, 1, 4}};
    for (uint16_t t = 0; t < 10; ++t) entries.push_back({static_cast<uint16_t>(40000 + t), 4, kCount, 8});
    std::string bytes = "II";
    Put16(bytes, 42);
    Put32(bytes, 8 + 4 * kCount);
    for (uint32_t i = 0; i < kCount; ++i) Put32(bytes, i * 3);
    Put16(bytes, static_cast<uint16_t>(entries.size()));
    for (const E& e : entries) {
        Put16(bytes, e.tag);
        Put16(bytes, e.type);
        Put32(bytes, e.count);
        Put32(bytes, e.value);
    }
    Put32(bytes, 0);
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "same.tif", bytes);
    ASSERT_TRUE(ListTiffTags((dir / "same.tif").string(), dir.path().string()));
    const auto lines = ListingLines(dir / "same.txt");
    const auto first = LinesOfTag(lines, 40000);
    ASSERT_EQ(first.size(), kCount);
    EXPECT_EQ(first[1], Line("int", 40000, "3"));
    EXPECT_EQ(first.back(), Line("int", 40000, std::to_string((kCount - 1) * 3)));
    size_t repeated = 0;
    for (int t = 40001; t < 40010; ++t) repeated += LinesOfTag(lines, t).size();
    EXPECT_LE((repeated + kCount) * 4, bytes.size());
}

TEST(TiffTags, FilesThatGiveNoListing) {
    vqtest::TempDir dir;
    WriteGeoTiff(dir / "ark.tif");

    // Missing, not a TIFF, empty: false, nothing written or changed.
    EXPECT_FALSE(ListTiffTags((dir / "none.tif").string(), dir.path().string()));
    EXPECT_FALSE(fs::exists(dir / "none.txt"));
    vqtest::WriteFile(dir / "text.tif", "not a tiff");
    vqtest::WriteFile(dir / "text.txt", "old");
    EXPECT_FALSE(ListTiffTags((dir / "text.tif").string(), dir.path().string()));
    EXPECT_EQ(vqtest::ReadFile(dir / "text.txt"), "old");
    vqtest::WriteFile(dir / "empty.tif", "");
    EXPECT_FALSE(ListTiffTags((dir / "empty.tif").string(), dir.path().string()));
    EXPECT_FALSE(fs::exists(dir / "empty.txt"));
    // A pipe would block the listing: it is no TIFF file.
    ASSERT_EQ(mkfifo((dir / "pipe.tif").c_str(), 0600), 0);
    EXPECT_FALSE(ListTiffTags((dir / "pipe.tif").string(), dir.path().string()));
    EXPECT_FALSE(fs::exists(dir / "pipe.txt"));

    // A TIFF named *.txt would be its own listing: it is left alone.
    fs::copy_file(dir / "ark.tif", dir / "scan.txt");
    const std::string before = vqtest::ReadFile(dir / "scan.txt");
    EXPECT_FALSE(ListTiffTags((dir / "scan.txt").string(), dir.path().string()));
    EXPECT_EQ(vqtest::ReadFile(dir / "scan.txt"), before);
}

// A listing the program wrote before is replaced without a word; a clerk's own NAME.txt only on
// the clerk's yes, after a question naming it.
TEST(TiffTags, AFileBesideTheTiffIsReplacedOnlyWhenItIsAListingOrOnYes) {
    vqtest::TempDir dir;
    WriteGeoTiff(dir / "ark1.tif");
    std::vector<win::MessageBoxCall> boxes;
    int answer = win::IDCANCEL;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& call) {
        boxes.push_back(call);
        return answer;
    });
    const std::string tif = (dir / "ark1.tif").string();
    ASSERT_TRUE(ListTiffTags(tif, dir.path().string()));
    const std::string listing = vqtest::ReadFile(dir / "ark1.txt");
    // An older listing: its first lines.
    vqtest::WriteFile(dir / "ark1.txt", listing.substr(0, listing.find("\r\n", listing.size() / 2) + 2));
    ASSERT_TRUE(ListTiffTags(tif, dir.path().string()));
    EXPECT_EQ(vqtest::ReadFile(dir / "ark1.txt"), listing);
    EXPECT_TRUE(boxes.empty());

    const std::string own = "Arkusz 1: skan z 1987 r., opis klauzuli\r\n";
    vqtest::WriteFile(dir / "ark1.txt", own);
    EXPECT_FALSE(ListTiffTags(tif, dir.path().string()));
    EXPECT_EQ(vqtest::ReadFile(dir / "ark1.txt"), own);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find((dir / "ark1.txt").string()), std::string::npos) << boxes[0].text;
    answer = win::IDOK;
    EXPECT_TRUE(ListTiffTags(tif, dir.path().string()));
    EXPECT_EQ(vqtest::ReadFile(dir / "ark1.txt"), listing);
    win::SetMessageBoxAnswerer({});
}

TEST(TiffTags, ListingTakesTheUsualMode) {
    vqtest::TempDir source;
    WriteGeoTiff(source / "ark.tif");
    // The file there before is not a listing: the question is answered yes.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    vqtest::ExpectUsualFileModes("ark.txt", [&](const fs::path& p) {
        EXPECT_TRUE(ListTiffTags((source / "ark.tif").string(), p.parent_path().string()));
    });
    win::SetMessageBoxAnswerer({});
}

}  // namespace
