// The library's entry: the start work and the register at load, their release at unload. Built
// into libveduzor.so only (the tests run the same functions themselves).
#include "veduzor_internal.h"

namespace {

__attribute__((constructor)) void VeduzorLoad() {
  veduzor::StartServices();
  veduzor::VeduzorAttach();
}

__attribute__((destructor)) void VeduzorUnload() { veduzor::VeduzorDetach(); }

}  // namespace

VEDUZOR_EXPORT const char* _ModuleProductVersion() { return "7.3.0.0"; }
