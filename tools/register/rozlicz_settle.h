#pragma once
// Parcel settlement for the register's public display: every parcel of a drawing gets its
// precinct, register unit and area, and the land-use contours inside it are made to add up to its
// area; building labels get precinct and register unit. No window here: the options come from it.
#include <functional>
#include <string>
#include <vector>

#include "vqad/exports/vqad_landuse.h"
#include "vqad/exports/vqad_znajdz_polygon.h"

class TCleanupRun;
class TMBFile;

struct TSettlementOptions {
    std::string precinct;      // attribute 133 and the register query
    bool gusParcels = true;    // 133 on parcels
    bool gusBuildings = true;  // 133 on buildings
    bool jrParcels = true;     // 134 on parcels
    bool jrBuildings = true;   // 134 on buildings
    bool correction = true;    // areas times factor
    double factor = 1.00012;
    bool areaParcels = true;   // 136 on parcels
    bool landUse = true;       // the contours' records on the parcel label
};

// Spreads the difference d (whole square metres) over the records (sorted largest first; equal areas
// keep their order) in proportion to their areas, so that they grow by d in all: each takes the whole
// part of its share, the largest remainders one more (ties to the larger record). Returns what stays
// undistributed: 0, or |d| when there is no record with an area to take it.
int DistributeDifference(std::vector<TVQadKlasouz>& records, int d);

// The file name of a parcel's error drawing: "rozlicz_" + label ("/" as "_") + ".vqd", keeping
// only letters, digits, "-", "." and "_" so that it stays a plain name in the temporary folder.
std::string SettlementDrawingName(const std::string& label);

// A marker text (type 1901) at the point in the active drawing; with a parcel result that has a
// label, the marker stands beside that label instead, and the parcel's error drawing (its polygon,
// label and contours) is written.
void MarkSettlementError(const DPoint2d& at, const std::string& text, const TVQadZnajdzPolygonRoliczenie* parcel);

class TParcelSettlement {
public:
    explicit TParcelSettlement(const TSettlementOptions& options) : options_(options) {}

    // A contour label into a record; false with a message when it cannot be read. Defaults to the
    // dictionary's land-use parser.
    std::function<bool(const std::string& label, TVQadKlasouz& record, std::string& message)> parseLabel;

    // The parcels run: false when it ended before settling (no register units, assembly errors).
    bool RunParcels(TMBFile* drawing = nullptr);
    // The buildings run: false when it ended before writing (no register units).
    bool RunBuildings(TMBFile* drawing = nullptr);

    // One settled parcel: its label updated through the run. True when it was no error result.
    bool SettleParcel(TVQadZnajdzPolygonRoliczenie& r, TCleanupRun& run);

    int Errors() const { return errors_; }
    int Settled() const { return settled_; }
    // Parcels whose contours differ from their area by more than 5 m² (each a finding).
    int Differences() const { return differences_; }

private:
    std::string Summary() const;
    bool ParseLabel(const std::string& label, TVQadKlasouz& record, std::string& message) const;
    bool LoadUnits(bool buildings) const;
    double Factor() const { return options_.correction ? options_.factor : 1.0; }

    TSettlementOptions options_;
    int errors_ = 0;
    int settled_ = 0;
    int differences_ = 0;
    bool compare_ = true;  // some parcel holds contours: areas are compared
};
