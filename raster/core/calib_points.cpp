/*
 * Reads adjustment points from a text file into one of two containers, copies them between the two
 * and lays them out as fixed-width text. A line is split from its right end, checked for five
 * columns and parsed into a point numbered by a program-wide counter. Both containers own their
 * points, so a transfer between them builds new points and leaves the source unchanged.
 */
#include "calib_points.h"

#include <cmath>
#include <new>

#include "vcl/text_file.h"
#include "vcl/vcl.h"

namespace {

int g_counterValue = 0;  // numbers are never reused while the program runs
int g_counterUsers = 0;

// Longest piece of a line the reader takes; the rest of a longer line is passed over.
constexpr size_t kPointLinePiece = 999;

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Fields of a line, the last one first.
std::vector<std::string> FieldsFromRight(const std::string& line) {
    // "A 1 2 3 4" gives 4, 3, 2, 1, A, so the coordinates keep the same indices whatever stands to
    // the left of them.
    std::vector<std::string> fields;
    std::string rest = vcl::Trim(line);
    while (!rest.empty()) {
        size_t sep = rest.size();
        while (sep > 0 && !IsSeparator(rest[sep - 1])) --sep;
        fields.push_back(vcl::Trim(rest.substr(sep)));
        // Trimming the remainder makes a run of blanks count as one separator. With sep at 0 the
        // leftmost field has just been taken, and the test keeps sep - 1 from wrapping round.
        rest = vcl::Trim(rest.substr(0, sep == 0 ? 0 : sep - 1));
    }
    return fields;
}

// First `count` characters of UTF-8 text, padded with blanks to `count`.
std::string FitCharacters(const std::string& s, size_t count) {
    // Characters are counted by their lead bytes, and the inner loop takes the continuation bytes
    // along, so a cut never splits a character. "Żab" fitted to 5 is 4 bytes but 3 characters, and
    // gets 2 blanks.
    size_t i = 0, chars = 0;
    while (i < s.size() && chars < count) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return s.substr(0, i) + std::string(count - chars, ' ');
}

std::unique_ptr<PKT_> CopyOf(const PKT_& p) {
    auto copy = std::make_unique<PKT_>(p.Nr);
    SetCalibPoint(*copy, p.Nr, p.Name, p.Xp, p.Yp, p.Xw, p.Yw, p.Vx, p.Vy, p.HasResiduals);
    return copy;
}

// The next physical line, its first piece only: one message at most for a line of any length.
bool ReadPointLine(vcl::TextReader& reader, std::string& line) {
    if (!reader.ReadLine(line, kPointLinePiece, true)) return false;
    // The kept newline tells a whole line from a cut one. The loop below reads on to the newline
    // or the end of the file, so the next call starts on a new physical line and the caller's line
    // numbers stay right.
    bool ended = !line.empty() && line.back() == '\n';
    if (ended) line.pop_back();
    for (std::string rest; !ended && reader.ReadLine(rest, kPointLinePiece, true);)
        ended = !rest.empty() && rest.back() == '\n';
    return true;
}

}  // namespace

PKT_::PKT_(int32_t number) : Nr(number), Name(std::to_string(number)) {}

void CreateCalibPointCounter() { ++g_counterUsers; }

void FreeCalibPointCounter() {
    if (g_counterUsers > 0) --g_counterUsers;
}

// The pointer is to a static variable, so null here means only that no user is registered; the
// value itself outlives them.
int* CalibPointCounter() { return g_counterUsers > 0 ? &g_counterValue : nullptr; }

int NextCalibPointNumber() { return ++g_counterValue; }

int CountColumns(const std::string& line) { return static_cast<int>(FieldsFromRight(line).size()); }

// Fields are matched from the right: "A 1 2 3 4" sets Yw 4, Xw 3, Yp 2, Xp 1 and the name A. On -1
// the point may already hold some of the new coordinates, so the caller should discard it. Fields
// beyond the fifth from the right are ignored; the file reader rejects such lines beforehand.
int ParsePointLine(const std::string& line, PKT_& point) {
    point.Vx = 0.0;
    point.Vy = 0.0;
    point.HasResiduals = false;
    const std::vector<std::string> f = FieldsFromRight(line);
    double* const numbers[4] = {&point.Yw, &point.Xw, &point.Yp, &point.Xp};
    for (size_t i = 0; i < 4; ++i) {
        if (i >= f.size() || !vcl::TryStrToFloat(f[i], *numbers[i])) return -1;
    }
    if (f.size() < 5) return -1;
    point.Name = f[4];
    return 0;
}

int ReadCalibPointsFile(const std::filesystem::path& file, MessageList* messages, CalibPointBox* box,
                        CalibPointList* list) {
    vcl::TextReader reader;
    if ((!box && !list) || !reader.Open(file)) {
        ReportMessages(
            {"E Nie udało się otworzyć pliku ze współrzędnymi punktów do kalibracji rastra: " + file.string()},
            messages);
        return -4;
    }
    // Ten thousand points of a hundred bytes fill a megabyte; a larger file is no points file.
    constexpr std::uintmax_t kMaxPointsBytes = std::uintmax_t{16} << 20;
    if (vcl::RegularFileSize(file) > kMaxPointsBytes) {
        ReportMessages({"E Plik ze współrzędnymi punktów do kalibracji rastra jest za duży (ponad 16 MB): " +
                        file.string()},
                       messages);
        return -4;
    }
    try {
        std::string line;
        // The number counts physical lines from 1, skipped ones included; an empty line has 0
        // columns and is reported like any other bad line.
        for (int number = 1; ReadPointLine(reader, line); ++number) {
            if (CountColumns(line) != 5) {
                ReportMessages({"E Niewłaściwa ilość kolumn w linii: " + std::to_string(number)}, messages);
                continue;
            }
            // The number is taken before parsing, so a line that fails conversion leaves a gap in
            // the numbering, while one with a wrong column count does not.
            auto point = std::make_unique<PKT_>(NextCalibPointNumber());
            if (ParsePointLine(line, *point) != 0) {
                ReportMessages({"E Wystąpiły problemy z konwersją dla linii: " + std::to_string(number)}, messages);
                continue;
            }
            // When both containers are given, only the box is filled.
            if (box) {
                // Braced initialisers are evaluated left to right, so the text is formatted before
                // the point is moved away.
                box->push_back(CalibPointBoxItem{FormatCalibPointLine(*point), true, std::move(point)});
            } else {
                list->push_back(CalibPointEntry{"1", std::move(point)});
            }
        }
        return 0;
    } catch (const std::exception& e) {
        reader.Close();
        ReportException("E Nastąpił wyjątek przy czytaniu pliku współrzędnych punktów do kalibracji rastra: " +
                            file.string() + ", ERROR: ",
                        e, messages);
        return -4;
    }
}

std::string FormatFixed(double value, int decimals, int width, const std::string& overflow) {
    const std::string pattern = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    std::string s = vcl::FormatFloat(pattern, value);
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (s.size() < w) return std::string(w - s.size(), ' ') + s;
    // A text that is too wide gives way to the overflow mark, whose first character becomes the
    // minus sign for a negative value: with width 7 and "999.999", 1234.5 gives "999.999" and
    // -1234.5 gives "-99.999". With an empty mark the long text is returned whole.
    if (s.size() > w && !overflow.empty()) return value >= 0 ? overflow : "-" + overflow.substr(1);
    return s;
}

std::string FormatCalibPointLine(const PKT_& point) {
    std::string line = FitCharacters(point.Name.empty() ? std::to_string(point.Nr) : point.Name, 5);
    for (double v : {point.Xp, point.Yp, point.Xw, point.Yw}) line += " " + FormatFixed(v, 3, 13, "0");
    line += "   ";
    if (point.HasResiduals) {
        // The third figure is the length of the residual vector: 3 and 4 give 5.000. It is worked
        // out only when residuals exist, since a new point's Vx and Vy start at the largest double
        // and their squares would overflow.
        const double vp = std::sqrt(point.Vx * point.Vx + point.Vy * point.Vy);
        for (double v : {point.Vx, point.Vy, vp}) line += " " + FormatFixed(v, 3, 7, "999.999");
    }
    return line;
}

void SetCalibPoint(PKT_& point, int32_t number, const std::string& name, double xp, double yp, double xw, double yw,
                   double vx, double vy, bool hasResiduals) {
    point.Nr = number;
    // A name of blanks alone is replaced by the number; any other name is kept untrimmed.
    point.Name = vcl::Trim(name).empty() ? std::to_string(number) : name;
    point.Xp = xp;
    point.Yp = yp;
    point.Xw = xw;
    point.Yw = yw;
    point.Vx = vx;
    point.Vy = vy;
    point.HasResiduals = hasResiduals;
    point.reserved = 0;
}

void FillCalibPointBox(const CalibPointList* list, CalibPointBox* box) {
    // An empty list returns before the box is cleared, so the box keeps its old items.
    if (!list || list->empty() || !box) return;
    FreeCalibPointBox(box);
    for (const CalibPointEntry& e : *list) {
        if (!e.Point) continue;
        auto copy = CopyOf(*e.Point);
        std::string text = FormatCalibPointLine(*copy);
        // Any state other than "1" shows as unchecked.
        box->push_back(CalibPointBoxItem{std::move(text), e.State == "1", std::move(copy)});
    }
}

void CopyCalibPointBox(const CalibPointBox* box, CalibPointList* list) {
    // As in the other direction, an empty source leaves the target's points in place.
    if (!box || box->empty() || !list) return;
    FreeCalibPointList(list);
    for (const CalibPointBoxItem& item : *box) {
        if (!item.Point) continue;
        list->push_back(CalibPointEntry{item.Checked ? "1" : "0", CopyOf(*item.Point)});
    }
}

void FreeCalibPointList(CalibPointList* list) {
    // Clearing destroys the points as well, so raw pointers taken from the entries dangle
    // afterwards; the container itself stays with the caller.
    if (list) list->clear();
}

void FreeCalibPointBox(CalibPointBox* box) {
    if (box) box->clear();
}
