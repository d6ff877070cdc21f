/*
 * Creates a design file with GDAL's DGN library and builds elements through its handle, while the
 * elements themselves are appended by out_, which has the same file open separately. An element is
 * made, optionally given linkages or flag bits, and then written; Write and WriteRaw both end in
 * Append, which moves end_. Changes to an element after Write do not reach the file, because its
 * bytes have already been copied. Close has to be called to learn whether the last block was
 * written.
 */
#include "dgn_writer.h"

#include <cstring>


namespace vqdgn {

bool DgnWriter::Create(const std::string& path, double originX, double originY, int uorPerSub, int subPerMaster,
                       const char* masterName, const char* subName) {
  const std::string seed = SeedFile2d();
  if (seed.empty()) return false;
  // The two int counts change places here: this function takes uorPerSub first, CreateFromSeed
  // takes subPerMaster first, and the compiler would not notice a mix-up.
  return CreateFromSeed(path, seed, 0, originX, originY, subPerMaster, uorPerSub, masterName, subName);
}

bool DgnWriter::CreateFromSeed(const std::string& path, const std::string& seed, int flags, double originX,
                               double originY, int subPerMaster, int uorPerSub, const char* masterName,
                               const char* subName) {
  static_cast<void>(Close());  // a file still open from before is let go as it is
  file_.reset(DGNCreate(path.c_str(), seed.c_str(), flags, originX, originY, 0.0, subPerMaster, uorPerSub,
                        masterName, subName));
  // Both handles are needed, so when the appender cannot open the file the library's handle is
  // dropped too and IsOpen gives false.
  if (file_ && !out_.Open(path, file_.get())) file_.reset();
  return IsOpen();
}

bool DgnWriter::Close() {
  // The library's handle first: nothing of it may reach the file after our last block.
  file_.reset();
  end_ = 0;
  return out_.Close();
}

void DgnWriter::Apply(DgnElement& el, const DgnSymbology& s) {
  if (el) DGNUpdateElemCore(handle(), el.get(), s.level, 0, s.color, s.weight, s.style);
}

DgnElement DgnWriter::MultiPoint(int type, const std::vector<DGNPoint>& pts, const DgnSymbology& s) {
  std::vector<DGNPoint> copy = pts;
  DgnElement el(handle(), DGNCreateMultiPointElem(handle(), type, static_cast<int>(copy.size()), copy.data()));
  Apply(el, s);
  return el;
}

DgnElement DgnWriter::Arc(int type, double x, double y, double primary, double secondary, double rotation,
                          double start, double sweep, const DgnSymbology& s) {
  DgnElement el(handle(), DGNCreateArcElem2D(handle(), type, x, y, primary, secondary, rotation, start, sweep));
  Apply(el, s);
  return el;
}

DgnElement DgnWriter::Text(const std::string& text, double x, double y, double height, double width, double rotation,
                           int font, int just, const DgnSymbology& s) {
  // The library wants the length multiplier before the height one, so width goes ahead of height.
  DgnElement el(handle(), DGNCreateTextElem(handle(), text.c_str(), font, just, width, height, rotation, nullptr, x,
                                            y, 0.0));
  Apply(el, s);
  return el;
}

DgnElement DgnWriter::ColourTable(const std::uint8_t (&rgb)[256][3]) {
  GByte copy[256][3];
  std::memcpy(copy, rgb, sizeof copy);
  return DgnElement(handle(), DGNCreateColorTableElem(handle(), 0, copy));
}

namespace {

std::vector<DGNElemCore*> Raw(std::vector<DgnElement>& parts) {
  std::vector<DGNElemCore*> raw;
  for (DgnElement& p : parts) raw.push_back(p.get());
  return raw;
}

}  // namespace

DgnElement DgnWriter::CellHeader(const std::string& name, std::vector<DgnElement>& parts, double ox, double oy,
                                 double scaleX, double scaleY, double rotation) {
  std::vector<DGNElemCore*> raw = Raw(parts);
  DGNPoint origin{ox, oy, 0.0};
  return DgnElement(handle(), DGNCreateCellHeaderFromGroup(handle(), name.c_str(), 0, nullptr,
                                                           static_cast<int>(raw.size()), raw.data(), &origin,
                                                           scaleX, scaleY, rotation));
}

DgnElement DgnWriter::ComplexHeader(int type, std::vector<DgnElement>& parts) {
  // Only borrowed pointers: the parts keep their elements. The header's length is summed from the
  // parts as they are now, so add their linkages before this call.
  std::vector<DGNElemCore*> raw = Raw(parts);
  DgnElement el(handle(), DGNCreateComplexHeaderFromGroup(handle(), type, static_cast<int>(raw.size()), raw.data()));
  SetComplex(el, false);
  return el;
}

bool DgnWriter::AddLinkage(DgnElement& el, const std::uint8_t* bytes, std::size_t n) {
  if (!el || n % 2) return false;
  std::vector<unsigned char> copy(bytes, bytes + n);
  return DGNAddRawAttrLink(handle(), el.get(), static_cast<int>(n), copy.data()) >= 0;
}

void DgnWriter::SetComplex(DgnElement& el, bool on) {
  if (!el || el->raw_bytes < 2) return;
  // Raw bytes and core field change together, since Write stores only the raw ones. A first byte
  // of 0x05 becomes 0x85 and goes back to 0x05 when cleared.
  el->raw_data[0] = static_cast<unsigned char>(on ? (el->raw_data[0] | 0x80) : (el->raw_data[0] & 0x7F));
  el->complex = on ? 0x80 : 0;
}

void DgnWriter::SetDeleted(DgnElement& el, bool on) {
  if (!el || el->raw_bytes < 2) return;
  el->raw_data[1] = static_cast<unsigned char>(on ? (el->raw_data[1] | 0x80) : (el->raw_data[1] & 0x7F));
  el->deleted = on ? 1 : 0;
}

bool DgnWriter::Append(const unsigned char* bytes, std::size_t n) {
  if (!IsOpen() || !out_.Append(bytes, n)) return false;
  // The position counts bytes still pending in the appender, so a true result does not yet mean
  // they are on disk.
  end_ = out_.Position();
  return true;
}

bool DgnWriter::Write(DgnElement& el) {
  if (!el || el->raw_bytes < 0) return false;
  // Always appended, never over an element written before.
  const long long at = out_.Position();
  if (!Append(el->raw_data, static_cast<std::size_t>(el->raw_bytes))) return false;
  el->offset = static_cast<int>(at);
  // Numbers start at 0: after three elements from the library, the first one written here makes
  // the count 4 and gets number 3.
  el->element_id = out_.Count() - 1;
  return true;
}

bool DgnWriter::WriteGroup(DgnElement& header, std::vector<DgnElement>& parts) {
  bool ok = Write(header);
  for (DgnElement& p : parts) {
    SetComplex(p, true);
    // Write stands before ok, so the remaining parts are still tried after a failure.
    ok = Write(p) && ok;
  }
  return ok;
}

// No library element is made: the bytes must carry their own header, whose word count has to match
// n (2 words give 8 bytes).
bool DgnWriter::WriteRaw(const std::uint8_t* bytes, std::size_t n) { return Append(bytes, n); }

}  // namespace vqdgn
