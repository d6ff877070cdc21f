#pragma once
// The built-in sheet schemes: the 1965 zones (systems 1-5), the 2000 zones (6-9) and the local city
// system (99). Drawing axes (x east, y north) unless a name says geodetic; a corner is the sheet's
// lower-left corner, a size (width, height); z is 0. Results are codes, 0 success.
#include <string>

#include "numerix/dpoint.h"

constexpr int kSheetNameError = 0x8000;  // a 1965 or local name that names no sheet

// --- 1965 zones: 0 or 0x8000; points 0, -1 (in no zone or north of zone 5's grid), -2 (scale) ---
int SheetCornersOfName1965(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale);
int SheetCorners1965(const std::string& digits, DPoint3d* corner, DPoint3d* size, int* scale);
int SheetName1965(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner, DPoint3d* size);
inline int SheetNameOfPoint1965(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner,
                                DPoint3d* size) {
    return SheetName1965(point, scale, name, corner, size);
}

// --- 2000 zones: names 0-8, points 0-3 ---
int SheetCornersOfName2000(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale);
int SheetCorners2000(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale);  // geodetic
int SheetNameOfPoint2000(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner, DPoint3d* size);
int SheetName2000(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner,
                  DPoint3d* size);  // geodetic

// --- local system 99: names 0 or 0x8000; points 0, -1 (outside), -2 (scale) ---
int SheetCornersOfNameLocal(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale);
int SheetCornersLocal(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale);
int SheetNameLocal(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner, DPoint3d* size);
inline int SheetNameOfPointLocal(const DPoint3d& point, int scale, std::string* name, DPoint3d* corner,
                                 DPoint3d* size) {
    return SheetNameLocal(point, scale, name, corner, size);
}

enum class NormaliseMode { Drop, Keep };
// Drop: every source character not in the set; Keep: every one in it.
void NormaliseSheetName(std::string& out, const std::string& source, const std::string& set, NormaliseMode mode);
// "412345" -> "412.345": a dot after every third character that has characters after it.
void GroupDigitsByThree(std::string& out, const std::string& source);
