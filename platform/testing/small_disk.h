#pragma once
// A small file system of its own (tmpfs) mounted for a test: a full or a read-only disk without
// touching the machine's own. Only root may mount one.
#include <cstddef>
#include <filesystem>

namespace vqtest {

class SmallDisk {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Mounts `bytes` of room at `at` (made when missing).
    SmallDisk(const std::filesystem::path& at, std::size_t bytes, Access access = Access::ReadWrite);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // Whether this process may mount one.
    static bool Possible();

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

}  // namespace vqtest
