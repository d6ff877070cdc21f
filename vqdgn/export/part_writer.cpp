#include "part_writer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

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

}  // namespace

DgnPartWriter::DgnPartWriter(std::string requestedName, std::string seed, double originX, double originY,
                             const LineStyleTableBuilder& styles)
    : requested_(std::move(requestedName)), seed_(std::move(seed)), originX_(originX), originY_(originY),
      styles_(styles) {}

DgnPartWriter::~DgnPartWriter() { Abandon(); }

std::string DgnPartWriter::PartName(const std::string& requested, int number) {
  return number <= 0 ? requested : Numbered(requested, number);
}

std::string DgnPartWriter::FinalPartName(const std::string& requested, int number, int count) {
  return count <= 1 ? requested : Numbered(requested, number);
}

bool DgnPartWriter::Open() {
  Abandon();
  why_.clear();
  replacement_ = std::make_unique<vcl::FileReplacement>(PartName(requested_, parts_));
  if (!replacement_->Refusal().empty()) {
    why_ = replacement_->Refusal();
    replacement_.reset();
    return false;
  }
  if (!writer_.CreateFromSeed(replacement_->Temporary().string(), seed_, DGNCF_COPY_WHOLE_SEED_FILE, originX_,
                              originY_, 1000, 1, "m", "mm")) {
    Abandon();
    return false;
  }
  ++parts_;
  elements_ = 0;
  std::error_code sizeEc;
  const auto seedSize = fs::file_size(replacement_->Temporary(), sizeEc);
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
  if (!replacement_) return true;
  const long long written = writer_.WritePosition();
  const bool whole = writer_.Close();
  std::error_code ec;
  // The library reports no failure of its last writes: a short file is a failed part.
  const auto size = fs::file_size(replacement_->Temporary(), ec);
  if (!whole || ec || static_cast<long long>(size) < written || !replacement_->Commit(&why_)) {
    Abandon();
    return false;
  }
  replacement_.reset();
  return true;
}

void DgnPartWriter::Abandon() {
  writer_.Close();
  replacement_.reset();
}

void DgnPartWriter::FinishSplit() {
  if (parts_ <= 1) return;
  std::error_code ec;
  fs::rename(requested_, Numbered(requested_, 0), ec);
}

}  // namespace vqdgn
