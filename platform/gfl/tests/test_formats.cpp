// The format table: names, extensions, and which formats can be read and written.
#include <gtest/gtest.h>

#include <set>

#include "gfl/gfl.h"

using namespace gfl;

namespace {

// Queries the library's format table by index and looks indices up by name or path, without
// reading or writing an image. Valid indices run from 0 to GetNumberOfFormat() - 1. A lookup that
// finds nothing gives -1, and the queries tried with -1 answer an empty string or false, so a
// failed lookup can be passed straight on. Formats are found by name here, so their order in the
// table is free to change. The last test covers the error texts instead.
TEST(Formats, TableOfNamesAndFlags) {
    const int n = GetNumberOfFormat();
    ASSERT_GE(n, 7);
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) {
        const std::string name = GetFormatNameByIndex(i);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
        for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
        EXPECT_FALSE(GetFormatDescriptionByIndex(i).empty());
        EXPECT_FALSE(GetFormatDefaultExtensionByIndex(i).empty());
        EXPECT_EQ(GetFormatIndexByName(name), i);
        EXPECT_TRUE(FormatIsReadable(i));
    }
    struct Expect {
        const char* name;
        const char* extension;
        bool writable;
    } expected[] = {{"tiff", "tif", true}, {"jpeg", "jpg", true}, {"png", "png", true}, {"gif", "gif", true},
                    {"bmp", "bmp", true},  {"pnm", "pnm", true},  {"ingr", "cit", false}};
    for (const Expect& e : expected) {
        const int i = GetFormatIndexByName(e.name);
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(GetFormatDefaultExtensionByIndex(i), e.extension);
        EXPECT_EQ(FormatIsWritable(i), e.writable) << e.name;
    }
    EXPECT_EQ(GetFormatIndexByName("TIFF"), GetFormatIndexByName("tiff"));
    EXPECT_EQ(GetFormatIndexByName("INGR"), GetFormatIndexByName("ingr"));
}

// A file's extension names its format in any letter case, each format's default one included; only
// JPEG has a world file of its own.
TEST(Formats, ExtensionsAndWorldFiles) {
    // Two formats sharing a default extension would fail here: the lookup can return only one
    // index for the text, so the other format's turn would not match.
    for (int i = 0; i < GetNumberOfFormat(); ++i)
        EXPECT_EQ(GetFormatIndexByExtension("/m/a." + GetFormatDefaultExtensionByIndex(i)), i) << i;
    const struct {
        const char* path;
        const char* format;  // null: none
    } cases[] = {{"a.TIFF", "tiff"}, {"b.Jpe", "jpeg"}, {"c.jpeg", "jpeg"}, {"d.PGM", "pnm"}, {"e.pbm", "pnm"},
                 {"f.rgb", "ingr"},  {"g.COT", "ingr"}, {"h.doc", nullptr}, {"noext", nullptr}, {"i.", nullptr}};
    // "noext" has no dot and "i." has nothing after it; both must give -1, as the unknown "doc"
    // does.
    for (const auto& c : cases)
        EXPECT_EQ(GetFormatIndexByExtension(c.path), c.format ? GetFormatIndexByName(c.format) : -1) << c.path;
    EXPECT_EQ(GetFormatWorldFileExtensionByIndex(GetFormatIndexByName("jpeg")), "jgw");
    for (const char* other : {"tiff", "png", "gif", "bmp", "pnm", "ingr"})
        EXPECT_EQ(GetFormatWorldFileExtensionByIndex(GetFormatIndexByName(other)), "") << other;
    EXPECT_EQ(GetFormatWorldFileExtensionByIndex(-1), "");
}

TEST(Formats, BadIndexAndUnknownName) {
    EXPECT_EQ(GetFormatIndexByName("nosuch"), -1);
    // Just below the range, one past its end (with n formats the last index is n - 1), and far
    // outside.
    for (int bad : {-1, GetNumberOfFormat(), 100000}) {
        EXPECT_EQ(GetFormatNameByIndex(bad), "");
        EXPECT_EQ(GetFormatDefaultExtensionByIndex(bad), "");
        EXPECT_FALSE(FormatIsReadable(bad));
        EXPECT_FALSE(FormatIsWritable(bad));
    }
}

TEST(Formats, EveryCodeHasAText) {
    // The cast gives 12345 the same type as the other codes, which a braced list in a range-for
    // needs. It stands for a code outside the listed ones, which must still get a text.
    for (int code : {kNoError, kFileOpen, kFileRead, kFileCreate, kFileWrite, kNoMemory, kUnknownFormat, kBadBitmap,
                     kBadFormatIndex, kBadParameters, kUnknownError, static_cast<Error>(12345)}) {
        ASSERT_NE(GetErrorString(code), nullptr);
        EXPECT_STRNE(GetErrorString(code), "");
    }
    EXPECT_STRNE(GetErrorString(kFileOpen), GetErrorString(kFileRead));
}

}  // namespace
