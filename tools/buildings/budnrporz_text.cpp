/*
 * Checks building numbers and splits comma lists, working on plain text alone. BuildingNumberError
 * peels the number apart from the right, at '#', then ';', then '/', and returns the message for
 * the first part that breaks a rule, or nothing when all hold. CommaTextItems is independent of
 * it.
 */
#include "tools/buildings/budnrporz_text.h"

#include "vcl/input_box.h"

namespace budnr {

namespace {

// Returned by the conversion on failure, so the text "-9999999" itself counts as no number.
constexpr int kNoNumber = -9999999;

struct Split {
    std::string before, after;
    // Tells "12" from "12;", where the part after is empty both times.
    bool found = false;
};

// Splits at the first occurrence of c; without it the whole text is the part before.
Split SplitAt(const std::string& s, char c) {
    const auto i = s.find(c);
    if (i == std::string::npos) return {s, {}, false};
    return {s.substr(0, i), s.substr(i + 1), true};
}

// Without c, find gives npos and substr keeps the whole text.
std::string Cut(const std::string& s, char c) { return s.substr(0, s.find(c)); }

std::string Message(const char* rule, const std::string& part) {
    return std::string(rule) + (part.empty() ? " !" : " [" + part + "] !");
}

constexpr const char* kPrecinct = "Nieprawidłowy nr. kol. w obrębie (nieprawidłowa liczba)";

// The cast keeps UTF-8 bytes above 127 from being negative and passing as blanks.
bool Blank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool IsWholeNumber(const std::string& text) { return vcl::StrToIntDef(text, kNoNumber) != kNoNumber; }

std::optional<std::string> BuildingNumberError(const std::string& number) {
    if (number.empty()) return Message("Pusty numer ewidencyjny budynku", {});
    // For example, "12/3_1;4#7" yields 7, then 4, then "12/3" once the '_' part is cut, and
    // finally 3 and 12.
    const Split hash = SplitAt(number, '#');
    if (hash.found && !IsWholeNumber(hash.after) && hash.after != "auto_nr") return Message(kPrecinct, hash.after);
    const Split semi = SplitAt(hash.before, ';');
    if (semi.found && !IsWholeNumber(semi.after))
        return Message("Nieprawidłowy nr. kol. na działce (nieprawidłowa liczba)", semi.after);
    // Without ';' only a plain whole number passes: "12" is fine, while "12/3" and "12#5" are
    // refused.
    if (!semi.found) {
        if (!IsWholeNumber(hash.before)) return Message(kPrecinct, hash.before);
        if (hash.found) return Message("Jest numer kol. w obrębie, ale nie ma numeru kolejnego na działce", number);
    }
    const Split slash = SplitAt(Cut(Cut(semi.before, '_'), '-'), '/');
    if (slash.found && !IsWholeNumber(slash.after))
        return Message("Nieprawidłowy mianownik działki (nieprawidłowa liczba)", slash.after);
    if (!IsWholeNumber(slash.before)) return Message("Nieprawidłowy licznik działki (nieprawidłowa liczba)", slash.before);
    return std::nullopt;
}

// Blanks separate items as commas do, unless quoted: 12/1 12/2,"a b" gives three items.
std::vector<std::string> CommaTextItems(const std::string& text) {
    std::vector<std::string> items;
    // The list stops at a NUL, as the class library's strings do.
    const std::string s = text.substr(0, text.find('\0'));
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && Blank(s[i])) ++i;
    while (i < n) {
        std::string item;
        if (s[i] == '"') {
            ++i;
            while (i < n) {
                if (s[i] == '"') {
                    // A doubled quote inside quotes stands for one quote character.
                    if (i + 1 < n && s[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
        } else {
            const std::size_t b = i;
            while (i < n && !Blank(s[i]) && s[i] != ',') ++i;
            item = s.substr(b, i - b);
        }
        items.push_back(std::move(item));
        while (i < n && Blank(s[i])) ++i;
        if (i < n && s[i] == ',') {
            // A comma at the very end adds an empty last item, so "a," gives two.
            if (i + 1 == n) items.emplace_back();
            do ++i;
            while (i < n && Blank(s[i]));
        }
    }
    return items;
}

}  // namespace budnr
