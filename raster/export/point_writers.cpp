/*
 * Writes adjustment points as tab-separated lines, for the transformation window's list and for a
 * raster's own list. Both public writers pass their container to one template, which applies the
 * existing-target rule, formats the lines through PointFileLine and writes them in one go. They
 * differ only in the container type and in the message given when an existing file is kept.
 */
#include "point_writers.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "export_files.h"
#include "raster_writers.h"
#include "vcl/vcl.h"

namespace {

// A name is one field of one line.
std::string FieldText(std::string s) {
    // Each tab or line break becomes one space, so "A<TAB>B" is written as "A B"; otherwise a name
    // could add a field or split its line.
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return s;
}

// Works for any container whose entries have a Point that can be tested and dereferenced to a
// PKT_.
template <class Points>
void WritePoints(const Points& points, const std::string& path, int writeMode, const std::string& keptLine,
                 MessageList* messages) {
    switch (ExistingTargetRule(path, writeMode, "Plik ze współrzędnymi punktów dostosowania o nazwie: ", messages)) {
        case TargetDecision::BadMode: return;
        // Keeping the file is reported here, with the caller's own prefix, so the caller decides
        // whether it reads as an error or as information.
        case TargetDecision::Keep: ReportMessages({keptLine + path}, messages); return;
        case TargetDecision::Write: break;
    }
    try {
        std::vector<std::string> lines;
        lines.reserve(points.size());
        // Entries without a point are skipped; list order is kept for the rest.
        for (const auto& entry : points)
            if (entry.Point) lines.push_back(PointFileLine(*entry.Point));
        if (!TryWriteExportTextFile(path, lines, false))
            ReportMessages({"E Nie można otworzyć pliku: " + path}, messages);
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy zapisie współrzędnych punktów dostosowania do pliku: " + path +
                        ", ERROR: " + e.what()},
                       messages);
    }
}

}  // namespace

std::string PointFileLine(const PKT_& p) {
    return FieldText(p.Name) + "\t" + vcl::FormatFloat("0.000", p.Xp) + "\t" + vcl::FormatFloat("0.000", p.Yp) +
           "\t" + vcl::FormatFloat("0.000", p.Xw) + "\t" + vcl::FormatFloat("0.000", p.Yw);
}

void WriteTransformPoints(const CalibPointBox* points, const std::string& path, int writeMode,
                          MessageList* messages) {
    // A null list is handled as an empty one, so the target rule and the write still run.
    static const CalibPointBox kNone;
    WritePoints(points ? *points : kNone, path, writeMode, "E Nie zapisano do pliku: ", messages);
}

void WriteRasterPoints(const GFLIMG& raster, const std::string& path, int writeMode, MessageList* messages) {
    static const CalibPointList kNone;
    WritePoints(raster.AdjustPoints ? *raster.AdjustPoints : kNone, path, writeMode,
                "I Nie zapisano punktów dostosowania do pliku: ", messages);
}
