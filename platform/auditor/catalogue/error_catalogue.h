#pragma once
// The catalogue of error types the map checks report, loaded with the plug-in, and its lookups.
#include <cstddef>
#include <cstdint>
#include <string>

// One catalogue record: an error type the map checks report.
struct TErrorText {
    int code = 0;  // 0 ends the table
    std::string name;
    std::uint8_t flag = 0;
    std::string hint;
};

// Fills the catalogue in table order; empties it.
void LoadErrorCatalogue();
void UnloadErrorCatalogue();

// The name of the error type, or "" (also for 0, negative and unknown codes).
void GetErrorText(int code, std::string& out);
const char* ErrorTextName(int code);
// The catalogue in its current order (table order until the first lookup); empty outside a load.
const TErrorText* ErrorCatalogue(std::size_t& count);
