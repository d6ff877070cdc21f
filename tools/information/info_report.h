#pragma once
// The HTML report of one element for the information window, and the number formatters of the
// plug-in. GUI-free: the window loads the text and lists the points it is handed.
#include <cstdint>
#include <string>
#include <vector>

#include "vqad/model/mb_element.h"

class TMBPunktElement;

// One line of the point list as the report hands it over.
struct TInfoPoint {
    DPoint2d p;
    int ring = 0;               // 0 none
    bool withDistance = false;  // distance from the previous line's point
    std::string label;
};

struct TInfoReportInput {
    const TMBElement* el = nullptr;
    bool detailed = false;
    // What the locate of the drawing last hit: segment index (-1 none) and attribute id (-1 none).
    int hitSegment = -1;
    int hitAttribute = -1;
};

struct TInfoReport {
    std::string html;
    std::vector<TInfoPoint> points;
};

TInfoReport BuildInfoReport(const TInfoReportInput& in);

// Graphic type name of an element type ("INNY" for the others).
std::string GraphicTypeName(std::uint8_t type);
// Symbology scale from bits 5-7 of the state byte.
unsigned GetSymbologyScale(const MBElementStru& el);
bool IsBuildingElementType(std::uint16_t objectType);
std::string GetPointSignature(const TMBPunktElement& p);
// The class library's default float-to-text conversion.
std::string RealToText(double v);
// A date-time double as "yyyy.mm.dd hh:nn:ss".
std::string FormatDateTimeStamp(double dateTime);
// One binary attribute block's five lines joined by "<BR>".
std::string BinaryBlockText(const std::vector<std::uint8_t>& data);
