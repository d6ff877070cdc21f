#pragma once
// Attribute definitions of an object type as the attribute window reads them from the dictionary,
// and the choices it makes from them: the query, the editor of a row, its number format, the value
// a row starts with (element, object-type default, remembered value, definition default).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TOracleDataSet;
struct RscLayerParams;
namespace doa {
class Statement;
}

// One row of the definitions data set.
struct TAttrDefinition {
    int kolejny = 0;
    std::uint16_t id = 0;
    std::string nazwa, skrot, typ, format, defWartosc, sloSql, grupa;
    bool hasNrW = false;
    int nrW = 0;
    bool hasWartosc = false;
    std::string wartosc;
};

// The definitions query of an object type; utility lines and 1072 get attribute 18 last.
std::string DefinitionsQuery(std::uint16_t objectType, bool utilityLine);
// Every row of an open data set (the optional columns nr_w and wartosc where present).
std::vector<TAttrDefinition> ReadDefinitions(doa::Statement& ds);

enum class TEditorKind { None, Number, Mask, DictionaryCombo, QueryCombo };
TEditorKind EditorKindFor(const TAttrDefinition& d);

// The display format of a "NUMBER" editor; asStored: the value text is shown as it is stored.
std::string NumberFormatFor(std::uint16_t objectType, const std::string& format, bool& asStored);

// A stored number text read whatever its decimal separator; a text that is no number gives its
// leading integer. False for an empty text.
bool ReadStoredNumber(const std::string& text, double& value);

// Attributes 7 and 19 from the object type's record; "" when it gives nothing.
std::string ObjectTypeDefault(std::uint16_t attribute, const RscLayerParams* record);

// The query of a dictionary row: the network placeholder replaced by the type's network kind.
std::string ComboQueryText(const std::string& sloSql, bool hasNrW, int layerNetworkKind);

// Values remembered per (object type, attribute); attributes 15 and 16 share one across types.
using TDubleNumberValue = std::pair<std::uint16_t, std::uint16_t>;
using TRememberedValues = std::map<TDubleNumberValue, std::string>;
TDubleNumberValue RememberKey(std::uint16_t objectType, std::uint16_t attribute);

// Whether a remembered value r replaces the empty value of a row: the element had no attributes,
// r differs, not the elevations, and for 9 and 10 only a non-zero integer.
bool TakesRemembered(std::uint16_t attribute, const std::string& value, bool elementHadNoAttributes,
                     const std::string& remembered);

// The number override of the combo drop-down: all items below 15, else 10.
inline int DropDownCountFor(int items) { return items < 15 ? items : 10; }
