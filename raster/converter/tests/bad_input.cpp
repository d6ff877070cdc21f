// Bad input through every operation of the converter: files that are not rasters, cut short or
// missing, TIFFs with absurd tags, and targets that cannot be written. Each operation must end in
// failure (or, where the header is sound, in its normal result), never crash, and leave every
// existing file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/tests/core_georef_support.h"
#include "mrdn/mrdn_binding.h"
#include "vcl/sys_error.h"
#include "win/msgbox.h"

using namespace georef_test;
namespace fs = std::filesystem;

namespace {

// One directory entry of a hand-made little-endian TIFF.
struct RawField {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::string bytes;       // the values; empty with `offset` for values said to lie elsewhere
    uint32_t offset = 0;
};

void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

RawField Shorts(uint16_t tag, std::vector<uint32_t> v) {
    RawField f{tag, 3, static_cast<uint32_t>(v.size()), {}, 0};
    for (uint32_t x : v) Put16(f.bytes, x);
    return f;
}
RawField Long(uint16_t tag, uint32_t v) {
    RawField f{tag, 4, 1, {}, 0};
    Put32(f.bytes, v);
    return f;
}
RawField Doubles(uint16_t tag, std::vector<double> v) {
    RawField f{tag, 12, static_cast<uint32_t>(v.size()), {}, 0};
    for (double d : v) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Put32(f.bytes, static_cast<uint32_t>(bits));
        Put32(f.bytes, static_cast<uint32_t>(bits >> 32));
    }
    return f;
}
// Values said to be at offset, count of them: usually past the end of the file.
RawField Elsewhere(uint16_t tag, uint16_t type, uint32_t count, uint32_t offset) {
    return RawField{tag, type, count, {}, offset};
}

constexpr uint32_t kPixelsAt = 8;
constexpr uint32_t kSide = 16;

// A 16 x 16 grey GeoTIFF in one strip (pixels right after the header), 1000 x 2000 origin and
// 0.5 units a pixel; `changes` replace or add entries by tag, a count of 0xFFFF drops the tag.
std::string RawTiff(const std::vector<RawField>& changes) {
    std::map<uint16_t, RawField> fields;
    for (const RawField& f : {Long(256, kSide), Long(257, kSide), Shorts(258, {8}), Shorts(259, {1}), Shorts(262, {1}),
                              Long(273, kPixelsAt), Shorts(277, {1}), Long(278, kSide), Long(279, kSide * kSide),
                              Doubles(33550, {0.5, 0.5, 0}), Doubles(33922, {0, 0, 0, 1000, 2000, 0})})
        fields[f.tag] = f;
    for (const RawField& f : changes) {
        if (f.count == 0xFFFF) fields.erase(f.tag);
        else fields[f.tag] = f;
    }
    std::string head = "II";
    Put16(head, 42);
    const uint32_t ifd = kPixelsAt + kSide * kSide;
    Put32(head, ifd);
    std::string pixels(kSide * kSide, '\x40');
    std::string dir, data;
    const uint32_t dataAt = ifd + 2 + 12 * static_cast<uint32_t>(fields.size()) + 4;
    Put16(dir, static_cast<uint32_t>(fields.size()));
    for (const auto& [tag, f] : fields) {
        Put16(dir, f.tag);
        Put16(dir, f.type);
        Put32(dir, f.count);
        if (f.bytes.empty()) {
            Put32(dir, f.offset);
        } else if (f.bytes.size() <= 4) {
            dir += f.bytes + std::string(4 - f.bytes.size(), '\0');
        } else {
            Put32(dir, dataAt + static_cast<uint32_t>(data.size()));
            data += f.bytes;
            if (data.size() % 2) data += '\0';
        }
    }
    Put32(dir, 0);
    return head + pixels + dir + data;
}

RawField Drop(uint16_t tag) { return RawField{tag, 0, 0xFFFF, {}, 0}; }

// 8-bit Intergraph raster of 16 x 16 pixels with the header matrix m.
std::string Ingr(const double m[16], int w = 16, int h = 16) {
    std::string bytes = CitHeader(m);
    bytes[0] = 0x08;
    bytes[1] = 0x09;
    bytes[2] = static_cast<char>(254);
    bytes[4] = 2;
    for (int b = 0; b < 4; ++b) {
        bytes[184 + b] = static_cast<char>((w >> (8 * b)) & 0xFF);
        bytes[188 + b] = static_cast<char>((h >> (8 * b)) & 0xFF);
    }
    return bytes + std::string(256, '\x80');
}

// Identity on the points: enough to run the header-only transformation.
class SameMrdn : public AbstractMRDN {
public:
    int SetSystems(int, int) override { return 0; }
    int TransformPoint(double first, double second, double* outFirst, double* outSecond) override {
        *outFirst = first;
        *outSecond = second;
        return 0;
    }
    void ChosenSystems(int* source, int* target) const override { *source = *target = 0; }
    int ChooseSystems(int, const char*) override { return 0; }
};

// Operations of the converter, in the order of the expectation strings below.
enum Op { kGeo, kTfw, kProps, kCit, kFromTfw, kTransform, kMosaic, kTags, kOps };
const char* const kOpNames[kOps] = {"GEO", "TFW", "properties", "GEO from CIT", "GEO from TFW",
                                    "transformation", "mosaic", "tags"};

// What an operation may end in: 'F' failure only, 'D' its normal result only, '?' either.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* expect;  // one letter per Op
};

// The mosaic's messages of its failures: any other text, or none, is a fault.
const char* const kMosaicMessages[] = {
    "Nie można odnaleźć pliku: ", "Nie można odnaleźć katalogu: ", "Nie można otworzyć wskazanego pliku tif",
    "Nie można przeczytać strip-a z pliku tif", "Nie można zaalokować pamięci",
    "Nie można otworzyć pliku do zapisu rastra", "Nastapił wyjątek"};

class ConverterBadInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0, gfl::LibraryInit()); }
    ConverterBadInputTest() {
        opt_.Design.TiffZud7 = false;
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes_.push_back(c.text);
            return win::IDOK;
        });
    }
    ~ConverterBadInputTest() override { win::SetMessageBoxAnswerer({}); }

    // Result of op on path: true for its normal result (Done, or Unchanged for the properties).
    bool Run(Op op, const std::string& path, const fs::path& target) {
        switch (op) {
            case kGeo: return ExtractHeaderGeoref(path, kExtractGeo, opt_, &messages_) == RowImage::Done;
            case kTfw: return ExtractHeaderGeoref(path, kExtractTfw, opt_, &messages_) == RowImage::Done;
            case kProps: return ExtractHeaderGeoref(path, kExtractProperties, opt_, &messages_) == RowImage::Unchanged;
            case kCit: return ExtractGeoFromCit(path, opt_, &messages_) == RowImage::Done;
            case kFromTfw: return ExtractGeoFromTfw(path, opt_, &messages_) == RowImage::Done;
            case kTransform: {
                AbstractMRDNS mrdns(new SameMrdn);
                return TransformGeorefOnly(path, target.string(), opt_, mrdns, &messages_) == RowImage::Done;
            }
            case kMosaic: {
                boxes_.clear();
                const int code = CutTiffMosaic(path, target.string(), opt_);
                if (code != 0) {
                    EXPECT_EQ(boxes_.size(), 1u) << "mosaic " << code;
                    if (!boxes_.empty()) {
                        bool known = false;
                        for (const char* m : kMosaicMessages) known = known || boxes_[0].rfind(m, 0) == 0;
                        EXPECT_TRUE(known) << boxes_[0];
                    }
                }
                return code == 0;
            }
            case kTags: return ListTiffTags(path, fs::path(path).parent_path().string());
            case kOps: break;
        }
        return false;
    }

    ConverterReadOptions opt_;
    MessageList messages_;
    std::vector<std::string> boxes_;
};

std::vector<BadFile> BadFiles() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sound[16] = {500, 0, 0, -2147483648.0 + 1000.0 * 1000, 0, 500, 0, -2147483648.0 + 2000.0 * 1000};
    const double noScale[16] = {0, 0, 0, 1000, 0, 0, 0, 2000};
    const double notANumber[16] = {nan, 0, 0, 1000, 0, nan, 0, 2000};
    const std::string tiff = RawTiff({});
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    //                                                      GTPCWXMS
    return {
        // Not rasters, or cut before their header ends.
        {"pusty.tif", "", "FFFFFFFF"},
        {"tekst.tif", "to nie jest raster\r\n", "FFFFFFFF"},
        {"smieci.tif", garbage, "FFFFFFFF"},
        {"naglowek.tif", tiff.substr(0, 6), "FFFFFFFF"},
        {"bez_katalogu.tif", tiff.substr(0, kPixelsAt + kSide * kSide + 20), "FFFFFFFF"},
        {"pusty.cit", "", "FFFFFFFF"},
        {"uciety.cit", Ingr(sound).substr(0, 300), "FFFFFFFF"},
        // Sound headers over pixels that are not there: the header operations work, the mosaic
        // cannot read the lines.
        {"bez_pikseli.tif", RawTiff({Long(273, static_cast<uint32_t>(tiff.size() - 10))}), "DDDFFDFD"},
        {"poza_plikiem.tif", RawTiff({Long(273, 0x7FFFFFF0u), Long(279, 0xFFFFFFF0u)}), "DDDFFDFD"},
        // Absurd sizes and layouts.
        {"wielki.tif", RawTiff({Long(256, 0xFFFFFFFFu), Long(257, 0xFFFFFFFFu), Long(278, 1)}), "???FF?F?"},
        {"szeroki.tif", RawTiff({Long(256, 0x7FFFFFFFu), Long(257, 1), Long(278, 1)}), "???FF?FD"},
        {"zero.tif", RawTiff({Long(256, 0), Long(257, 0)}), "???FF?F?"},
        {"glebia.tif", RawTiff({Shorts(258, {255})}), "???FF?FD"},
        {"probki.tif", RawTiff({Shorts(277, {65535}), Shorts(258, {8})}), "???FF?FD"},
        {"bez_wierszy.tif", RawTiff({Long(278, 0)}), "???FF?F?"},
        {"kompresja.tif", RawTiff({Shorts(259, {65000})}), "???FF?FD"},
        {"kafel_zero.tif", RawTiff({Long(322, 0), Long(323, 0), Long(324, kPixelsAt), Long(325, 256), Drop(273),
                                    Drop(278), Drop(279)}), "???FF?F?"},
        {"kafel_wielki.tif", RawTiff({Long(322, 65536), Long(323, 65536), Long(324, kPixelsAt), Long(325, 256),
                                      Drop(273), Drop(278), Drop(279)}), "???FF?FD"},
        {"opis.tif", RawTiff({Elsewhere(270, 2, 0x7FFFFFFFu, 8)}), "DDDFFDD?"},
        // Georeference tags that give no georeference.
        {"skala_zero.tif", RawTiff({Doubles(33550, {0, 0, 0})}), "FFFFFFDD"},
        {"skala_nan.tif", RawTiff({Doubles(33550, {nan, 0.5, 0})}), "FFFFFFDD"},
        {"skala_poza.tif", RawTiff({Elsewhere(33550, 12, 0x10000000u, 0x7FFFFFF0u)}), "FFFFFFDD"},
        {"skala_krotka.tif", RawTiff({Doubles(33550, {0.5})}), "FFFFFFDD"},
        {"punkty_puste.tif", RawTiff({Doubles(33922, {})}), "FFFFFFDD"},
        {"punkty_nan.tif", RawTiff({Doubles(33922, {0, 0, 0, nan, nan, 0})}), "FFFFFFDD"},
        {"macierz_krotka.tif", RawTiff({Drop(33550), Drop(33922), Doubles(34264, {0.5, 0, 1000})}), "FFFFFFDD"},
        {"macierz_zero.tif", RawTiff({Drop(33550), Drop(33922), Doubles(34264, std::vector<double>(16, 0.0))}),
         "FFFFFFDD"},
        {"klucze.tif", RawTiff({Shorts(34735, {1, 1, 0, 65535})}), "???FF?DD"},
        {"klucze_poza.tif", RawTiff({Shorts(34735, {1, 1, 0, 2, 3072, 34735, 1, 60000, 1024, 34736, 1, 50000})}),
         "???FF?DD"},
        {"skala_zero.cit", Ingr(noScale), "FFFFFFFF"},
        {"nan.cit", Ingr(notANumber), "FFFFFFFF"},
        {"wielki.cit", Ingr(sound, 0x7FFFFFFF, 0x7FFFFFFF), "????F?FF"},
    };
}

// Every operation on every bad file: the expected outcome, no crash, no existing file changed,
// no companion file written by an operation that failed.
TEST_F(ConverterBadInputTest, EveryOperationOnEveryBadFile) {
    DecimalSeparatorGuard dot('.');
    for (const BadFile& f : BadFiles()) {
        SCOPED_TRACE(f.name);
        vqtest::TempDir dir;
        fs::create_directory(dir / "wynik");
        fs::create_directory(dir / "mozaika");
        const fs::path path = dir / f.name;
        vqtest::WriteFile(path, f.bytes);
        const FileSnapshot before(path);
        for (int op = 0; op < kOps; ++op) {
            SCOPED_TRACE(kOpNames[op]);
            const bool done = Run(static_cast<Op>(op), path.string(), op == kMosaic ? dir / "mozaika" : dir / "wynik");
            if (f.expect[op] == 'F') {
                EXPECT_FALSE(done);
            }
            if (f.expect[op] == 'D') {
                EXPECT_TRUE(done);
            }
            EXPECT_TRUE(before.Unchanged());
            const std::string stem = fs::path(f.name).stem().string();
            if (!done) {
                const bool geo = op == kGeo || op == kCit || op == kFromTfw;
                EXPECT_FALSE(geo && fs::exists(dir / (stem + ".GEO")));
                EXPECT_FALSE(op == kTfw && fs::exists(dir / (stem + ".TFW")));
                EXPECT_FALSE(op == kTransform && !fs::is_empty(dir / "wynik"));
                EXPECT_FALSE(op == kTags && fs::exists(dir / (stem + ".txt")));
            }
            // Tag listings and companion files aside, nothing but the raster stands beside it.
            for (const auto& e : fs::directory_iterator(dir.path())) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(name == f.name || name == "wynik" || name == "mozaika" || name == stem + ".GEO" ||
                            name == stem + ".TFW" || name == stem + ".txt")
                    << name;
            }
            // Each operation meets the file alone, without what an earlier one wrote beside it.
            fs::remove(dir / (stem + ".GEO"));
            fs::remove(dir / (stem + ".TFW"));
        }
    }
}

// Paths that are not files: missing, a folder, a dangling link, a path through a regular file.
TEST_F(ConverterBadInputTest, PathsThatAreNotFiles) {
    vqtest::TempDir dir;
    fs::create_directory(dir / "katalog.tif");
    fs::create_directory(dir / "katalog.cit");
    fs::create_symlink(dir / "nie_ma.tif", dir / "link.tif");
    vqtest::WriteFile(dir / "plik", "x");
    fs::create_directory(dir / "wynik");
    const fs::path paths[] = {dir / "brak.tif",    dir / "brak.cit", dir / "katalog.tif",
                              dir / "katalog.cit", dir / "link.tif", dir / "plik" / "ark.tif"};
    for (const fs::path& p : paths) {
        SCOPED_TRACE(p.string());
        for (int op = 0; op < kOps; ++op) {
            SCOPED_TRACE(kOpNames[op]);
            EXPECT_FALSE(Run(static_cast<Op>(op), p.string(), dir / "wynik"));
        }
    }
    EXPECT_TRUE(fs::is_empty(dir / "wynik"));
    EXPECT_TRUE(fs::is_empty(dir / "katalog.tif"));
    EXPECT_EQ(vqtest::ReadFile(dir / "plik"), "x");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 5u);
}

// Sound rasters whose targets cannot be written: the output name is taken by a folder, or the
// target folder lies under a regular file (refused even to root). Every operation fails and the
// blocking entries stay as they were.
TEST_F(ConverterBadInputTest, TargetsThatCannotBeWritten) {
    DecimalSeparatorGuard dot('.');
    const double sound[16] = {500, 0, 0, -2147483648.0 + 1000.0 * 1000, 0, 500, 0, -2147483648.0 + 2000.0 * 1000};
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "ark.tif", RawTiff({}));
    vqtest::WriteFile(dir / "bez.tif", RawTiff({}));  // no world file: its TFW goes to "bez.TFW"
    vqtest::WriteFile(dir / "ark.cit", Ingr(sound));
    vqtest::WriteFile(dir / "ark.tfw", "0.5\n0\n0\n-0.5\n1000.25\n2007.75\n");
    vqtest::WriteFile(dir / "plik", "x");
    for (const char* taken : {"ark.GEO", "ark.TFW", "ark.txt", "bez.TFW"}) {
        fs::create_directory(dir / taken);
        vqtest::WriteFile(dir / taken / "w_srodku", "y");
    }
    const FileSnapshot tif(dir / "ark.tif"), cit(dir / "ark.cit"), tfw(dir / "ark.tfw");
    const fs::path underFile = dir / "plik" / "wynik";
    struct Case {
        Op op;
        const char* raster;
    };
    const Case cases[] = {{kGeo, "ark.tif"},     {kTfw, "bez.tif"},      {kCit, "ark.cit"},    {kFromTfw, "ark.tif"},
                          {kTransform, "ark.tif"}, {kMosaic, "ark.tif"}, {kTags, "ark.tif"}};
    // The extractions and the header-only transformation name the file they could not write and
    // why (the row's cross alone says nothing).
    const std::map<Op, fs::path> companion = {{kGeo, dir / "ark.GEO"},
                                              {kTfw, dir / "bez.TFW"},
                                              {kCit, dir / "ark.GEO"},
                                              {kFromTfw, dir / "ark.GEO"},
                                              {kTransform, underFile / "ark.GEO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kOpNames[c.op]);
        messages_.clear();
        EXPECT_FALSE(Run(c.op, (dir / c.raster).string(), underFile));
        const auto named = companion.find(c.op);
        if (named == companion.end()) continue;
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].rfind("E Nie zapisano pliku " + named->second.string() + ": ", 0), 0u)
            << messages_[0];
        // the cause in Polish words, never the C library's text
        if (c.op == kTransform) {
            EXPECT_EQ(messages_[0],
                      "E Nie zapisano pliku " + named->second.string() + ": " + vcl::SysErrorMessage(ENOTDIR));
        }
    }
    for (const char* taken : {"ark.GEO", "ark.TFW", "ark.txt", "bez.TFW"}) {
        EXPECT_EQ(vqtest::ReadFile(dir / taken / "w_srodku"), "y") << taken;
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / taken)) ++entries;
        EXPECT_EQ(entries, 1u) << taken;
    }
    EXPECT_TRUE(tif.Unchanged());
    EXPECT_TRUE(cit.Unchanged());
    EXPECT_TRUE(tfw.Unchanged());
    EXPECT_EQ(vqtest::ReadFile(dir / "plik"), "x");

    // The same rasters with free targets work, so the targets were what failed.
    for (const char* taken : {"ark.GEO", "ark.TFW", "ark.txt", "bez.TFW"}) fs::remove_all(dir / taken);
    fs::create_directory(dir / "wynik");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("free ") + kOpNames[c.op]);
        EXPECT_TRUE(Run(c.op, (dir / c.raster).string(), dir / "wynik"));
    }
}

}  // namespace
