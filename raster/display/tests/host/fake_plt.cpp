// A plotting library for the print test: counts the rasters handed to it.
#define PLT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_rasters = 0;
}

PLT_EXPORT int _WrzucRasterDoFeedbacka(double, double, double, double, const void* bitmap) {
  if (bitmap) ++g_rasters;
  return 0;
}
PLT_EXPORT int FakePltRasters() { return g_rasters; }
