#include "file_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace win {

namespace {

// The "Umask:" line of /proc/self/status (Linux 4.7 and later); -1 when there is none.
long UmaskFromProc() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buf[8192];
    size_t got = 0;
    while (got < sizeof buf - 1) {
        const ssize_t n = ::read(fd, buf + got, sizeof buf - 1 - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    buf[got] = '\0';
    const char* line = std::strstr(buf, "\nUmask:");
    if (!line) return -1;
    char* end = nullptr;
    const long mask = std::strtol(line + 7, &end, 8);
    return end == line + 7 || mask < 0 || mask > 0777 ? -1 : mask;
}

// Without /proc the mask can only be read by setting it: done once, as it races with other
// threads creating files.
mode_t UmaskOnce() {
    static std::once_flag once;
    static mode_t mask = 022;
    std::call_once(once, [] {
        mask = ::umask(022);
        ::umask(mask);
    });
    return mask;
}

}  // namespace

mode_t CurrentUmask() {
    const long mask = UmaskFromProc();
    return mask >= 0 ? static_cast<mode_t>(mask) : UmaskOnce();
}

mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

mode_t ModeReplacing(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return NewFileMode();
}

bool GiveModeOf(int fd, const std::filesystem::path& target) { return ::fchmod(fd, ModeReplacing(target)) == 0; }

bool GiveModeOf(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    return ::chmod(temporary.c_str(), ModeReplacing(target)) == 0;
}

}  // namespace win
