// Stand-ins for the dictionary and drawing libraries and for host engines, built in several variants.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_RSC) || defined(FAKE_RSC_OLD)
// Adding 10 shows that the argument arrived: 2 comes back as 12.
FAKE_EXPORT int _ddlRSC_Init(int a, bool) { return a + 10; }
#ifdef FAKE_RSC
// FAKE_RSC holds the version text. The old variant exports no such function, so the binding falls
// back to "1.00".
FAKE_EXPORT const char* _ddlRSC_RESBANKVersion() { return FAKE_RSC; }
FAKE_EXPORT int _ddlRSC_UnInit(int) { return 0; }
FAKE_EXPORT int _ddlRSC_AktywnaSkala() { return 500; }
FAKE_EXPORT int _ddlRSC_PolaczZMDB(const char*, int a) { return a + 7; }
#endif
#elif defined(FAKE_ENGINE)
FAKE_EXPORT const char* _ModuleProductVersion() { return FAKE_ENGINE; }
// The engine answers 2 and the drawing library 1, which shows where a pointer was bound from.
FAKE_EXPORT int _xlowOfElem() { return 2; }
FAKE_EXPORT int _CreateMSElement() { return 20; }
extern "C" {
__attribute__((visibility("default"))) char dgnBufP[16];
}
#else
FAKE_EXPORT double __SKALAUORS_() { return 1000.0; }
#ifdef FAKE_VERSION
namespace {
double g_x = 0, g_y = 0;
}
FAKE_EXPORT const char* _zqgrBSFunLibVersion() { return FAKE_VERSION; }
FAKE_EXPORT double _GlobOrgX() { return g_x; }
FAKE_EXPORT double _GlobOrgY() { return g_y; }
FAKE_EXPORT void _SetGlobOrgXYZ(double x, double y, double) {
    g_x = x;
    g_y = y;
}
FAKE_EXPORT int _xlowOfElem() { return 1; }
// Carries the prefix looked up when the host is not the engine.
FAKE_EXPORT int _zqgrCreateMSElement() { return 10; }
FAKE_EXPORT int _mdlSystem_fileDesign() { return 42; }
#endif
#endif
