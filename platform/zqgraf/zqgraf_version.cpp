// The drawing library's version, as its binders check it.
extern "C" __attribute__((visibility("default"))) const char* _zqgrBSFunLibVersion() { return "1.03"; }
