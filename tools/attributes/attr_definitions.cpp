/*
 * Builds the query for an object type's attribute rows, reads the rows into plain TAttrDefinition
 * records and settles how each is edited, formatted and first filled. DefinitionsQuery only
 * returns text; ReadDefinitions needs a statement that is already open. The other functions are
 * choices made from their arguments alone. Remembered values are not held here: RememberKey gives
 * the key for them and TakesRemembered says whether one may fill an empty row.
 */
#include "tools/attributes/attr_definitions.h"

#include <QString>
#include <cstdlib>

#include "tools/core/object_codes.h"
#include "doa/doa.h"
#include "resbank/rsc_abstract.h"
#include "vcl/text_words.h"
#include "vcl/vcl.h"

namespace {

// The field lookup throws for an unknown column, so the exception itself is the answer.
bool HasField(const doa::Statement& ds, const char* name) {
    try {
        ds.Field(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string DefinitionsQuery(std::uint16_t objectType, bool utilityLine) {
    std::string sql =
        "select /*SQL*/kolejny, MZ_SLO_ATRYBUTY.*, MZ_ATRYBUTY_GRUPY.grupa, MZ_ATRYB_GRUPY_DO_WARSTW.nr_w\r\n"
        "from\r\n"
        "ulma4.MZ_SLO_ATRYBUTY, ulma4.MZ_ATRYBUTY_GRUPY, ulma4.MZ_ATRYB_GRUPY_DO_WARSTW\r\n"
        "where\r\n"
        "     MZ_SLO_ATRYBUTY.mzatrybut_id = MZ_ATRYBUTY_GRUPY.mzatrybut_id and\r\n"
        "     MZ_ATRYB_GRUPY_DO_WARSTW.grupa = MZ_ATRYBUTY_GRUPY.grupa and\r\n"
        "     MZ_ATRYB_GRUPY_DO_WARSTW.nr_w = :_NR_W and\r\n"
        "     MZ_ATRYBUTY_GRUPY.mzatrybut_id != 18\r\n";
    // The main select leaves attribute 18 out; here it is joined with kolejny 999, so that sorting
    // on the first column puts it after lower numbers. The literals for grupa and nr_w keep the
    // columns of both selects matched.
    if (utilityLine || objectType == objtype::kBuildingNumber)
        sql += "union\r\n"
               "select 999 kolejny, MZ_SLO_ATRYBUTY.*, '' grupa, :_NR_W nr_w from ulma4.MZ_SLO_ATRYBUTY where "
               "mzatrybut_id = 18\r\n"
               "order by 1";
    // A number of our own, never outside text: pasted as the query always was.
    vcl::ReplaceAll(sql, ":_NR_W", std::to_string(objectType));
    return sql;
}

std::vector<TAttrDefinition> ReadDefinitions(doa::Statement& ds) {
    std::vector<TAttrDefinition> rows;
    if (ds.Eof()) return rows;
    // The optional columns are probed once, as they belong to the data set and not to a row. The
    // loop leaves the statement at its end, so a second call gives no rows.
    const bool nrW = HasField(ds, "nr_w");
    const bool wartosc = HasField(ds, "wartosc");
    for (; !ds.Eof(); ds.Next()) {
        TAttrDefinition d;
        d.kolejny = static_cast<int>(ds.FieldAsInteger("kolejny"));
        d.id = static_cast<std::uint16_t>(ds.FieldAsInteger("mzatrybut_id"));
        d.nazwa = ds.FieldAsString("nazwa");
        d.skrot = ds.FieldAsString("skrot");
        d.typ = ds.FieldAsString("typ");
        d.format = ds.FieldAsString("format_wysw");
        d.defWartosc = ds.FieldAsString("def_wartosc");
        d.sloSql = ds.FieldAsString("slo_sql");
        d.grupa = ds.FieldAsString("grupa");
        d.hasNrW = nrW;
        if (nrW) d.nrW = static_cast<int>(ds.FieldAsInteger("nr_w"));
        d.hasWartosc = wartosc;
        if (wartosc) d.wartosc = ds.FieldAsString("wartosc");
        rows.push_back(std::move(d));
    }
    return rows;
}

TEditorKind EditorKindFor(const TAttrDefinition& d) {
    if (d.typ == "NUMBER") return TEditorKind::Number;
    if (d.typ == "STRING") return TEditorKind::Mask;
    if (d.typ == "SLO_ID") {
        if (d.sloSql.empty()) return TEditorKind::Mask;
        return d.sloSql == "SLO" ? TEditorKind::DictionaryCombo : TEditorKind::QueryCombo;
    }
    return TEditorKind::None;
}

std::string NumberFormatFor(std::uint16_t t, const std::string& format, bool& asStored) {
    asStored = false;
    // These types are tested before IsContourLine, so kContourLineFine keeps two decimals whatever
    // that test says of it.
    if (t == objtype::kContourLineFine || t == objtype::kSpotHeight || t == objtype::kSpotHeightPoint) return "0.00";
    if (t == objtype::kSpotHeightLow || objtype::IsContourLine(t)) return "0.0";
    static constexpr std::uint16_t kAsStored[] = {1310, 1349, 1513, 1547, 1581, 2313, 2314, 2327, 2328, 2329};
    for (const std::uint16_t s : kAsStored)
        if (s == t) {
            asStored = true;
            return "0.0#";
        }
    return format;
}

bool ReadStoredNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char sep = vcl::DecimalSeparator();
    std::string t = text;
    if (sep != '.')
        for (char& c : t)
            if (c == '.') c = ',';
    if (sep != ',')
        for (char& c : t)
            if (c == ',') c = '.';
    if (vcl::TryStrToFloat(t, value)) return true;
    // A text such as "12abc" still counts as read: atol takes the leading 12 from the original
    // text, or 0 when it starts with no number.
    value = static_cast<double>(std::atol(text.c_str()));
    return true;
}

std::string ObjectTypeDefault(std::uint16_t attribute, const RscLayerParams* record) {
    if (!record) return {};
    int v = 0;
    // The record's numbers are translated, not copied: for attribute 7, -1 becomes "2", 0 becomes
    // "3" and 1 stays "1". Other numbers fall through to the empty result.
    if (attribute == 7 && vcl::TryStrToInt(record->attr7Default, v)) {
        if (v == -1) return "2";
        if (v == 0) return "3";
        if (v == 1) return "1";
    }
    if (attribute == 19 && vcl::TryStrToInt(record->attr19Default, v)) {
        if (v == 0) return "1";
        if (v == 1) return "2";
    }
    return {};
}

std::string ComboQueryText(const std::string& sloSql, bool hasNrW, int layerNetworkKind) {
    const std::string upper = QString::fromStdString(sloSql).toUpper().toStdString();
    static const std::string kPlaceholder = "_RODZAJ_SIECI_ID";
    if (upper.find(kPlaceholder) == std::string::npos) return sloSql;
    std::string sql = upper;
    // Only the low five bits of the network kind are used, so 37 gives 5; a row without nr_w takes
    // 2. A query with the placeholder goes out wholly in upper case, one without it unchanged.
    vcl::ReplaceAll(sql, kPlaceholder, hasNrW ? std::to_string(layerNetworkKind & 31) : std::string("2"));
    return sql;
}

TDubleNumberValue RememberKey(std::uint16_t objectType, std::uint16_t attribute) {
    // Zero in place of the type makes the value common: attribute 15 of types 1310 and 1349 has
    // the one key (0, 15).
    return {attribute == 15 || attribute == 16 ? std::uint16_t(0) : objectType, attribute};
}

bool TakesRemembered(std::uint16_t attribute, const std::string& value, bool elementHadNoAttributes,
                     const std::string& remembered) {
    if (!value.empty() || attribute == 2 || attribute == 3 || !elementHadNoAttributes) return false;
    if (remembered.empty() || remembered == value) return false;
    // For these two, a remembered "0" or a text that is no integer is refused.
    if (attribute == 9 || attribute == 10) {
        int v = 0;
        return vcl::TryStrToInt(remembered, v) && v != 0;
    }
    return true;
}
