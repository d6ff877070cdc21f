#pragma once
// Adjustment points: the point record, its two containers, the points text file reader and the
// one-line display form.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report_messages.h"

// One adjustment point: primary (on the raster) and secondary (target) coordinates.
struct PKT_ {
    int32_t Nr = 0;
    std::string Name;
    double Xp = 0.0, Yp = 0.0;
    double Xw = 0.0, Yw = 0.0;
    double Vx = 1.7976931348623157e308, Vy = 1.7976931348623157e308;  // residuals of the last fit
    bool HasResiduals = false;
    int32_t reserved = 0;

    PKT_() = default;
    explicit PKT_(int32_t number);
};

// Point list: entry i is the check state ("1" used, "0" left out) and the point.
struct CalibPointEntry {
    std::string State;
    std::unique_ptr<PKT_> Point;
};
using CalibPointList = std::vector<CalibPointEntry>;

// Point box: the model behind the transformation window's check-list box; item i is the point's
// display line, its check mark and the point.
struct CalibPointBoxItem {
    std::string Text;
    bool Checked = false;
    std::unique_ptr<PKT_> Point;
};
using CalibPointBox = std::vector<CalibPointBoxItem>;

// Program-wide point counter, starting at 0 with the program. Each raster engine window makes it
// when created and frees it when destroyed; with two engines it stays made until both are gone,
// and its value is never reset, so numbers are not reused while the program runs.
// NextCalibPointNumber increments it and returns the new value (works also when not made).
void CreateCalibPointCounter();
void FreeCalibPointCounter();
int* CalibPointCounter();  // null while not made
int NextCalibPointNumber();

// 0, or -4 when the file cannot be opened, no container is given, or an exception stopped the
// reading (the points read before it stay). Bad lines are reported and skipped.
int ReadCalibPointsFile(const std::filesystem::path& file, MessageList* messages, CalibPointBox* box,
                        CalibPointList* list);
int CountColumns(const std::string& line);
// 0, or -1 when a number does not convert or the line has fewer than 5 fields.
int ParsePointLine(const std::string& line, PKT_& point);
std::string FormatFixed(double value, int decimals, int width, const std::string& overflow);
std::string FormatCalibPointLine(const PKT_& point);
void SetCalibPoint(PKT_& point, int32_t number, const std::string& name, double xp, double yp, double xw,
                   double yw, double vx, double vy, bool hasResiduals);
void FillCalibPointBox(const CalibPointList* list, CalibPointBox* box);
void CopyCalibPointBox(const CalibPointBox* box, CalibPointList* list);
void FreeCalibPointList(CalibPointList* list);
void FreeCalibPointBox(CalibPointBox* box);
