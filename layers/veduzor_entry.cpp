// The library's entry: the start work and the register at load, their release at unload. Built
// into libveduzor.so only (the tests run the same functions themselves).
#include "veduzor_internal.h"

namespace {

// Neither ever lets an exception out of the loader.
__attribute__((constructor)) void VeduzorLoad() {
  try {
    veduzor::StartServices();
  } catch (...) {
  }
  veduzor::VeduzorAttach();
}

__attribute__((destructor)) void VeduzorUnload() {
  try {
    veduzor::VeduzorDetach();
  } catch (...) {
  }
}

}  // namespace

VEDUZOR_EXPORT const char* _ModuleProductVersion() { return "7.3.0.0"; }
