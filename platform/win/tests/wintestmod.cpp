// A module for the loader tests: one exported procedure.
extern "C" __attribute__((visibility("default"))) int wintestmod_Answer(int x) { return x * 2 + 1; }
