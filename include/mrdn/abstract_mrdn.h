#pragma once
// Interface of the coordinate-transformation object of the library `meridian` (libmeridian.so),
// and the C exports the library offers to make one. Points are given in geodetic axes: the first
// coordinate is the northing (the drawing's Y), the second the easting (the drawing's X).

class AbstractMRDN {
public:
    virtual ~AbstractMRDN() = default;
    // Presets the source and target systems by EPSG code without a dialog; 0 when both are known.
    virtual int SetSystems(int sourceEpsg, int targetEpsg) = 0;
    // Transforms one point from the source to the target system; 0 on success, non-zero when the
    // point cannot be transformed (outputs then untouched). Never throws.
    virtual int TransformPoint(double first, double second, double* outFirst, double* outSecond) = 0;
    // The chosen systems' EPSG codes (0 while none is chosen).
    virtual void ChosenSystems(int* sourceEpsg, int* targetEpsg) const = 0;
    // Lets the user choose the source and target systems in the library's dialog; 0 when both were
    // chosen, non-zero on cancel.
    virtual int ChooseSystems(int identifier, const char* callerName) = 0;
};

extern "C" {
// Factory: a new object owned by the caller (deleted through its virtual destructor).
using MrdnNewFn = AbstractMRDN* (*)();
// Version: major in the upper and minor in the lower 16 bits.
using MrdnVersionFn = int (*)();
}
