// AO, AS and CCID linkage records on elements, through the drawing library's linkage procedures.
// A procedure that is not bound makes its accessor answer 1 and touch nothing.
#include <cstring>

#include "veduzor_internal.h"
#include "vqbind/zqgraf_binding.h"

namespace veduzor {

// Writes, reads and deletes the AO, AS and CCID linkage records of an element or an element
// descriptor. BindLinkageProcedures fills the shared table returned here, and the accessors pass
// their linkage number, buffer and length through it. AO records get marks and a variable length
// when written and are brought to the current form when read. CCID records have a fixed size, and
// AS data is passed on as the caller's raw bytes. The two functions at the end build on this to
// read or replace an element's layer information.
LinkageProcedures& Linkage() {
  static LinkageProcedures procedures;
  return procedures;
}

// VeduzorAttach runs this after detecting the drawing host, and VeduzorDetach resets the table.
// The casts are unchecked, so the function types in the header must match the procedures' real
// signatures.
void BindLinkageProcedures() {
  LinkageProcedures& p = Linkage();
  p.append = reinterpret_cast<AppendFn>(vqbind::DrawingHelper("_zqgr_appendAttr"));
  p.extract = reinterpret_cast<ExtractFn>(vqbind::DrawingHelper("_zqgr_extractAttr"));
  p.remove = reinterpret_cast<DeleteFn>(vqbind::DrawingHelper("_zqgr_deleteAttr"));
  p.appendDescr = reinterpret_cast<AppendDescrFn>(vqbind::DrawingHelper("_zqgr_appendAttrDescr"));
  p.extractDescr = reinterpret_cast<ExtractFn>(vqbind::DrawingHelper("_zqgr_extractAttrDescr"));
  p.removeDescr = reinterpret_cast<DeleteDescrFn>(vqbind::DrawingHelper("_zqgr_deleteAttrDescr"));
}

namespace {

// Nonzero like a failure, so callers that test for 0 treat an unbound procedure as "no record".
constexpr int kNotBound = 1;

template <class Fn, class... Args>
int Call(Fn fn, Args... args) {
  return fn ? fn(args...) : kNotBound;
}

// Passed with the CCID calls and the AO deletes. AO appends and reads pass null instead, as
// ConvertAO does the conversion of what was read.
const void* Rules() { return &_convRules; }

// The marks of a record written in the current form.
void Mark(AOLinkage& r) {
  // ConvertAO recognises the current form by these three letters and a nonzero marker; without
  // them the record would be read back as AOLinkageV0.
  r.marker = 201;
  r.r = 'r';
  r.e = 'e';
  r.v = 'v';
}

// The short form ends just before operat2 at offset 32, so a second operat is stored only if flag
// bit 0 is set; otherwise it reads back as 0.
int AOLength(const AOLinkage& r) { return (r.flags & 1) ? 44 : 32; }

// The 44 bytes read, in the current form; older data moved to their new places.
void ConvertAO(const std::uint8_t (&raw)[44], AOLinkage& out) {
  AOLinkage current;
  std::memcpy(&current, raw, sizeof current);
  if (current.r == 'r' && current.v == 'v' && current.e == 'e' && current.marker != 0) {
    // Stored short: what lies past the 32 bytes is nobody's.
    if (!(current.flags & 1)) std::memset(reinterpret_cast<std::uint8_t*>(&current) + 32, 0, 12);
    out = current;
    return;
  }
  // Not the current form, so the bytes are taken as the 28-byte older layout. Its 16-bit operats
  // widen to 32 bits: operat1 moves from offset 12 to 20 and operat2 from 20 to 32. The marks of
  // the result stay 0 until an append sets them.
  AOLinkageV0 old;
  std::memcpy(&old, raw, sizeof old);
  AOLinkage converted;
  converted.flags = old.flags;
  converted.nibbles = old.nibbles;
  std::memcpy(converted.field6, old.field2, sizeof converted.field6);
  converted.operat1 = old.operat1;
  converted.field24 = old.field14;
  std::memcpy(converted.field28, old.field16, 4);
  converted.operat2 = old.operat2;
  converted.field36 = old.field22;
  std::memcpy(converted.field40, old.field24, 4);
  out = converted;
}

// Common to elements and descriptors; every failure is reduced to 1. With a null out it only tells
// whether the record can be read.
template <class Fn, class Target>
int ExtractAO(Fn fn, Target target, AOLinkage* out) {
  // Zeroed first, so that bytes the procedure does not fill reach ConvertAO as zeros rather than
  // stack contents.
  std::uint8_t raw[44] = {};
  if (!fn || fn(target, kLinkageAO, raw, 44, nullptr) != 0) return 1;
  if (out) ConvertAO(raw, *out);
  return 0;
}

}  // namespace

}  // namespace veduzor

using veduzor::Call;
using veduzor::Linkage;

// Writes the marks into the caller's own record before storing it, and takes the length from its
// flags, so those must be set beforehand. A record already on the element is not removed here.
int _appendAttrAO(TMBElement* element, AOLinkage* record) {
  if (!record) return 1;
  veduzor::Mark(*record);
  return Call(Linkage().append, element, kLinkageAO, static_cast<const void*>(record), veduzor::AOLength(*record),
              static_cast<const void*>(nullptr));
}

int _extractAttrAO(TMBElement* element, AOLinkage* out) {
  return veduzor::ExtractAO(Linkage().extract, static_cast<const TMBElement*>(element), out);
}

int _deleteAttrAO(TMBElement* element) {
  return Call(Linkage().remove, element, kLinkageAO, veduzor::Rules());
}

int _appendAttrAODescr(TMBElement** descriptor, AOLinkage* record) {
  if (!record) return 1;
  veduzor::Mark(*record);
  return Call(Linkage().appendDescr, descriptor, kLinkageAO, static_cast<const void*>(record),
              veduzor::AOLength(*record), static_cast<const void*>(nullptr));
}

int _extractAttrAODescr(TMBElement* descriptor, AOLinkage* out) {
  return veduzor::ExtractAO(Linkage().extractDescr, static_cast<const TMBElement*>(descriptor), out);
}

int _deleteAttrAODescr(TMBElement** descriptor) {
  return Call(Linkage().removeDescr, descriptor, kLinkageAO, veduzor::Rules());
}

// A double holds every 32-bit number exactly. The answer 0 stands both for a missing record and
// for an operat1 of 0.
double _extractIdOp(TMBElement* element) {
  AOLinkage ao;
  return _extractAttrAO(element, &ao) == 0 ? static_cast<double>(ao.operat1) : 0.0;
}

int _appendAttrAS(TMBElement* element, const void* data, int length) {
  return Call(Linkage().append, element, kLinkageAS, data, length, static_cast<const void*>(nullptr));
}

// Any nonzero answer becomes 1 here, whereas _extractAttrASDescr hands on the procedure's own
// value.
int _extractAttrAS(TMBElement* element, void* buffer, int length) {
  return Call(Linkage().extract, static_cast<const TMBElement*>(element), kLinkageAS, buffer, length,
              static_cast<const void*>(nullptr)) == 0
             ? 0
             : 1;
}

int _deleteAttrAS(TMBElement* element) {
  return Call(Linkage().remove, element, kLinkageAS, static_cast<const void*>(nullptr));
}

int _appendAttrASDescr(TMBElement** descriptor, const void* data, int length) {
  return Call(Linkage().appendDescr, descriptor, kLinkageAS, data, length, static_cast<const void*>(nullptr));
}

int _extractAttrASDescr(TMBElement* descriptor, void* buffer, int length) {
  return Call(Linkage().extractDescr, static_cast<const TMBElement*>(descriptor), kLinkageAS, buffer, length,
              static_cast<const void*>(nullptr));
}

int _deleteAttrASDescr(TMBElement** descriptor) {
  return Call(Linkage().removeDescr, descriptor, kLinkageAS, static_cast<const void*>(nullptr));
}

// Unlike the AO record this one carries no marks and is not altered; its 12 bytes are stored as
// they are.
int _appendAttrCCID(TMBElement* element, const CCIDLinkage* record) {
  if (!record) return 1;
  return Call(Linkage().append, element, kLinkageCCID, static_cast<const void*>(record),
              static_cast<int>(sizeof(CCIDLinkage)), veduzor::Rules());
}

int _extractAttrCCID(TMBElement* element, CCIDLinkage* out) {
  return Call(Linkage().extract, static_cast<const TMBElement*>(element), kLinkageCCID, static_cast<void*>(out),
              static_cast<int>(sizeof(CCIDLinkage)), veduzor::Rules());
}

int _deleteAttrCCID(TMBElement* element) { return Call(Linkage().remove, element, kLinkageCCID, veduzor::Rules()); }

int _appendAttrCCIDDescr(TMBElement** descriptor, const CCIDLinkage* record) {
  if (!record) return 1;
  return Call(Linkage().appendDescr, descriptor, kLinkageCCID, static_cast<const void*>(record),
              static_cast<int>(sizeof(CCIDLinkage)), veduzor::Rules());
}

int _extractAttrCCIDDescr(TMBElement* descriptor, CCIDLinkage* out) {
  return Call(Linkage().extractDescr, static_cast<const TMBElement*>(descriptor), kLinkageCCID,
              static_cast<void*>(out), static_cast<int>(sizeof(CCIDLinkage)), veduzor::Rules());
}

int _deleteAttrCCIDDescr(TMBElement** descriptor) {
  return Call(Linkage().removeDescr, descriptor, kLinkageCCID, veduzor::Rules());
}

// The element takes precedence, and the descriptor is read only when element is null; with neither
// the answer is 1. On failure the outputs keep their values. The layer is returned in a signed
// 16-bit type, so 40000 arrives as -25536 and needs a cast back to unsigned.
int _LinkiExtractInfoVeduzor(TMBElement* element, TMBElement* descriptor, std::int16_t* layer, std::int32_t* scale,
                             std::int32_t* value) {
  CCIDLinkage ccid;
  int result = 1;
  if (element)
    result = _extractAttrCCID(element, &ccid);
  else if (descriptor)
    result = _extractAttrCCIDDescr(descriptor, &ccid);
  if (result != 0) return result;
  if (layer) *layer = static_cast<std::int16_t>(ccid.layer);
  if (scale) *scale = ccid.scale;
  if (value) *value = ccid.value;
  return 0;
}

// The layer's definition must already be loaded, because the code words come from its atr_zas
// record and the scale from the active one. If the layer is not found, nothing on the element or
// descriptor changes.
int _LinkiDodajInfoVeduzor(TMBElement* element, TMBElement** descriptor, int layer, int value) {
  atr_zas atd;
  const auto nr = static_cast<std::uint16_t>(layer);
  if (_LinkiLoadATD(nr, &atd) != 0) return 1;
  CCIDLinkage ccid;
  ccid.layer = nr;
  ccid.word0 = atd.Word(0);
  ccid.word1 = atd.Word(1);
  ccid.scale = static_cast<std::uint16_t>(veduzor::ActiveScale());
  ccid.value = value;
  if (!element && !descriptor) return 1;
  int result = 0;
  if (element) {
    // The existing record is deleted before the append, so that the new one replaces it instead of
    // joining it. The null out serves as a mere test for presence.
    if (_extractAttrCCID(element, nullptr) == 0) _deleteAttrCCID(element);
    result = _appendAttrCCID(element, &ccid);
  }
  if (descriptor) {
    if (_extractAttrCCIDDescr(*descriptor, nullptr) == 0) _deleteAttrCCIDDescr(descriptor);
    // Added to the element's result, so that a failed append there is not overwritten by a success
    // here.
    result += _appendAttrCCIDDescr(descriptor, &ccid);
  }
  return result;
}
