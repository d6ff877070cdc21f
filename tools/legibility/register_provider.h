#pragma once
// The register-data provider of the register exchange library (swdeio.dll): what it computes for
// a parcel. The library hands out one through its export "_crt_rejestr"; the caller frees it.
#include <memory>
#include <string>

class RegisterDataProvider {
public:
    virtual ~RegisterDataProvider() = default;
    // The text shown for a parcel ("precinct.key"): mode 1 number, 2 owners, 3 land-use classes;
    // first is true for the first text of a pick run.
    virtual std::string ParcelText(const std::string& parcelId, int mode, bool first) = 0;
};

// The provider of the loaded library, or null (the binding shows its own box).
std::unique_ptr<RegisterDataProvider> NewRegisterDataProvider();
