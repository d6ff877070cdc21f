/*
 * Packs a list of strings into one comma-separated line and reads it back, quoting items that hold
 * blanks, commas or quotes so that they return unchanged.
 */
#include "comma_text.h"

namespace vcl {

namespace {

// Zero is left out because at() gives 0 past the end, which stops the blank-skipping loops.
bool Blank(unsigned char c) { return c >= 1 && c <= ' '; }

}  // namespace

std::string CommaText(const std::vector<std::string>& items) {
    // An empty string would read back as no items.
    if (items.size() == 1 && items[0].empty()) return "\"\"";
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& s = items[i];
        bool quote = false;
        for (unsigned char c : s)
            if (c <= ' ' || c == '"' || c == ',') { quote = true; break; }
        if (i) out += ',';
        if (!quote) { out += s; continue; }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::vector<std::string> SetCommaText(const std::string& text) {
    std::vector<std::string> items;
    const size_t n = text.size();
    size_t p = 0;
    auto at = [&](size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    while (Blank(at(p))) ++p;
    while (p < n && at(p) != 0) {
        std::string s;
        if (at(p) == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    // A doubled quote is one quote of the item: "a""b" gives a"b.
                    if (at(p + 1) == '"') { s += '"'; p += 2; continue; }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            // Blanks end an unquoted item too: a b gives two.
            size_t start = p;
            while (at(p) > ' ' && at(p) != ',') ++p;
            s.assign(text, start, p - start);
        }
        items.push_back(std::move(s));
        while (Blank(at(p))) ++p;
        if (at(p) == ',') {
            // A final comma adds an empty last item: "a," gives two.
            if (p + 1 >= n || at(p + 1) == 0) items.emplace_back();
            do ++p; while (Blank(at(p)));
        }
    }
    return items;
}

}  // namespace vcl
