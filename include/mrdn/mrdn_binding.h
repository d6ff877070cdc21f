#pragma once
// The program's binding of the coordinate-transformation library "meridian.dll" (libmeridian.so),
// which the program loads at start; the binding never loads it itself.
#include <memory>
#include <string>

#include "meridian/abstract_mrdn.h"
#include "vcl/vcl.h"

// Raised when the loaded library is older than required.
class EMrdnVersion : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// Raised by the wrapper when the library cannot transform a point (coordinates outside the
// source system, no systems chosen): the callers do not read the result code.
class EMrdnTransform : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// A new object of the loaded library, or null (library, export or object missing). Throws
// EMrdnVersion for a library whose version is not above 0x20000.
AbstractMRDN* NewMrdnObject();
// The same from a module of another name (tests bind stand-in modules).
AbstractMRDN* NewMrdnObject(const std::string& moduleName);

// The menu's copy of the binding: the same with 5.1 as the required version, and the module it
// found kept until ResetMeridianModule, after which the next call asks the system again.
AbstractMRDN* NewMrdnObjectMenu(const std::string& moduleName = "meridian.dll");
void ResetMeridianModule();
// The module the menu's copy keeps (null for none), forgotten as by ResetMeridianModule.
void* DetachMeridianModule();

// Answer of every call of the wrapper when the library is missing.
constexpr int kMrdnMissing = 1000;

// The wrapper a window holds: owns the object, answers 1000 without one.
class AbstractMRDNS {
public:
    AbstractMRDNS();  // may throw EMrdnVersion (the object is then null)
    explicit AbstractMRDNS(AbstractMRDN* object);  // takes ownership of object (may be null)
    ~AbstractMRDNS();
    AbstractMRDNS(const AbstractMRDNS&) = delete;
    AbstractMRDNS& operator=(const AbstractMRDNS&) = delete;

    int ChooseSystems(int identifier, const char* callerName);
    // 0 with both outputs filled; 1000 without an object. A point the object cannot transform
    // throws EMrdnTransform and leaves the outputs as they were.
    int TransformPoint(double first, double second, double* outFirst, double* outSecond);
    AbstractMRDN* Object() const { return object_; }
    // The EPSG code of the chosen source (or target) system, 0 when not known.
    int ChosenSystem(bool target) const;

private:
    AbstractMRDN* object_ = nullptr;
};
