#pragma once
// File names as on the original file system: letter case does not matter.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace win {

// The existing file whose name equals path's file name without regard to letter case (the
// exact name first), in path's folder; nothing when there is none.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& path);
bool FileExistsNoCase(const std::filesystem::path& path);

// The files of one folder, listed once and found by name as FindFileNoCase finds them: for a
// search over many files of one folder, where listing the folder per lookup would be quadratic.
class FolderIndex {
public:
    explicit FolderIndex(const std::filesystem::path& folder);
    // The existing file of this folder named fileName in any letter case (the exact name first).
    std::optional<std::filesystem::path> Find(const std::string& fileName) const;

private:
    std::filesystem::path folder_;
    std::unordered_set<std::string> exact_;
    std::unordered_map<std::string, std::string> folded_;  // folded name -> least matching name
};

}  // namespace win
