#pragma once
// Profile (INI) files as the Windows profile functions keep them: sections and keys found without
// regard to letter case, the first of duplicates wins, other lines stay as they are.
#include <cstddef>
#include <filesystem>
#include <string>

namespace win {

// The value of key in section, or def when the file, section or key is missing or unreadable;
// cut to at most size - 1 bytes (on a character boundary), as a buffer of size characters holds.
std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    std::size_t size, const std::filesystem::path& file);

// Writes key = value in section: the first such key is replaced, a missing key is added at the end
// of the first such section, a missing section at the end of the file; the file is made on the first
// write and replaced through a temporary file. False when the file exists but cannot be read, when
// a name or the value holds a line break (it would make lines of its own), or the write fails.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::filesystem::path& file);

}  // namespace win
