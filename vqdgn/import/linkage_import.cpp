/*
 * Reads what DGN elements carry in their attribute linkages and puts it on host elements. A first
 * pass over the whole file collects the line-style names into the session; it must come before
 * conversion, since an element refers to a named style by a key alone. The converters then ask for
 * style, fill colour and text slant separately, and ApplyElementLinkages walks all the linkages of
 * an element. In that walk a linkage may be used up, kept raw on the host, or both.
 */
#include "linkage_import.h"

#include <array>
#include <cmath>
#include <cstring>
#include <exception>

#include "import_session.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vqdgn/linkages/user_linkages.h"
#include "vcl/text_file.h"

namespace vqdgn {

void PobierzWstepneInformacje(ImportSession& s) {
  // Four zeros switch the library's spatial filter off, so no table is missed for lying outside a
  // region.
  DGNSetSpatialFilter(s.dgn, 0, 0, 0, 0);
  s.Rewind();
  s.logSkipped = false;  // the element pass says it
  for (DgnElement el = s.Read(); el; el = s.Read()) {
    if (!el->deleted && el->stype == DGNST_CORE && el->raw_data)
      s.styles.AddIfTable(el->raw_data, static_cast<std::size_t>(std::max(el->raw_bytes, 0)));
  }
  s.logSkipped = true;
  s.Rewind();
}

std::optional<std::string> LineStyleNameFromLinkage(const ImportSession& s, const DGNElemCore& el) {
  // Eight bytes are the four of the linkage header and the four of the key. Byte 0 counts the
  // words after the first, so 3 means 3 * 2 + 2 = 8 bytes and just passes the test below, while 2
  // gives 6 and is refused.
  if (s.styles.Empty() || !el.attr_data || el.attr_bytes < 8) return std::nullopt;
  const std::uint8_t* a = el.attr_data;
  if (a[1] != 0x10 || Read16(a + 2) != kLinkLineStyle) return std::nullopt;
  // The key must lie inside the linkage and the attribute data.
  if (static_cast<std::size_t>(a[0]) * 2 + 2 < 8) return std::nullopt;
  return s.styles.Find(a + 4);
}

// A name from the linkage wins over the element's own style number, which counts only from 0 to 7
// and otherwise becomes 0. Id 0 from the name lookup means unknown, and the name is then kept as
// stored, not decoded. An exception is logged and gives style 0, so the element is still
// converted.
std::uint16_t GetVQadLineStyleId(const ImportSession& s, const DGNElemCore& el, TMBElement& host) {
  try {
    if (auto name = LineStyleNameFromLinkage(s, el)) {
      const int id = VQadGlobal().Nazwa2StylID(vcl::DecodeText(*name));
      if (id == 0) host.AppendAttrib(kAttrUnknownStyleName, name->data(), name->size());
      return static_cast<std::uint16_t>(id);
    }
    return el.style >= 0 && el.style < 8 ? static_cast<std::uint16_t>(el.style) : 0;
  } catch (const std::exception& e) {
    s.Log(std::string("Wyjątek:GetVQadLineStyleId:") + e.what());
    return 0;
  }
}

namespace {

// A negative count becomes 0 here; as an unsigned size it would be huge.
std::size_t AttrBytes(const DGNElemCore& el) { return el.attr_data && el.attr_bytes > 0 ? el.attr_bytes : 0; }

// Attributes 109-112 of the point-attribute linkage, those the element does not have yet. A 0 is
// what the linkage holds for a missing attribute too: it gives none.
void RestorePointAttributes(const Linkage& l, TMBElement& host) {
  const auto m = MzAttributesFromData(l.data, l.dataBytes);
  if (!m) return;
  const std::pair<std::uint16_t, std::int16_t> values[] = {
      {109, m->a109}, {110, m->a110}, {111, m->a111}, {112, m->a112}};
  for (const auto& [id, value] : values) {
    if (value == 0) continue;
    // The set is created only when a non-zero value needs it, so four zeros leave the host without
    // one.
    TVQAtryb* set = host.Getmzatryb() ? host.Getmzatryb() : host.Createmzatryb();
    if (!set->get(id)) set->Add(id, std::to_string(value));
  }
}

}  // namespace

std::optional<std::uint8_t> FillColourFromLinkage(const DGNElemCore& el) {
  auto data = FindUserLinkage(kLinkFill, el.attr_data, AttrBytes(el), 16);
  if (!data || data->size() < 5) return std::nullopt;
  return (*data)[4];
}

std::uint8_t TextSlantByte(const DGNElemCore& el) {
  auto data = FindUserLinkage(kLinkTextMarker, el.attr_data, AttrBytes(el), 16);
  if (!data) return 0;
  const auto angle = TextSlantFromData(data->data(), data->size());
  if (!angle) return 0;
  // The doubled angle is cut toward zero and reduced to a byte: 22.5 gives 45, and -10.3 gives
  // -20, stored as 236. The step through long long is needed because converting a negative double
  // straight to an unsigned type is undefined.
  return static_cast<std::uint8_t>(static_cast<long long>(std::trunc(*angle * 2)) & 0xFF);
}

void ApplyElementLinkages(ImportSession& s, const DGNElemCore& el, TMBElement& host) {
  LinkageWalk walk(el.attr_data, AttrBytes(el));
  // In this switch, continue means the linkage is used up, while break leads on to AppendAttrib,
  // which keeps its raw bytes on the host.
  for (Linkage l; walk.Next(l);) {
    switch (l.id) {
      case kLinkOperat:
      case kLinkOperatOld:
        if (s.rsc) {
          // The dictionary reads a whole record: hand it a zero-padded copy.
          std::array<std::uint8_t, OperatLink::kSize> buf{};
          std::memcpy(buf.data(), l.data, std::min(l.dataBytes, buf.size()));
          OperatLink link;
          s.rsc->ParseOperatLinkage(link, l.id, buf.data());
          host.SetDokSygn(link, 'K');
          continue;
        }
        // Without a dictionary the link cannot be parsed, so it stays as raw bytes.
        break;
      case kLinkFill:
      case kLinkTextMarker:
        continue;
      case kLinkDrawingData:
        // This data belongs to the drawing, not to the element; a later linkage of this kind
        // replaces an earlier one.
        if (s.drawing) s.drawing->linkageBlock.assign(l.data, l.data + l.dataBytes);
        continue;
      // The two below stay with the element as they are, too.
      case kLinkLayerRecord:
        if (l.dataBytes >= 2 && Read16(l.data) != 0) host.obiekt_typid = Read16(l.data);
        break;
      case kLinkMzAttributes:
        RestorePointAttributes(l, host);
        break;
      default:
        break;
    }
    host.AppendAttrib(l.id, l.data, l.dataBytes);
  }
}

}  // namespace vqdgn
