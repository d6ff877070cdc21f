#pragma once
// Adjustment-point files: one line per point, name TAB Xp TAB Yp TAB Xw TAB Yw ("0.000", the
// user's decimal separator), lines separated by line ends, none after the last; the format the
// points reader takes. Residuals and check marks are not written.
#include <string>

#include "raster/core/calib_points.h"
#include "raster/core/gflimg.h"
#include "raster/core/report_messages.h"

std::string PointFileLine(const PKT_& point);

// The transformation window's points, every row in list order, checked or not. A file kept by
// the existing-target rule adds "E Nie zapisano do pliku: " + path.
void WriteTransformPoints(const CalibPointBox* points, const std::string& path, int writeMode, MessageList* messages);
// The raster's own points, every entry in list order. A kept file adds
// "I Nie zapisano punktów dostosowania do pliku: " + path.
void WriteRasterPoints(const GFLIMG& raster, const std::string& path, int writeMode, MessageList* messages);
