/*
 * Mounts a tmpfs of the given size on a folder and detaches it with the object; a refused mount
 * throws nothing.
 */
#include "small_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace vqtest {

SmallDisk::SmallDisk(const std::filesystem::path& at, std::size_t bytes, Access access) : at_(at) {
    std::error_code ec;
    std::filesystem::create_directories(at_, ec);
    const std::string options = "size=" + std::to_string(bytes);
    const unsigned long flags = access == Access::ReadOnly ? MS_RDONLY : 0;
    mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unhooks the mount at once, even while files on it are open.
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
}

bool SmallDisk::Possible() { return geteuid() == 0; }

}  // namespace vqtest
