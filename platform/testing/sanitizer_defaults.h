// The address sanitizer's defaults of a test program: included by the one file of a program that
// holds its main.
#pragma once

// clang's runtime keeps the globals of an unloaded module on its list and reads them when a later
// module's global lands at a checked address (a crash in the tests that load and unload modules);
// gcc's globals carry an indicator of their own, and the check stays on there.
extern "C" const char* __asan_default_options() {
#if defined(__clang__)
    return "detect_odr_violation=0";
#else
    return "";
#endif
}
