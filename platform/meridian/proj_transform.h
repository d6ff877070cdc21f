#pragma once
// One PROJ transformation between two national systems, with its own PROJ context. Points are
// given in geodetic axes: first the northing, then the easting.
#include <proj.h>

namespace mrdn {

// Results of a point transformation (0 is success).
enum TransformResult : int {
    kTransformOk = 0,
    kNoSystems = 1,     // nothing chosen, or the transformation could not be built
    kBadPoint = 2,      // not a finite number, or far outside the source system's area
    kProjFailure = 3,   // PROJ gave an error or no finite result
};

class ProjTransform {
public:
    ProjTransform();
    ~ProjTransform();
    ProjTransform(const ProjTransform&) = delete;
    ProjTransform& operator=(const ProjTransform&) = delete;

    // Builds the transformation from one EPSG code to another (the same code twice is the exact
    // identity); false when PROJ cannot, and the object then transforms nothing.
    bool Build(int sourceEpsg, int targetEpsg);
    bool IsBuiltFor(int sourceEpsg, int targetEpsg) const;
    // Outputs are written only on success.
    int Transform(double first, double second, double* outFirst, double* outSecond) const;

private:
    void Clear();
    bool InSourceArea(double easting, double northing) const;
    // A box of source coordinates wholly inside the area check's bounds, so that points in it
    // need no check; left empty when it cannot be proven.
    void FindInnerBox();
    bool InInnerBox(double easting, double northing) const {
        return easting >= innerWest_ && easting <= innerEast_ && northing >= innerSouth_ && northing <= innerNorth_;
    }

    PJ_CONTEXT* ctx_ = nullptr;
    PJ* op_ = nullptr;      // source -> target, easting/northing order
    PJ* toGeog_ = nullptr;  // source -> its geographic system, longitude/latitude in degrees
    double west_ = 0, south_ = 0, east_ = 0, north_ = 0;  // source area of use, degrees
    double innerWest_ = 1, innerEast_ = 0, innerSouth_ = 1, innerNorth_ = 0;  // source coordinates
    int source_ = 0;
    int target_ = 0;
    bool identity_ = false;
};

}  // namespace mrdn
