// Listing and filtering the working directory for the search at a picked point.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"
#include "raster/catalogue/workdir_search.h"

namespace {

TEST(WorkDirSearch, ListingKeepsNamesAsOnDiskAndSkipsFolders) {
    vqtest::TempDir dir;
    for (const char* name : {"b.TIF", "A.tif", "c.Jpg"}) vqtest::WriteFile(dir / name, "x");
    std::filesystem::create_directory(dir / "sub.tif");
    std::vector<std::string> names{"left over"};
    EXPECT_TRUE(ListWorkingDirectory(names, dir.path().string()));
    EXPECT_EQ(names, (std::vector<std::string>{"A.tif", "b.TIF", "c.Jpg"}));
    EXPECT_FALSE(ListWorkingDirectory(names, (dir / "missing").string()));
    EXPECT_TRUE(names.empty());
}

TEST(WorkDirSearch, ChosenTypesFilterWithoutRegardToCase) {
    const std::vector<std::string> all{"A.TIF", "B.cit", "C.JPG", "d.tiff", "e"};
    struct Case {
        bool on;
        std::vector<std::string> types;
        std::vector<std::string> kept;
    } const cases[] = {
        {true, {"cit", "tif"}, {"A.TIF", "B.cit"}},
        {true, {"TIFF"}, {"d.tiff"}},
        {true, {}, all},              // nothing chosen: no filter
        {false, {"cit"}, all},        // filter released
        {true, {"jpg", "e"}, {"C.JPG", "e"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = all;
        FilterByChosenFileTypes(names, WorkDirFilter{c.on, c.types});
        EXPECT_EQ(names, c.kept) << c.on << " " << c.types.size();
    }
}

}  // namespace

#include "raster/core/folder_listing.h"

namespace {

TEST(FolderListing, KeptForOneScopeOnly) {
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "A.GEO", "x");
    {
        const FolderListingScope scope;
        const auto first = FolderListing(dir.path());
        EXPECT_EQ(FolderListing(dir.path()), first);  // one listing for the whole batch
        EXPECT_TRUE(first->Find("a.geo"));
    }
    // Outside a batch every lookup sees the folder as it is now.
    vqtest::WriteFile(dir / "b.tfw", "x");
    EXPECT_TRUE(FolderListing(dir.path())->Find("B.TFW"));
    EXPECT_NE(FolderListing(dir.path()), FolderListing(dir.path()));
}

}  // namespace
