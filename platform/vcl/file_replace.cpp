/*
 * Stages new content in a hidden temporary file and puts it in the target's place on commit. The
 * constructor settles the real target, probes whether it may be written and creates the temporary
 * file; an obstacle found there is kept in refusal_, which Write and Commit then report. Commit
 * closes the descriptor, and Rename chooses between a rename and WriteInPlace. done_ tells the
 * destructor whether the temporary file still has to go. CopyFileReplacing runs the whole sequence
 * for one source file.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "sys_error.h"
#include "win/file_mode.h"

namespace vcl {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;
constexpr size_t kCopyChunk = 1 << 20;

// The file a chain of symlinks leads to (the name itself when it is no link); empty after too
// many links.
fs::path Resolve(const fs::path& name) {
    fs::path p = name;
    // The bound stops links that form a loop; a chain of 40 links is already given up, as the file
    // after the last one is no longer looked at.
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return p;
        // A relative link is read from the folder that holds the link: /a/b pointing to c/d leads
        // to /a/c/d.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return {};
}

// Owns one descriptor, so early returns need no close of their own; a negative value means the
// open failed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Writes at explicit offsets and carries on after a short write or a signal. A write of 0 bytes
// sets no errno, so EIO is put there for the caller's message.
bool WriteAll(int fd, const char* data, size_t size, off_t at) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The whole of `from` into `to` from its start, `to` cut to that length and synced.
bool CopyOver(int from, int to) {
    std::vector<char> buf(kCopyChunk);
    // Reads and writes go by position, not by the descriptors' own offsets, so WriteInPlace can
    // fill its copy and later read it back from byte 0 through the same descriptor.
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAll(to, buf.data(), static_cast<size_t>(n), at)) return false;
        at += n;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

// A private new file beside `target` (mkstemps), named after it; -1 when the folder takes none.
int MakeBeside(const fs::path& target, const std::string& mark, const std::string& suffix, std::string* made) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // For a.txt this gives .a.txt.XXXXXX.txt with suffix .txt, or .a.txt.kopia.XXXXXX for the
    // copy; mkstemps fills in the X's and needs the suffix length to find them. The target's own
    // folder is used because rename cannot cross file systems.
    std::string pattern = (dir / ("." + target.filename().string() + mark + ".XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        *made = pattern;
    }
    return fd;
}

std::string Folder(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

}  // namespace

FileReplacement::FileReplacement(const fs::path& target, bool keepExtension) : shown_(target.string()) {
    target_ = Resolve(target);
    if (target_.empty()) {
        refusal_ = shown_ + ": " + SysErrorMessage(ELOOP);
        return;
    }
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            refusal_ = shown_ + ": to nie jest zwykły plik";
            return;
        }
        // What a write in place would meet: the file's permissions, a read-only file system.
        const Fd probe(::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!probe) {
            const int e = errno;
            // No write bit for anyone, as in mode 0444, is reported as a read-only file; with a
            // bit set for someone it is a missing right.
            if (e == EACCES && (st.st_mode & 0222) == 0)
                refusal_ = shown_ + ": plik jest tylko do odczytu";
            else if (e == EACCES || e == EPERM)
                refusal_ = shown_ + ": brak prawa zapisu do pliku";
            else
                refusal_ = shown_ + ": " + SysErrorMessage(e);
            return;
        }
    }
    const std::string suffix = keepExtension ? target_.extension().string() : std::string();
    std::string made;
    fd_ = MakeBeside(target_, "", suffix, &made);
    if (fd_ < 0) {
        refusal_ =
            shown_ + ": nie można utworzyć pliku w folderze " + Folder(target_) + " (" + SysErrorMessage(errno) + ")";
        return;
    }
    temporary_ = made;
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!done_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool FileReplacement::Fail(std::string* why, const std::string& text, int error) {
    if (why) *why = error ? text + " (" + SysErrorMessage(error) + ")" : text;
    return false;
}

bool FileReplacement::Write(std::string_view bytes, std::string* why) {
    if (fd_ < 0) return Fail(why, refusal_.empty() ? shown_ + ": plik zamknięty" : refusal_, 0);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(why, shown_ + ": nie można zapisać pliku", n == 0 ? EIO : errno);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileReplacement::Commit(std::string* why) {
    if (!refusal_.empty()) return Fail(why, refusal_, 0);
    if (done_) return true;
    if (fd_ >= 0) {
        // close may be the first to report a failed write, so its result counts; fd_ is cleared
        // either way so the destructor does not close it again.
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!closed) return Fail(why, shown_ + ": nie można zapisać pliku", errno);
    }
    return Rename(why);
}

bool FileReplacement::Rename(std::string* why) {
    // The writer may have put another file at the temporary name: it is taken by name.
    const Fd fresh(::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat own {};
    if (!fresh || ::fstat(fresh.get(), &own) != 0 || !S_ISREG(own.st_mode))
        return Fail(why, shown_ + ": nie można zapisać pliku", fresh ? EIO : errno);
    struct stat old {};
    mode_t mode = win::NewFileMode();
    if (::lstat(target_.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return Fail(why, shown_ + ": to nie jest zwykły plik", 0);
        // A rename would split the file from its other names, or give it to the writer.
        if (old.st_nlink > 1) return WriteInPlace(why);
        const bool otherOwner = own.st_uid != old.st_uid || own.st_gid != old.st_gid;
        // Giving the new file to the old owner may be denied; the target is then rewritten in
        // place, which keeps its owner and group.
        if (otherOwner && ::fchown(fresh.get(), old.st_uid, old.st_gid) != 0) return WriteInPlace(why);
        mode = old.st_mode & 0777;
    }
    // Mode and bytes are settled before the rename, so the target name does not show a file with
    // the temporary 0600 mode or unsynced data.
    if (::fchmod(fresh.get(), mode) != 0 || ::fsync(fresh.get()) != 0)
        return Fail(why, shown_ + ": nie można zapisać pliku", errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return Fail(why, shown_ + ": nie można zastąpić pliku", errno);
    done_ = true;
    return true;
}

// The order protects the old bytes: they are copied and synced first, and only then is the target
// touched. Without a complete copy the target is left alone.
bool FileReplacement::WriteInPlace(std::string* why) {
    const Fd old(::open(target_.c_str(), O_RDONLY | O_CLOEXEC));
    std::string copyName;
    const Fd copy(old ? MakeBeside(target_, ".kopia", "", &copyName) : -1);
    if (!old || !copy || !CopyOver(old.get(), copy.get())) {
        const int e = errno;
        if (copy) ::unlink(copyName.c_str());
        return Fail(why, shown_ + ": nie można zachować kopii pliku przed zapisem", e);
    }
    const Fd fresh(::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC));
    // Opened without O_TRUNC: CopyOver overwrites from the start and cuts a longer old file to
    // length at the end.
    const Fd into(::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fresh && into && CopyOver(fresh.get(), into.get())) {
        ::unlink(copyName.c_str());
        ::unlink(temporary_.c_str());
        done_ = true;
        return true;
    }
    const int e = errno;
    if (into && CopyOver(copy.get(), into.get())) {
        ::unlink(copyName.c_str());
        return Fail(why, shown_ + ": nie można zapisać pliku, plik ma poprzednią zawartość", e);
    }
    // The copy stays on disk here, as it may be the one full set of the old bytes.
    return Fail(why, shown_ + ": zapis pliku przerwany; jego poprzednia zawartość jest w pliku " + copyName, e);
}

bool CopyFileReplacing(const fs::path& from, const fs::path& to, std::string* why) {
    const Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        if (why) *why = from.string() + ": nie można odczytać pliku (" + SysErrorMessage(errno) + ")";
        return false;
    }
    // Leaving early destroys the replacement uncommitted, which removes the temporary file and
    // leaves the target as it was. An empty source writes nothing and still commits, giving an
    // empty target.
    FileReplacement replacement(to);
    std::vector<char> buf(kCopyChunk);
    for (;;) {
        const ssize_t n = ::read(source.get(), buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = from.string() + ": nie można odczytać pliku (" + SysErrorMessage(errno) + ")";
            return false;
        }
        if (n == 0) break;
        if (!replacement.Write(std::string_view(buf.data(), static_cast<size_t>(n)), why)) return false;
    }
    return replacement.Commit(why);
}

}  // namespace vcl
