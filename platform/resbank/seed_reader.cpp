/*
 * Turns the bytes of a seed text into typed rows checked against the catalogue, and prints such
 * rows back as INSERT statements. LoadSeedText decodes the bytes and feeds the text line by line
 * to a Reader, which goes from section line to column line to data rows and stops at the first
 * error. The Reader writes straight into the caller's SeedData and SeedError, so a failed load
 * empties the data and leaves the error filled. Lines must come in file order, with End after the
 * last one, because a final section without its column line is noticed only there.
 */
#include "seed_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "vcl/text_file.h"

namespace rsc {

namespace {

struct Failure {
    int column;
    std::string text;
};

// Starts with one field, so n tabs give n + 1 fields and an empty line gives one empty field.
// Splitting comes before Unescape, so a tab inside a value has to be written as \t.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

// \t, \n and \\; anything else after a backslash is refused, a lone one at the end is a cut row.
bool Unescape(const std::string& raw, std::string& out, std::string& why) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (i + 1 == raw.size()) {
            why = "wiersz urwany po znaku \\";
            return false;
        }
        // Steps onto the escaped character, so a pair is used up whole: after a doubled backslash
        // a following t is a plain letter.
        const char e = raw[++i];
        if (e == 't') out += '\t';
        else if (e == 'n') out += '\n';
        else if (e == '\\') out += '\\';
        else {
            why = std::string("nieznana sekwencja \\") + e;
            return false;
        }
    }
    return true;
}

// The conversion must use up the whole text: "12x" stops at the x and is refused. On failure value
// stays as it was and why holds the reason.
bool ToValue(const std::string& text, ColumnKind kind, QVariant& value, std::string& why) {
    if (text.empty()) {
        // An empty field is NULL for texts too; the null still carries the column's type.
        value = QVariant(QMetaType(kind == ColumnKind::Integer ? QMetaType::LongLong
                                   : kind == ColumnKind::Real ? QMetaType::Double
                                                              : QMetaType::QString));
        return true;
    }
    const char* b = text.data();
    const char* e = b + text.size();
    if (kind == ColumnKind::Integer) {
        long long v = 0;
        auto [p, ec] = std::from_chars(b, e, v);
        if (ec != std::errc() || p != e) {
            why = "\"" + text + "\" nie jest liczbą całkowitą";
            return false;
        }
        value = QVariant(static_cast<qlonglong>(v));
    } else if (kind == ColumnKind::Real) {
        double v = 0;
        auto [p, ec] = std::from_chars(b, e, v);
        // from_chars also reads "inf" and "nan", hence the test for a finite number.
        if (ec != std::errc() || p != e || !std::isfinite(v)) {
            why = "\"" + text + "\" nie jest liczbą";
            return false;
        }
        value = QVariant(v);
    } else {
        value = QVariant(QString::fromStdString(text));
    }
    return true;
}

// An open section with no columns yet is waiting for its column line; keys_ covers the open
// section alone. current_ points into out_.tables, so nothing else may change that vector between
// lines.
class Reader {
public:
    Reader(SeedData& out, SeedError& error) : out_(out), error_(error) {}

    bool Line(int number, std::string line) {
        line_ = number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') return true;
        // Inside a section a line of tabs goes on, since it can be a row of empty fields: two tabs
        // make three of them.
        if (line.find_first_not_of(" \t") == std::string::npos && !current_) return true;
        if (line[0] == '[') return Section(line);
        if (!current_) return Fail(0, "wiersz poza sekcją tabeli");
        if (current_->columns.empty()) return Header(line);
        return Row(line);
    }

    // A section with columns but no rows is accepted. Section calls this too, before it opens the
    // next table.
    bool End() {
        if (current_ && current_->columns.empty()) return Fail(0, "brak wiersza nazw kolumn tabeli " + current_->table->name);
        return true;
    }

private:
    bool Fail(int column, const std::string& text, const std::string& columnName = {}) {
        error_.line = line_;
        error_.column = column;
        error_.columnName = columnName;
        error_.text = text;
        return false;
    }

    bool Section(const std::string& line) {
        if (!End()) return false;
        const std::size_t close = line.find(']');
        if (close == std::string::npos || line.find_first_not_of(" \t", close + 1) != std::string::npos)
            return Fail(0, "zły nagłówek sekcji \"" + line + "\"");
        const std::string name = line.substr(1, close - 1);
        const TableDef* table = FindTable(name);
        if (!table) return Fail(0, "nieznana tabela \"" + name + "\"");
        for (const SeedTable& t : out_.tables)
            if (t.table == table) return Fail(0, "tabela " + table->name + " po raz drugi");
        // The pointer is taken after push_back, which may move the elements.
        out_.tables.push_back({});
        current_ = &out_.tables.back();
        current_->table = table;
        keys_.clear();
        return true;
    }

    // Columns may come in any order and those outside the key may be left out; Row then matches
    // its fields to this order.
    bool Header(const std::string& line) {
        const std::vector<std::string> names = SplitTabs(line);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const ColumnDef* c = current_->table->Find(names[i]);
            if (!c) return Fail(int(i) + 1, "nieznana kolumna \"" + names[i] + "\" tabeli " + current_->table->name, names[i]);
            for (const ColumnDef* seen : current_->columns)
                if (seen == c) return Fail(int(i) + 1, "kolumna \"" + names[i] + "\" po raz drugi", names[i]);
            current_->columns.push_back(c);
        }
        for (const ColumnDef& c : current_->table->columns)
            if (c.key && std::find(current_->columns.begin(), current_->columns.end(), &c) == current_->columns.end()) {
                current_->columns.clear();
                return Fail(0, "brak kolumny klucza " + c.name + " tabeli " + current_->table->name, c.name);
            }
        return true;
    }

    bool Row(const std::string& line) {
        const std::vector<std::string> raw = SplitTabs(line);
        const auto& columns = current_->columns;
        // Points at the first missing or extra field: one field for two columns reports column 2
        // with its name, three fields report column 3 without a name.
        if (raw.size() != columns.size())
            return Fail(int(std::min(raw.size(), columns.size())) + 1,
                        "pól " + std::to_string(raw.size()) + ", oczekiwano " + std::to_string(columns.size()),
                        raw.size() < columns.size() ? columns[raw.size()]->name : std::string());
        std::vector<QVariant> row(columns.size());
        std::string key;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            std::string text, why;
            if (!Unescape(raw[i], text, why) || !ToValue(text, columns[i]->kind, row[i], why))
                return Fail(int(i) + 1, why, columns[i]->name);
            if (columns[i]->key) {
                if (text.empty()) return Fail(int(i) + 1, "pusta wartość klucza", columns[i]->name);
                // The length in front keeps compound keys apart: "a", "bc" gives 1:a2:bc, while
                // "ab", "c" gives 2:ab1:c.
                key += std::to_string(text.size()) + ':' + text;
            }
        }
        if (!keys_.insert(key).second) {
            const std::size_t k = std::find_if(columns.begin(), columns.end(), [](const ColumnDef* c) { return c->key; }) -
                                  columns.begin();
            return Fail(int(k) + 1, "powtórzony klucz", columns[k]->name);
        }
        // rows and lines grow together, so the same index finds a row and its line.
        current_->rows.push_back(std::move(row));
        current_->lines.push_back(line_);
        return true;
    }

    SeedData& out_;
    SeedError& error_;
    SeedTable* current_ = nullptr;
    std::unordered_set<std::string> keys_;
    int line_ = 0;
};

}  // namespace

std::size_t SeedData::RowCount() const {
    std::size_t n = 0;
    for (const SeedTable& t : tables) n += t.rows.size();
    return n;
}

// For example "a.seed:7: kolumna 2 (NAZWA): text", or "a.seed:7: text" when column is 0.
std::string SeedError::Message() const {
    std::string s = file + ":" + std::to_string(line) + ":";
    if (column > 0) s += " kolumna " + std::to_string(column) + (columnName.empty() ? "" : " (" + columnName + ")") + ":";
    return s + " " + text;
}

bool LoadSeedText(const std::string& bytes, const std::string& fileName, SeedData& out, SeedError& error) {
    out.tables.clear();
    // Section refuses a repeated table, so one place per catalogue table is enough.
    out.tables.reserve(Catalogue().size());
    error = {};
    error.file = fileName;
    std::string text = vcl::DecodeText(bytes);
    // A byte order mark left in place would hide a # or [ at the start of the first line.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        error.line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(nul), '\n'));
        error.text = "plik zawiera znak NUL";
        return false;
    }
    Reader reader(out, error);
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (!reader.Line(++number, text.substr(start, end - start))) {
            out.tables.clear();
            return false;
        }
        // Without a closing newline end is the text's size and start passes it, which ends the
        // loop; a closing newline adds no empty line.
        start = end + 1;
    }
    if (!reader.End()) {
        out.tables.clear();
        return false;
    }
    return true;
}

}  // namespace rsc

namespace rsc {

std::string SeedAsSql(const SeedData& seed) {
    std::string sql;
    for (const SeedTable& t : seed.tables) {
        if (t.rows.empty()) continue;
        std::string names;
        for (const ColumnDef* c : t.columns) names += (names.empty() ? "" : ", ") + c->name;
        sql += "\n-- " + t.table->name + "\n";
        for (const std::vector<QVariant>& row : t.rows) {
            std::string values;
            for (std::size_t i = 0; i < row.size(); ++i) {
                // Reals get 17 significant digits, enough to read the same double back; a quote
                // inside a text is doubled, so O'K becomes 'O''K'.
                std::string v;
                if (row[i].isNull())
                    v = "NULL";
                else if (t.columns[i]->kind == ColumnKind::Integer)
                    v = QString::number(row[i].toLongLong()).toStdString();
                else if (t.columns[i]->kind == ColumnKind::Real)
                    v = QString::number(row[i].toDouble(), 'g', 17).toStdString();
                else
                    v = "'" + row[i].toString().replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() + "'";
                values += (i ? ", " : "") + v;
            }
            sql += "INSERT INTO " + t.table->name + " (" + names + ") VALUES (" + values + ");\n";
        }
    }
    return sql;
}

}  // namespace rsc
