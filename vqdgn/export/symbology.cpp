/*
 * Gives a library element the look of its host drawing element and attaches the host's data as
 * linkages. ApplySymbologyAndLinkages sets the core fields first, then adds line style, layer
 * record, document and attribute linkages as the host has them; ApplyFill adds the fill
 * separately. All of them go through AddLinkage, which checks the room and keeps the element list
 * informed of the growth. A linkage it refuses is left out and the next is still tried.
 */
#include "symbology.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

#include "element_list.h"
#include "vqad/model/mb_element.h"
#include "vqad/state/global.h"
#include "vqdgn/linkages/user_linkages.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"

namespace vqdgn {

namespace {

// The whole text must be a number once outer blanks are gone: "12a", an empty text or an overflow
// gives the fallback. A leading plus is dropped because from_chars does not accept one.
long ParseLong(const std::string& text, long fallback) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b < e && text[b] == '+') ++b;
  long v = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc() || ptr != text.data() + e || b == e) return fallback;
  return v;
}

// An attribute that is absent reads as 0, the same as one whose text is not a number.
std::int16_t Attribute(const TVQAtryb& set, std::uint16_t id) {
  const TVQAtrybValue* v = set.get(id);
  return v ? AttributeNumber(v->text) : 0;
}

// The dictionary's K1 code of the type (11 bits) and the map scale it works in; 0 for either when
// it has none.
void FillFromDictionary(std::uint16_t type, std::uint8_t (&record)[12]) {
  if (!rscLib) return;
  Write16(record + 2, static_cast<std::uint16_t>(rscLib->GetK1Code(type) & 0x7FF));
  if (rscLib->IsScaleDefined()) Write16(record + 6, static_cast<std::uint16_t>(rscLib->GetScale()));
}

}  // namespace

bool LayerRecordOf(const TMBElement& host, std::uint8_t (&record)[12]) {
  const std::uint16_t type = host.Getobiekt_typid();
  if (type == 0) return false;
  // An element's own record counts while it names the element's type (a type changed since
  // leaves it naming the old one).
  if (host.GetCCElem(record) && Read16(record) == type) return true;
  // Clears whatever the lookup left of another type's record, and the caller's uninitialised
  // bytes; fields the dictionary cannot fill then stay 0.
  std::memset(record, 0, sizeof record);
  Write16(record, type);
  FillFromDictionary(type, record);
  return true;
}

// Keeps the low 16 bits as a signed number: "40000" becomes -25536 and "70000" becomes 4464.
std::int16_t AttributeNumber(const std::string& text) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(ParseLong(text, 0) & 0xFFFF));
}

// A style counts as standard when its name is a number from 0 to 7: "3" gives 3, while "8" or a
// worded name gives -1.
int StandardLineStyle(std::uint16_t styleId) {
  const long v = ParseLong(VQadGlobal().StylID2Nazwa(styleId), -999999);
  return v >= 0 && v <= 7 ? static_cast<int>(v) : -1;
}

bool AddLinkage(const DgnExportContext& ctx, DgnElementList* list, DGNElemCore* el, const std::uint8_t* bytes,
                std::size_t n) {
  if (!el || n == 0 || n % 2 || el->raw_bytes + static_cast<long long>(n) > kMaxElementBytes) return false;
  // The list is asked before the element grows and told only after the library has added the
  // linkage, so a refused one leaves its account unchanged.
  if (list && !list->CanGrow(el, static_cast<int>(n))) return false;
  std::vector<unsigned char> copy(bytes, bytes + n);
  if (DGNAddRawAttrLink(ctx.dgn, el, static_cast<int>(n), copy.data()) < 0) return false;
  if (list) list->Grown(el, static_cast<int>(n));
  return true;
}

void ApplySymbologyAndLinkages(const DgnExportContext& ctx, DgnElementList* list, DGNElemCore* el,
                               const TMBElement& host) {
  if (!el) return;
  // Group cells of other kinds keep the level the library gave them; a host cell has its own.
  const bool hostCell = host.Gettype() == MBK_CELL || host.Gettype() == MBK_SYMBOL;
  const bool keepsLevel =
      !hostCell && (el->type == DGNT_CELL_HEADER || el->type == DGNT_SHARED_CELL_ELEM || el->type == 50);
  // The mask keeps a host level within 0 to 63: 70 becomes 6.
  const int level = keepsLevel ? el->level : (host.level & 0x3F);
  const int standard = StandardLineStyle(host.style);
  // A style outside 0 to 7 is written as 0 here; the linkage below carries the real one, as its
  // number plus 8 (12 gives 20).
  DGNUpdateElemCore(ctx.dgn, el, level, el->graphic_group, host.color, host.weight, standard < 0 ? 0 : standard);

  if (standard < 0) {
    const auto link = LineStyleLinkage(static_cast<std::uint16_t>(host.style + 8));
    AddLinkage(ctx, list, el, link.data(), link.size());
  }
  std::uint8_t record[12];
  if (ctx.attachLayerRecord && LayerRecordOf(host, record)) {
    const auto link = LayerRecordLinkage(record);
    AddLinkage(ctx, list, el, link.data(), link.size());
  }
  if (host.dokId != 0) {
    OperatLink rec;
    if (host.GetDokSygn(&rec, 'K')) {
      const auto link = OperatLinkage(rec);
      AddLinkage(ctx, list, el, link.data(), link.size());
    }
  }
  if (const TVQAtryb* set = host.Getmzatryb()) {
    // One of the four is enough for the linkage; those missing go in as 0. The arguments run 111,
    // 110, 109, 112, not in numeric order.
    if (set->get(109) || set->get(110) || set->get(111) || set->get(112)) {
      const auto link = MzAttributesLinkage(Attribute(*set, 111), Attribute(*set, 110), Attribute(*set, 109),
                                            Attribute(*set, 112));
      AddLinkage(ctx, list, el, link.data(), link.size());
    }
  }
}

void ApplyFill(const DgnExportContext& ctx, DgnElementList* list, DGNElemCore* el, const TMBElement& host) {
  const TMBFillInfoContainer* fill = host.GetFill();
  if (!el || !fill) return;
  // Only the first filled entry counts, so an element gets at most one fill linkage from a call.
  for (const TMBFillInfo& f : fill->fills())
    if (f.filled) {
      const auto link = ShapeFillLinkage(f.color);
      AddLinkage(ctx, list, el, link.data(), link.size());
      return;
    }
}

}  // namespace vqdgn
