#pragma once
// The register-unit map of the settlement: parcel and building label texts keyed as the register
// stores their ids.
#include <map>
#include <string>
#include <vector>

#include "tools/core/register_lists.h"

// Key of a label in the register-unit map. "12/3_5" -> "AR_5.12/3" (prefix "12/3"); a text without
// "_" is its own key (prefix empty). Buildings take "_BUD" at the end.
std::string RegisterUnitKey(const std::string& text, std::string& prefix, bool building);

// The process-wide map key -> register unit, filled by LoadRegisterUnits.
std::map<std::string, std::string>& RegisterUnits();

// The unit of a label: its key, then (parcels only) the parcel number without its sheet; "" none.
std::string LookupRegisterUnit(const std::string& label, bool building);

enum class TRegisterLoad { NoDataSet, NoRows, Loaded };
// Empties the map and fills it with the parcels' (buildings') ids of the precinct and their units.
TRegisterLoad LoadRegisterUnits(const std::string& precinct, bool buildings);
