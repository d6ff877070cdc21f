#pragma once
// Georeference of a raster: lower-left corner, edge lengths and edge directions, drawing axes
// (X horizontal, the easting; Y vertical, the northing).

struct GEOREF_ {
    double X = 0.0;       // lower-left corner
    double Y = 0.0;
    double Width = 0.0;   // length of the bottom edge
    double Height = 0.0;  // length of the left edge
    double AngleW = 0.0;  // direction of the bottom edge, degrees from +X counter-clockwise
    double AngleH = 0.0;  // direction of the left edge minus 90, degrees

    bool operator==(const GEOREF_&) const = default;
};

// One georeference variant: the proportional half (square pixels, centred in the source range)
// and the stretched half (fills the source range).
struct GEOREFVAR_ {
    GEOREF_ Proportional;
    GEOREF_ Stretched;
};

// Index of a variant and of the source of a georeference.
enum GeorefKind : int {
    kGeorefWindow = 0,    // host view window
    kGeorefFence = 1,     // host fence
    kGeorefModified = 2,  // interactive, calibration
    kGeorefHeader = 3,    // raster header
    kGeorefCompanion = 4, // companion georeference file
};
constexpr int kGeorefKindCount = 5;

// Range caption of the properties window and catalogue column text of a kind; "" outside 0..4.
const char* GeorefRangeCaption(int kind);
const char* GeorefColumnText(int kind);
