#pragma once
// The survey-work document chosen through the session library.
#include <string>

// The session library's document choice; false without it or when nothing was chosen.
bool ChooseSurveyWork(std::string& signature);
