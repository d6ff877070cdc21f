#pragma once
// File names as on the original file system: letter case does not matter.
#include <filesystem>
#include <optional>

namespace win {

// The existing file whose name equals path's file name without regard to letter case (the
// exact name first), in path's folder; nothing when there is none.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& path);
bool FileExistsNoCase(const std::filesystem::path& path);

}  // namespace win
