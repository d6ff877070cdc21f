#pragma once
// Modes of the files written under a temporary name and renamed into place. A temporary from
// mkstemp is private (0600); the file it becomes takes the mode any new file takes (0666 less the
// umask), or keeps the mode of the file it replaces.
#include <sys/types.h>

#include <filesystem>

namespace win {

// The process's file-creation mask, read without setting it.
mode_t CurrentUmask();
// The mode of a newly created file: 0666 less the umask.
mode_t NewFileMode();
// The mode of a file written to replace target: target's permissions when it exists (setuid,
// setgid and sticky bits are not carried over), else NewFileMode().
mode_t ModeReplacing(const std::filesystem::path& target);
// Gives a temporary file (open as fd, or by name) the mode ModeReplacing(target); false when
// the mode cannot be set.
bool GiveModeOf(int fd, const std::filesystem::path& target);
bool GiveModeOf(const std::filesystem::path& temporary, const std::filesystem::path& target);

}  // namespace win
