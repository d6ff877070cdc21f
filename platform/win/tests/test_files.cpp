/*
 * Checks the search for a file by name without regard to letter case, on files made in temporary
 * folders. Some names there differ in case only, so the tests need a file system that tells them
 * apart.
 */
#include <gtest/gtest.h>

#include "win/files.h"
#include "testing/test_support.h"

namespace {

TEST(FindFileNoCase, FindsTheCompanionWhateverItsCase) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "SCAN.GEO", "x");
    vqtest::WriteFile(dir / "Łódź.tfw", "x");
    std::filesystem::create_directory(dir / "scan.dan");

    EXPECT_EQ(win::FindFileNoCase(dir / "scan.geo"), dir / "SCAN.GEO");
    EXPECT_EQ(win::FindFileNoCase(dir / "SCAN.GEO"), dir / "SCAN.GEO");
    EXPECT_EQ(win::FindFileNoCase(dir / "łÓDŹ.TFW"), dir / "Łódź.tfw");  // letters outside ASCII too
    EXPECT_FALSE(win::FindFileNoCase(dir / "scan.tfw"));
    EXPECT_FALSE(win::FindFileNoCase(dir / "SCAN.DAN")) << "a folder is no file";
    EXPECT_FALSE(win::FindFileNoCase(dir / "missing" / "scan.geo"));
    EXPECT_TRUE(win::FileExistsNoCase(dir / "Scan.Geo"));
    EXPECT_FALSE(win::FileExistsNoCase(dir / "Scan.Ge"));
}

TEST(FindFileNoCase, ExactNameWinsAndChoiceIsStable) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "a.geo", "x");
    vqtest::WriteFile(dir / "A.GEO", "x");
    vqtest::WriteFile(dir / "A.geo", "x");
    EXPECT_EQ(win::FindFileNoCase(dir / "A.geo"), dir / "A.geo");
    // No file has exactly this name, so all three match. Capitals sort before small letters in
    // byte order, which puts "A.GEO" ahead of "A.geo" and "a.geo".
    EXPECT_EQ(win::FindFileNoCase(dir / "a.GEO"), dir / "A.GEO");  // the first by name
}

TEST(FindFileNoCase, NamesThatAreNotUtf8) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "MAPA\xB9.GEO", "x");  // a Windows-1250 name from an old disk
    EXPECT_EQ(win::FindFileNoCase(dir / "mapa\xB9.geo"), dir / "MAPA\xB9.GEO");
    // Only the ASCII letters around such a byte may differ in case; the byte itself has to be the
    // same.
    EXPECT_FALSE(win::FindFileNoCase(dir / "mapa\xA5.geo"));
}

}  // namespace
