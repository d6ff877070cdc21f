#pragma once
// The point list of the information window and the fence summary: plain-text lines in a fixed
// font, one point per line (header lines hold the no-point marker).
#include <cstdint>
#include <string>
#include <vector>

#include "vqad/model/mb_element.h"

class TMBFile;
class TVQLokalnyScanner;

// The point of a line without one.
constexpr double kNoPointCoord = 3.4028234663852886e38;

class TInfoPointList {
public:
    TInfoPointList() = default;
    ~TInfoPointList();
    TInfoPointList(const TInfoPointList&) = delete;
    TInfoPointList& operator=(const TInfoPointList&) = delete;

    static std::string Header(bool detailed);
    // Empties the list and frees the point scanner; the header text stays.
    void Clear();
    void AddPointLine(const DPoint2d& p, int ring, filefposTYP shownPos, bool withDistance, const std::string& label);
    // The point of a line, or null for a header line or one out of range.
    const DPoint2d* PointOfLine(int line) const;
    std::string Text() const;

    std::string headerText;  // caller's text, "\r\n", column header
    bool detailed = false;
    TMBFile* drawing = nullptr;  // searched for surveyed points (null: the active drawing)
    std::vector<std::string> lines;
    std::vector<DPoint2d> points;
    int count = 0;

private:
    bool hasLast_ = false;
    DPoint2d last_;
    TVQLokalnyScanner* scanner_ = nullptr;
};

// The three summary lines of a fence and the page caption; "Brak ogrodzenia." for none or under 3 points.
struct TFenceSummary {
    std::vector<std::string> lines;
    std::string caption;
};
TFenceSummary FenceSummary(TMBFile* drawing);
