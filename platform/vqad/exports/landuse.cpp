// The land-use block of an element: its layout and the object operations that read and write it.
#include <cstring>

#include "vqad/exports/vqad_landuse.h"
#include "vqad/exports/obiekty_domain.h"
#include "vqad/model/mb_element.h"

namespace vqad {

namespace {

// Writes a two-byte length, low byte first, and then the bytes, without a terminator: a text of 3
// bytes takes 5. Text beyond 65535 bytes is cut, as the length couldn't hold more.
void PutText(std::vector<std::uint8_t>& b, const std::string& s) {
  const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
  b.push_back(static_cast<std::uint8_t>(n & 0xFF));
  b.push_back(static_cast<std::uint8_t>(n >> 8));
  b.insert(b.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// The eight bytes go in the machine's own order, which Reader::Double expects in turn.
void PutDouble(std::vector<std::uint8_t>& b, double v) {
  std::uint8_t raw[8];
  std::memcpy(raw, &v, 8);
  b.insert(b.end(), raw, raw + 8);
}

// Bounds are checked before every value.
struct Reader {
  // Held by reference, so the block must outlive the reader.
  const std::vector<std::uint8_t>& b;
  // Must never pass b.size(), or the unsigned subtractions below would wrap. DecodeLandUse starts
  // it at 4 after checking that the block has 4 bytes.
  std::size_t at = 0;
  bool Text(std::string& s) {
    if (b.size() - at < 2) return false;
    const std::size_t n = b[at] | (static_cast<std::size_t>(b[at + 1]) << 8);
    at += 2;
    if (b.size() - at < n) return false;
    s.assign(reinterpret_cast<const char*>(b.data() + at), n);
    at += n;
    return true;
  }
  bool Double(double& v) {
    if (b.size() - at < 8) return false;
    std::memcpy(&v, b.data() + at, 8);
    at += 8;
    return true;
  }
};

}  // namespace

// The block is a four-byte record count, low byte first, followed by the records. The field order
// must match the one DecodeLandUse reads.
std::vector<std::uint8_t> EncodeLandUse(const std::vector<TVQadKlasouz>& records) {
  std::vector<std::uint8_t> b;
  const auto n = static_cast<std::uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  for (const auto& r : records) {
    PutText(b, r.klasa);
    PutText(b, r.uzytek);
    PutDouble(b, r.pole);
    PutText(b, r.tekst4);
    PutText(b, r.tekst5);
    PutDouble(b, r.wartosc6);
  }
  return b;
}

bool DecodeLandUse(const std::vector<std::uint8_t>& block, std::vector<TVQadKlasouz>& out) {
  if (block.size() < 4) return false;
  // The top byte is widened to unsigned before the shift so that it can't reach a sign bit.
  const std::uint32_t n = block[0] | (block[1] << 8) | (block[2] << 16) | (static_cast<std::uint32_t>(block[3]) << 24);
  // Each record takes at least 24 bytes: a count beyond that is a damaged block.
  if (n > (block.size() - 4) / 24) return false;
  // Four empty texts take 8 bytes and two doubles 16, which makes the 24 above: a block of 52
  // bytes can hold at most 2 records. The test also bounds the allocation below.
  Reader rd{block, 4};
  std::vector<TVQadKlasouz> recs(n);
  for (auto& r : recs)
    if (!rd.Text(r.klasa) || !rd.Text(r.uzytek) || !rd.Double(r.pole) || !rd.Text(r.tekst4) || !rd.Text(r.tekst5) ||
        !rd.Double(r.wartosc6))
      return false;
  // Leftover bytes make the block invalid. out is assigned only after this, so a failed decode
  // leaves it alone.
  if (rd.at != block.size()) return false;
  out = std::move(recs);
  return true;
}

}  // namespace vqad

// False covers a null element, an element without the block and a block that doesn't decode.
bool TVQadObiektyDomain::ReadLandUse(const TMBElement* el, std::vector<TVQadKlasouz>& out) const {
  const TAttribDataContainer* data = el ? el->Hasattribdata() : nullptr;
  const std::vector<std::uint8_t>* block = data ? data->get(vqad::kLandUseBlock) : nullptr;
  return block && vqad::DecodeLandUse(*block, out);
}

bool TVQadObiektyDomain::ApplyLandUse(const std::vector<TVQadKlasouz>& records, int, TMBElement* el) {
  if (!el) return false;
  // An empty list deletes the block instead of storing a count of zero.
  if (records.empty()) {
    el->DeleteAttrib(vqad::kLandUseBlock);
    return true;
  }
  const std::vector<std::uint8_t> b = vqad::EncodeLandUse(records);
  return el->AppendAttrib(vqad::kLandUseBlock, b.data(), b.size()) == 0;
}
