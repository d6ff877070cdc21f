#pragma once
// A file written in place of another, as editors of shared files write it: the new bytes go to a
// private temporary file beside the file and take its place when whole, by a rename that keeps the
// old file's owner, group and mode; where a rename cannot keep them (another user's file, a file
// with more than one link) they are written into the file itself, a copy of the old bytes kept
// until that write is complete. A symlink is written through to the file it leads to; a file the
// writer may not write is refused. Texts are Polish and begin with the file's name.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vcl {

class FileReplacement {
public:
    // Makes the temporary file (mode 0600, empty); keepExtension: its name ends with the target's
    // extension, for writers that choose their format by it.
    explicit FileReplacement(const std::filesystem::path& target, bool keepExtension = false);
    // An uncommitted temporary file is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Empty when the temporary file is ready; else why the target cannot be written.
    const std::string& Refusal() const { return refusal_; }
    // The file written: the target, or the file its symlinks lead to.
    const std::filesystem::path& Target() const { return target_; }
    // Where the writer puts the new bytes (by Write or by name); empty after a refusal.
    const std::filesystem::path& Temporary() const { return temporary_; }
    // Appends bytes to the temporary file; false with the reason in *why.
    [[nodiscard]] bool Write(std::string_view bytes, std::string* why = nullptr);
    // Puts the temporary file's bytes in place of the target. False with the reason in *why: the
    // target is then as it was, or, when its old bytes could not be put back, the reason names the
    // copy that holds them.
    [[nodiscard]] bool Commit(std::string* why = nullptr);

private:
    bool Fail(std::string* why, const std::string& text, int error);
    bool Rename(std::string* why);
    bool WriteInPlace(std::string* why);

    std::string shown_;  // the name the writer was given
    std::filesystem::path target_, temporary_;
    std::string refusal_;
    int fd_ = -1;
    bool done_ = false;
};

// Copies a file's bytes in place of `to` through a FileReplacement; false with the reason in *why.
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why = nullptr);


}  // namespace vcl
