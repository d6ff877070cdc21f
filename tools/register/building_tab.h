#pragma once
// Buildings before they go to the register: loose labels of generated buildings, terraces drawn
// twice, building number texts and their visibility.
#include <string>

class TCleanupRun;

// Loose building labels that repeat the labels of a building generated from the database.
void DeleteGeneratedBuildingLabels(TCleanupRun& run);
// Terraces lying inside another terrace (a copy of one of two equal terraces among them). False:
// no terrace (the box told so).
bool DeleteDuplicatedTerraces(TCleanupRun& run, const std::string& caption);

enum class TBuildingNumbering { AllBne = 0, AllAuto = 1, AutoFromOne = 2, AutoFromStart = 3 };
// Sets the building number texts by the mode; false when the start value was not given.
bool NumberBuildings(TCleanupRun& run, TBuildingNumbering mode, const std::string& caption);
// Makes every building number text visible.
void ShowBuildingNumbers(TCleanupRun& run, const std::string& caption);
