/*
 * Counts the live scopes and keeps each folder's index until the last one ends, so nested scopes
 * share one map; a caller's shared pointer stays valid after the clearing.
 */
#include "folder_listing.h"

#include <map>

namespace {

int g_scopes = 0;
std::map<std::filesystem::path, std::shared_ptr<const win::FolderIndex>> g_kept;

}  // namespace

FolderListingScope::FolderListingScope() { ++g_scopes; }

FolderListingScope::~FolderListingScope() {
    if (--g_scopes == 0) g_kept.clear();
}

std::shared_ptr<const win::FolderIndex> FolderListing(const std::filesystem::path& folder) {
    if (g_scopes == 0) return std::make_shared<const win::FolderIndex>(folder);
    auto& kept = g_kept[folder];
    if (!kept) kept = std::make_shared<const win::FolderIndex>(folder);
    return kept;
}
