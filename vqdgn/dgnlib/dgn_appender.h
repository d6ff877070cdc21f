// Elements appended to a design file the DGN library has made, in large blocks instead of the
// library's seek, read and write of every element: each goes where the library would put it
// (after the last element of the file, the one before the end-of-design mark), and the mark
// follows the last one, so that the file is byte for byte the library's own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dgnlib_api.h"

namespace vqdgn {

class DgnAppender {
 public:
  DgnAppender() = default;
  // A writer that did not close its file loses what failed unseen: Close first where it matters.
  ~DgnAppender() { static_cast<void>(Close()); }
  DgnAppender(const DgnAppender&) = delete;
  DgnAppender& operator=(const DgnAppender&) = delete;

  // Opens the file the library holds open as dgn (its elements indexed) and finds where the next
  // element goes. False when the file cannot be opened or holds no element to append after.
  bool Open(const std::string& path, DGNHandle dgn);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends an element as stored (header words included). False, and nothing appended, when its
  // length word does not give its size or it reads as the end-of-design mark; false too when a
  // block could not be written.
  bool Append(const unsigned char* bytes, std::size_t n);
  // Where the next element goes: the end of the last one.
  long long Position() const { return base_ + static_cast<long long>(pending_.size()); }
  // Elements in the file: the library's and the appended ones.
  int Count() const { return count_; }
  // Writes what is pending and the end-of-design mark, and closes the file. False when a write
  // failed on the way (the file is then not whole); true when nothing was open.
  [[nodiscard]] bool Close();
  // The errno of the first failed write or close since Open; 0 when none failed.
  int Error() const { return error_; }

  // Bytes kept in hand before they are written.
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

 private:
  [[nodiscard]] bool Flush();
  int fd_ = -1;
  long long base_ = 0;  // where pending_ goes in the file
  int count_ = 0;
  bool failed_ = false;
  int error_ = 0;
  bool appended_ = false;
  std::vector<unsigned char> pending_;
};

}  // namespace vqdgn
