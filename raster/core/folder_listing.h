#pragma once
// Folder listings kept for the length of one batch: while a FolderListingScope lives, each folder
// is listed once and its listing reused, so finding the companion files of many rasters of one
// folder does not list the folder once per raster.
#include <filesystem>
#include <memory>

#include "win/files.h"

class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};

// The folder's listing: the kept one inside a scope, else a fresh one.
std::shared_ptr<const win::FolderIndex> FolderListing(const std::filesystem::path& folder);
