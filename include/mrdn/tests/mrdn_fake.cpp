// A stand-in coordinate module for the binding's tests; its exports are set at build time.
#include "meridian/abstract_mrdn.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class FakeObject final : public AbstractMRDN {
public:
    ~FakeObject() override;
    int SetSystems(int, int) override { return 0; }
    int TransformPoint(double first, double second, double* outFirst, double* outSecond) override {
        *outFirst = first;
        *outSecond = second;
        return 0;
    }
    void ChosenSystems(int* s, int* t) const override { *s = *t = 0; }
    int ChooseSystems(int, const char*) override { return 0; }
};

}  // namespace

// Objects destroyed so far, for the tests to check that a refused object is freed.
extern "C" {
__attribute__((visibility("default"))) int mrdnfake_Deleted = 0;
}

FakeObject::~FakeObject() { ++mrdnfake_Deleted; }

#if FAKE_FACTORY == 1
FAKE_EXPORT AbstractMRDN* mrdn_NewMRDN() { return new FakeObject; }
#elif FAKE_FACTORY == 2
FAKE_EXPORT AbstractMRDN* mrdn_NewMRDN() { return nullptr; }
#endif

#if FAKE_VERSION >= 0
FAKE_EXPORT int _mrdnWersja() { return FAKE_VERSION; }
#endif
