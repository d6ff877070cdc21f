// A module for the loader tests: a few exported procedures and a product version.
#define WINTESTMOD_EXPORT extern "C" __attribute__((visibility("default")))
WINTESTMOD_EXPORT int wintestmod_Answer(int x) { return x * 2 + 1; }
WINTESTMOD_EXPORT int VQadNewFile(int kind) { return kind + 100; }
WINTESTMOD_EXPORT const char* _ModuleProductVersion() { return "8.11.9.0"; }
