/*
 * Turns a definition text into a grid of primary sheets with nested levels of subdivision, then
 * converts between sheet names and map rectangles. SetDefinition must succeed with a non-empty
 * text before lookups can find anything: it fills the primary sheets, the levels and a scale list
 * whose index 0 is the primary sheet and index k is level k. SheetCorners parses a name into
 * member numbers and walks down the levels, while SheetOfPoint and SheetNameOfPoint choose primary
 * sheets by coordinates and descend to the requested scale. Both directions share CellSize, so
 * their corners and sizes agree. Failures record their text before they are thrown.
 */
#include "ukladwsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sheet_text.h"
#include "vcl/text_words.h"

namespace {

// Besides being the initial scale list, this is the set of scales that Parse accepts for a primary
// sheet.
constexpr int kDefaultScales[] = {100000, 50000, 25000, 10000, 5000, 2000, 1000, 500, 250, 100, 50, 25};
constexpr int kHeaderNumbers = 15;

// A header line "/2/5": the integers after each "/" (at most 15), as "%d" reads them.
std::vector<int> HeaderNumbers(const std::string& line) {
    std::vector<int> out;
    std::size_t i = 0;
    // Reading stops at the first character that is not a "/" where one is expected, so "/2/5"
    // gives 2 and 5, while a lone "/" or a line without a leading slash gives nothing.
    while (out.size() < kHeaderNumbers && i < line.size() && line[i] == '/') {
        ++i;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
        std::size_t digits = i;
        while (i < line.size() && sheets::IsDigit(line[i])) ++i;
        if (i == digits) break;
        long v = std::strtol(line.substr(start, i - start).c_str(), nullptr, 10);
        // strtol saturates on overflow, and the clamp then keeps the value within int on platforms
        // where long is wider.
        out.push_back(static_cast<int>(std::clamp<long>(v, -1000000, 1000000)));
    }
    return out;
}

// Words separated by runs of the given delimiters.
std::vector<std::string> Words(const std::string& line, const char* delimiters) {
    std::vector<std::string> out;
    for (std::string_view w : vcl::SplitWords(line, delimiters)) out.emplace_back(w);
    return out;
}

// "a:b" as "%d:%d" reads it, without its overflow: numbers beyond 9 digits are refused.
bool ReadRatio(const std::string& line, long long& a, long long& b) {
    const char* p = line.c_str();
    // Advances the shared p past one number, so the caller can test for ":" directly after it. At
    // most nine digits fit an int, which keeps the later narrowing of the scale exact. Text after
    // the second number is not looked at.
    auto number = [&p](long long& out) {
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        const char* start = p;
        if (*p == '+' || *p == '-') ++p;
        const char* digits = p;
        while (sheets::IsDigit(*p)) ++p;
        if (p == digits || p - digits > 9) return false;
        out = std::strtoll(start, &end, 10);
        return true;
    };
    if (!number(a) || *p != ':') return false;
    ++p;
    return number(b);
}

// Two words are the minimum for a row of labels. This is what ends the rows of one level when the
// next line is a single-word separator such as "-". A primary sheet line would also qualify, so
// the "/" line has to stand between the levels and the primary sheets.
bool IsRowLine(const std::string& line) {
    return !line.empty() && line[0] != '/' && Words(line, " ").size() >= 2;
}

std::string FloatText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

// The default scales are set before the definition is read because an empty definition returns
// early and leaves them as they are.
UkladWsp::UkladWsp(const std::string& definition) {
    ResetDefaultScales();
    parsed_.fill(-1);
    try {
        SetDefinition(definition);
    } catch (const ESekcjaError&) {
        // Kept in the error text; the object stays usable.
    }
    // While this is set, the lookups pass errors on to the caller. SetDefinition does not consult
    // it and throws in either state.
    throws_ = true;
}

void UkladWsp::ResetDefaultScales() { scales_.assign(std::begin(kDefaultScales), std::end(kDefaultScales)); }

// The text is stored before the throw so that it can be read from ErrorText after the exception is
// caught. It stays until another failure replaces it.
void UkladWsp::Raise(const std::string& text) {
    errorText_ = text;
    throw ESekcjaError(text);
}

// The line is a zero-based index into the definition lines. Zero means that no line is named, and
// the prefix is dropped.
void UkladWsp::LineError(std::size_t line, const std::string& message) {
    errorKind_ = 0;
    errorPosition_ = 0;
    Raise(line != 0 ? "Linia: " + std::to_string(line) + "\n" + message : message);
}

// Positions count from 1. An empty character leaves out the list of allowed values, which suits
// text that is too long, where no value would be allowed.
void UkladWsp::CharError(std::size_t position, const std::string& character, const std::string& allowed,
                         const std::string& message) {
    errorKind_ = 1;
    errorPosition_ = static_cast<int>(position);
    if (position == 0) Raise(message);
    std::string text = "Znak: " + std::to_string(position);
    if (!character.empty()) text += " '" + character + "'!\nDopuszczalne wartości: '" + allowed + "'";
    Raise(text + "\n" + message);
}

void UkladWsp::SetDefinition(const std::string& text) {
    lines_ = sheets::SplitLines(text);
    // Everything from "&" on is a comment. The line itself stays even when nothing is left of it,
    // so the indices in error messages still match the text supplied.
    for (std::string& line : lines_) {
        const std::size_t amp = line.find('&');
        if (amp != std::string::npos) line = vcl::Trim(line.substr(0, amp));
    }
    // The old scheme goes before the new one is read, so after a failure the object holds no
    // sheets rather than the previous ones.
    primaries_.clear();
    levels_.clear();
    cursor_ = 0;
    // A blank text is a valid way to clear the scheme. It raises nothing and keeps the scale list
    // and the primary sheet size of the earlier definition.
    if (vcl::Trim(text).empty()) return;
    try {
        Parse(lines_);
    } catch (const ESekcjaError&) {
        // A refused definition leaves no half-read scheme behind.
        primaries_.clear();
        levels_.clear();
        throw;
    }
}

double UkladWsp::Number(const std::string& text, std::size_t line) {
    // A stored definition means the same under any locale: "." is read as well as the user's separator.
    double v = 0.0;
    std::string t = vcl::Trim(text);
    // The text is tried as written first. If that fails under a decimal comma, "2500.5" becomes
    // "2500,5" and is tried once more.
    if (!vcl::TryStrToFloat(t, v)) {
        std::replace(t.begin(), t.end(), '.', vcl::DecimalSeparator());
        if (!vcl::TryStrToFloat(t, v) || !std::isfinite(v)) LineError(line, "Błędna liczba '" + text + "'");
    }
    // Covers a non-finite result of the first attempt. An infinite size would otherwise pass the
    // greater-than-zero test in Parse.
    if (!std::isfinite(v)) LineError(line, "Błędna liczba '" + text + "'");
    return v;
}

void UkladWsp::Parse(const std::vector<std::string>& lines) {
    if (lines.size() < 3) LineError(0, "Niepełna definicja układu (mniej niż 3 linie)");
    long long a = 0;
    long long b = 0;
    // ReadRatio may have stored the first number before it failed, so both are reset and the check
    // for zero below handles unreadable ratios too.
    if (!ReadRatio(lines[0], a, b)) a = b = 0;
    if (a == 0 || b == 0) LineError(0, "Błędna skalaRamki sekcji pierwotnej");
    // The ratio is reduced to a denominator: 1:5000 and 2:10000 both give 5000.
    primaryScale_ = static_cast<int>(b / a);
    // An earlier definition has replaced the list with its own scales. Without this reset, a new
    // 1:10000 scheme would be checked against, say, 5000 and 2500 and be refused.
    ResetDefaultScales();
    if (std::find(scales_.begin(), scales_.end(), primaryScale_) == scales_.end())
        LineError(0, "Nieznana skalaRamki sekcji pierwotnej (" + std::to_string(primaryScale_) + ")");
    cursor_ = 1;
    dy_ = Number(lines[1], 1);
    cursor_ = 2;
    dx_ = Number(lines[2], 2);
    // Written as negated comparisons so that a NaN would fail as well. Either size being wrong is
    // reported at index 1.
    if (!(dx_ > 0.0) || !(dy_ > 0.0)) LineError(1, "Błędne dx lub dy sekcji pierwotnej");

    const std::size_t end = ParseLevels(lines, 3);
    ParsePrimaries(lines, end);

    // Builds one entry for the primary sheet and one for each level, so LevelScale can use the
    // level number as an index. A 1:5000 sheet with a level of two rows gives 5000, 2500.
    scales_.assign(1, primaryScale_);
    for (const ASArkItem& level : levels_) scales_.push_back(scales_.back() / level.rows);
}

// Returns the index after the closing "/" line, where the primary sheets start, or the end of the
// text when there is no such line. Lines that yield no header numbers are passed over.
std::size_t UkladWsp::ParseLevels(const std::vector<std::string>& lines, std::size_t at) {
    std::size_t i = at;
    while (i < lines.size()) {
        cursor_ = i;
        if (vcl::Trim(lines[i]) == "/") return i + 1;
        const std::vector<int> header = HeaderNumbers(lines[i]);
        ++i;
        // One header can open several levels: "/2/3" expects a separator line and label rows for a
        // two-column level, then the same for a three-column level.
        for (std::size_t h = 0; h < header.size() && i < lines.size(); ++h) {
            ASArkItem level;
            // A blank line here gives an empty separator, and ParseSheetName then expects the
            // label directly after the preceding part of the name.
            level.separator = vcl::Trim(lines[i]);
            level.separatorLength = static_cast<int>(level.separator.size());
            level.columns = header[h];
            ++i;
            std::string members;
            while (i < lines.size() && IsRowLine(lines[i])) {
                for (const std::string& w : Words(lines[i], " ")) {
                    if (!members.empty()) members += ',';
                    members += w;
                    level.labels.push_back(w);
                }
                ++level.rows;
                ++i;
            }
            level.members = members;
            // A header number without label rows adds no level and is not an error.
            if (level.rows == 0) continue;
            // A level whose labels do not fill its grid would name cells it has no label for.
            if (level.columns <= 0 || level.labels.size() != static_cast<std::size_t>(level.columns * level.rows))
                LineError(i - 1, "Liczba członów (" + std::to_string(level.labels.size()) +
                                     ") różna od iloczynu kolumn i wierszy podziału");
            // The parse result keeps the primary sheet in slot 0 and one member per level after
            // it, so a further level would write past its 30 slots.
            if (levels_.size() == kMaxLevels)
                LineError(i - 1, "Zbyt wiele poziomów podziału (ponad " + std::to_string(kMaxLevels) + ")");
            levels_.push_back(std::move(level));
        }
    }
    return i;
}

void UkladWsp::ParsePrimaries(const std::vector<std::string>& lines, std::size_t at) {
    for (std::size_t i = at; i < lines.size(); ++i) {
        cursor_ = i;
        const std::vector<std::string> words = Words(lines[i], " \t,;");
        // Lines with fewer than three words, or whose first word does not start with a digit or an
        // ASCII letter, are skipped silently. Words after the third are ignored.
        if (words.size() <= 2 || !(sheets::IsDigit(words[0][0]) || sheets::IsAsciiLetter(words[0][0]))) continue;
        ASPierwItem item;
        item.name = words[0];
        // The northing comes first: "P1 5500000 4550000" gives y0 = 5500000 and x0 = 4550000.
        item.y0 = Number(words[1], i);
        item.x0 = Number(words[2], i);
        item.nameLength = static_cast<double>(item.name.size());
        primaries_.push_back(std::move(item));
    }
}

int UkladWsp::LevelScale(std::size_t level) {
    if (level >= scales_.size())
        Raise("Nieznana skalaRamki sekcji pierwotnej (" + std::to_string(level) + " krotność po " +
              FloatText(primaryScale_) + ")");
    return scales_[level];
}

// Levels count from 1 here, as in the scale list, while levels_ counts from 0. On a square grid
// the size follows from the scale alone: level scale 2500 under a 4000 wide 1:5000 sheet gives
// 2500 * 4000 / 5000 = 2000.
DPoint3d UkladWsp::CellSize(std::size_t level, const DPoint3d& parent) {
    const ASArkItem& l = levels_[level - 1];
    if (l.columns == l.rows) {
        const double scale = LevelScale(level);
        return {scale * dx_ / primaryScale_, scale * dy_ / primaryScale_, 0.0};
    }
    // Columns and rows differ: the parent is cut into its own grid, so cells tile it.
    return {parent.x / l.columns, parent.y / l.rows, 0.0};
}

// The longest matching name wins, so with P1 and P12 defined "P12.A" belongs to P12. Among equal
// matches the first is kept, and the number of primary sheets stands for no match.
std::size_t UkladWsp::PrimaryOfName(const std::string& name) const {
    std::size_t best = primaries_.size();
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < primaries_.size(); ++i) {
        const std::string& p = primaries_[i].name;
        if (p.size() > bestLength && sheets::StartsWithNoCase(name, 0, p)) {
            best = i;
            bestLength = p.size();
        }
    }
    return best;
}

// Reads the name from left to right: the primary sheet, then a separator and a label for each
// level. A name may stop at any level, and the count of levels read tells the caller how deep it
// went.
int UkladWsp::ParseSheetName(const std::string& sheetName, int* scale) {
    const std::string name = vcl::Trim(sheetName);
    if (name.empty()) Raise("Podano puste godło");
    if (primaries_.empty())
        Raise("Nieokreślone nazwy sekcji pierwotnych - nieznane parametry układu w godle '" + name + "'");
    // Clears members left by an earlier, deeper name.
    parsed_.fill(-1);
    const std::size_t primary = PrimaryOfName(name);
    if (primary == primaries_.size()) Raise("Nieprawidłowy numer sekcji piewotnej w godle '" + name + "'");
    parsed_[0] = static_cast<int>(primary);
    std::size_t p = primaries_[primary].name.size();  // 0-based position of the rest
    if (p < name.size() && levels_.empty())
        Raise("Nieprawidłowy numer sekcji piewotnej (niepoprawne znaki na końcu) w godle '" + name + "'");

    std::size_t parsedLevels = 0;
    for (std::size_t j = 1; j <= levels_.size() && p < name.size(); ++j) {
        const ASArkItem& level = levels_[j - 1];
        if (!level.separator.empty()) {
            // For a one-character separator, any character other than a digit or an ASCII letter
            // will do, so "P1-D" is read like "P1.D". Longer separators must match exactly.
            const bool ok = level.separator.size() == 1 ? !sheets::IsDigit(name[p]) && !sheets::IsAsciiLetter(name[p])
                                                        : name.compare(p, level.separator.size(), level.separator) == 0;
            if (!ok)
                CharError(p + 1, sheets::CharacterAt(name, p), level.separator,
                          "Nieprawidłowy separator przed członem " + std::to_string(j + 1) + " w godle '" + name + "'");
            p += level.separator.size();
            // A name ending in a separator, such as "P1.", stands for the sheet before it.
            if (p >= name.size()) break;
        }
        std::size_t member = 0;
        std::size_t memberLength = 0;
        for (std::size_t k = 0; k < level.labels.size(); ++k) {
            const std::string& label = level.labels[k];
            // The longest label wins here too: with labels 1 and 10, the text "10" is read as the
            // second and leaves no stray "0".
            if (label.size() > memberLength && sheets::StartsWithNoCase(name, p, label)) {
                member = k + 1;
                memberLength = label.size();
            }
        }
        if (member == 0)
            CharError(p + 1, sheets::CharacterAt(name, p), level.members,
                      "Nieprawidłowy człon " + std::to_string(j + 1) + " w godle '" + name + "'");
        parsed_[j] = static_cast<int>(member);
        parsedLevels = j;
        p += memberLength;
    }
    // Leftover letters or digits mean more members than there are levels. Other trailing
    // characters are accepted, as in "P1.A.".
    if (p < name.size() && (sheets::IsDigit(name[p]) || sheets::IsAsciiLetter(name[p])))
        CharError(p + 1, "", "", "Godło '" + name + "' jest za długie !");
    const int s = LevelScale(parsedLevels);
    if (scale) *scale = s;
    return static_cast<int>(parsedLevels);
}

int UkladWsp::SheetCorners(const std::string& name, DPoint3d* corner, DPoint3d* size, int* scale) {
    int levels = 0;
    try {
        levels = ParseSheetName(name, nullptr);
    } catch (const ESekcjaError&) {
        if (throws_ || parsed_[0] < 0) throw;
        return 1;
    }
    const ASPierwItem& primary = primaries_[static_cast<std::size_t>(parsed_[0])];
    DPoint3d c(primary.x0, primary.y0, 0.0);
    DPoint3d s(dx_, dy_, 0.0);
    for (int k = 1; k <= levels; ++k) {
        const ASArkItem& level = levels_[static_cast<std::size_t>(k - 1)];
        const DPoint3d cell = CellSize(static_cast<std::size_t>(k), s);
        const int m = parsed_[static_cast<std::size_t>(k)] - 1;
        // Labels are stored row by row from the north. In a 2 x 2 grid D has m = 3, giving row 1
        // and column 1.
        const int r = m / level.columns;
        const int col = m - level.columns * r;
        c.x += col * cell.x;
        // Rows count from the north but y grows northward from the south edge, so row 0 of two is
        // raised by one cell height and row 1 by none.
        c.y += (level.rows - r - 1) * cell.y;
        s = cell;
    }
    if (corner) *corner = c;
    if (size) *size = s;
    if (scale) *scale = LevelScale(static_cast<std::size_t>(levels));
    return 0;
}

// Extends the name and narrows the rectangle one level at a time until the scale is no finer than
// the one asked for. With scales 5000 and 2500, a request for 3000 ends at 2500. The caller passes
// in the name, corner and size of the primary sheet.
int UkladWsp::Descend(std::string& name, DPoint3d& corner, DPoint3d& size, const DPoint3d& point, int scale) {
    for (std::size_t k = 1; scale < LevelScale(k - 1); ++k) {
        // Must come before levels_ is indexed. The loop condition stays in range because the scale
        // list has one entry more than there are levels.
        if (k > levels_.size()) Raise("Błędna skalaRamki (zbyt duża)");
        const ASArkItem& level = levels_[k - 1];
        const int ix = static_cast<int>(std::floor(level.columns * (point.x - corner.x) / size.x));
        const int iy = static_cast<int>(std::floor(level.rows * (point.y - corner.y) / size.y));
        const int label = (level.rows - iy - 1) * level.columns + ix;
        // Rejects positions outside the grid before the label index is used, since a column just
        // past the end would otherwise select a label of another row.
        if (ix < 0 || iy < 0 || ix >= level.columns || iy >= level.rows) Raise("Punkt poza definicją układu !");
        name += level.separator + level.labels[static_cast<std::size_t>(label)];
        // The cell is computed from the parent size, so size is replaced only after the corner has
        // moved.
        const DPoint3d cell = CellSize(k, size);
        corner.x += ix * cell.x;
        corner.y += iy * cell.y;
        size = cell;
    }
    return 0;
}

int UkladWsp::SheetOfPoint(std::string* name, DPoint3d* corner, DPoint3d* size, const DPoint3d& point, int scale) {
    int code = -1;
    try {
        std::size_t found = primaries_.size();
        for (std::size_t i = 0; i < primaries_.size(); ++i) {
            const ASPierwItem& p = primaries_[i];
            // Half-open ranges give a shared edge to the sheet on its east or north side. The
            // search goes on after a hit, so the last of several overlapping sheets is taken.
            if (p.x0 <= point.x && point.x < p.x0 + dx_ && p.y0 <= point.y && point.y < p.y0 + dy_) found = i;
        }
        if (found == primaries_.size()) Raise("Punkt poza definicją układu !");
        code = -2;
        std::string n = primaries_[found].name;
        DPoint3d c(primaries_[found].x0, primaries_[found].y0, 0.0);
        DPoint3d s(dx_, dy_, 0.0);
        Descend(n, c, s, point, scale);
        // The outputs are written after the descent has succeeded, so a failure leaves the
        // caller's values untouched.
        if (name) *name = n;
        if (corner) *corner = c;
        if (size) *size = s;
        return 0;
    } catch (const ESekcjaError&) {
        if (throws_) throw;
        return code;
    }
}

// Unlike SheetOfPoint, this descends in each primary sheet that holds the point, and finding none
// gives an empty string and 0. One failed descent abandons the whole list, and names is then left
// unchanged.
int UkladWsp::SheetNameOfPoint(std::string* names, const DPoint3d& point, int scale) {
    std::string out;
    try {
        for (const ASPierwItem& p : primaries_) {
            if (!(p.x0 <= point.x && point.x < p.x0 + dx_ && p.y0 <= point.y && point.y < p.y0 + dy_)) continue;
            std::string n = p.name;
            DPoint3d c(p.x0, p.y0, 0.0);
            DPoint3d s(dx_, dy_, 0.0);
            Descend(n, c, s, point, scale);
            if (!out.empty()) out += '\n';
            out += n;
        }
    } catch (const ESekcjaError&) {
        if (throws_) throw;
        return -2;
    }
    if (names) *names = out;
    return 0;
}

std::string UkladWsp::ScaleListText() const {
    std::string out;
    for (std::size_t i = 0; i < scales_.size() && i < kMaxScales; ++i) {
        // The separator goes before each entry except the first, so the text has no trailing line
        // break.
        if (i) out += "\r\n";
        out += "1:" + std::to_string(scales_[i]);
    }
    return out;
}
