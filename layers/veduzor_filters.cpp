// The hidden-element test and the display and locate filters over it.
#include <cstdio>
#include <cstring>
#include <exception>

#include "vqad/vqmodel/operatlink.h"
#include "veduzor_internal.h"

namespace veduzor {
namespace {

// Decides whether an element is hidden in a view and turns that into the answers of the display
// and locate exports. IsElementHidden does the work from the element's linkage records, the
// registers, the _testyP flags and the two user filters held here. Exports that take an element
// run inside Guarded, while the unlinked ones need just the flag test of UnlinkedHidden.
UserOperatFilter g_filters[2] = {nullptr, nullptr};

// Without a flag table every flag counts as off.
bool Flag(int i) { return _testyP && _testyP[i] != 0; }

// The prefix and the exception's message on standard output, no line end.
void Report(const char* prefix, const char* message) {
  std::fputs(prefix, stdout);
  std::fputs(message, stdout);
  std::fflush(stdout);
}

// Runs fn; an exception is reported under the prefix and the fallback answered.
template <class Fn>
int Guarded(const char* prefix, int fallback, Fn fn) {
  // The fallbacks lean towards showing: after an exception an element counts as not hidden (0) and
  // can still be located (1).
  try {
    return fn();
  } catch (const std::exception& e) {
    Report(prefix, e.what());
  } catch (...) {
    Report(prefix, "");
  }
  return fallback;
}

}  // namespace

UserOperatFilter UserFilter(int slot) { return slot == 0 || slot == 1 ? g_filters[slot] : nullptr; }

int UnlinkedHidden() { return _veduzor && Flag(0) ? kHidden : 0; }

int IsElementHidden(TMBElement* element, int view) {
  if (!_veduzor) return 0;
  CCIDLinkage ccid;
  // A record with layer 0 is treated like a missing one, so flag 0 decides.
  if (_extractAttrCCID(element, &ccid) != 0 || ccid.layer == 0) return UnlinkedHidden();
  if (_veduzor->IsOnInView(ccid.layer, static_cast<std::uint16_t>(view)) == 0) return kHidden;
  AOLinkage ao;
  // When an AO record exists, a user filter has the last word and the flags below are not
  // consulted. Slot 0 comes first and must answer nonzero for both operats; slot 1 looks at
  // operat1 alone. If a filter rejects 5 but not 7, an element with operats 5 and 7 stays visible
  // through slot 0, but is hidden through slot 1 alone.
  if (g_filters[0] || g_filters[1]) {
    if (_extractAttrAO(element, &ao) == 0) {
      if (g_filters[0]) return g_filters[0](ao.operat1) != 0 && g_filters[0](ao.operat2) != 0 ? kHidden : 0;
      return g_filters[1](ao.operat1) != 0 ? kHidden : 0;
    }
  }
  if (!Flag(2) && !Flag(1)) return 0;
  if (_extractAttrAO(element, &ao) != 0) return 0;
  int result = 0;
  if (_oper_disp && Flag(2) && _oper_disp->IsOnInView(ao.operat1, static_cast<std::uint16_t>(view)) == 0)
    result = kHidden;
  if (Flag(1)) {
    OperatLink link;  // zero, format version 3, host fields zero
    if (OperatLinkGet(&link, element, 0) == 0 || link.IsEmpty()) result = kHidden;
  }
  return result;
}

}  // namespace veduzor

using veduzor::Guarded;
using veduzor::IsElementHidden;
using veduzor::kHidden;

int _dllw_SetUserOperatFilter(UserOperatFilter filter, int slot) {
  if (slot != 0 && slot != 1) return 1;
  // A null filter empties the slot again.
  veduzor::g_filters[slot] = filter;
  return 0;
}

int _dllw_warstwa_check(TMBElement* element, int view) {
  return Guarded("Wyjątek [dllw_warstwa_check]:", 0, [&] { return IsElementHidden(element, view); });
}

namespace {

// Types above 2 always give 0, even when hidden. In mode 2 a visible element of type 0 gives 1,
// while types 1 and 2 give 0.
int SitoOf(int hidden, int type, int mode) {
  if (type > 2) return 0;
  if (hidden == kHidden) return 1;
  if (mode == 2) return type == 1 || type == 2 ? 0 : 1;
  return 0;
}

}  // namespace

int _dllw_sito(TMBElement* element, int type, int view, int, int mode) {
  return Guarded("Wyjątek [dllw_sito]:", 0,
                 [&] { return type > 2 ? 0 : SitoOf(IsElementHidden(element, view), type, mode); });
}

int _dllw_locate(TMBElement* element, int view) {
  return Guarded("Wyjątek [dllw_locate]:", 1, [&] { return IsElementHidden(element, view) == kHidden ? 0 : 1; });
}

int _dllw_sito_unlinked(int type, int, int mode) { return SitoOf(veduzor::UnlinkedHidden(), type, mode); }

int _dllw_locate_unlinked(int) { return veduzor::UnlinkedHidden() == kHidden ? 0 : 1; }

int _dllw_daj_warstweZQ(TMBElement* element, const std::uint16_t* list, int count, void* out12) {
  return Guarded("Wyjątek [daj_warstweZQ]:", 0, [&] {
    CCIDLinkage ccid;
    if (!element || _extractAttrCCID(element, &ccid) != 0) return 0;
    int result = 0;
    if (list && count != 0) {
      for (int i = 0; i < count; ++i)
        if (list[i] == ccid.layer) {
          result = ccid.layer;
          break;
        }
    } else {
      result = ccid.layer;
    }
    // The record is handed out even when its layer is not on the list: layer 1200 against the list
    // 1000, 1100 returns 0 but still fills the 12 bytes.
    if (out12) std::memcpy(out12, &ccid, sizeof ccid);
    return result;
  });
}
