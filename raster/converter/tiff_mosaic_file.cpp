/*
 * Opens a TIFF either straight through libtiff or over a byte vector that stands in for the file.
 * In the memory case libtiff reads, writes and seeks through the callbacks here, and the bytes
 * reach the descriptor only after TIFFClose, in Finish. Both ways share one heap-held failure
 * record, filled by the error handler and by the failing system calls, and found again from a bare
 * TIFF through its client info.
 */
#include "tiff_mosaic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfl/gfl.h"
#include "vcl/sys_error.h"

struct MosaicTiffFile::Memory {
    // Borrowed, so the caller's vector must outlive the MosaicTiffFile: the destructor may still
    // write from it.
    std::vector<uint8_t>& bytes;
    uint64_t at = 0;
    int fd = -1;
};

namespace {

int KeepError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto& failure = *static_cast<MosaicFileFailure*>(user);
    failure.number = errno;  // the failed call's, libtiff reports right after it
    char text[1024];
    std::vsnprintf(text, sizeof text, fmt, ap);
    failure.library = module && *module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFFOpenOptions* MosaicOptions(MosaicFileFailure* error) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, error);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, gfl::kMaxTiffAllocation);
    return options;
}

using Memory = MosaicTiffFile::Memory;

tmsize_t MemoryRead(thandle_t h, void* buf, tmsize_t size) {
    auto& m = *static_cast<Memory*>(h);
    // A position at or past the end reads as 0 bytes; this also keeps the subtraction below from
    // wrapping.
    if (size <= 0 || m.at >= m.bytes.size()) return 0;
    const auto n = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), m.bytes.size() - m.at));
    std::memcpy(buf, m.bytes.data() + m.at, n);
    m.at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t MemoryWrite(thandle_t h, void* buf, tmsize_t size) {
    auto& m = *static_cast<Memory*>(h);
    if (size <= 0) return 0;
    const uint64_t end = m.at + static_cast<uint64_t>(size);
    try {
        // Writing past the end fills the gap with zeros: 6 bytes held, position 10 and size 4 give
        // 14 bytes, with 6 to 9 zero. If the resize throws, position and contents stay as they
        // were.
        if (end > m.bytes.size()) m.bytes.resize(static_cast<size_t>(end));
    } catch (const std::exception&) {
        return -1;
    }
    std::memcpy(m.bytes.data() + m.at, buf, static_cast<size_t>(size));
    m.at = end;
    return size;
}

toff_t MemorySeek(thandle_t h, toff_t offset, int whence) {
    auto& m = *static_cast<Memory*>(h);
    const uint64_t from = whence == SEEK_CUR ? m.at : whence == SEEK_END ? m.bytes.size() : 0;
    // toff_t is unsigned, so a backward step works by wrapping: from 10, an offset of -4 gives 6.
    // A position past the end is accepted, and only a write there grows the vector.
    m.at = from + offset;
    return m.at;
}

// Nothing to release yet: the descriptor stays open for Finish, which runs after TIFFClose.
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
// 0 tells libtiff there is no mapping, so it uses the read callback.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// Every byte to fd; false on a failure (its error number in failure).
bool WriteAll(int fd, const uint8_t* data, size_t size, MosaicFileFailure& failure) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk instead of
            // looping forever.
            failure.number = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string MosaicFileFailure::Text() const {
    return path + ": " + (number != 0 ? vcl::SysErrorMessage(number) : std::string("dane TIFF nie zostały zapisane"));
}

std::string MosaicFailureText(TIFF* tif) {
    const auto* failure = static_cast<const MosaicFileFailure*>(TIFFGetClientInfo(tif, kMosaicErrorClient));
    return failure ? failure->Text() : std::string();
}

MosaicTiffFile::MosaicTiffFile(const std::string& path, const char* mode)
    : error_(std::make_unique<MosaicFileFailure>(MosaicFileFailure{path, 0, {}})) {
    TIFFOpenOptions* options = MosaicOptions(error_.get());
    tif_ = TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    if (tif_) TIFFSetClientInfo(tif_, error_.get(), kMosaicErrorClient);
}

MosaicTiffFile::MosaicTiffFile(const std::string& path, const char* mode, std::vector<uint8_t>& memory)
    : error_(std::make_unique<MosaicFileFailure>(MosaicFileFailure{path, 0, {}})),
      memory_(std::make_unique<Memory>(Memory{memory})) {
    // Drops the previous piece's bytes but keeps the capacity.
    memory.clear();
    memory_->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (memory_->fd < 0) {
        error_->number = errno;
        return;
    }
    TIFFOpenOptions* options = MosaicOptions(error_.get());
    tif_ = TIFFClientOpenExt(path.c_str(), mode, memory_.get(), MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
                             MemorySize, NoMap, NoUnmap, options);
    TIFFOpenOptionsFree(options);
    if (tif_) TIFFSetClientInfo(tif_, error_.get(), kMosaicErrorClient);
}

MosaicTiffFile::~MosaicTiffFile() {
    // TIFFClose may still write into the memory, so it has to come before Finish.
    if (tif_) TIFFClose(tif_);
    Finish();
}

bool MosaicTiffFile::Close() {
    // TIFFClose returns nothing, so the flush before it is what reveals a failed write. Needs an
    // open TIFF.
    const bool ok = TIFFFlush(tif_) == 1;
    TIFFClose(tif_);
    tif_ = nullptr;
    // Finish stands first so that it runs, and closes the descriptor, even when the flush failed.
    return Finish() && ok;
}

// The bytes built in memory to their file, which is closed; true without memory.
bool MosaicTiffFile::Finish() {
    if (!memory_ || memory_->fd < 0) return true;
    bool ok = WriteAll(memory_->fd, memory_->bytes.data(), memory_->bytes.size(), *error_);
    // A close error is recorded only if the writing succeeded, so the earlier cause is kept.
    if (::close(memory_->fd) != 0 && ok) {
        error_->number = errno;
        ok = false;
    }
    // Makes a second call, such as the destructor's after Close, do nothing.
    memory_->fd = -1;
    return ok;
}
