/*
 * Loads the ids and units of one precinct from the register into a map and answers label lookups
 * from it. The map is static and shared by parcels and buildings, so a load replaces what the
 * previous one left, and lookups make sense only after a load of the same kind. Label texts are
 * rewritten into the register's id form before the search.
 */
#include "tools/register/rozlicz_units.h"

#include <memory>

#include "doa/doa.h"
#include "tools/core/register_lists.h"
#include "resbank/rsc_abstract.h"
#include "vqshared/host_binding.h"
#include "vcl/vq_boxes.h"

namespace {

// Ids in the register: the 13-character precinct, a dot, then the part the drawing knows.
constexpr int kIdStart = 15;

}  // namespace

// Writes prefix only when the text holds "_", so the caller passes it in empty to tell the two
// cases apart. With building set, "12/3_5" gives "AR_5.12/3_BUD".
std::string RegisterUnitKey(const std::string& text, std::string& prefix, bool building) {
    std::string key = text;
    if (const auto us = text.find('_'); us != std::string::npos) {
        prefix = text.substr(0, us);
        key = "AR_" + text.substr(us + 1, 50) + "." + prefix;
    }
    if (building) key += "_BUD";
    return key;
}

std::map<std::string, std::string>& RegisterUnits() {
    static std::map<std::string, std::string> units;
    return units;
}

std::string LookupRegisterUnit(const std::string& label, bool building) {
    const auto& units = RegisterUnits();
    std::string prefix;
    if (auto it = units.find(RegisterUnitKey(label, prefix, building)); it != units.end()) return it->second;
    // An empty prefix means that the label named no sheet, so the only possible key has already
    // been tried.
    if (building || prefix.empty()) return {};
    auto it = units.find(prefix);
    return it != units.end() ? it->second : std::string();
}

TRegisterLoad LoadRegisterUnits(const std::string& precinct, bool buildings) {
    auto& units = RegisterUnits();
    // Emptied before the data set is asked for, so that a failed load never leaves another
    // precinct's units behind.
    units.clear();
    auto ds = NewRegisterDataSet();
    if (!ds) return TRegisterLoad::NoDataSet;
    const std::string table = buildings ? "G5BUD" : "G5DZE";
    const std::string id = table + (buildings ? ".G5IDB" : ".G5IDD");
    // Only names of our own go into the text; the precinct is a bound value.
    ds->SQL = "SELECT SUBSTR(" + id + ", " + std::to_string(kIdStart) + ", 50) AS ID, SUBSTR(G5JDR.G5IJR, " +
              std::to_string(kIdStart) + ", 50) AS JR FROM " + table + " JOIN G5JDR ON G5JDR.ID_R = " + table +
              ".G5RJDR WHERE " + id + " LIKE :PREFIX ESCAPE '!' ORDER BY " + id;
    ds->SetVariable("PREFIX", StartsWithPattern(precinct + "."));
    try {
        for (ds->Open(); !ds->Eof(); ds->Next()) units[ds->FieldAsString("ID")] = ds->FieldAsString("JR");
    } catch (const std::exception&) {
        // A failure midway drops the rows already read; a partial map would otherwise count as
        // Loaded.
        units.clear();
    }
    if (!units.empty()) return TRegisterLoad::Loaded;
    ErrorBoxCaption(std::string("Nie znaleziono JR dla ") + (buildings ? "budynków" : "działek") +
                        " w obrębie o numerze GUS = " + precinct + " !",
                    buildings ? "Przypisanie JR do budynków" : "Przypisanie JR do działek");
    return TRegisterLoad::NoRows;
}
