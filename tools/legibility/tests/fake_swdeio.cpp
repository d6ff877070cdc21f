// Stand-in for the register exchange library: its provider answers the parcel id, the mode and
// the first-pick flag, so a test sees what was asked.
#include <string>

#include "tools/legibility/register_provider.h"

namespace {

std::string lastAsked;

class EchoProvider : public RegisterDataProvider {
public:
    std::string ParcelText(const std::string& parcelId, int mode, bool first) override {
        lastAsked = parcelId + " m" + std::to_string(mode) + (first ? " first" : "");
        return lastAsked;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) RegisterDataProvider* _crt_rejestr() { return new EchoProvider; }

// What the last provider was asked, as it answered.
extern "C" __attribute__((visibility("default"))) const char* FakeSwdeioLastAsked() { return lastAsked.c_str(); }
