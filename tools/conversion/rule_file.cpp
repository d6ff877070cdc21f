/*
 * Turns conversion rules and options into the lines of a text file and back. Write emits notes,
 * option lines, a header and one line per rule; Read cuts the text into lines, hands those
 * starting with "#" to ReadOptionLine and the rest to ReadRule, and ApplyOptions then merges the
 * outcome into the live options. Write escapes nothing, so FirstUnwritable has to be asked
 * beforehand whether each name survives the trip. Field order is fixed by position alone: the
 * array in Write and the indexes in ReadRule must change together.
 */
#include "tools/conversion/rule_file.h"

#include <cmath>
#include <string_view>

#include "vcl/text_file.h"
#include "vcl/text_to_float.h"
#include "vcl/text_words.h"
#include "vcl/vcl.h"

namespace rulefile {

namespace {

// These lines come back through ReadOptionLine, which looks for its keywords anywhere in a "#"
// line, so no note may contain one of them.
const char* const kComments[] = {
    "# Plik parametrów do przekładania zaimportowanych elementów na obiekty VEKTA",
    "# Parametry są rozdzielone znakiem '|'. Jeżeli parametr nie występuje to należy go zastąpiś spacją -",
    "# dwa kolejne znaki '|' są traktowane jako jeden !",
    "# Słowo 'Uwzgl.' oznacza czy dany parametr jest brany pod uwagę przy konwersji np. WarstwaUwzgl. jako 1 oznacza",
    "# że Warstwa importowana jest uwzgledniana przy konwersji",
};
const char kHeader[] =
    "# WarstwaUwzgl. | Warstwa | TypUwzgl. | Typ | KolorUwzgl.| Kolor | StylUwzgl. | Styl | GrubośćUwzgl. | Grubość | "
    "Obiekt Vekta | Lp | Poch K1 | Konstr Bud";

// A blank stands for an ignored or empty name, because two "|" in a row count as one and would
// shift the later fields; ReadRule trims it back to an empty string.
std::string NameField(bool considered, const std::string& name) {
    return considered && !name.empty() ? name : std::string(" ");
}

std::string NumberField(bool considered, int value) { return considered ? std::to_string(value) : std::string(" "); }

// A name that is not considered is written as a blank, so whatever it contains does no harm.
bool Unwritable(bool considered, const std::string& name) {
    return considered && (name.find('|') != std::string::npos || name.find(" #") != std::string::npos ||
                          name.find('\r') != std::string::npos || name.find('\n') != std::string::npos);
}

// A decimal word in the signed 32-bit range, else 0.
int Number(const std::string& word) {
    int v = 0;
    return vcl::TryStrToInt(word, v) ? v : 0;
}

// The rotation with either decimal separator.
double Rotation(std::string word) {
    // With "," as the current separator, "12.5" becomes "12,5" before it is parsed.
    const char sep = vcl::DecimalSeparator();
    for (char& c : word)
        if (c == '.' || c == ',') c = sep;
    const double v = vcl::TextToFloatDef(word, 0.0);
    return std::isfinite(v) ? v : 0.0;
}

// The decimal number right after a keyword (sign and digits), if there is one in the int range.
std::optional<int> NumberAfter(std::string_view line, std::string_view key) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    size_t p = at + key.size(), q = p;
    if (q < line.size() && (line[q] == '-' || line[q] == '+')) ++q;
    // Up to 12 digits are taken, already more than an int holds, so an overlong number fails the
    // conversion below instead of being cut to one that fits.
    const size_t digits = q;
    while (q < line.size() && line[q] >= '0' && line[q] <= '9' && q - digits < 12) ++q;
    if (q == digits) return std::nullopt;
    int v = 0;
    if (!vcl::TryStrToInt(std::string(line.substr(p, q - p)), v)) return std::nullopt;
    return v;
}

void ReadOptionLine(std::string_view line, Contents& c) {
    auto has = [&](std::string_view key) { return line.find(key) != std::string_view::npos; };
    if (auto v = NumberAfter(line, "Wersja=")) c.version = *v;
    if (has("NazwyCelekJakoK1")) c.celkiJakoK1 = true;
    if (has("ZachowajWarstweImportowana")) c.zachowImp = true;
    // Tested before "TrybVEKTA=", so a valid number on the same line overrides it.
    if (has("PomijajVekta")) c.tryb = 0;
    if (has("NiezidentNaINNE")) c.niezidentInne = true;
    if (has("ZachowajOryginalnaSymbologie")) c.zachowSymb = true;
    // 0 to 2 are kept, 3 becomes -1, and anything else leaves the mode as earlier lines set it.
    if (auto v = NumberAfter(line, "TrybVEKTA="); v && *v >= 0 && *v <= 3) c.tryb = *v == 3 ? -1 : *v;
}

}  // namespace

std::vector<std::string> Write(const TConversionOptions& options, const std::vector<const TObiektowanieItem*>& rules,
                               const std::function<std::string(std::uint16_t)>& typeName) {
    std::vector<std::string> lines(std::begin(kComments), std::end(kComments));
    lines.push_back("# Wersja=1");
    if (options.celkiJakoK1) lines.push_back("# NazwyCelekJakoK1");
    // The mode is written whatever its value, while the switches above and below appear only when
    // on.
    lines.push_back("# TrybVEKTA=" + std::to_string(options.tryb));
    if (options.niezidentInne) lines.push_back("# NiezidentNaINNE");
    if (options.zachowImp) lines.push_back("# ZachowajWarstweImportowana");
    if (options.zachowSymb) lines.push_back("# ZachowajOryginalnaSymbologie");
    lines.push_back(kHeader);
    for (const TObiektowanieItem* r : rules) {
        // Flags are written even when off, which keeps every field non-empty and all 17 positions
        // in place.
        const std::string fields[17] = {
            r->uWarstwa ? "1" : "0", NameField(r->uWarstwa, r->warstwa),
            r->uTyp ? "1" : "0",     NumberField(r->uTyp, r->typ),
            r->uKolor ? "1" : "0",   NumberField(r->uKolor, r->kolor),
            r->uStyl ? "1" : "0",    NameField(r->uStyl, r->styl),
            r->uGrubosc ? "1" : "0", NumberField(r->uGrubosc, r->grubosc),
            r->uCellNm ? "1" : "0",  NameField(r->uCellNm, r->cellNm),
            std::to_string(r->obiekt), std::to_string(r->lp), std::to_string(r->pochK1),
            std::to_string(KeepsConstruction(r->obiekt) ? r->konstr : 0), vcl::FormatFloat("0.0000", r->obrot)};
        std::string line;
        for (int i = 0; i < 17; ++i) {
            if (i) line += '|';
            line += fields[i];
        }
        // ReadRule drops everything from the first " #", so the type name is never read back.
        line += " #";
        if (typeName) line += typeName(r->obiekt);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The result is a position in the given vector, not the rule's order number.
int FirstUnwritable(const std::vector<const TObiektowanieItem*>& rules) {
    for (size_t i = 0; i < rules.size(); ++i) {
        const TObiektowanieItem& r = *rules[i];
        if (Unwritable(r.uWarstwa, r.warstwa) || Unwritable(r.uStyl, r.styl) || Unwritable(r.uCellNm, r.cellNm))
            return int(i);
    }
    return -1;
}

TObiektowanieItem ReadRule(const std::string& text) {
    std::string_view line(text);
    // Cut before splitting, so a "|" in the trailing type name cannot add fields.
    if (size_t cut = line.find(" #"); cut != std::string_view::npos) line = line.substr(0, cut);
    std::vector<std::string> words;
    words.reserve(17);
    for (std::string_view w : vcl::SplitWords(line, "|", 17)) words.push_back(vcl::Trim(std::string(w)));
    // A short line is padded with empty words, which Number turns into 0; the indexes below are
    // then valid for any input.
    words.resize(17);
    TObiektowanieItem r;
    r.lp = 0;
    // Any non-zero number switches a filter on, after narrowing to 16 bits: "65536" counts as off.
    auto flag = [&](int i) { return static_cast<std::int16_t>(Number(words[i])) != 0; };
    if ((r.uWarstwa = flag(0))) r.warstwa = words[1];
    if ((r.uTyp = flag(2))) r.typ = static_cast<std::int16_t>(Number(words[3]));
    // Narrowing wraps instead of clamping: 300 becomes 44.
    if ((r.uKolor = flag(4))) r.kolor = static_cast<std::uint8_t>(Number(words[5]));
    if ((r.uStyl = flag(6))) r.styl = words[7];
    if ((r.uGrubosc = flag(8))) r.grubosc = static_cast<std::int16_t>(Number(words[9]));
    if ((r.uCellNm = flag(10))) r.cellNm = words[11];
    r.obiekt = static_cast<std::uint16_t>(Number(words[12]));
    r.lp = static_cast<std::uint16_t>(Number(words[13]));
    r.pochK1 = static_cast<std::uint16_t>(Number(words[14]));
    if (KeepsConstruction(r.obiekt)) r.konstr = static_cast<std::uint16_t>(Number(words[15]));
    r.obrot = Rotation(words[16]);
    return r;
}

Contents Read(const std::string& bytes, int linesBefore) {
    std::string text = vcl::DecodeText(bytes);
    // A byte order mark left in place would hide the "#" of the first line, which would then be
    // read as a rule.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    Contents c;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find_first_of("\r\n", p);
        if (e == std::string::npos) e = text.size();
        const std::string line = text.substr(p, e - p);
        p = e + 1;  // CR LF, LF and CR each end a line
        // Skips the LF of a CR LF pair.
        if (e < text.size() && text[e] == '\r' && p < text.size() && text[p] == '\n') ++p;
        if (line.empty()) continue;
        if (line[0] == '#') {
            ReadOptionLine(line, c);
            continue;
        }
        c.rules.push_back(ReadRule(line));
        TObiektowanieItem& r = c.rules.back();
        // The new rule is already counted: with 4 lines before, the second rule of the file gets
        // 6.
        if (r.lp == 0) r.lp = linesBefore + int(c.rules.size());
    }
    return c;
}

// Switches are merged by "or", so a file cannot turn off an option that is already on.
void ApplyOptions(const Contents& c, TConversionOptions& options) {
    options.celkiJakoK1 |= c.celkiJakoK1;
    options.niezidentInne |= c.niezidentInne;
    options.zachowImp |= c.zachowImp;
    options.zachowSymb |= c.zachowSymb;
    // Tests whether a mode was named, not its value, so 0 and -1 are applied too.
    if (c.tryb) options.tryb = *c.tryb;
}

}  // namespace rulefile
