#pragma once
// Codes of the map dictionary the tools' logic tests for: object types, attribute ids, the result
// codes of the description parser and the codes of control findings. Rows of data read from the
// dictionary or from files keep their numbers; only codes with a fixed role in the code live here.
// Linkage ids of the drawing format stay with their reader (conversion/linkages.h).
#include <cstdint>

namespace objtype {

// Register parcels and land use.
constexpr std::uint16_t kParcel = 1001;         // działka
constexpr std::uint16_t kBoundaryPoint = 1004;  // punkt granicy
constexpr std::uint16_t kParcelNumber = 1006;   // numer działki
constexpr std::uint16_t kParcelAddress = 1007;  // adres działki: a number text
constexpr std::uint16_t kContour = 1030;        // kontur klasoużytku
constexpr std::uint16_t kContourLabel = 1031;   // nazwa klasy konturu

// Buildings.
constexpr std::uint16_t kBuildingOutline = 1060;     // obrys budynku
constexpr std::uint16_t kBuildingLabel = 1067;       // building text repeating the number element's description
constexpr std::uint16_t kBuildingAddress = 1069;     // adres budynku: a number text
constexpr std::uint16_t kBuildingNumber = 1072;      // element with the building's registration number
constexpr std::uint16_t kBuildingNumberText = 1074;  // building number text
constexpr std::uint16_t kStairs = 1091;              // schody
constexpr std::uint16_t kStairsOther = 1092;         // the second stairs type
constexpr std::uint16_t kTerrace = 1093;             // taras
constexpr std::uint16_t kSkylight = 1094;            // świetlik
constexpr std::uint16_t kRamp = 1095;                // rampa

// Road surfaces whose placing starts with a text.
constexpr std::uint16_t kAsphaltRoadway = 1722;    // "j.asf."
constexpr std::uint16_t kConcretePavement = 1724;  // "ch.bet."

// Relief: contour lines 1839..1846 and spot heights.
constexpr std::uint16_t kSpotHeightLow = 1838;     // spot height shown with 1 decimal
constexpr std::uint16_t kContourLineFirst = 1839;
constexpr std::uint16_t kContourLineFine = 1843;   // the contour line with 2 decimals
constexpr std::uint16_t kContourLineLast = 1846;
constexpr std::uint16_t kSpotHeight = 1847;        // spot height with 2 decimals
constexpr std::uint16_t kSpotHeightPoint = 1915;   // spot height point with 2 decimals
constexpr std::uint16_t kEscarpmentA = 1850;       // escarpments, drawn with the cell "SKARP"
constexpr std::uint16_t kEscarpmentB = 1853;
constexpr std::uint16_t kEscarpmentC = 1935;

// Work and survey objects.
constexpr std::uint16_t kControlPoint = 1048;        // punkt osnowy poziomej
constexpr std::uint16_t kHeightControlPoint = 1050;  // punkt osnowy wysokościowej
constexpr std::uint16_t kWorkArea = 1895;          // obszar opracowania
constexpr std::uint16_t kGroupMember = 1896;       // member of an element group
constexpr std::uint16_t kNorthArrow = 1897;
constexpr std::uint16_t kTiePoint = 1898;          // calibration tie point
constexpr std::uint16_t kSurveyDocument = 1899;    // survey-work document (operat) outline
constexpr std::uint16_t kPointSymbol = 1900;       // converted to a point element like 1902
constexpr std::uint16_t kSettlementError = 1901;   // text of a settlement error
constexpr std::uint16_t kSurveyPoint = 1902;       // survey point
constexpr std::uint16_t kSectionFrame = 1903;      // map-sheet section frame
constexpr std::uint16_t kOther = 1928;             // "inne": no object type of its own

// Network points 1..8.
constexpr std::uint16_t kNetworkPointFirst = 2220;
constexpr std::uint16_t kNetworkPointLast = 2227;

// The symbol type placed with Ctrl also as an unrotated copy of type kUnrotatedCopy.
constexpr std::uint16_t kRotatedSymbol = 1318;
constexpr std::uint16_t kUnrotatedCopy = 1968;

// Temporary highlights of the register.
constexpr std::uint16_t kBuildingHighlight = 2417;
constexpr std::uint16_t kParcelHighlight = 2418;
constexpr std::uint16_t kContourHighlight = 2419;

constexpr bool IsContourLine(int t) { return t >= kContourLineFirst && t <= kContourLineLast; }
// Spot heights (1838, 1847, 1915).
constexpr bool IsSpotHeight(int t) { return t == kSpotHeightPoint || t == kSpotHeight || t == kSpotHeightLow; }
// Number texts: their number is kept in attribute attrid::kNumberText.
constexpr bool IsNumberText(int t) { return t == kBuildingAddress || t == kParcelAddress; }
constexpr bool IsStairs(int t) { return t == kStairs || t == kStairsOther; }
// Point types drawn from the digitising window's point toolbar, never offered by its trees.
constexpr bool IsPointToolbarType(int t) {
    return t == 1002 || t == 1032 || t == 2229 || (t >= kNetworkPointFirst && t <= kNetworkPointLast);
}
constexpr bool IsEscarpment(int t) { return t == kEscarpmentA || t == kEscarpmentB || t == kEscarpmentC; }
// Types drawn as survey points: the boundary point, the survey point and their kin.
constexpr bool IsSurveyPointType(int t) {
    switch (t) {
        case kSurveyPoint: case 1002: case kBoundaryPoint: case 2220: case 2222: case 2224: case 2226:
        case kControlPoint: case 1120:
            return true;
        default:
            return false;
    }
}

}  // namespace objtype

namespace attrid {

constexpr std::uint16_t kUpperElevation = 2;
constexpr std::uint16_t kLowerElevation = 3;
constexpr std::uint16_t kPointNumber = 103;   // number in the survey document; the ramp's "rmp."
constexpr std::uint16_t kOtherNumber = 104;    // the points' second number
constexpr std::uint16_t kStabilisation = 109;
constexpr std::uint16_t kOrigin = 110;
constexpr std::uint16_t kFunction = 117;       // of a building
constexpr std::uint16_t kStoreys = 118;
constexpr std::uint16_t kPrecinct = 133;       // obręb
constexpr std::uint16_t kRegisterUnit = 134;   // jednostka rejestrowa
constexpr std::uint16_t kArea = 136;           // pole powierzchni
constexpr std::uint16_t kFullDescription = 255;  // the whole description text of a utility line
constexpr std::uint16_t kNumberFirst = 1000;   // 1000..1099: attributes placed as numbers
constexpr std::uint16_t kNumberLast = 1099;
constexpr std::uint16_t kNumberText = 1100;    // the number of a number text
constexpr std::uint16_t kExtraStoreysFirst = 1200;  // 1200..1299: additional storeys of a building part
constexpr std::uint16_t kExtraStoreysLast = 1299;

}  // namespace attrid

namespace errcode {

// Results of the dictionary's description parser: up to kParsed succeed, the two doubtful ones
// ask the user, any other code above kParsed fails.
constexpr int kParsed = 990;
constexpr int kDoubtfulA = 4504;
constexpr int kDoubtfulB = 4507;
constexpr bool IsDoubtful(int code) { return code == kDoubtfulA || code == kDoubtfulB; }

// Control findings.
constexpr int kLineOnWrongLayer = 2003;       // "Obiekt liniowy na złej warstwie"
constexpr int kPartialOverlap = 2010;         // "Obiekty częściowo się pokrywają"
constexpr int kTypeNotAllowed = 2011;         // "Niedopuszczalny typ graficzny obiektu..."
constexpr int kLooseAttributeText = 2012;     // "Samotny tekst, który powinien być opisem atrybutu"
constexpr int kUnknownClosedShape = 2013;     // a closed shape on a tree, manhole or valve layer
constexpr int kBadSignature = 2014;           // "Błędny lub brak kergu"
constexpr int kWrongDescription = 3518;       // "Nieprawidłowy opis przewodu"
constexpr int kPointOverlap = 4002;           // "Pokrycie ob. PUNKT. - RYS"
constexpr int kLineDuplicate = 4004;          // "Pokrycie ob. LIN. - RYS"
constexpr int kDegenerateLine = 4014;         // "Obiekt liniowy - MINIMA (1-no punktowy)"
constexpr int kNoAttributesNorText = 4016;    // "Brak atrybutów i opisu obiektu"
constexpr int kPipeElevationNoPipe = 4018;    // "Punkt rzędnej przewodu - brak przewodu"
constexpr int kPipeElevationManyPipes = 4019; // "Punkt rzędnej przewodu - wiele przewodów"
constexpr int kNoDescription = 4509;          // "Brak opisu przewodu"
constexpr int kDescriptionTooFar = 4511;      // "Opis leży zbyt daleko od najbl. segmentu przewodu"
constexpr int kSpotConflict = 5555;           // spots of different documents under one object
constexpr int kMergeConflict = 5556;          // lines that cannot be merged
constexpr int kRepeatedSpot = 6001;           // "Powtórzona pikieta o takich samych wsp. i kergu"
constexpr int kLandUseNotSettled = 8003;      // "Brak rozliczenia klasouzytków w numerze działki"
constexpr int kDuplicatedId = 9995;           // "KRYT Element ze zdublowanym id"

}  // namespace errcode
