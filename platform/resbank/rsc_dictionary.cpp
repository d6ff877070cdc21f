/*
 * Reads the ULMA4 dictionary tables through an Oracle session into memory and answers lookups on
 * object types, attributes, line styles and the type tree from there. Attach must supply the
 * session before Load, which empties the containers, reads the settings, fixes the scale and then
 * fills what the getters share. Getters by type go through Type(), and an unknown type yields an
 * empty, zero or placeholder result instead of an exception. GetObjectTypeNames queries the
 * database again even after loading.
 */
#include "rsc_dictionary.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "doa/doa.h"
#include "numerix/dpoint.h"

namespace rsc {

namespace {

// Copies the raw bytes of v to offset at, in the machine's byte order. T is deduced from the
// argument, so the casts at the call sites decide how many bytes are written: int32_t fills 4, a
// double literal 8. The caller keeps at + sizeof v within 352.
template <class T>
void Put(std::array<std::uint8_t, 352>& r, std::size_t at, T v) {
    std::memcpy(r.data() + at, &v, sizeof v);
}

void BuildRecords(std::array<std::uint8_t, 244>& atd, std::array<std::uint8_t, 352>& rec, const RscLayerParams& p,
                  const RscFeature& f) {
    const std::uint16_t w0 = static_cast<std::uint16_t>(p.k1 & 0x7FF);
    // Bits 0 to 4 take the network kind and bits 5 to 8 its index: kind 3 with index 2 gives 3 |
    // (2 << 5) = 67. LoadTypes must therefore settle the index before it builds the records.
    const std::uint16_t w1 = static_cast<std::uint16_t>((p.networkKind & 0x1F) | ((p.networkIndex & 0xF) << 5));
    std::memcpy(atd.data(), &w0, 2);
    std::memcpy(atd.data() + 2, &w1, 2);
    std::strncpy(reinterpret_cast<char*>(atd.data() + 22), p.name.c_str(), 47);
    Put(rec, 0, std::int32_t(f.level));
    Put(rec, 4, std::int32_t(f.color));
    Put(rec, 8, std::int32_t(f.style));
    Put(rec, 12, std::int32_t(f.weight));
    Put(rec, 16, std::int32_t(-1));
    Put(rec, 20, std::int32_t(-1));
    Put(rec, 92, std::int16_t(f.cls));
    Put(rec, 96, -999.99999);
    Put(rec, 104, -99999.0);
    // The cell name may take bytes 112 to 254, which keeps it clear of the text width at 256.
    std::strncpy(reinterpret_cast<char*>(rec.data() + 112), f.cell.c_str(), 143);
    Put(rec, 256, f.textWidth);
    Put(rec, 264, f.textHeight);
    Put(rec, 272, std::int32_t(f.font));
    Put(rec, 276, std::int32_t(f.justification));
    Put(rec, 296, 999.0);
    rec[328] = 2 << 4;
}

// Separates a null column from a stored zero: a null KOLOR becomes -1 while 0 stays 0, and a null
// DOKLADNOSC becomes 2.
int IntOr(const doa::Statement& q, const char* field, int otherwise) {
    return q.FieldIsNull(field) ? otherwise : static_cast<int>(q.FieldAsInteger(field));
}

}  // namespace

TRscDictionary::TRscDictionary() = default;
TRscDictionary::~TRscDictionary() = default;

// Stores the pointer only; the session is not deleted here and must outlive each Load and
// GetObjectTypeNames call.
void TRscDictionary::Attach(TOracleSession* session) { session_ = session; }

// Load needs this because LoadTypes and LoadRest append to strings and vectors, so a second load
// would otherwise double the network letters and lists. The session is kept, so reloading needs no
// new Attach.
void TRscDictionary::Clear() {
    types_.clear();
    byK1_.clear();
    byK1Letter_.clear();
    attributes_.clear();
    styles_.clear();
    settings_.clear();
    landUses_.clear();
    landClasses_.clear();
    landCombinations_.clear();
    tree_.clear();
    segmentSymbols_.clear();
    networkLetters_.clear();
    scale_ = 0;
}

void TRscDictionary::Load(int scale) {
    // Checked before Clear, so a call without a session leaves the earlier contents as they were.
    if (!session_) throw doa::EOracleError("Słownik nie jest połączony z bazą danych");
    Clear();
    TOracleQuery q;
    q.Session = session_;
    q.SQL = "SELECT KLUCZ, WARTOSC FROM ULMA4.RSC_USTAWIENIA";
    for (q.Execute(); !q.Eof(); q.Next()) settings_[q.FieldAsString("KLUCZ")] = q.FieldAsString("WARTOSC");
    // A positive argument wins; otherwise the SKALA setting decides. An absent or non-numeric
    // setting becomes 0 through toInt, and LoadTypes then takes only the rows with SKALA = 0.
    scale_ = scale > 0 ? scale : QString::fromStdString(Setting("SKALA")).toInt();
    OperatLink active;
    hasActiveOperat_ = ParseOperatLink(Setting("OPERAT"), active);
    if (hasActiveOperat_) activeOperat_ = active;
    LoadTypes();
    LoadAttributes();
    LoadRest();
}

std::string TRscDictionary::Setting(const std::string& key) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? std::string() : it->second;
}

void TRscDictionary::LoadTypes() {
    TOracleQuery q;
    q.Session = session_;
    // A type can have a general row with SKALA = 0 and one for the chosen scale. Ordering by SKALA
    // puts the general row first, and the second overwrites the same types_ entry, so at scale 500
    // the row for 500 wins. It replaces the general row as a whole: a null KOLOR there gives -1,
    // not the general colour.
    q.SQL = "SELECT * FROM ULMA4.RSC_WARSTWY WHERE SKALA = 0 OR SKALA = :SKALA ORDER BY NR_W, SKALA";
    q.SetVariable("SKALA", QVariant(scale_));
    for (q.Execute(); !q.Eof(); q.Next()) {
        const auto type = static_cast<std::uint16_t>(q.FieldAsInteger("NR_W"));
        TypeEntry& e = types_[type];
        RscLayerParams& p = e.params;
        p.objectType = type;
        p.name = q.FieldAsString("NAZWA");
        p.k1 = IntOr(q, "K1", 0);
        p.flags = static_cast<std::uint8_t>(IntOr(q, "FLAGI", 0));
        p.command = q.FieldAsString("KOMENDA");
        p.networkKind = IntOr(q, "SIEC", 0);
        p.networkIndex = IntOr(q, "SIEC_NR", 0);
        const std::string allowed = q.FieldAsString("DOZWOLONE");
        p.symbols = allowed.find('S') != std::string::npos;
        p.lines = allowed.find('L') != std::string::npos;
        p.texts = allowed.find('T') != std::string::npos;
        p.marks = q.FieldAsString("ZNACZNIKI");
        p.decimals = IntOr(q, "DOKLADNOSC", 2);
        p.step = q.FieldAsFloat("KROK");
        p.attr7Default = q.FieldAsString("ATR7");
        p.attr19Default = q.FieldAsString("ATR19");
        RscFeature& f = e.feature;
        f.level = IntOr(q, "POZIOM", -1);
        f.color = IntOr(q, "KOLOR", -1);
        f.style = IntOr(q, "STYL", -1);
        f.weight = IntOr(q, "GRUBOSC", -1);
        f.cls = IntOr(q, "KLASA", -1);
        f.cell = q.FieldAsString("KOMORKA");
        f.textHeight = q.FieldAsFloat("WYS_TEKSTU");
        f.textWidth = q.FieldAsFloat("SZER_TEKSTU");
        f.font = IntOr(q, "CZCIONKA", -1);
        f.justification = IntOr(q, "JUSTYFIKACJA", -1);
    }
    q.Close();
    // Kinds and letters are gathered in the same ID order, so position i in one belongs to
    // position i in the other as long as each LITERA is one character.
    q.SQL = "SELECT ID, LITERA FROM ULMA4.MZ_SLO_TYP_SIECI ORDER BY ID";
    std::vector<int> kinds;
    for (q.Execute(); !q.Eof(); q.Next()) {
        kinds.push_back(static_cast<int>(q.FieldAsInteger("ID")));
        networkLetters_ += q.FieldAsString("LITERA");
    }
    for (auto& [type, e] : types_) {
        // A kind without a stored index takes its 1-based place in kinds: with IDs 1, 3 and 5,
        // kind 3 gets index 2. A kind not listed keeps 0 and gets no letter key below.
        if (e.params.networkKind > 0 && e.params.networkIndex == 0)
            for (std::size_t i = 0; i < kinds.size(); ++i)
                if (kinds[i] == e.params.networkKind) e.params.networkIndex = int(i) + 1;
        if (e.params.k1 > 0) byK1_.emplace(e.params.k1, type);
        if (e.params.k1 > 0 && e.params.networkIndex > 0 &&
            static_cast<std::size_t>(e.params.networkIndex) <= networkLetters_.size()) {
            const auto letter = static_cast<unsigned char>(
                std::toupper(static_cast<unsigned char>(networkLetters_[std::size_t(e.params.networkIndex - 1)])));
            // Code and upper-case letter are packed into one number; the letter is below 256, so
            // two pairs can't collide. Code 12 with K (75) becomes 12 * 256 + 75 = 3147, the key
            // GetObjectTypeByCodeText rebuilds from "12K".
            byK1Letter_.emplace(std::int64_t{e.params.k1} * 256 + letter, type);
        }
        BuildRecords(e.atd, e.record, e.params, e.feature);
    }
    q.Close();
    q.SQL = "SELECT NR_W, LISTA, KOLEJNY, WARTOSC FROM ULMA4.RSC_LISTY ORDER BY NR_W, LISTA, KOLEJNY";
    for (q.Execute(); !q.Eof(); q.Next()) {
        // Using find instead of operator[] keeps rows for types that were not loaded from creating
        // blank entries.
        auto it = types_.find(static_cast<std::uint16_t>(q.FieldAsInteger("NR_W")));
        if (it == types_.end()) continue;
        const std::string value = q.FieldAsString("WARTOSC");
        // LISTA picks what the row means: 1 adds letters to one string in KOLEJNY order, 2 maps
        // the number in KOLEJNY to a text, 3 lists layer types, 4 adds pairs to segmentSymbols_.
        // Other values are skipped.
        switch (q.FieldAsInteger("LISTA")) {
        case 1: it->second.labelLetters += value; break;
        case 2: it->second.numberTexts[static_cast<int>(q.FieldAsInteger("KOLEJNY"))] = value; break;
        case 3:
            it->second.layers.types.push_back(static_cast<std::uint16_t>(QString::fromStdString(value).toUInt()));
            it->second.layers.count++;
            break;
        case 4:
            segmentSymbols_.emplace_back(it->first, static_cast<std::uint16_t>(QString::fromStdString(value).toUInt()));
            break;
        default: break;
        }
    }
    q.Close();
    q.SQL = "SELECT OBIEKT_NR_W, MZATRYBUT_ID, OPIS_NR_W FROM ULMA4.MZ_ATRYB_VEDUZOR_OPISOW ORDER BY OBIEKT_NR_W, MZATRYBUT_ID";
    for (q.Execute(); !q.Eof(); q.Next()) {
        auto it = types_.find(static_cast<std::uint16_t>(q.FieldAsInteger("OBIEKT_NR_W")));
        if (it == types_.end()) continue;
        const auto text = static_cast<std::uint16_t>(q.FieldAsInteger("OPIS_NR_W"));
        // One row feeds three lookups: the description type per attribute, the list of description
        // types without repeats and, if that type is loaded, the reverse list of objects it
        // describes. Type 100 using text type 200 for attributes 1 and 2 gives two map entries but
        // a single 200 in descriptions.
        it->second.descriptionByAttribute[static_cast<std::uint16_t>(q.FieldAsInteger("MZATRYBUT_ID"))] = text;
        auto& d = it->second.descriptions;
        if (std::find(d.types.begin(), d.types.end(), text) == d.types.end()) {
            d.types.push_back(text);
            d.count++;
        }
        if (auto drawn = types_.find(text); drawn != types_.end()) {
            auto& x = drawn->second.described;
            if (std::find(x.types.begin(), x.types.end(), it->first) == x.types.end()) {
                x.types.push_back(it->first);
                x.count++;
            }
        }
    }
    q.Close();
    q.SQL = "SELECT NR_W, MZATRYBUT_ID FROM ULMA4.RSC_OPIS_PRZEWODU ORDER BY NR_W, KOLEJNY";
    for (q.Execute(); !q.Eof(); q.Next()) {
        auto it = types_.find(static_cast<std::uint16_t>(q.FieldAsInteger("NR_W")));
        if (it != types_.end()) it->second.grammar.push_back(static_cast<std::uint16_t>(q.FieldAsInteger("MZATRYBUT_ID")));
    }
    q.Close();
    // Kept apart from the next query because its join yields nothing for a group without
    // attributes: such a type has hasAttributes set but attributes empty.
    q.SQL = "SELECT DISTINCT NR_W FROM ULMA4.MZ_ATRYB_GRUPY_DO_WARSTW";
    for (q.Execute(); !q.Eof(); q.Next()) {
        auto it = types_.find(static_cast<std::uint16_t>(q.FieldAsInteger("NR_W")));
        if (it != types_.end()) it->second.hasAttributes = true;
    }
    q.Close();
    q.SQL = "SELECT w.NR_W, g.MZATRYBUT_ID FROM ULMA4.MZ_ATRYB_GRUPY_DO_WARSTW w "
            "JOIN ULMA4.MZ_ATRYBUTY_GRUPY g ON g.GRUPA = w.GRUPA";
    for (q.Execute(); !q.Eof(); q.Next()) {
        auto it = types_.find(static_cast<std::uint16_t>(q.FieldAsInteger("NR_W")));
        if (it != types_.end()) it->second.attributes.insert(static_cast<std::uint16_t>(q.FieldAsInteger("MZATRYBUT_ID")));
    }
}

void TRscDictionary::LoadAttributes() {
    TOracleQuery q;
    q.Session = session_;
    q.SQL = "SELECT MZATRYBUT_ID, NAZWA, SKROT, TYP FROM ULMA4.MZ_SLO_ATRYBUTY";
    for (q.Execute(); !q.Eof(); q.Next()) {
        const auto id = static_cast<std::uint16_t>(q.FieldAsInteger("MZATRYBUT_ID"));
        AttributeDef& a = attributes_[id];
        a.id = id;
        a.name = q.FieldAsString("NAZWA");
        a.abbreviation = q.FieldAsString("SKROT");
        a.kind = q.FieldAsString("TYP");
    }
    q.Close();
    // Runs after the definitions, since a value whose attribute is not in attributes_ is skipped.
    q.SQL = "SELECT MZATRYBUT_ID, ID, SKROT, NAZWA FROM ULMA4.MZ_SLO_ATRYBUTY_SLO ORDER BY MZATRYBUT_ID, ID";
    for (q.Execute(); !q.Eof(); q.Next()) {
        auto it = attributes_.find(static_cast<std::uint16_t>(q.FieldAsInteger("MZATRYBUT_ID")));
        if (it == attributes_.end()) continue;
        const int code = static_cast<int>(q.FieldAsInteger("ID"));
        it->second.codes.emplace_back(code, q.FieldAsString("SKROT"));
        it->second.byCode[code] = {q.FieldAsString("SKROT"), q.FieldAsString("NAZWA")};
    }
}

void TRscDictionary::LoadRest() {
    TOracleQuery q;
    q.Session = session_;
    q.SQL = "SELECT ID, NAZWA, KOMORKA, BIBLIOTEKA FROM ULMA4.RSC_STYLE_LINII";
    for (q.Execute(); !q.Eof(); q.Next())
        styles_[static_cast<int>(q.FieldAsInteger("ID"))] = {q.FieldAsString("NAZWA"), q.FieldAsString("KOMORKA"),
                                                              q.FieldAsString("BIBLIOTEKA")};
    q.Close();
    q.SQL = "SELECT SYMBOL FROM ULMA4.RSC_UZYTKI ORDER BY SYMBOL";
    for (q.Execute(); !q.Eof(); q.Next()) landUses_.push_back(q.FieldAsString("SYMBOL"));
    q.Close();
    q.SQL = "SELECT SYMBOL FROM ULMA4.RSC_KLASY ORDER BY SYMBOL";
    for (q.Execute(); !q.Eof(); q.Next()) landClasses_.push_back(q.FieldAsString("SYMBOL"));
    q.Close();
    q.SQL = "SELECT UZYTEK, KLASA FROM ULMA4.RSC_UZYTKI_KLASY";
    for (q.Execute(); !q.Eof(); q.Next()) landCombinations_.emplace(q.FieldAsString("UZYTEK"), q.FieldAsString("KLASA"));
    q.Close();
    // Siblings arrive in KOLEJNY order, with ID breaking ties; FillObjectTypeTree relies on this,
    // as it does no sorting.
    q.SQL = "SELECT ID, RODZIC, NAZWA, NR_W FROM ULMA4.RSC_DRZEWO ORDER BY RODZIC, KOLEJNY, ID";
    for (q.Execute(); !q.Eof(); q.Next())
        tree_.push_back({static_cast<int>(q.FieldAsInteger("ID")), static_cast<int>(q.FieldAsInteger("RODZIC")),
                         q.FieldAsString("NAZWA"), static_cast<std::uint16_t>(q.FieldAsInteger("NR_W"))});
}

// The pointer refers into types_, so it must not be kept across a Clear or Load. The same goes for
// the records, parameters and features the getters take from it.
const TRscDictionary::TypeEntry* TRscDictionary::Type(std::uint16_t type) const {
    auto it = types_.find(type);
    return it == types_.end() ? nullptr : &it->second;
}

const AttributeDef* TRscDictionary::Attribute(std::uint16_t id) const {
    auto it = attributes_.find(id);
    return it == attributes_.end() ? nullptr : &it->second;
}

const std::uint8_t* TRscDictionary::LayerRecord(std::uint16_t type) const {
    const TypeEntry* e = Type(type);
    return e ? e->atd.data() : nullptr;
}

const std::uint8_t* TRscDictionary::FeatureRecord(std::uint16_t type) const {
    const TypeEntry* e = Type(type);
    return e ? e->record.data() : nullptr;
}

// The flag own picks the RYSUNEK_ pair, otherwise the POWIAT_ pair is read. p is zeroed before the
// check, so it is defined even when the result is false. An X without a Y counts as no origin.
bool TRscDictionary::GetGlobalOrigin(DPoint2d& p, bool own) {
    const std::string x = Setting(own ? "RYSUNEK_X" : "POWIAT_X"), y = Setting(own ? "RYSUNEK_Y" : "POWIAT_Y");
    p = DPoint2d{0, 0};
    if (x.empty() || y.empty()) return false;
    p = DPoint2d{QString::fromStdString(x).toDouble(), QString::fromStdString(y).toDouble()};
    return true;
}

const RscLayerParams* TRscDictionary::GetLayerParams(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? &e->params : nullptr;
}

const RscFeature* TRscDictionary::GetFeature(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? &e->feature : nullptr;
}

std::string TRscDictionary::GetObjectTypeName(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->params.name : std::string();
}

int TRscDictionary::GetK1Code(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->params.k1 : 0;
}

std::uint16_t TRscDictionary::GetObjectTypeByCode(int k1) {
    auto it = byK1_.find(k1);
    return it == byK1_.end() ? 0 : it->second;
}

std::uint16_t TRscDictionary::GetObjectTypeByCodeText(const std::string& code) {
    const std::size_t digits = code.find_first_not_of("0123456789");
    const std::size_t n = digits == std::string::npos ? code.size() : digits;
    // Needs at least one digit and at most one character after the number. Nine digits is the
    // limit because 999999999 still fits a 32-bit int, which keeps std::stoi from throwing.
    if (n == 0 || n > 9 || code.size() > n + 1) return 0;
    const int k1 = std::stoi(code.substr(0, n));
    if (n == code.size()) return GetObjectTypeByCode(k1);
    const auto letter = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(code[n])));
    auto it = byK1Letter_.find(std::int64_t{k1} * 256 + letter);
    return it == byK1Letter_.end() ? 0 : it->second;
}

bool TRscDictionary::HasAttributeDefinitions(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    // Bit 0x08 of the flags switches attributes off even when a group is assigned: flags 0x0A
    // gives false, while 0x02 leaves the answer to hasAttributes.
    return e && e->hasAttributes && (e->params.flags & 0x08) == 0;
}

RscTypeList TRscDictionary::GetLayerList(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->layers : RscTypeList{};
}

std::vector<RscTreeNode> TRscDictionary::FillObjectTypeTree(int root) {
    // Depth first from root: every node after its parent.
    std::vector<RscTreeNode> out;
    // A multimap keeps equal keys in insertion order, so siblings stay in the order of tree_. With
    // nodes 1 and 3 under 0 and node 2 under 1, a walk from 0 gives 1, 2, 3.
    std::multimap<int, const RscTreeNode*> children;
    for (const RscTreeNode& n : tree_) children.emplace(n.parent, &n);
    std::function<void(int)> walk = [&](int parent) {
        auto [b, e] = children.equal_range(parent);
        for (auto it = b; it != e; ++it) {
            // Each node has one parent, so a proper tree can't make out longer than tree_. A loop
            // between nodes 5 and 6, walked from 5, gives 6, 5, 6 and stops at three entries for
            // two nodes.
            if (out.size() > tree_.size()) return;  // a cycle in the table
            out.push_back(*it->second);
            walk(it->second->id);
        }
    };
    walk(root);
    return out;
}

std::vector<std::uint16_t> TRscDictionary::ObjectTypes() {
    std::vector<std::uint16_t> out;
    out.reserve(types_.size());
    for (const auto& [type, e] : types_) out.push_back(type);
    std::sort(out.begin(), out.end());
    return out;
}

bool TRscDictionary::IsUtilityLineType(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e && e->params.networkKind > 0 && e->params.lines;
}

int TRscDictionary::GetNetworkKind(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->params.networkKind : 0;
}

int TRscDictionary::GetNetworkIndex(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->params.networkIndex : 0;
}

bool TRscDictionary::IsPipeType(std::uint16_t type) {
    const int kind = GetNetworkKind(type);
    return kind >= 1 && kind <= 4;
}

bool TRscDictionary::IsCableType(std::uint16_t type) {
    const int kind = GetNetworkKind(type);
    return kind == 5 || kind == 6;
}

// Either step can come up empty: the attribute may have no description type, or that type may not
// be loaded. Both give nullptr.
const RscFeature* TRscDictionary::GetDescriptionFeature(std::uint16_t type, std::uint16_t attribute) {
    const std::uint16_t text = GetDescriptionType(type, attribute);
    return text ? GetFeature(text) : nullptr;
}

std::string TRscDictionary::GetLabelLetters(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->labelLetters : std::string();
}

RscTypeList TRscDictionary::GetDescriptionLayer(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->descriptions : RscTypeList{};
}

std::uint16_t TRscDictionary::GetDescriptionType(std::uint16_t type, std::uint16_t attribute) {
    const TypeEntry* e = Type(type);
    if (!e) return 0;
    auto it = e->descriptionByAttribute.find(attribute);
    return it == e->descriptionByAttribute.end() ? 0 : it->second;
}

std::string TRscDictionary::GetDictionaryText(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    // Unlike GetObjectTypeName, an unknown type gives visible text here.
    return e ? e->params.name : "???";
}

std::string TRscDictionary::GetNumberText(std::uint16_t type, int number) {
    const TypeEntry* e = Type(type);
    if (!e) return {};
    auto it = e->numberTexts.find(number);
    return it == e->numberTexts.end() ? std::string() : it->second;
}

// Ignores flag 0x08, so it can return 1 for a type on which HasAttributeDefinitions answers false.
int TRscDictionary::GetObjectTypeOption(std::uint16_t type, std::uint16_t attribute) {
    const TypeEntry* e = Type(type);
    return e && e->attributes.count(attribute) ? 1 : 0;
}

// The reverse of GetDescriptionLayer: the types whose descriptions use this type.
RscTypeList TRscDictionary::GetObjectTypeExtra(std::uint16_t type) {
    const TypeEntry* e = Type(type);
    return e ? e->described : RscTypeList{};
}

// Asks the register first and falls back to the loaded dictionary when the query finds no row or
// fails, or when there is no session. A zero code skips the query and ends in false, because
// LoadTypes indexes only codes above 0.
bool TRscDictionary::GetObjectTypeNames(int k1, std::string& first, std::string& second) {
    if (session_ && k1 != 0) {
        try {
            TOracleQuery q;
            q.Session = session_;
            // Where several rows share a K1, ordering by NR_W makes the lowest number win. The
            // LEFT JOIN keeps a row whose SIEC has no match in MZ_SLO_TYP_SIECI.
            q.SQL = "SELECT r.NAZWA AS NAZWA, s.SKROT AS SKROT FROM ULMA4.MZ_RSC_V1 r "
                    "LEFT JOIN ULMA4.MZ_SLO_TYP_SIECI s ON s.ID = r.SIEC WHERE r.K1 = :K1 ORDER BY r.NR_W";
            q.SetVariable("K1", k1);
            q.Execute();
            if (!q.Eof()) {
                first = q.FieldAsString("SKROT");
                second = q.FieldAsString("NAZWA");
                return true;
            }
        } catch (const std::exception& e) {
            // The failure is only remembered, so the caller can still get the dictionary's name
            // below.
            lastMessage_ = e.what();
        }
    }
    // Not in the register's list: the dictionary's own type of that code.
    const std::uint16_t type = GetObjectTypeByCode(k1);
    if (!type) return false;
    first.clear();
    second = GetObjectTypeName(type);
    return true;
}

std::string TRscDictionary::StyleName(int id) {
    auto it = styles_.find(id);
    return it == styles_.end() ? std::string() : it->second.name;
}

// Scans because styles_ is keyed by ID. Case counts, and a name not found gives 0.
int TRscDictionary::StyleId(const std::string& name) {
    for (const auto& [id, s] : styles_)
        if (s.name == name) return id;
    return 0;
}

// On a miss, cell and library keep what the caller passed in.
bool TRscDictionary::GetLineStyle(int id, std::string& cell, std::string& library) {
    auto it = styles_.find(id);
    if (it == styles_.end()) return false;
    cell = it->second.cell;
    library = it->second.library;
    return true;
}

}  // namespace rsc
