#include "part_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "vcl/sys_error.h"
#include "vcl/vcl.h"

namespace vqdgn {

namespace fs = std::filesystem;

namespace {

// The name with a number before its extension.
std::string Numbered(const std::string& name, int number) {
  const fs::path p(name);
  fs::path out = p;
  out.replace_filename(p.stem().string() + vcl::FormatFloat("000", number) + p.extension().string());
  return out.string();
}

// The file's bytes on the disk: a disk that takes them only at the sync says so here, before any
// part goes in place. The errno of the failure; 0 when synced.
int Sync(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

DgnPartWriter::DgnPartWriter(std::string requestedName, std::string seed, double originX, double originY,
                             const LineStyleTableBuilder& styles)
    : requested_(std::move(requestedName)), seed_(std::move(seed)), originX_(originX), originY_(originY),
      styles_(styles) {}

DgnPartWriter::~DgnPartWriter() { Abandon(); }

std::string DgnPartWriter::FinalPartName(const std::string& requested, int number, int count) {
  return count <= 1 ? requested : Numbered(requested, number);
}

bool DgnPartWriter::Failed(const std::string& name, int error) {
  failed_ = true;
  why_ = name + ": " + (error ? "nie można zapisać pliku (" + vcl::SysErrorMessage(error) + ")"
                              : std::string("plik nie został zapisany w całości"));
  return false;
}

// A second part makes the export a split one: the first part, written for the requested name,
// takes the temporary file of the name with the number 0.
bool DgnPartWriter::RenameFirstPart() {
  const std::string name = Numbered(requested_, 0);
  auto first = std::make_unique<vcl::FileReplacement>(name);
  if (!first->Refusal().empty()) {
    why_ = first->Refusal();
    failed_ = true;
    return false;
  }
  std::error_code ec;
  fs::rename(parts_.front()->Temporary(), first->Temporary(), ec);
  if (ec) return Failed(name, ec.value());
  parts_.front() = std::move(first);
  names_.front() = name;
  return true;
}

bool DgnPartWriter::Open() {
  static_cast<void>(writer_.Close());  // the part before was closed and checked by Close
  why_.clear();
  const int number = PartCount();
  if (number == 1 && !RenameFirstPart()) return false;
  const std::string name = number == 0 ? requested_ : Numbered(requested_, number);
  auto part = std::make_unique<vcl::FileReplacement>(name);
  if (!part->Refusal().empty()) {
    why_ = part->Refusal();
    failed_ = true;
    return false;
  }
  errno = 0;
  if (!writer_.CreateFromSeed(part->Temporary().string(), seed_, DGNCF_COPY_WHOLE_SEED_FILE, originX_, originY_,
                              1000, 1, "m", "mm")) {
    const int error = errno;
    static_cast<void>(writer_.Close());  // failed already: its reason is the create's
    return Failed(name, error);
  }
  elements_ = 0;
  std::error_code sizeEc;
  const auto seedSize = fs::file_size(part->Temporary(), sizeEc);
  seedBytes_ = sizeEc ? 0 : static_cast<long long>(seedSize);
  parts_.push_back(std::move(part));
  names_.push_back(name);
  for (const StyleTableElement& table : styles_.Build())
    if (!writer_.WriteRaw(table.data(), table.size())) {
      const int error = writer_.Error();
      static_cast<void>(writer_.Close());  // failed already: its reason is the write's
      return Failed(name, error);
    }
  return true;
}

bool DgnPartWriter::Write(DgnElement& el) {
  if (!IsOpen()) return false;
  if (!writer_.Write(el)) return Failed(names_.back(), writer_.Error());
  ++elements_;
  return true;
}

long long DgnPartWriter::SizeWith(const std::vector<DgnElement>& elements) const {
  // The library ends the file with a word of 0xFFFF after the last element appended.
  constexpr long long kEndMark = 2;
  long long bytes = 0;
  for (const DgnElement& el : elements) bytes += el ? el->raw_bytes : 0;
  return std::max(seedBytes_, WritePosition() + bytes + kEndMark);
}

bool DgnPartWriter::Close() {
  if (!IsOpen()) return true;
  const long long written = writer_.WritePosition();
  const bool whole = writer_.Close();
  const fs::path& temporary = parts_.back()->Temporary();
  if (!whole) return Failed(names_.back(), writer_.Error());
  std::error_code ec;
  // The library reports no failure of its own writes: a short file is a failed part.
  const auto size = fs::file_size(temporary, ec);
  if (ec) return Failed(names_.back(), ec.value());
  if (static_cast<long long>(size) < written) return Failed(names_.back(), 0);
  if (const int error = Sync(temporary)) return Failed(names_.back(), error);
  return true;
}

bool DgnPartWriter::Commit() {
  if (failed_ || (IsOpen() && !Close())) return false;
  written_.clear();
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (!parts_[i]->Commit(&why_)) {
      const auto file = [&](std::size_t n) { return fs::path(names_[n]).filename().string(); };
      if (i > 0)
        why_ += "\nZapisano już części: " + file(0) + (i > 1 ? " ... " + file(i - 1) : std::string()) + ".";
      return false;
    }
    written_.push_back(names_[i]);
  }
  parts_.clear();
  names_.clear();
  return true;
}

void DgnPartWriter::Abandon() {
  static_cast<void>(writer_.Close());  // its temporary file goes with it
  failed_ = false;
  // (an uncommitted replacement removes its temporary file)
  parts_.clear();
  names_.clear();
}

}  // namespace vqdgn
