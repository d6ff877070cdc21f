#include "dgn_appender.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vqdgn {

namespace {

// The whole of n bytes at offset; false on a failed or stalled write.
bool WriteAt(int fd, const unsigned char* bytes, std::size_t n, long long offset) {
  while (n > 0) {
    const ssize_t done = pwrite(fd, bytes, n, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // a write that took nothing: no room for it
      if (done == 0) errno = ENOSPC;
      return false;
    }
    bytes += done;
    n -= static_cast<std::size_t>(done);
    offset += done;
  }
  return true;
}

bool ReadAt(int fd, unsigned char* bytes, std::size_t n, long long offset) {
  while (n > 0) {
    const ssize_t done = pread(fd, bytes, n, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    n -= static_cast<std::size_t>(done);
    offset += done;
  }
  return true;
}

bool IsEndMark(const unsigned char* header) { return header[0] == 0xFF && header[1] == 0xFF; }

// Bytes of an element by its header: the four header bytes and twice its word count.
std::size_t StoredSize(const unsigned char* header) {
  return 4 + 2 * (static_cast<std::size_t>(header[2]) | static_cast<std::size_t>(header[3]) << 8);
}

}  // namespace

bool DgnAppender::Open(const std::string& path, DGNHandle dgn) {
  static_cast<void>(Close());  // a file still open from before is let go as it is
  failed_ = appended_ = false;
  error_ = 0;
  int count = 0;
  const DGNElementInfo* index = dgn ? DGNGetElementIndex(dgn, &count) : nullptr;
  if (!index || count <= 0) return false;
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  // The library appends after its last element, as long as that element's header says.
  unsigned char header[4];
  const long long last = index[count - 1].offset;
  if (!ReadAt(fd, header, sizeof header, last) || IsEndMark(header)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  base_ = last + static_cast<long long>(StoredSize(header));
  count_ = count;
  pending_.clear();
  pending_.reserve(kBlock);
  return true;
}

bool DgnAppender::Append(const unsigned char* bytes, std::size_t n) {
  if (!IsOpen() || failed_ || !bytes || n < 4 || n % 2 || StoredSize(bytes) != n || IsEndMark(bytes)) return false;
  if (pending_.size() + n > kBlock && !Flush()) return false;
  pending_.insert(pending_.end(), bytes, bytes + n);
  ++count_;
  appended_ = true;
  return true;
}

bool DgnAppender::Flush() {
  if (pending_.empty()) return !failed_;
  if (!WriteAt(fd_, pending_.data(), pending_.size(), base_)) {
    if (!failed_) error_ = errno;
    failed_ = true;
  }
  base_ += static_cast<long long>(pending_.size());
  pending_.clear();
  return !failed_;
}

bool DgnAppender::Close() {
  if (!IsOpen()) return true;
  // The mark follows the last element appended (the library leaves a file it appended nothing to
  // as it was).
  bool ok = true;
  if (appended_) {
    const unsigned char mark[2] = {0xFF, 0xFF};
    pending_.insert(pending_.end(), mark, mark + 2);
    ok = Flush();
    base_ -= 2;
  }
  if (close(fd_) != 0) {
    if (ok) error_ = errno;
    ok = false;
  }
  fd_ = -1;
  std::vector<unsigned char>().swap(pending_);
  return ok;
}

}  // namespace vqdgn
