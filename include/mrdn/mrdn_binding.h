#pragma once
// The program's binding of the coordinate-transformation library "meridian.dll" (libmeridian.so),
// which the program loads at start; the binding never loads it itself.
#include <memory>

#include "abstract_mrdn.h"
#include "vcl.h"

// Raised when the loaded library is older than required.
class EMrdnVersion : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// A new object of the loaded library, or null (library, export or object missing). Throws
// EMrdnVersion for a library whose version is not above 0x20000.
AbstractMRDN* NewMrdnObject();

// Answer of every call of the wrapper when the library is missing.
constexpr int kMrdnMissing = 1000;

// The wrapper a window holds: owns the object, answers 1000 without one.
class AbstractMRDNS {
public:
    AbstractMRDNS();  // may throw EMrdnVersion (the object is then null)
    ~AbstractMRDNS();
    AbstractMRDNS(const AbstractMRDNS&) = delete;
    AbstractMRDNS& operator=(const AbstractMRDNS&) = delete;

    int ChooseSystems(int identifier, const char* callerName);
    int TransformPoint(double first, double second, double* outFirst, double* outSecond);
    AbstractMRDN* Object() const { return object_; }

private:
    AbstractMRDN* object_ = nullptr;
};
