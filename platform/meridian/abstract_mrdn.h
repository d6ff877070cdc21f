#pragma once
// Interface of the coordinate-transformation object of the library `meridian` (libmeridian.so),
// and the C exports the library offers to make one. Points are given in geodetic axes: the first
// coordinate is the northing (the drawing's Y), the second the easting (the drawing's X).
// The chosen systems belong to the library, not to one object: a choice made on one object
// applies to every object of the process.

class AbstractMRDN {
public:
    virtual ~AbstractMRDN() = default;
    // Presets the source and target systems by EPSG code without a dialog; 0 when both are known
    // (the same code twice is the exact identity). Otherwise non-zero and the choice stays.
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
// Answers the library's choice of systems in place of its dialog (tests, batch runs): gets the
// preselected EPSG codes, may change them, returns 0 for OK and non-zero for cancel.
using MrdnChoiceAnswerer = int (*)(void* user, int* sourceEpsg, int* targetEpsg);
// Export "mrdn_SetChoiceAnswerer": installs an answerer for every later choice (null: the dialog).
using MrdnSetChoiceAnswererFn = void (*)(MrdnChoiceAnswerer answerer, void* user);
}
