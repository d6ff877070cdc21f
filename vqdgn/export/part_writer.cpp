#include "part_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "win/file_mode.h"
#include "vcl/vcl.h"

namespace vqdgn {

namespace fs = std::filesystem;

namespace {

// A new empty file beside the target, named after it; empty when the folder takes none.
std::string TemporaryBeside(const std::string& target) {
  const fs::path t(target);
  std::string pattern = ((t.has_parent_path() ? t.parent_path() : fs::path(".")) /
                         ("." + t.filename().string() + ".XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd < 0) return {};
  close(fd);
  return std::string(buf.data());
}

// The name with a number before its extension.
std::string Numbered(const std::string& name, int number) {
  const fs::path p(name);
  fs::path out = p;
  out.replace_filename(p.stem().string() + vcl::FormatFloat("000", number) + p.extension().string());
  return out.string();
}

}  // namespace

DgnPartWriter::DgnPartWriter(std::string requestedName, std::string seed, double originX, double originY,
                             const LineStyleTableBuilder& styles)
    : requested_(std::move(requestedName)), seed_(std::move(seed)), originX_(originX), originY_(originY),
      styles_(styles) {}

DgnPartWriter::~DgnPartWriter() { Abandon(); }

std::string DgnPartWriter::PartName(const std::string& requested, int number) {
  return number <= 0 ? requested : Numbered(requested, number);
}

bool DgnPartWriter::Open() {
  Abandon();
  final_ = PartName(requested_, parts_);
  std::error_code ec;
  if (fs::exists(final_, ec) && access(final_.c_str(), W_OK) != 0) return false;
  temporary_ = TemporaryBeside(final_);
  if (temporary_.empty()) return false;
  if (!writer_.CreateFromSeed(temporary_, seed_, DGNCF_COPY_WHOLE_SEED_FILE, originX_, originY_, 1000, 1, "m",
                              "mm")) {
    Abandon();
    return false;
  }
  ++parts_;
  elements_ = 0;
  std::error_code sizeEc;
  const auto seedSize = fs::file_size(temporary_, sizeEc);
  seedBytes_ = sizeEc ? 0 : static_cast<long long>(seedSize);
  for (const StyleTableElement& table : styles_.Build())
    if (!writer_.WriteRaw(table.data(), table.size())) {
      Abandon();
      return false;
    }
  return true;
}

bool DgnPartWriter::Write(DgnElement& el) {
  if (!IsOpen() || !writer_.Write(el)) return false;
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
  if (temporary_.empty()) return true;
  const long long written = writer_.WritePosition();
  writer_.Close();
  std::error_code ec;
  // The library reports no failure of its last writes: a short file is a failed part.
  const auto size = fs::file_size(temporary_, ec);
  if (ec || static_cast<long long>(size) < written) {
    Abandon();
    return false;
  }
  win::GiveModeOf(fs::path(temporary_), fs::path(final_));
  fs::rename(temporary_, final_, ec);
  if (ec) {
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void DgnPartWriter::Abandon() {
  writer_.Close();
  if (temporary_.empty()) return;
  std::error_code ec;
  fs::remove(temporary_, ec);
  temporary_.clear();
}

void DgnPartWriter::FinishSplit() {
  if (parts_ <= 1) return;
  std::error_code ec;
  fs::rename(requested_, Numbered(requested_, 0), ec);
}

}  // namespace vqdgn
