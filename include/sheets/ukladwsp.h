#pragma once
// Map-sheet naming of coordinate systems whose sheet scheme is given as a definition text: a
// primary sheet grid and its levels of subdivision. Coordinates are drawing axes (x east, y north);
// the definition text gives its numbers in geodetic order (north first) and the parser swaps them.
#include <array>
#include <string>
#include <vector>

#include "numerix/dpoint.h"
#include "vcl/vcl.h"

// Every error of the sheet-naming library.
class ESekcjaError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// A primary sheet: its name and lower-left corner.
struct ASPierwItem {
    std::string name;
    double x0 = 0.0;  // west edge
    double y0 = 0.0;  // south edge
    double nameLength = 0.0;
};

// A level of subdivision: columns x rows cells, labels by rows from the north, west to east.
struct ASArkItem {
    std::string separator;
    int separatorLength = 0;
    int columns = 0;
    int rows = 0;
    std::string members;              // every label, joined by ","
    std::vector<std::string> labels;  // the same, split
};

class UkladWsp {
public:
    static constexpr int kMaxLevels = 29;
    static constexpr int kMaxScales = 100;

    // A definition error here is kept in ErrorText, not raised; later errors raise ESekcjaError.
    explicit UkladWsp(const std::string& definition);
    UkladWsp(const UkladWsp&) = delete;
    UkladWsp& operator=(const UkladWsp&) = delete;

    void SetDefinition(const std::string& text);
    // The count of levels named; scale: the deepest level's denominator.
    int ParseSheetName(const std::string& name, int* scale = nullptr);
    // 0, or 1 when the name names no primary sheet.
    int SheetCorners(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale);
    // 0; -1 no primary sheet holds the point; -2 the scale is finer than the deepest level.
    int SheetOfPoint(std::string* name, DPoint3d* corner, DPoint3d* size, const DPoint3d& point, int scale);
    // The names of every primary sheet's descent joined by "\n"; 0 or -2.
    int SheetNameOfPoint(std::string* names, const DPoint3d& point, int scale);
    // "1:<denominator>" lines joined by CR LF.
    std::string ScaleListText() const;

    const std::string& ErrorText() const { return errorText_; }
    int ErrorKind() const { return errorKind_; }
    int ErrorPosition() const { return errorPosition_; }
    const std::vector<ASPierwItem>& PrimarySheets() const { return primaries_; }
    const std::vector<ASArkItem>& Levels() const { return levels_; }
    const std::vector<int>& ScaleList() const { return scales_; }
    int PrimaryScale() const { return primaryScale_; }
    double Dx() const { return dx_; }
    double Dy() const { return dy_; }
    // Index of the primary sheet, then the 1-based member of each level; -1 unset.
    const std::array<int, 30>& ParseResult() const { return parsed_; }

private:
    void Parse(const std::vector<std::string>& lines);
    std::size_t ParseLevels(const std::vector<std::string>& lines, std::size_t at);
    void ParsePrimaries(const std::vector<std::string>& lines, std::size_t at);
    double Number(const std::string& text, std::size_t line);
    void ResetDefaultScales();
    int LevelScale(std::size_t level);
    // Size of a cell of level k (1-based) inside a parent of the given size.
    DPoint3d CellSize(std::size_t level, const DPoint3d& parent);
    int Descend(std::string& name, DPoint3d& corner, DPoint3d& size, const DPoint3d& point, int scale);
    std::size_t PrimaryOfName(const std::string& name) const;

    [[noreturn]] void LineError(std::size_t line, const std::string& message);
    [[noreturn]] void CharError(std::size_t position, const std::string& character, const std::string& allowed,
                                const std::string& message);
    [[noreturn]] void Raise(const std::string& text);

    int errorKind_ = 0;
    int errorPosition_ = 0;
    bool throws_ = false;
    std::string errorText_;
    std::vector<std::string> lines_;
    std::vector<ASPierwItem> primaries_;
    std::vector<ASArkItem> levels_;
    int primaryScale_ = 0;
    double dx_ = 0.0;
    double dy_ = 0.0;
    std::size_t cursor_ = 0;
    std::vector<int> scales_;
    std::array<int, 30> parsed_{};
};
