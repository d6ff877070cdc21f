// A TIFF read through a window of its file held in memory: the header, the directory and the tag
// values around it are served from the window, so a header read costs a few positioned reads
// rather than a seek and a read for every piece.
#include <errno.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "gfl_private.h"

namespace gfl {
namespace detail {
namespace {

constexpr size_t kWindow = 16384;

struct Windowed {
    int fd = -1;
    uint64_t size = 0;
    uint64_t pos = 0;
    std::vector<uint8_t> window;
    uint64_t windowAt = 0;
};

ssize_t ReadAt(int fd, void* out, size_t n, uint64_t at) {
    ssize_t r;
    do r = pread(fd, out, n, static_cast<off_t>(at));
    while (r < 0 && errno == EINTR);
    return r;
}

tmsize_t Read(thandle_t h, void* out, tmsize_t n) {
    auto& w = *static_cast<Windowed*>(h);
    if (n <= 0) return 0;
    auto* to = static_cast<uint8_t*>(out);
    size_t left = static_cast<size_t>(n), done = 0;
    while (left > 0) {
        const uint64_t end = w.windowAt + w.window.size();
        if (w.pos >= w.windowAt && w.pos < end) {
            const size_t k = static_cast<size_t>(std::min<uint64_t>(left, end - w.pos));
            std::memcpy(to + done, w.window.data() + (w.pos - w.windowAt), k);
            done += k;
            left -= k;
            w.pos += k;
            continue;
        }
        if (left >= kWindow) {  // large reads go straight to the caller
            const ssize_t r = ReadAt(w.fd, to + done, left, w.pos);
            if (r < 0) return done ? static_cast<tmsize_t>(done) : -1;
            if (r == 0) break;
            done += static_cast<size_t>(r);
            left -= static_cast<size_t>(r);
            w.pos += static_cast<uint64_t>(r);
            continue;
        }
        w.window.resize(kWindow);
        const ssize_t r = ReadAt(w.fd, w.window.data(), kWindow, w.pos);
        w.window.resize(r > 0 ? static_cast<size_t>(r) : 0);
        w.windowAt = w.pos;
        if (r < 0) return done ? static_cast<tmsize_t>(done) : -1;
        if (r == 0) break;
    }
    return static_cast<tmsize_t>(done);
}

tmsize_t Write(thandle_t, void*, tmsize_t) {
    errno = EBADF;
    return -1;
}

toff_t Seek(thandle_t h, toff_t off, int whence) {
    auto& w = *static_cast<Windowed*>(h);
    // Offsets wrap as unsigned numbers, so a step back arrives as a large one and adds correctly.
    switch (whence) {
        case SEEK_SET: w.pos = off; break;
        case SEEK_CUR: w.pos += off; break;
        case SEEK_END: w.pos = w.size + off; break;
        default: errno = EINVAL; return static_cast<toff_t>(-1);
    }
    return w.pos;
}

int Close(thandle_t h) {
    auto* w = static_cast<Windowed*>(h);
    const int r = close(w->fd);
    delete w;
    return r;
}

toff_t Size(thandle_t h) { return static_cast<Windowed*>(h)->size; }

int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

}  // namespace

TIFF* OpenTiffWindowed(int fd, const std::string& name, std::vector<uint8_t> head, uint64_t size) {
    auto* w = new Windowed;
    w->fd = fd;
    w->size = size;
    w->window = std::move(head);
    TIFF* tif = TIFFClientOpenExt(name.c_str(), "rm", w, Read, Write, Seek, Close, Size, Map, Unmap,
                                  QuietTiffOptions());
    if (!tif) Close(w);  // libtiff closes only what it opened
    return tif;
}

}  // namespace detail
}  // namespace gfl
