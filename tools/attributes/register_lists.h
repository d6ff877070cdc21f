#pragma once
// The least the attribute window needs of the register lists and the survey-work choice: the
// precincts (dictionary or register database), the register units of a precinct, and the
// survey-work document chosen through the session library.
#include <string>
#include <vector>

// The precinct names; empty (with the error box in register mode) when there are none.
std::vector<std::string> PrecinctNames();
// Register units of a precinct from the register database, the precinct bound as a value.
std::vector<std::string> RegisterUnitsOfPrecinct(const std::string& precinct);
// The session library's document choice; false without it or when nothing was chosen.
bool ChooseSurveyWork(std::string& signature);
