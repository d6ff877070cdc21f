#pragma once
// The graphic-database library "vqdbgraf.dll" as the plug-in uses it: its object from the export
// "_GetStaticTvqdbgraf" finds parcel outlines and the land-use contours of a parcel. The library
// lies outside the suite; BindVqdbgraf answers null with its box when it is missing.
#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "numerix/dpoint.h"
#include "numerix/topo.h"

class TOracleQuery;

// A contour's key in the graphic database.
struct TGrafKey {
    std::int32_t first = 0, second = 0;
};

// Outline finder over the graphic database's session.
class TGrafDB {
public:
    virtual ~TGrafDB() = default;
    // The parcel outline at a point: its vertices, and its text and label point when asked;
    // nonzero when an outline was found.
    virtual int ObrysDlaPunktu(DPoint2dVector& outline, std::string* text, DPoint2d* label, const DPoint2d& at,
                               int mode) = 0;
    // The mslink of the outline last found.
    virtual std::int64_t OutlineMslink() const = 0;
    // A query object on the graphic database's session, kept by the finder.
    virtual TOracleQuery* Query() = 0;
};

class TvqdbgrafAbstract {
public:
    virtual ~TvqdbgrafAbstract() = default;
    // A new outline finder; the caller owns it.
    virtual std::unique_ptr<TGrafDB> NewGrafDB() = 0;
    // Keys of the land-use contours of the parcels.
    virtual std::vector<TGrafKey> ContourKeys(const std::vector<double>& parcelIds) = 0;
    // The contour of a key.
    virtual TVQPolygon ContourPolygon(const TGrafKey& key) = 0;
};
