#pragma once
// Precinct and register-unit lists of the register, for the combos of the windows that edit a
// precinct and its register unit.
#include <memory>
#include <string>
#include <vector>

class TOracleDataSet;

// A data set of the register database; null without the dictionary or the register.
std::unique_ptr<TOracleDataSet> NewRegisterDataSet();

// What a dictionary precinct record gives the list: its name (the attribute window) or its GUS
// number (the settlement, whose register queries match ids by the number). The register database
// always gives G5NRO.
enum class TPrecinctText { Name, Number };

// The precincts: in dictionary mode the dictionary's precinct records (empty texts left out), else
// G5NRO of the register's G5OBR, with the error box when it has none. False when the list stays empty.
bool FillPrecinctList(std::vector<std::string>& out, TPrecinctText text = TPrecinctText::Number);

// Register units (G5IJR without the precinct and its dot) of a precinct, ordered. False when none.
bool FillRegisterUnitList(std::vector<std::string>& out, const std::string& precinct);

// A LIKE pattern (ESCAPE '!') for "starts with text": its wildcards taken literally.
std::string StartsWithPattern(const std::string& text);
